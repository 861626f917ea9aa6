#include "platform/win32/RegistryFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win32/RegistryText.h"
#include "platform/win32/internal/StoreFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win32 {

namespace internal {

namespace {

[[noreturn]] void FailSave(const String& path, int error) {
    throw ERegistryException("Cannot save registry file '" + path + "': " + SystemError(error));
}

// The new file takes over the mode of the one it replaces, so a save does not alter who may read
// the store. A first save uses the usual default: with a umask of 022 that is 0666 & ~022 = 0644.
mode_t ModeForNewFile(const String& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        return status.st_mode & 07777;
    }
    // The umask can be read only by setting it, hence the second call that puts it back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

const char* const TemporaryMark = ".tmp-";

// Closes a descriptor on every way out.
struct FileCloser {
    explicit FileCloser(int descriptor) : Descriptor(descriptor) {}
    int Descriptor;
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    ~FileCloser() { ::close(Descriptor); }
};

// The temporary files of a store: "." + its name + ".tmp-" + six characters.
String TemporaryPrefix(const String& path) {
    // Used both to create these files and to find stale ones, so the two stay in step.
    String prefix = ".";
    prefix += FileNameOf(path);
    prefix += TemporaryMark;
    return prefix;
}

} // namespace

String SystemError(int error) {
    return std::strerror(error);
}

// Why this process may not write the file in place (EACCES for a
// write-protected file, EROFS), or 0: also when the file does not exist
// yet. A save replaces the file through its folder, which would otherwise
// overrule the protection of the file itself.
int WriteProtection(const String& path) {
    // AT_EACCESS asks with the effective user and group, the ones that count when a file is
    // opened; the default would be the real ones.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) {
        return 0;
    }
    const int error = errno;
    // Other errors, such as a missing file, are no protection and are left to the steps that
    // follow to report.
    return error == EACCES || error == EPERM || error == EROFS ? error : 0;
}

// "a/s" gives "a", "/s" gives "/" and a bare "s" gives ".", so the result can be put before "/"
// and a file name without a special case.
String FolderOf(const String& path) {
    const auto slash = path.rfind('/');
    if (slash == String::npos) {
        return ".";
    }
    return slash == 0 ? String("/") : path.substr(0, slash);
}

String FileNameOf(const String& path) {
    const auto slash = path.rfind('/');
    return slash == String::npos ? path : path.substr(slash + 1);
}

// A write may take just part of the text, so the loop goes on from `written`; one interrupted by a
// signal is repeated. After a false result errno still tells why, and the caller reads it.
bool WriteAll(int descriptor, const String& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

void WriteFileAtomically(const String& path, const String& text) {
    if (text.size() > MaximumStoreBytes) {
        // It could not be read again.
        throw ERegistryException("Cannot save registry file '" + path + "': it would hold " +
                                 std::to_string(text.size()) + " bytes, more than the " +
                                 MaximumStoreText + " a settings store may hold");
    }
    if (const int error = WriteProtection(path); error != 0) {
        FailSave(path, error);
    }
    const String folder = FolderOf(path);
    String temporary = folder + "/" + TemporaryPrefix(path) + "XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        FailSave(path, errno);
    }
    auto fail = [&](int error) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        FailSave(path, error);
    };
    // The replacement keeps the owner and group of the file it replaces, so
    // that a save by another user (root) does not take the store over; one
    // who may not give a file away is refused before anything is written.
    struct stat replaced {};
    struct stat made {};
    if (::stat(path.c_str(), &replaced) == 0 && ::fstat(descriptor, &made) == 0 &&
        (replaced.st_uid != made.st_uid || replaced.st_gid != made.st_gid) &&
        ::fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0) {
        const int error = errno;
        ::close(descriptor);
        ::unlink(temporary.c_str());
        throw ERegistryException("Cannot save registry file '" + path + "': it belongs to user " +
                                 std::to_string(replaced.st_uid) + " and group " +
                                 std::to_string(replaced.st_gid) +
                                 ", which a file of this user's cannot take over (" +
                                 SystemError(error) + "); it is left as it was");
    }
    // The mode after the owner: a change of owner clears the set-id bits.
    if (::fchmod(descriptor, ModeForNewFile(path)) != 0 || !WriteAll(descriptor, text) ||
        ::fsync(descriptor) != 0) {
        fail(errno);
    }
    if (::close(descriptor) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        FailSave(path, error);
    }
    if (SaveObserver()) {
        SaveObserver()(temporary);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        FailSave(path, error);
    }
    // Make the rename itself durable; the file is complete either way.
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
}

// Removes the temporary files that saves of this store left behind when
// they were killed. Only called under the store's lock, when no save of it
// can be running.
void RemoveStaleTemporaryFiles(const String& path) {
    const String folder = FolderOf(path);
    const String prefix = TemporaryPrefix(path);
    DIR* listing = ::opendir(folder.c_str());
    // The clean-up is a side task: if the folder cannot be listed, the save simply goes on.
    if (listing == nullptr) {
        return;
    }
    // The names are collected first and removed after the listing is closed, so the folder does
    // not change while it is being read.
    std::vector<String> stale;
    while (const dirent* entry = ::readdir(listing)) {
        const String name = entry->d_name;
        // The exact length matters: it demands six characters after the mark, as mkstemp makes
        // them, and passes over longer names that merely start alike.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            stale.push_back(folder + "/" + name);
        }
    }
    ::closedir(listing);
    for (const String& file : stale) {
        struct stat status {};
        // lstat does not follow links, so a link or folder with a matching name is left alone.
        if (::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            ::unlink(file.c_str());
        }
    }
}

// The file a store path means: symbolic links followed, so that a save
// replaces the link's target and not the link.
String FollowLinks(const String& path) {
    String current = path;
    // The bound ends a circle of links, which would otherwise be followed forever.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        // A path that does not exist is returned as it is, also at the end of a dangling link, so
        // a first save creates the file the link points to.
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current;
        }
        String target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) {
            return current;
        }
        // readlink writes no terminating zero; its result is the length.
        target.resize(static_cast<std::size_t>(length));
        // A relative target counts from the folder of the link: "/a/s" pointing to "t" means
        // "/a/t".
        current = !target.empty() && target[0] == '/' ? target : FolderOf(current) + "/" + target;
    }
    throw ERegistryException("Cannot read registry file '" + path +
                             "': too many levels of symbolic links");
}

// The file's text; empty with `exists` false when there is no file. Anything
// but a regular file is refused (a FIFO would block, a device never end).
String ReadStoreText(const String& path, const String& shownPath, bool& exists) {
    exists = false;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // No file there (also when a folder of its path is a file): the
        // folder is made, or fails with its reason, when the store is saved.
        if (errno == ENOENT || errno == ENOTDIR) {
            return String();
        }
        throw ERegistryException("Cannot read registry file '" + shownPath +
                                 "': " + SystemError(errno));
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw ERegistryException("Cannot read registry file '" + shownPath +
                                 "': it is not a regular file");
    }
    const FileCloser closer{descriptor};
    // Read in pieces, whatever size the file claims: the start is checked
    // for the header before the rest is read, and no more than the bound is
    // ever held.
    constexpr std::size_t StartBytes = 64 * 1024;
    String text;
    bool startChecked = false;
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw ERegistryException("Cannot read registry file '" + shownPath +
                                     "': " + SystemError(errno));
        }
        if (count == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
        if (!startChecked && text.size() >= StartBytes) {
            startChecked = true;
            CheckRegistryTextStart(text, shownPath);
        }
        if (text.size() > MaximumStoreBytes) {
            throw ERegistryException(
                "Cannot read registry file '" + shownPath + "': it holds more than the " +
                MaximumStoreText + " a settings store may hold (" +
                std::to_string(std::max<std::uintmax_t>(static_cast<std::uintmax_t>(status.st_size),
                                                        text.size())) +
                " bytes)");
        }
    }
    exists = true;
    return text;
}

// Creates the folder and its missing parents; the error names the folder
// that could not be made and why.
void CreateFolders(const String& folder, const String& shownPath) {
    if (folder.empty()) {
        return;
    }
    // Steps over a leading '/', so the first prefix is not empty: "/a/b" tries "/a" and then
    // "/a/b".
    std::size_t position = folder[0] == '/' ? 1 : 0;
    while (position <= folder.size()) {
        std::size_t end = folder.find('/', position);
        if (end == String::npos) {
            end = folder.size();
        }
        const String prefix = folder.substr(0, end);
        // An existing folder is no error, and neither is one that another process makes at the
        // same moment. The test of end > position skips the empty piece between doubled slashes.
        if (end > position && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            throw ERegistryException("Cannot create the folder '" + prefix +
                                     "' for registry file '" + shownPath +
                                     "': " + SystemError(errno));
        }
        struct stat status {};
        // EEXIST does not say what exists, so this check tells a folder from a file of the same
        // name.
        if (end > position && (::stat(prefix.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))) {
            throw ERegistryException("Cannot create the folder '" + prefix +
                                     "' for registry file '" + shownPath +
                                     "': a file of that name is in the way");
        }
        position = end + 1;
    }
}

} // namespace internal

using namespace internal;

// Returns a reference to one static slot, so a caller installs an observer by assigning to the
// result. It starts empty, and WriteFileAtomically then skips the call.
std::function<void(const String&)>& SaveObserver() {
    static std::function<void(const String&)> observer;
    return observer;
}

std::shared_ptr<RegistryHive> LoadRegistryFile(const String& path) {
    bool exists = false;
    const String text = ReadStoreText(FollowLinks(path), path, exists);
    return exists ? ParseRegistryText(text, path) : std::make_shared<RegistryHive>();
}

// Takes no lock and does not look at what the file holds now; processes that share a store need a
// session for that.
void SaveRegistryFile(const RegistryHive& hive, const String& path) {
    // The whole text is formed first, so a hive that cannot be written leaves
    // the file alone.
    WriteFileAtomically(FollowLinks(path), FormatRegistryText(hive));
}

} // namespace win32
