// The Open File search against `find`, `fd` and a bare walk, in one
// process, on the same tree, the runs of each taken in turns:
//
// - the search: the real dialog shown modally with a name found nowhere, the
//   tree as a recursive custom folder, the default twelve extensions; a
//   scripted user presses Escape once the dialog is idle again;
// - `find TREE -iname NAME -o -iname NAME.EXT ...` with the same thirteen
//   names;
// - `fdfind` (Debian's fd-find) with its default threads, hidden and ignored
//   files included, matching the same thirteen names without regard to case;
// - a bare walk that opens and reads each folder (relative to its parent)
//   and does nothing else.
//
// It also times one message step of the search (processing pending messages
// with an empty queue, the dialog up in its searching look with the
// animation playing, a user watching its windows) and counts what that step
// allocates.
//
//     scripts/setup bench      # fd-find and the Free Pascal sources
//     cmake --preset release && cmake --build --preset release --target search_walk
//     build/release/bin/search_walk                 # 8 copies of the Free Pascal sources
//     build/release/bin/search_walk --tree /usr     # an existing tree, read only
//     build/release/bin/search_walk --generated --copies 8 --runs 9
//
// By default the tree is COPIES (default 8) copies of the Free Pascal sources
// (/usr/share/fpcsrc/VERSION, 1,036 folders and 9,600 files each), made of
// hard links in a temporary folder (empty files where links cannot be
// made). With --generated, or without the sources, it is a generated tree
// shaped like a large source tree: COPIES copies of about 1,040 folders and
// 9,600 files each, up to six levels deep. Times are medians of RUNS runs
// (default 9).

#include "config/PathlarkSettings.h"
#include "platform/ide/toolsapi/ExptIntf.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Registry.h"
#include "platform/win32/HostFileSystem.h"
#include "platform/win32/RegistryHive.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"
#include "search/dclZVPathlarkOpen.h"
#include "support/QuietRun.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<long long> allocations{0};

} // namespace

// Counts every allocation of the process, for the message step's figure.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

// The replaced operator new takes its blocks from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char BaseKey[] = "Software\\Delphi\\4.0";
const char SearchName[] = "NoSuchUnitAnywhere";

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

struct TreeSize {
    long folders = 0;
    long files = 0;
};

// One copy: 12 top folders, each with about 8 below, each of those with
// about 10 more, a few going two levels deeper; 0 to 19 files a folder.
void GenerateFolder(const fs::path& folder, int level, std::mt19937& random, TreeSize& size) {
    static const char* const extensions[] = {".pp",  ".pas", ".inc", ".fpc", ".txt",
                                             ".PAS", ".Inc", ".lpi", ".xml", ""};
    fs::create_directory(folder);
    ++size.folders;
    const int files = static_cast<int>(random() % 20);
    for (int i = 0; i < files; ++i) {
        std::ofstream(folder / ("unit" + std::to_string(random() % 100000) + extensions[i % 10]));
        ++size.files;
    }
    int subfolders = 0;
    switch (level) {
    case 0:
        subfolders = 12;
        break;
    case 1:
        subfolders = 4 + static_cast<int>(random() % 9);
        break;
    case 2:
        subfolders = static_cast<int>(random() % 20);
        break;
    case 3:
    case 4:
        subfolders = random() % 16 == 0 ? 2 : 0;
        break;
    default:
        break;
    }
    for (int i = 0; i < subfolders; ++i) {
        GenerateFolder(folder / ("dir" + std::to_string(level) + "_" + std::to_string(i)),
                       level + 1, random, size);
    }
}

// The newest Free Pascal sources installed, or an empty path.
fs::path FreePascalSources() {
    fs::path newest;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/share/fpcsrc", error)) {
        if (entry.is_directory() && (newest.empty() || entry.path() > newest)) {
            newest = entry.path();
        }
    }
    return newest;
}

// A copy of the tree SOURCE at TARGET: its folders, and its files as hard
// links, or empty files where a link cannot be made.
void CopyTree(const fs::path& source, const fs::path& target, TreeSize& size) {
    fs::create_directories(target);
    ++size.folders;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(source, error)) {
        const fs::path to = target / entry.path().filename();
        if (entry.is_symlink()) {
            continue;
        }
        if (entry.is_directory()) {
            CopyTree(entry.path(), to, size);
            continue;
        }
        std::error_code linked;
        fs::create_hard_link(entry.path(), to, linked);
        if (linked) {
            std::ofstream{to};
        }
        ++size.files;
    }
}

// Folders and files below a root, counted with the same bare walk.
void BareWalk(int parent, const char* name, TreeSize& size) {
    const int handle = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) {
        return;
    }
    DIR* folder = fdopendir(handle);
    if (folder == nullptr) {
        close(handle);
        return;
    }
    ++size.folders;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.' &&
            (entry->d_name[1] == 0 || (entry->d_name[1] == '.' && entry->d_name[2] == 0))) {
            continue;
        }
        if (entry->d_type == DT_DIR) {
            BareWalk(dirfd(folder), entry->d_name, size);
        } else {
            ++size.files;
        }
    }
    closedir(folder);
}

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Figures {
    std::vector<double> times;
    double Best() const { return *std::min_element(times.begin(), times.end()); }
    double Median() const {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

double CpuMilliseconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

double Time(const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return Milliseconds(Clock::now() - start);
}

using Command = std::vector<std::string>;

Command FindCommand(const fs::path& root, const TStrings& extensions) {
    Command command{"find", root.string(), "-iname", SearchName};
    for (Integer i = 0; i < extensions.Count(); ++i) {
        command.insert(command.end(), {"-o", "-iname", SearchName + extensions.Strings(i)});
    }
    return command;
}

// fd matches a regular expression against each name: the thirteen names as
// alternatives, the dots taken literally.
Command FdCommand(const fs::path& root, const TStrings& extensions) {
    String pattern = String("^(") + SearchName;
    for (Integer i = 0; i < extensions.Count(); ++i) {
        String extension;
        for (char c : extensions.Strings(i)) {
            if (c == '.') {
                extension += '\\';
            }
            extension += c;
        }
        pattern += "|" + String(SearchName) + extension;
    }
    pattern += ")$";
    return {"fdfind", "--hidden", "--no-ignore", "--ignore-case", pattern, root.string()};
}

// Runs the command with its output thrown away; false when it could not be
// started.
bool Run(const Command& command) {
    const support::QuietRun run = support::RunQuietly(command);
    return run.started && run.exited && run.status != 127;
}

// The user as the command plays it: watches the windows, finds the dialog
// by its caption and its controls by their class and caption, and acts
// once the dialog is idle.
struct DialogLook {
    HWND ok = nullptr;
    bool idle = false;
};

DialogLook LookAtTheDialog() {
    DialogLook look;
    look.ok = win32::FindWindowMatching(win32::WindowQuery::ControlCaptioned("Open File", "Ok"));
    win32::WindowQuery fieldQuery = win32::WindowQuery::Class("TComboBox");
    fieldQuery.topLevelCaption = "Open File";
    HWND field = win32::FindWindowMatching(fieldQuery);
    HWND focus = GetFocus();
    look.idle = look.ok != nullptr && IsWindowEnabled(look.ok) && field != nullptr &&
                focus != nullptr && (focus == field || IsChild(field, focus));
    return look;
}

// The dialog as the hot-key action shows it; the user presses Escape once it
// is idle after its start (the search found nothing). Answers whether the
// search found nothing, as it should.
bool SearchThroughTheDialog() {
    auto form = std::make_unique<TOpenForm>(Application);
    form->FSearchName = SearchName;
    win32::ScriptedUser user;
    bool pressed = false;
    user.WatchWindows([&pressed](win32::ScriptedUser& self) {
        if (pressed || !LookAtTheDialog().idle) {
            return false;
        }
        pressed = true;
        self.Press(VK_ESCAPE);
        return true;
    });
    return form->ShowModal() == mrCancel;
}

// One message step of the search as it runs inside the dialog: pending
// messages processed with an empty queue, while the user watches the
// windows as above.
void MeasureMessageStep() {
    auto form = std::make_unique<TOpenForm>(Application);
    TOpenForm* dialog = form.get();
    win32::ScriptedUser user;
    user.WatchWindows([](win32::ScriptedUser&) {
        LookAtTheDialog();
        return false;
    });
    const int steps = 1'000'000;
    double nanoseconds = 0;
    long long allocated = 0;
    user.WaitUntil([dialog] { return dialog->ComboFile->Focused(); }, "the dialog started")
        .Do(
            [&] {
                // As during a search: the searching look, the animation playing.
                dialog->FindAnimate->SetOpen(true);
                dialog->FindAnimate->SetActive(true);
                Application->ProcessMessages();
                const long long before = allocations.load();
                const auto start = Clock::now();
                for (int i = 0; i < steps; ++i) {
                    Application->ProcessMessages();
                }
                nanoseconds =
                    std::chrono::duration<double, std::nano>(Clock::now() - start).count();
                allocated = allocations.load() - before;
                dialog->FindAnimate->SetActive(false);
                dialog->FindAnimate->SetOpen(false);
                PostMessage(dialog->Handle(), WM_CLOSE, 0, 0);
            },
            "time the message steps");
    form->ShowModal();
    std::printf("message step, empty queue:        %8.1f ns, %lld allocations in %d steps\n",
                nanoseconds / steps, allocated, steps);
}

} // namespace

int main(int argc, char** argv) {
    String treeArgument;
    bool generated = false;
    int copies = 8;
    int runs = 9;
    for (int i = 1; i < argc; ++i) {
        const String argument = argv[i];
        if (argument == "--tree" && i + 1 < argc) {
            treeArgument = argv[++i];
        } else if (argument == "--generated") {
            generated = true;
        } else if (argument == "--copies" && i + 1 < argc) {
            copies = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::cerr << "usage: search_walk [--tree DIR | --generated] [--copies N] [--runs N]\n";
            return 2;
        }
    }

    fs::path root;
    std::unique_ptr<TemporaryFolder> temporary;
    const fs::path sources = FreePascalSources();
    if (!treeArgument.empty()) {
        root = fs::absolute(fs::path(treeArgument)).lexically_normal();
    } else {
        temporary = std::make_unique<TemporaryFolder>("search_walk");
        root = temporary->Root();
        TreeSize made;
        if (!generated && !sources.empty()) {
            std::printf("%d copies of %s\n", copies, sources.c_str());
            for (int copy = 0; copy < copies; ++copy) {
                CopyTree(sources, root / ("copy" + std::to_string(copy)), made);
            }
        } else {
            std::mt19937 random(17);
            for (int copy = 0; copy < copies; ++copy) {
                GenerateFolder(root / ("copy" + std::to_string(copy)), 0, random, made);
            }
        }
        // The host file system trusts a folder's cached listing only once the
        // folder is older than the timestamp granularity, as a real tree is.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    }
    TreeSize size;
    BareWalk(AT_FDCWD, root.c_str(), size);
    std::printf("tree %s: %ld folders, %ld files\n", root.c_str(), size.folders, size.files);

    win32::ScopedRegistryHive hive;
    win32::HostFileSystem hostFileSystem;
    rtl::ScopedFileSystem installed(hostFileSystem);
    const String windowsRoot = hostFileSystem.ToWindowsPath(root.string());
    {
        // The tree as the one custom folder, searched recursively; an
        // empty library path (the current folder); the default extensions.
        TRegistry registry;
        registry.OpenKey(ListKeyPath(BaseKey, SubKeyCustomPaths), true);
        registry.WriteBool(windowsRoot, true);
    }
    BenchServices services;
    TIToolServices* previousServices = ToolServices;
    ToolServices = &services;

    TStringList extensions;
    SplitSearchList(DefaultExtensions, extensions);
    const Command findCommand = FindCommand(root, extensions);
    const Command fdCommand = FdCommand(root, extensions);
    const bool withFd = Run({"fdfind", "--version"});
    if (!withFd) {
        std::printf("fdfind is not installed (scripts/setup bench): no figures for fd\n");
    }

    Figures search;
    Figures searchUser;
    Figures searchSystem;
    Figures find;
    Figures fd;
    Figures bare;
    bool searchOk = true;
    bool commandsOk = true;
    win32::ListingCacheStatistics statistics;
    for (int run = 0; run < runs; ++run) {
        hostFileSystem.ResetStatistics();
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        search.times.push_back(Time([&] { searchOk = SearchThroughTheDialog() && searchOk; }));
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        searchUser.times.push_back(CpuMilliseconds(after.ru_utime) -
                                   CpuMilliseconds(before.ru_utime));
        searchSystem.times.push_back(CpuMilliseconds(after.ru_stime) -
                                     CpuMilliseconds(before.ru_stime));
        statistics = hostFileSystem.Statistics();
        find.times.push_back(Time([&] { commandsOk = Run(findCommand) && commandsOk; }));
        if (withFd) {
            fd.times.push_back(Time([&] { commandsOk = Run(fdCommand) && commandsOk; }));
        }
        bare.times.push_back(Time([&] {
            TreeSize counted;
            BareWalk(AT_FDCWD, root.c_str(), counted);
        }));
    }
    if (!searchOk) {
        std::cerr << "the search did not end as a search that finds nothing\n";
    }
    if (!commandsOk) {
        std::cerr << "find or fdfind could not be run\n";
    }
    std::printf("%d runs each, milliseconds          best     median\n", runs);
    std::printf("Open File search (the dialog)   %9.1f  %9.1f\n", search.Best(), search.Median());
    std::printf("  of it, medians: %.1f in the program, %.1f in the kernel\n", searchUser.Median(),
                searchSystem.Median());
    std::printf("find, the same 13 names         %9.1f  %9.1f\n", find.Best(), find.Median());
    if (withFd) {
        std::printf("fd, the same 13 names           %9.1f  %9.1f\n", fd.Best(), fd.Median());
    }
    std::printf("bare walk (open, read)          %9.1f  %9.1f\n", bare.Best(), bare.Median());
    std::printf("search / find      %5.2f   (target 0.50 or less)\n",
                search.Median() / find.Median());
    if (withFd) {
        std::printf("search / fd        %5.2f   (target 1.00 or less)\n",
                    search.Median() / fd.Median());
    }
    std::printf("search / bare walk %5.2f   (target 1.50 or less)\n",
                search.Median() / bare.Median());
    std::printf("one search: %lld folders read (%lld opened relative to their parent), "
                "%lld host stat calls, %lld resolution listings\n",
                static_cast<long long>(statistics.folderReads),
                static_cast<long long>(statistics.relativeOpens),
                static_cast<long long>(statistics.statCalls),
                static_cast<long long>(statistics.listings));
    MeasureMessageStep();

    ToolServices = previousServices;
    return searchOk && commandsOk ? 0 : 1;
}
