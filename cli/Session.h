#pragma once
// One run of the simulated IDE for a subcommand: the host file system with
// its drive mapping, the settings store (a REGEDIT4 file, locked while the
// command runs), the IDE started on it with the add-in's package installed
// and every known package loaded.

#include "cli/Options.h"
#include "cli/Picture.h"
#include "platform/ide/Ide.h"

#include <memory>

namespace rtl {
class FileSystem;
}

namespace win32 {
class HostFileSystem;
class RegistryFileSession;
class RegistryHive;
class SharedRegistryFile;
} // namespace win32

namespace cli {

// How a session uses the settings store: a command that only reads takes no
// lock; one that may write holds the lock while it runs; a front end that
// runs for long shares the store with the commands run meanwhile (it takes
// the lock only to write its changes, merged onto the file as it stands,
// and reads the file again when it changed).
enum class StoreUse { ReadsOnly, MayWrite, Shared };

class Session {
public:
    // Raises Exception (a damaged store, a store that cannot be locked) before
    // anything was changed. A session for a command that only reads takes
    // no lock unless it has to install the add-in's package.
    Session(const GlobalOptions& options, bool readsOnly);
    Session(const GlobalOptions& options, StoreUse use);
    // Shuts the IDE down without saving when Finish did not run.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ide::Ide& Ide() { return *FIde; }
    // The picture asked for with --picture (Wanted() false when none).
    PictureRequest& Picture() { return *FPicture; }

    // Host paths and the Windows paths the IDE works with.
    String ToWindowsPath(const String& nativePath) const;
    String ToNativePath(const String& windowsPath) const;

    // Shuts the IDE down, saves the store when it changed (unless the
    // command asked to keep it as it was) and gives up the store's lock, so
    // that the process may then end without unwinding.
    void Finish();
    // The store is not saved, whatever the IDE changed in it from now on. A
    // shared store drops, at its next commit, what changed since this call,
    // and commits what changed before it.
    void KeepStoreAsItWas();
    // Whether the add-in or a package reported an error to the IDE.
    bool ErrorsReported() const;

    // A shared store only. Reads the store again when its file changed on
    // disk (true then); the IDE works on the new version from then on.
    bool ReloadStoreIfChanged();
    // Writes what the IDE changed in the store, merged onto the file as it
    // stands (but what changed after KeepStoreAsItWas); true when the file
    // was written. Raises ERegistryException
    // when it could not be, the changes staying for the next time.
    bool CommitStore();

private:
    // The steps once the file system and the store are installed.
    void Start(const GlobalOptions& options, const String& packageName, const String& description,
               const String& storePath);
    // The IDE shut down, and the file system and the store that were
    // current before the session current again.
    void ShutDownAndRestore();

    std::unique_ptr<win32::HostFileSystem> FFiles;
    rtl::FileSystem* FPreviousFiles = nullptr;
    std::unique_ptr<win32::RegistryFileSession> FStore;
    std::unique_ptr<win32::SharedRegistryFile> FSharedStore;
    std::shared_ptr<win32::RegistryHive> FPreviousHive;
    bool FInstalled = false;
    std::unique_ptr<ide::Ide> FIde;
    std::unique_ptr<PictureRequest> FPicture;
    bool FErrorsReported = false;
    // Also set for a reading command on a store it cannot write.
    bool FKeepStore = false;
    // A shared store as it was when KeepStoreAsItWas was called.
    std::shared_ptr<win32::RegistryHive> FKeptHive;
};

// Where the add-in's package lies: next to the running program, as built,
// else where the install put it, relative to the program.
String PackageNativePath();

} // namespace cli
