// The configuration form and the commands around it with long lists, each
// measured as `pathlark` runs it, in a process of its own, against a fresh
// settings store in a temporary folder:
//
// - `paths library add-tree` of a tree of 1,000 and of 10,000 folders;
// - `paths library` listing 10,000 library entries, all checked (the
//   library path) and all unchecked (recorded as disabled);
// - `paths library drop` of 500 and of 1,000 folders (the most one command
//   takes);
// - `library-path` with 10,000 and with 100,000 folders;
// - `open` of a name found nowhere below a custom folder that recurses into
//   nested folders 3,000 and 6,000 deep, with its peak memory;
// - the memory OutputDebugString holds after a million lines.
//
//     cmake --preset release && cmake --build --preset release
//     build/release/bin/config_scale [--runs N]
//
// It runs build/release/bin/pathlark beside it. Times are medians of the
// runs (default 3), the two commands of each pair taken in turns; the exit
// status is 1 when a command failed.

#include "platform/win32/System.h"
#include "support/QuietRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path Program;
bool failed = false;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The Windows form of a host path, as drive Z: maps /.
std::string WindowsForm(const fs::path& path) {
    std::string text = path.string();
    text.insert(0, "Z:");
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

std::string Escaped(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\\' || c == '"') {
            result += '\\';
        }
        result += c;
    }
    return result;
}

const char Section[] = "HKEY_CURRENT_USER\\Software\\Delphi\\4.0";

// A store with the library path and the disabled entries given; the
// custom list as given, each entry recursing.
void WriteStore(const fs::path& file, const std::vector<std::string>& libraryPath,
                const std::vector<std::string>& disabled,
                const std::vector<std::string>& custom = {}) {
    std::ofstream out(file);
    out << "REGEDIT4\n\n[" << Section << "\\Library]\n\"Search Path\"=\"";
    for (std::size_t i = 0; i < libraryPath.size(); ++i) {
        out << (i ? ";" : "") << Escaped(libraryPath[i]);
    }
    out << "\"\n\n[" << Section << "\\Pathlark Expert\\DisabledPaths]\n";
    for (const std::string& entry : disabled) {
        out << '"' << Escaped(entry) << "\"=dword:00000000\n";
    }
    out << "\n[" << Section << "\\Pathlark Expert\\CustomPaths]\n";
    for (const std::string& entry : custom) {
        out << '"' << Escaped(entry) << "\"=dword:00000001\n";
    }
}

std::string FolderName(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "d%d", number);
    return name;
}

// ROOT/dI/dJ: COUNT folders below ROOT, a hundred in each of the first level.
std::vector<fs::path> MakeTree(const fs::path& root, int count) {
    std::vector<fs::path> folders;
    fs::create_directories(root);
    for (int top = 0; top * 100 < count; ++top) {
        const fs::path upper = root / FolderName(top);
        fs::create_directory(upper);
        for (int below = 0; below < 99 && top * 100 + 1 + below < count; ++below) {
            folders.push_back(upper / FolderName(below));
            fs::create_directory(folders.back());
        }
        folders.push_back(upper);
    }
    return folders;
}

// Folders nested DEPTH deep below ROOT, each named "a", made relative to
// their parent since the whole path outgrows what the host takes at once.
void MakeNested(const fs::path& root, int depth) {
    fs::create_directories(root);
    int parent = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < depth && parent >= 0; ++level) {
        mkdirat(parent, "a", 0755);
        const int child = openat(parent, "a", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(parent);
        parent = child;
    }
    if (parent >= 0) {
        close(parent);
    }
}

struct Case {
    std::string label;
    double milliseconds = 0;
    long peakKilobytes = 0;
};

// Runs the command RUNS times, each after PREPARE; the median and the
// largest peak memory.
struct Spec {
    std::string label;
    std::function<void()> prepare;
    std::vector<std::string> arguments;
};

// Runs the two commands in turns, RUNS times each, each run after its
// PREPARE, so that a change of the machine's load falls on both; their
// medians and largest peak memory.
std::pair<Case, Case> MeasurePair(const Spec& first, const Spec& second, int runs,
                                  const fs::path& folder) {
    std::vector<double> times[2];
    Case measured[2] = {Case{first.label}, Case{second.label}};
    for (int run = 0; run < runs; ++run) {
        for (int which = 0; which < 2; ++which) {
            const Spec& spec = which == 0 ? first : second;
            spec.prepare();
            const support::QuietRun result = support::RunQuietly(spec.arguments, folder);
            if (result.status != 0 && result.status != 1) {
                std::cerr << spec.label << ": the command exited with " << result.status << '\n';
                failed = true;
            }
            times[which].push_back(result.milliseconds);
            measured[which].peakKilobytes =
                std::max(measured[which].peakKilobytes, result.peakKilobytes);
        }
    }
    for (int which = 0; which < 2; ++which) {
        measured[which].milliseconds = Median(times[which]);
        std::printf("%-52s %10.1f ms %8.1f MB\n", measured[which].label.c_str(),
                    measured[which].milliseconds, measured[which].peakKilobytes / 1024.0);
    }
    std::fflush(stdout);
    return {measured[0], measured[1]};
}

void Ratio(const char* what, const Case& large, const Case& small, double target) {
    const double ratio = large.milliseconds / small.milliseconds;
    std::printf("  %-50s %6.2f   (target %.2f or less)\n", what, ratio, target);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::cerr << "usage: config_scale [--runs N]\n";
            return 2;
        }
    }
    // Room for the long command lines: the arguments may take a quarter of
    // the stack limit.
    rlimit stack{};
    if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY &&
        stack.rlim_cur < 64L << 20 &&
        (stack.rlim_max == RLIM_INFINITY || stack.rlim_max >= 64L << 20)) {
        stack.rlim_cur = 64L << 20;
        setrlimit(RLIMIT_STACK, &stack);
    }
    Program = fs::canonical("/proc/self/exe").parent_path() / "pathlark";
    if (!fs::exists(Program)) {
        std::cerr << "config_scale: " << Program << " is not built\n";
        return 2;
    }
    char pattern[] = "/tmp/config_scale.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::cerr << "config_scale: no temporary folder\n";
        return 2;
    }
    const fs::path work = pattern;
    const fs::path store = work / "registry.reg";
    auto pathlark = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {Program.string(), "--registry", store.string()});
        return arguments;
    };
    auto freshStore = [&] { WriteStore(store, {}, {}); };
    std::printf("%d runs each, medians\n", runs);

    // The search below deeply nested folders, first: a command's peak
    // memory counts this program's own while it starts the command, and
    // the long command lines below make that grow.
    MakeNested(work / "n3000", 3000);
    MakeNested(work / "n6000", 6000);
    const auto [deep, deeper] =
        MeasurePair({"open below folders nested 3,000 deep",
                     [&] { WriteStore(store, {}, {}, {WindowsForm(work / "n3000")}); },
                     pathlark({"open", "NoSuchUnitAnywhere"})},
                    {"open below folders nested 6,000 deep",
                     [&] { WriteStore(store, {}, {}, {WindowsForm(work / "n6000")}); },
                     pathlark({"open", "NoSuchUnitAnywhere"})},
                    runs, work);
    Ratio("6,000 / 3,000 deep", deeper, deep, 1.5);

    // Adding a whole tree to the library list.
    MakeTree(work / "tree1000", 1000);
    const std::vector<fs::path> tree = MakeTree(work / "tree10000", 10000);
    const auto [addSmall, addLarge] =
        MeasurePair({"paths library add-tree, 1,000 folders", freshStore,
                     pathlark({"paths", "library", "add-tree", "tree1000"})},
                    {"paths library add-tree, 10,000 folders", freshStore,
                     pathlark({"paths", "library", "add-tree", "tree10000"})},
                    runs, work);
    Ratio("10,000 / 1,000 folders", addLarge, addSmall, 15);

    // Listing the library list, checked and unchecked.
    std::vector<std::string> entries;
    for (const fs::path& folder : tree) {
        entries.push_back(WindowsForm(folder));
    }
    const auto [checked, unchecked] =
        MeasurePair({"paths library, 10,000 checked entries",
                     [&] { WriteStore(store, entries, {}); }, pathlark({"paths", "library"})},
                    {"paths library, 10,000 unchecked entries",
                     [&] { WriteStore(store, {}, entries); }, pathlark({"paths", "library"})},
                    runs, work);
    Ratio("unchecked / checked", unchecked, checked, 1.5);

    // Dropping many folders at once, named relative to the work folder.
    const std::vector<fs::path> many = MakeTree(work / "t", 1000);
    std::vector<std::string> dropSmall = pathlark({"paths", "library", "drop"});
    std::vector<std::string> dropLarge = dropSmall;
    for (std::size_t i = 0; i < many.size(); ++i) {
        const std::string relative = fs::relative(many[i], work).string();
        if (i < 500) {
            dropSmall.push_back(relative);
        }
        dropLarge.push_back(relative);
    }
    const auto [droppedSmall, droppedLarge] =
        MeasurePair({"paths library drop, 500 folders", freshStore, dropSmall},
                    {"paths library drop, 1,000 folders", freshStore, dropLarge}, runs, work);
    Ratio("1,000 / 500 folders", droppedLarge, droppedSmall, 2.5);

    // Setting a long library path.
    const std::vector<fs::path> most = MakeTree(work / "l", 100000);
    std::vector<std::string> setSmall = pathlark({"library-path"});
    std::vector<std::string> setLarge = setSmall;
    for (std::size_t i = 0; i < most.size(); ++i) {
        const std::string relative = fs::relative(most[i], work).string();
        if (i < 10000) {
            setSmall.push_back(relative);
        }
        setLarge.push_back(relative);
    }
    const auto [setShort, setLong] =
        MeasurePair({"library-path, 10,000 folders", freshStore, setSmall},
                    {"library-path, 100,000 folders", freshStore, setLarge}, runs, work);
    Ratio("100,000 / 10,000 folders", setLong, setShort, 12);

    // What the debug output keeps.
    win32::ClearDebugOutput();
    const std::string line(40, 'x');
    for (int i = 0; i < 1'000'000; ++i) {
        OutputDebugString(line.c_str());
    }
    const std::vector<String> kept = win32::DebugOutput();
    std::size_t bytes = 0;
    for (const String& keptLine : kept) {
        bytes += keptLine.size();
    }
    std::printf("OutputDebugString, 1,000,000 lines of 40 bytes: %zu lines kept, %.1f KB\n",
                kept.size(), bytes / 1024.0);
    win32::ClearDebugOutput();

    fs::remove_all(work);
    return failed ? 1 : 0;
}
