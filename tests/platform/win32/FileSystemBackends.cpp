/*
 * Builds folders and files on the host's disk from paths that may use backslashes, and reads a
 * folder back in readdir order. HostBackend sends its fixture calls through these helpers.
 */
#include "FileSystemBackends.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

String Slashes(String path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

} // namespace

void MakeHostFolder(const String& nativePath) {
    std::filesystem::create_directories(Slashes(nativePath));
}

void MakeHostFile(const String& nativePath) {
    const std::filesystem::path path(Slashes(nativePath));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

std::vector<String> HostOrder(const String& nativeFolder) {
    std::vector<String> names;
    // A folder that cannot be opened gives an empty list, the same answer as an empty folder.
    if (DIR* folder = opendir(Slashes(nativeFolder).c_str())) {
        while (const dirent* entry = readdir(folder)) {
            const String name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(folder);
    }
    return names;
}

HostBackend::HostBackend() {
    MakeHostFolder(temporary.Path() + "/Work");
    // The throw ends the construction, so no case runs with T: unmapped.
    if (!system.MapDrive('T', temporary.Path())) {
        throw std::runtime_error("cannot map T:");
    }
}

String HostBackend::Native(const String& path) const {
    return temporary.Path() + "/Work/" + Slashes(path);
}
