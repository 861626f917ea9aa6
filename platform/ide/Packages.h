#pragma once
// The IDE's packages: design-time packages, whose Register the IDE calls
// when it loads them, and library experts, whose INITEXPERT0017 it calls.
// Each stays loaded until the IDE unloads its packages at shutdown.

#include "platform/ide/SharedLibrary.h"
#include "platform/rtl/SysTypes.h"

#include <functional>
#include <memory>
#include <vector>

namespace ide {

struct LoadedPackage {
    // The file name as the IDE was given it (Windows form).
    String FileName;
    // Where it was loaded from on the host.
    String NativePath;
    String Description;
};

class PackageManager {
public:
    // Failures to load a package are passed to report, and the package is
    // skipped.
    using Reporter = std::function<void(const String& message)>;
    // Turns a package's Windows file name into a host path.
    using PathMapper = std::function<String(const String& windowsFileName)>;

    // `warn` hears about entries passed over without failing.
    PackageManager(Reporter report, PathMapper toNative, Reporter warn = nullptr);
    ~PackageManager();
    PackageManager(const PackageManager&) = delete;
    PackageManager& operator=(const PackageManager&) = delete;

    // Every package of "Known Packages", in registry order. An entry whose
    // file name (after its last '\\' or ':') is empty or blank names no file:
    // it is passed over with a warning. Answers the entries that were
    // reported as not loaded, in order.
    std::vector<String> LoadKnownPackages();
    // Loads a design-time package and calls its Register. "$(DELPHI)" at the
    // start of the name stands for the installation folder. Answers whether
    // it was loaded.
    bool LoadPackage(const String& fileName, const String& description);
    // Loads a library expert and calls its INITEXPERT0017 with the IDE's
    // services and registration callback.
    bool LoadLibraryExpert(const String& fileName);

    // Calls the library experts' termination callbacks and unloads every
    // library, the last loaded first. The experts must have been released.
    void UnloadAll();

    const std::vector<LoadedPackage>& Packages() const { return FPackages; }

    // "$(DELPHI)" at the start of a file name replaced by the installation
    // folder ("RootDir"), when that is set.
    static String ExpandDelphiMacro(const String& fileName);

private:
    std::unique_ptr<SharedLibrary> Open(const String& fileName, String& nativePath);
    bool AlreadyLoaded(const String& fileName) const;

    Reporter FReport;
    PathMapper FToNative;
    Reporter FWarn;
    std::vector<LoadedPackage> FPackages;
    std::vector<std::unique_ptr<SharedLibrary>> FLibraries;
    std::vector<void (*)()> FTerminateProcs;
};

// The description a package declares through its PackageDescription export,
// as an installer reads it; empty when it declares none. Raises Exception
// when the library cannot be loaded.
String ReadPackageDescription(const String& nativePath);

} // namespace ide
