// Existence tests through the host file system, as the file search makes
// them: in each folder the name and the name with twelve extensions. The
// cached file system against the same lookups listing the folder each time.

#include "platform/rtl/Files.h"
#include "platform/win32/HostFileSystem.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const extensions[] = {".PAS", ".INC", ".C",   ".CPP", ".INT", ".H",
                                  ".HPP", ".TXT", ".DOC", ".DPR", ".DPK", ".BPK"};

struct Tree {
    std::vector<String> folders; // Windows texts ending in '\'
    long files = 0;
};

// groups x packs x units leaf folders, each with the given number of files.
Tree Generate(const String& nativeRoot, const String& windowsRoot, int groups, int packs, int units,
              int files) {
    Tree tree;
    for (int a = 0; a < groups; ++a) {
        for (int b = 0; b < packs; ++b) {
            for (int c = 0; c < units; ++c) {
                const String relative = "Group" + std::to_string(a) + "/Pack" + std::to_string(b) +
                                        "/Unit" + std::to_string(c);
                const String native = nativeRoot + "/" + relative;
                std::filesystem::create_directories(native);
                for (int f = 0; f < files; ++f) {
                    const char* kind = f % 3 == 0 ? ".pas" : f % 3 == 1 ? ".inc" : ".txt";
                    std::ofstream(native + "/File" + std::to_string(f) + kind) << "x";
                    ++tree.files;
                }
                String windows = windowsRoot + "\\";
                for (char ch : relative) {
                    windows += ch == '/' ? '\\' : ch;
                }
                tree.folders.push_back(windows + "\\");
            }
        }
    }
    return tree;
}

struct Result {
    long lookups = 0;
    long found = 0;
    double seconds = 0;
    win32::ListingCacheStatistics statistics;
};

// In every folder: a name that is missing and one that exists under another
// letter case ("FILE3" finds "File3.pas" with ".PAS"), each with all
// extensions: thirteen trials per name at most.
Result Run(win32::HostFileSystem& system, const Tree& tree) {
    system.ResetStatistics();
    Result result;
    const auto start = std::chrono::steady_clock::now();
    for (const String& folder : tree.folders) {
        for (const char* name : {"Missing", "FILE3"}) {
            ++result.lookups;
            if (FileExists(folder + name)) {
                ++result.found;
                continue;
            }
            for (const char* extension : extensions) {
                ++result.lookups;
                if (FileExists(folder + name + extension)) {
                    ++result.found;
                    break;
                }
            }
        }
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.statistics = system.Statistics();
    return result;
}

void Print(const char* label, const Result& r) {
    std::printf("%-34s %8ld lookups %6ld found %8lld listings %8lld stat calls %9.0f ns/lookup\n",
                label, r.lookups, r.found, static_cast<long long>(r.statistics.listings),
                static_cast<long long>(r.statistics.statCalls), r.seconds * 1e9 / r.lookups);
}

} // namespace

int main() {
    const TemporaryFolder temporary("pathlark-bench");
    const String root = temporary.Path();
    win32::HostFileSystem system;
    rtl::ScopedFileSystem installed(system);
    if (!system.MapDrive('B', root)) {
        std::fprintf(stderr, "cannot map B: to %s\n", root.c_str());
        return 1;
    }
    const Tree tree = Generate(root + "/Small", "B:\\Small", 10, 10, 50, 8);
    const Tree large = Generate(root + "/Large", "B:\\Large", 1, 1, 50, 400);
    std::printf("small tree: %zu leaf folders (%zu with the folders above them), %ld files\n",
                tree.folders.size(), tree.folders.size() + 10 * 10 + 10 + 1, tree.files);
    std::printf("large tree: %zu folders of 400 files, %ld files\n", large.folders.size(),
                large.files);
    // Listings of folders changed within the timestamp granularity are not
    // reused; let the new tree age past it, as an installed library has.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));

    for (const auto* current : {&tree, &large}) {
        std::printf("\n%s\n", current == &tree ? "small folders (8 files each)"
                                               : "large folders (400 files each)");
        system.SetCaching(true);
        system.SetCacheLimit(250000);
        Print("cached, first pass", Run(system, *current));
        Print("cached, second pass", Run(system, *current));
        std::printf("cache: %zu folders, %zu names\n", system.Statistics().cachedFolders,
                    system.Statistics().cachedNames);
        system.SetCacheLimit(10000);
        Print("cached, limit 10000 names", Run(system, *current));
        std::printf("cache: %zu folders, %zu names, %lld evictions\n",
                    system.Statistics().cachedFolders, system.Statistics().cachedNames,
                    static_cast<long long>(system.Statistics().evictions));
        system.SetCaching(false);
        Print("listing the folder every time", Run(system, *current));
    }
    return 0;
}
