// The Open File dialog's search over a real folder tree on the host file
// system: a search that finds nothing (the whole walk), a search answered by
// the folder cache, and `find` over the same tree with the same names for
// comparison. Run in Release:
//
//     cmake --preset release && cmake --build --preset release --target search_walk
//     build/release/bin/search_walk [folders-per-level-3]
//
// The tree: 10 folders, 10 below each, FOLDERS (default 50) below each of
// those, and 10 files in every folder.

#include "config/PathlarkSettings.h"
#include "platform/ide/toolsapi/ExptIntf.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Registry.h"
#include "platform/win32/HostFileSystem.h"
#include "platform/win32/RegistryHive.h"
#include "search/dclZVPathlarkOpen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char BaseKey[] = "Software\\Delphi\\4.0";

class BenchServices : public TIToolServices {
public:
    String GetBaseRegistryKey() override { return BaseKey; }
    String GetCurrentFile() override { return String(); }
    TIModuleInterface* GetModuleInterface(const String&) override { return nullptr; }
    String GetProjectName() override { return String(); }
    bool OpenFile(const String&) override { return false; }
    TIMainMenuIntf* GetMainMenu() override { return nullptr; }
    void RaiseException(const String& message) override { std::cerr << message << '\n'; }
};

struct Tree {
    fs::path root;
    int folders = 0;
    int files = 0;
    fs::path deepest;
};

Tree BuildTree(const fs::path& root, int perLevel3) {
    Tree tree;
    tree.root = root;
    const auto addFiles = [&tree](const fs::path& folder, int seed) {
        static const char* const extensions[] = {".pas", ".inc", ".dfm", ".txt", ".res"};
        for (int i = 0; i < 10; ++i) {
            std::ofstream(folder / ("unit" + std::to_string(seed) + "_" + std::to_string(i) +
                                    extensions[i % 5]));
            ++tree.files;
        }
    };
    addFiles(root, 0);
    int seed = 1;
    for (int a = 0; a < 10; ++a) {
        const fs::path level1 = root / ("lib" + std::to_string(a));
        fs::create_directory(level1);
        ++tree.folders;
        addFiles(level1, seed++);
        for (int b = 0; b < 10; ++b) {
            const fs::path level2 = level1 / ("pkg" + std::to_string(b));
            fs::create_directory(level2);
            ++tree.folders;
            addFiles(level2, seed++);
            for (int c = 0; c < perLevel3; ++c) {
                const fs::path level3 = level2 / ("src" + std::to_string(c));
                fs::create_directory(level3);
                ++tree.folders;
                addFiles(level3, seed++);
                tree.deepest = level3;
            }
        }
    }
    return tree;
}

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The fastest and the median of several runs, in milliseconds.
struct Figures {
    double best = 0;
    double median = 0;
};

Figures Measure(int runs, const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(Milliseconds(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

String FindCommand(const fs::path& root, const String& name, const TStrings& extensions) {
    String command = "find '" + root.string() + "' -iname '" + name + "'";
    for (Integer i = 0; i < extensions.Count(); ++i) {
        command += " -o -iname '" + name + extensions.Strings(i) + "'";
    }
    return command + " >/dev/null";
}

void Print(const char* what, const Figures& figures) {
    std::printf("%-52s best %9.3f ms   median %9.3f ms\n", what, figures.best, figures.median);
}

} // namespace

int main(int argc, char** argv) {
    const int perLevel3 = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const char* tmp = std::getenv("TMPDIR");
    String pattern = String(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/search_walk.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path root = pattern;
    const Tree tree = BuildTree(root, perLevel3);
    std::ofstream(tree.deepest / "DeepTarget.pas");
    std::printf("tree %s: %d folders, %d files\n", root.c_str(), tree.folders + 1, tree.files + 1);
    // The host file system trusts a folder's cached listing only once the
    // folder is older than the timestamp granularity, as a real source tree
    // is; wait that long.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));

    win32::ScopedRegistryHive hive;
    win32::HostFileSystem hostFileSystem;
    rtl::ScopedFileSystem installed(hostFileSystem);
    const String windowsRoot = hostFileSystem.ToWindowsPath(root.string());
    {
        // The root on the library path and, searched recursively, on the
        // custom path; the default extensions.
        TRegIniFile ini(BaseKey);
        ini.WriteString(LibrarySection, ValueSearchPath, windowsRoot);
        TRegistry registry;
        registry.OpenKey(ListKeyPath(BaseKey, SubKeyCustomPaths), true);
        registry.WriteBool(windowsRoot, true);
    }
    BenchServices services;
    TIToolServices* previousServices = ToolServices;
    ToolServices = &services;

    const int runs = 5;
    {
        auto form = std::make_unique<TOpenForm>(Application);
        std::printf("search list: %zu folders, %d extensions\n", form->FFolders.size(),
                    form->FExtensions.Count());

        form->FSearchName = "NoSuchUnit";
        bool found = true;
        win32::ListingCacheStatistics coldStatistics;
        const Figures cold = Measure(3, [&] {
            hostFileSystem.ClearCache();
            hostFileSystem.ResetStatistics();
            found = form->Locate();
            coldStatistics = hostFileSystem.Statistics();
        });
        Print("whole walk, not found (empty listing cache)", cold);
        std::printf("  folder listings %lld, cache hits %lld, host stat calls %lld, found %d\n",
                    static_cast<long long>(coldStatistics.listings),
                    static_cast<long long>(coldStatistics.hits),
                    static_cast<long long>(coldStatistics.statCalls), found ? 1 : 0);
        hostFileSystem.ResetStatistics();
        const Figures warm = Measure(runs, [&] { found = form->Locate(); });
        const win32::ListingCacheStatistics warmStatistics = hostFileSystem.Statistics();
        Print("whole walk, not found (listings cached)", warm);
        std::printf("  per walk: folder listings %lld, cache hits %lld, host stat calls %lld\n",
                    static_cast<long long>(warmStatistics.listings / runs),
                    static_cast<long long>(warmStatistics.hits / runs),
                    static_cast<long long>(warmStatistics.statCalls / runs));

        const String command = FindCommand(root, "NoSuchUnit", form->FExtensions);
        const Figures find = Measure(runs, [&] {
            if (std::system(command.c_str()) != 0) {
                std::cerr << "find failed\n";
            }
        });
        Print("find -iname NAME -o -iname NAME.EXT ... (same tree)", find);

        // The deepest folder holds DeepTarget.pas: the first search walks
        // everything and records the folder, the next ones start there.
        form->FSearchName = "DeepTarget";
        const Figures first = Measure(1, [&] { found = form->Locate(); });
        if (!found) {
            std::cerr << "DeepTarget not found\n";
            return 1;
        }
        form->WriteToRegistry();
        Print("deep match, full walk (then recorded)", first);
        hostFileSystem.ResetStatistics();
        const Figures cached = Measure(runs * 20, [&] { found = form->Locate(); });
        const win32::ListingCacheStatistics cachedStatistics = hostFileSystem.Statistics();
        Print("deep match answered by the folder cache", cached);
        std::printf("  per search: folder listings %lld, cache hits %lld, host stat calls %lld, "
                    "found %s\n",
                    static_cast<long long>(cachedStatistics.listings / (runs * 20)),
                    static_cast<long long>(cachedStatistics.hits / (runs * 20)),
                    static_cast<long long>(cachedStatistics.statCalls / (runs * 20)),
                    form->FFileName.c_str());

        // One folder's trials: the name and the twelve extensions in one
        // folder that does not hold it.
        const String oneFolder = hostFileSystem.ToWindowsPath(tree.deepest.string());
        form->FSearchName = "NoSuchUnit";
        const Figures trials = Measure(
            runs * 20, [&] { found = form->LocateFileDir("NoSuchUnit", oneFolder, false); });
        Print("one folder's trials (13 names, no match)", trials);
    }
    ToolServices = previousServices;
    std::error_code error;
    fs::remove_all(root, error);
    return 0;
}
