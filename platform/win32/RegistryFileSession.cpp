#include "platform/win32/RegistryFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win32/internal/StoreFiles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace win32 {

using namespace internal;

namespace {

String LockFileOf(const String& path) {
    return FolderOf(path) + "/." + FileNameOf(path) + ".lock";
}

// The process that wrote its id into the lock file; 0 when none can be read.
long LockHolder(const String& lockPath) {
    const int descriptor = ::open(lockPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return 0;
    }
    char text[32] = {};
    const ssize_t count = ::read(descriptor, text, sizeof text - 1);
    ::close(descriptor);
    return count > 0 ? std::strtol(text, nullptr, 10) : 0;
}

String HolderText(long holder) {
    return holder > 0 ? "process " + std::to_string(holder) : String("another process");
}

String SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

} // namespace

RegistryFileSession::RegistryFileSession(String path, RegistryFileAccess access,
                                         RegistryLockWait wait)
    : FPath(std::move(path)), FTarget(FollowLinks(FPath)), FWait(std::move(wait)) {
    if (access == RegistryFileAccess::ReadWrite) {
        Lock();
    }
    // No destructor runs for a session that failed to load: it unlocks here.
    ScopeGuard unlockOnFailure([this] { Unlock(); });
    Load();
    unlockOnFailure.Dismiss();
}

RegistryFileSession::~RegistryFileSession() {
    Unlock();
}

void RegistryFileSession::Load() {
    bool exists = false;
    FLoadedText = ReadStoreText(FTarget, FPath, exists);
    FHive = exists ? ParseRegistryText(FLoadedText, FPath) : std::make_shared<RegistryHive>();
    if (!exists) {
        // What an empty hive is written as: an unchanged fresh store is not
        // created.
        FLoadedText = FormatRegistryText(*FHive);
    }
}

void RegistryFileSession::Lock() {
    if (FLockDescriptor >= 0) {
        return;
    }
    // A store that may not be written is refused before anything is done
    // that could not be saved.
    if (const int error = WriteProtection(FTarget); error != 0) {
        throw ERegistryException("Cannot write registry file '" + FPath +
                                 "': " + SystemError(error) + "; it is left as it was");
    }
    CreateFolders(FolderOf(FTarget), FPath);
    const String lockPath = LockFileOf(FTarget);
    auto fail = [&](int error) {
        throw ERegistryException("Cannot lock registry file '" + FPath + "': " + lockPath + ": " +
                                 SystemError(error));
    };
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto holderSince = start;
    long holder = -1;
    bool noticed = false;
    auto pause = std::chrono::milliseconds(1);
    auto seconds = [](Clock::duration duration) {
        return std::chrono::duration<double>(duration).count();
    };
    while (true) {
        // The lock file is this store's own: a link planted there is not
        // followed (the process id would go into the file it points to),
        // and anything but a regular file is refused.
        const int descriptor =
            ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            if (errno == ELOOP) {
                throw ERegistryException("Cannot lock registry file '" + FPath + "': " + lockPath +
                                         " is a symbolic link, which the lock does not follow");
            }
            fail(errno);
        }
        struct stat opened {};
        if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(descriptor);
            throw ERegistryException("Cannot lock registry file '" + FPath + "': " + lockPath +
                                     " is not a regular file");
        }
        while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EWOULDBLOCK) {
                const int error = errno;
                ::close(descriptor);
                fail(error);
            }
            // Held by another process: wait for it, and give up only when
            // one holder keeps it for the whole bound (a stopped process);
            // a queue of short commands that take turns is waited out.
            const auto now = Clock::now();
            const long current = LockHolder(lockPath);
            if (current != holder) {
                holder = current;
                holderSince = now;
            }
            if (!noticed && seconds(now - start) >= FWait.NoticeAfterSeconds) {
                noticed = true;
                if (FWait.Notice) {
                    FWait.Notice("the settings store '" + FPath + "' is locked by " +
                                 HolderText(holder) + "; waiting for it (giving up after " +
                                 SecondsText(FWait.GiveUpAfterSeconds) + ")");
                }
            }
            if (seconds(now - holderSince) >= FWait.GiveUpAfterSeconds) {
                ::close(descriptor);
                throw ERegistryException("Gave up waiting for registry file '" + FPath +
                                         "': " + HolderText(holder) + " has held its lock for " +
                                         SecondsText(FWait.GiveUpAfterSeconds));
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(32));
        }
        // The lock counts only on the file that is still in place: a holder
        // removes the file before it lets go, and a waiter that then gets
        // the old file tries again.
        struct stat held {};
        struct stat present {};
        if (::fstat(descriptor, &held) == 0 && ::lstat(lockPath.c_str(), &present) == 0 &&
            held.st_dev == present.st_dev && held.st_ino == present.st_ino) {
            const String pid = std::to_string(::getpid()) + "\n";
            if (::ftruncate(descriptor, 0) == 0) {
                WriteAll(descriptor, pid);
            }
            FLockDescriptor = descriptor;
            FLockPath = lockPath;
            return;
        }
        ::close(descriptor);
    }
}

void RegistryFileSession::Unlock() {
    if (FLockDescriptor < 0) {
        return;
    }
    // Removed while still held, so that nothing is left beside the store.
    ::unlink(FLockPath.c_str());
    ::close(FLockDescriptor);
    FLockDescriptor = -1;
}

void RegistryFileSession::Close() {
    Unlock();
}

void RegistryFileSession::LockAndReload() {
    Lock();
    Load();
}

void RegistryFileSession::Save() {
    Write(FormatRegistryText(*FHive));
}

bool RegistryFileSession::SaveIfChanged() {
    if (!FHive->Changed()) {
        return false;
    }
    String text = FormatRegistryText(*FHive);
    if (text == FLoadedText) {
        FHive->SetChanged(false);
        return false;
    }
    Write(text);
    return true;
}

void RegistryFileSession::Write(const String& text) {
    if (FLockDescriptor < 0) {
        // A session opened for reading saves only when nobody changed the
        // file meanwhile; another process's changes are not overwritten.
        Lock();
        bool exists = false;
        String current = ReadStoreText(FTarget, FPath, exists);
        if (!exists) {
            current = FormatRegistryText(RegistryHive());
        }
        if (current != FLoadedText) {
            throw ERegistryException("Registry file '" + FPath +
                                     "' was changed by another process meanwhile; this "
                                     "command's changes were not saved");
        }
    }
    RemoveStaleTemporaryFiles(FTarget);
    WriteFileAtomically(FTarget, text);
    FLoadedText = text;
    FHive->SetChanged(false);
}

} // namespace win32
