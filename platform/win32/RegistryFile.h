#pragma once
// The registry hive kept in a REGEDIT4 text file, the format that the Windows
// registry editor imports and exports:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Corvane]
//   "Name"="text with \\ and \" escaped"
//   @="the default value"
//   "Count"=dword:0000000a
//   "Data"=hex:01,02,03
//   "List"=hex(7):61,00,00
//
// Long hex data continue on the next line after a final '\'. Every key
// gets its own section, so empty keys survive; keys and values are
// written in creation order, so a round trip keeps every key, name, kind,
// value and order. Paths are native (host) paths. Failures raise
// ERegistryException naming the file (and, for a damaged file, its line).

#include "platform/rtl/SysTypes.h"
#include "platform/win32/RegistryHive.h"

#include <memory>

namespace win32 {

// Reads REGEDIT4 text; sourceName names the text in error messages.
std::shared_ptr<RegistryHive> ParseRegistryText(const String& text, const String& sourceName);
// Writes the hive as REGEDIT4 text. A name the format cannot hold (one with a
// line break) raises ERegistryException.
String FormatRegistryText(const RegistryHive& hive);

// A missing file loads as an empty hive. The hive comes back unchanged.
std::shared_ptr<RegistryHive> LoadRegistryFile(const String& path);
// Replaces the file atomically: the text goes to a temporary file in the same
// folder, is synced, and is renamed over the old file. On any failure the old
// file stays as it was. Clears nothing; see RegistryFileSession.
void SaveRegistryFile(const RegistryHive& hive, const String& path);

// Load, change and save under an exclusive lock, so that two processes
// working on the same file do not lose each other's changes. The lock is a
// flock on the side file "<path>.lock" (the data file itself is replaced on
// every save) and is held from construction to destruction. A damaged file
// fails the construction, so it is never overwritten. The lock belongs to
// the open lock file: a child forked while a session is open holds it too, so
// fork other writers before opening a session.
class RegistryFileSession {
public:
    explicit RegistryFileSession(String path);
    ~RegistryFileSession();
    RegistryFileSession(const RegistryFileSession&) = delete;
    RegistryFileSession& operator=(const RegistryFileSession&) = delete;

    const String& Path() const { return FPath; }
    const std::shared_ptr<RegistryHive>& Hive() const { return FHive; }

    // Writes the hive and clears its changed flag.
    void Save();
    // Saves only when the hive changed; true when it saved.
    bool SaveIfChanged();

private:
    String FPath;
    int FLockDescriptor = -1;
    std::shared_ptr<RegistryHive> FHive;
};

} // namespace win32
