#pragma once
// The registry hive kept in a REGEDIT4 text file (its format in
// RegistryText.h): loading it, saving it atomically, and sessions that change
// it under a lock. Paths are native (host) paths. Failures raise
// ERegistryException naming the file.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/RegistryHive.h"
#include "platform/win32/RegistryText.h"

#include <functional>
#include <memory>

namespace win32 {

// A missing file loads as an empty hive; anything but a regular file (a
// FIFO, a folder, a device) is refused. Symbolic links are followed. The
// hive comes back unchanged.
std::shared_ptr<RegistryHive> LoadRegistryFile(const String& path);
// Replaces the file atomically: the text goes to a temporary file
// (".NAME.tmp-XXXXXX") in the same folder, is synced, and is renamed over the
// old file, or over the target of a symbolic link. On any failure the old
// file stays as it was. Clears nothing; see RegistryFileSession.
void SaveRegistryFile(const RegistryHive& hive, const String& path);

// For tests: called with the temporary file's name once it is written and
// synced, just before it replaces the store.
std::function<void(const String& temporaryFile)>& SaveObserver();

enum class RegistryFileAccess { ReadOnly, ReadWrite };

// How long a session waits for the lock that another process holds.
struct RegistryLockWait {
    // After this long, Notice is told once who holds the lock.
    double NoticeAfterSeconds = 1;
    // Give up when one holder has kept the lock this long (a stopped or hung
    // process); while holders take turns the wait goes on.
    double GiveUpAfterSeconds = 15;
    std::function<void(const String& message)> Notice;
};

// Load, change and save under an exclusive lock, so that two processes
// working on the same file do not lose each other's changes. The lock is a
// flock on the hidden side file ".NAME.lock" beside the store (the data file
// itself is replaced on every save), which holds the holder's process id and
// is removed when the lock is given up. A read-only session takes no lock:
// every save replaces the file whole, so a reader always sees one complete
// version. A damaged file fails the construction, so it is never
// overwritten. The lock belongs to the open lock file: a child forked while
// a session holds it holds it too, so fork other writers before.
class RegistryFileSession {
public:
    // Raises ERegistryException for a damaged or unreadable store, a folder
    // that cannot be made, or a lock that could not be had.
    explicit RegistryFileSession(String path,
                                 RegistryFileAccess access = RegistryFileAccess::ReadWrite,
                                 RegistryLockWait wait = RegistryLockWait());
    ~RegistryFileSession();
    RegistryFileSession(const RegistryFileSession&) = delete;
    RegistryFileSession& operator=(const RegistryFileSession&) = delete;

    const String& Path() const { return FPath; }
    const std::shared_ptr<RegistryHive>& Hive() const { return FHive; }
    bool Locked() const { return FLockDescriptor >= 0; }

    // Takes the lock (a read-only session becomes a writing one) and loads
    // the file again: the hive is replaced by a fresh one.
    void LockAndReload();

    // Writes the hive and clears its changed flag. Unlocked, it first takes
    // the lock and refuses when the file changed since it was loaded. Stale
    // temporary files of earlier, killed saves are removed.
    void Save();
    // Saves only when the hive's text differs from the file's; true when it
    // saved.
    bool SaveIfChanged();
    // Gives up the lock (removing the lock file) before the session ends;
    // the session only reads from then on.
    void Close();

private:
    void Load();
    void Lock();
    void Unlock();
    void Write(const String& text);

    String FPath;
    String FTarget; // the file FPath means, links followed
    RegistryLockWait FWait;
    int FLockDescriptor = -1;
    String FLockPath;
    String FLoadedText;
    std::shared_ptr<RegistryHive> FHive;
};

} // namespace win32
