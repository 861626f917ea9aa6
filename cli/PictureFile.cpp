#include "cli/PictureFile.h"

#include "cli/ProgramSearch.h"
#include "cli/TextArguments.h"
#include "platform/rtl/Exceptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace cli {
namespace {

String Reason(int error) {
    return std::strerror(error);
}

Exception CannotWrite(const String& file, const String& reason) {
    return Exception("cannot write the picture " + Shown(file) + ": " + reason);
}

String FolderOf(const String& path) {
    const auto slash = path.rfind('/');
    if (slash == String::npos) {
        return ".";
    }
    return slash == 0 ? String("/") : path.substr(0, slash);
}

String NameOf(const String& path) {
    const auto slash = path.rfind('/');
    return slash == String::npos ? path : path.substr(slash + 1);
}

// The file that writing to `file` reaches: a link followed to what it
// names, also where that does not exist yet (it is then made).
String LinkTarget(const String& file) {
    String path = file;
    for (int links = 0; links < 40; ++links) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        std::vector<char> text(PATH_MAX + 1);
        const ssize_t length = readlink(path.c_str(), text.data(), PATH_MAX);
        if (length < 0) {
            throw CannotWrite(file, Reason(errno));
        }
        const String target(text.data(), static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : FolderOf(path) + "/" + target;
    }
    throw CannotWrite(file, Reason(ELOOP));
}

// The prefix of a work folder for pictures named `name`.
String WorkPrefix(const String& name) {
    return "." + name + ".pathlark-";
}

// Removes the work folders of earlier runs for this picture that no run
// holds any more (a run holds its folder locked while it lives); only
// folders of this user, and in them only what a run puts there.
void RemoveLeftWorkFolders(const String& folder, const String& name) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    const String prefix = WorkPrefix(name);
    std::vector<String> left;
    while (const dirent* entry = readdir(listing)) {
        const String entryName = entry->d_name;
        if (entryName.starts_with(prefix)) {
            left.push_back(folder + "/" + entryName);
        }
    }
    closedir(listing);
    for (const String& work : left) {
        const int handle = open(work.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (handle < 0) {
            continue;
        }
        struct stat info {};
        if (fstat(handle, &info) == 0 && info.st_uid == geteuid() &&
            flock(handle, LOCK_EX | LOCK_NB) == 0) {
            for (const char* inside : {"picture.svg", "picture.png"}) {
                unlinkat(handle, inside, 0);
            }
            rmdir(work.c_str());
        }
        close(handle);
    }
}

// The run's own work folder beside the picture, locked while it lives and
// removed with everything in it on every way out.
class WorkFolder {
public:
    WorkFolder(const String& target, const String& shownFile) {
        const String folder = FolderOf(target);
        RemoveLeftWorkFolders(folder, NameOf(target));
        // Another run's clean-up may take a folder in the moment between
        // its making and its lock: then it is gone, and another is made.
        for (int attempt = 0; attempt < 8; ++attempt) {
            String pattern = folder + "/" + WorkPrefix(NameOf(target)) + "XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr) {
                throw CannotWrite(shownFile, Reason(errno));
            }
            FPath = pattern;
            FHandle = open(FPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat info {};
            if (FHandle < 0 || flock(FHandle, LOCK_EX) != 0 || fstat(FHandle, &info) != 0) {
                const int error = errno;
                Remove();
                throw CannotWrite(shownFile, Reason(error));
            }
            if (info.st_nlink > 0) {
                return;
            }
            close(FHandle);
            FHandle = -1;
        }
        throw CannotWrite(shownFile, "its work folder was taken away again and again");
    }
    ~WorkFolder() { Remove(); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    String File(const char* name) const { return FPath + "/" + name; }

private:
    void Remove() {
        for (const char* inside : {"picture.svg", "picture.png"}) {
            unlink(File(inside).c_str());
        }
        rmdir(FPath.c_str());
        if (FHandle >= 0) {
            close(FHandle);
            FHandle = -1;
        }
    }

    String FPath;
    int FHandle = -1;
};

// The mode the new picture gets: the old one's, or what a new file gets.
mode_t PictureMode(const String& target) {
    struct stat info {};
    if (stat(target.c_str(), &info) == 0) {
        return info.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes the text whole into a new file; answers 0 or the errno.
int WriteNewFile(const String& path, const String& text) {
    const int handle =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0) {
        return errno;
    }
    std::size_t written = 0;
    int error = 0;
    while (written < text.size() && error == 0) {
        const ssize_t count = write(handle, text.data() + written, text.size() - written);
        if (count < 0 && errno != EINTR) {
            error = errno;
        } else if (count > 0) {
            written += static_cast<std::size_t>(count);
        }
    }
    if (error == 0 && fsync(handle) != 0) {
        error = errno;
    }
    if (close(handle) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

// Makes the picture made in the work folder the picture file.
void Replace(const String& made, const String& target, const String& shownFile) {
    // A FIFO or a device is not replaced (that would take it from its
    // user), nor a folder.
    struct stat info {};
    if (stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        throw CannotWrite(shownFile, "it is not a regular file");
    }
    if (chmod(made.c_str(), PictureMode(target)) != 0 ||
        rename(made.c_str(), target.c_str()) != 0) {
        throw CannotWrite(shownFile, Reason(errno));
    }
}

// Refuses before any work what could not be replaced.
void RefuseIrregular(const String& target, const String& shownFile) {
    struct stat info {};
    if (stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        throw CannotWrite(shownFile, "it is not a regular file");
    }
}

// Runs the program with the arguments, its output and errors discarded,
// SIGPIPE as a program expects it; answers whether it exited with 0.
bool RunQuietly(const String& program, const std::vector<String>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const String& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int error =
        posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool NonEmptyFile(const String& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

} // namespace

void WriteSvgFile(const String& file, const String& svg) {
    const String target = LinkTarget(file);
    RefuseIrregular(target, file);
    WorkFolder work(target, file);
    const String made = work.File("picture.svg");
    if (const int error = WriteNewFile(made, svg); error != 0) {
        throw CannotWrite(file, Reason(error));
    }
    Replace(made, target, file);
}

void WritePngFile(const String& file, const String& svg) {
    const String target = LinkTarget(file);
    RefuseIrregular(target, file);
    WorkFolder work(target, file);
    const String input = work.File("picture.svg");
    const String output = work.File("picture.png");
    if (const int error = WriteNewFile(input, svg); error != 0) {
        throw CannotWrite(file, Reason(error));
    }
    struct Converter {
        const char* program;
        std::vector<String> arguments;
    };
    const Converter converters[] = {
        {"rsvg-convert", {"-o", output, input}},
        {"inkscape", {"--export-type=png", "--export-filename=" + output, input}},
        {"convert", {"-density", "96", input, output}},
    };
    bool found = false;
    for (const Converter& converter : converters) {
        const String tool = FindProgram(converter.program);
        if (tool.empty()) {
            continue;
        }
        found = true;
        unlink(output.c_str());
        if (RunQuietly(tool, converter.arguments) && NonEmptyFile(output)) {
            Replace(output, target, file);
            return;
        }
    }
    if (!found) {
        throw Exception("no SVG converter (rsvg-convert, inkscape or ImageMagick's convert) "
                        "to make " +
                        Shown(file) + "; ask for a .svg picture");
    }
    throw Exception("no SVG converter on this machine could make " + Shown(file) +
                    "; ask for a .svg picture");
}

} // namespace cli
