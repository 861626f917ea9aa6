#pragma once
// The IDE's own registry settings: its base key below HKEY_CURRENT_USER (and
// below HKEY_LOCAL_MACHINE for its installation folder), its library path
// and its list of installed design-time packages.

#include "platform/rtl/SysTypes.h"

#include <utility>
#include <vector>

namespace ide {

inline const String BaseRegistryKey = "Software\\Delphi\\4.0";
inline const String LibraryKey = "Library";
inline const String SearchPathValue = "Search Path";
inline const String KnownPackagesKey = "Known Packages";
inline const String RootDirValue = "RootDir";

// The library path: "Search Path" of the base key's "Library" subkey; empty
// when it is missing.
String ReadLibraryPath();
void WriteLibraryPath(const String& path);

// The library path the running IDE keeps in memory from its start (only its
// Environment Options dialog changes it). The IDE registers itself here
// while it runs.
class LibraryPathHolder {
public:
    virtual const String& LibraryPath() const = 0;
    virtual void SetLibraryPath(const String& path) = 0;

protected:
    ~LibraryPathHolder() = default;
};
// The running IDE's, or null.
LibraryPathHolder* RunningLibraryPath();
void SetRunningLibraryPath(LibraryPathHolder* holder);

// The installation folder ("RootDir" below HKEY_LOCAL_MACHINE); empty when
// it is missing.
String ReadRootDir();

// The installed design-time packages: file name (as written, Windows form,
// possibly starting with "$(DELPHI)") and description, in registry order.
std::vector<std::pair<String, String>> ReadKnownPackages();
// Adds the package, or rewrites its description when it differs; a package
// of the same file name installed from another folder is replaced. Answers
// whether the registry changed.
bool InstallKnownPackage(const String& fileName, const String& description);

} // namespace ide
