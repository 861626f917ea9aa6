/*
 * Compares the modification times of a clone's sources with that of its build stamp, and replaces
 * the process with the launcher script when a source is later. The walk recurses through the
 * folders on raw directory entries and ends at the first newer source. A missing stamp leads
 * straight to the launcher, while a clone folder that cannot be opened lets the program run on as
 * built.
 */
#include "cli/LauncherCheck.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

bool EndsWith(const char* name, std::size_t length, const char* suffix) {
    const std::size_t size = std::strlen(suffix);
    // The length is tested first: a name shorter than the suffix would otherwise be compared from
    // before its start.
    return length >= size && std::memcmp(name + length - size, suffix, size) == 0;
}

// The files a build depends on, as the build knows them.
bool IsSource(const char* name) {
    const std::size_t length = std::strlen(name);
    return EndsWith(name, length, ".cpp") || EndsWith(name, length, ".h") ||
           EndsWith(name, length, ".dfm") || EndsWith(name, length, ".cmake") ||
           std::strcmp(name, "CMakeLists.txt") == 0 || std::strcmp(name, "CMakePresets.json") == 0;
}

// Equal times do not count as newer, and nanoseconds decide only within one second: 101 s 0 ns is
// newer than 100 s 999 ns.
bool Newer(const timespec& time, const timespec& than) {
    return time.tv_sec > than.tv_sec || (time.tv_sec == than.tv_sec && time.tv_nsec > than.tv_nsec);
}

// Whether a source below the open folder FOLDER (taken over) was modified
// after STAMP; at the clone's top, its build and .git folders are passed over.
bool SourceNewer(int folder, const timespec& stamp, bool top) {
    bool newer = false;
    alignas(dirent64) char buffer[16 * 1024];
    for (ssize_t filled; !newer && (filled = getdents64(folder, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; !newer && at < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            // Advanced before the entry is judged, so that a continue below cannot meet the same
            // entry again.
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) {
                continue;
            }
            unsigned char type = entry->d_type;
            struct stat info {};
            bool stated = false;
            // A file system may leave the type unknown, so it is asked for here; a known regular
            // file costs a stat only when its name is a source's.
            if (type == DT_UNKNOWN || (type == DT_REG && IsSource(name))) {
                if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                    continue;
                }
                stated = true;
                // DT_LNK stands for whatever is neither folder nor regular file. Links are not
                // followed, so one that points back up cannot make the walk endless.
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
            }
            if (type == DT_DIR) {
                if (top && (std::strcmp(name, "build") == 0 || std::strcmp(name, ".git") == 0)) {
                    continue;
                }
                const int below = openat(folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (below >= 0) {
                    newer = SourceNewer(below, stamp, false);
                }
            } else if (type == DT_REG && stated && IsSource(name)) {
                newer = Newer(info.st_mtim, stamp);
            }
        }
    }
    close(folder);
    return newer;
}

} // namespace

void RebuildWhenSourcesChanged(char** argv) {
    const char* given = std::getenv("PATHLARK_SOURCE_ROOT");
    if (given == nullptr || *given == 0) {
        return;
    }
    // Copied first, as unsetenv may invalidate the pointer that getenv returned.
    const std::string root = given;
    // Nothing the program starts inherits it.
    unsetenv("PATHLARK_SOURCE_ROOT");
    struct stat stamp {};
    if (stat((root + "/build/release/.pathlark-stamp").c_str(), &stamp) == 0) {
        const int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0 || !SourceNewer(folder, stamp.st_mtim, true)) {
            return;
        }
    }
    const std::string launcher = root + "/pathlark";
    setenv("PATHLARK_LAUNCH_BUILD", "1", 1);
    argv[0] = const_cast<char*>(launcher.c_str());
    execv(launcher.c_str(), argv);
    std::cerr << "pathlark: cannot run the launcher " << launcher
              << " to build again: " << std::strerror(errno) << '\n';
    std::exit(2);
}

} // namespace cli
