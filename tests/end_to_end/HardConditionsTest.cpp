// The `pathlark` program given bad input and hard conditions, as an
// adversarial user gives them: damaged and odd settings stores, odd
// environments, a lock holder that stopped, saves killed half-way, names and
// positions the IDE cannot take, folders the library path cannot hold. Each
// ends with a clear message or the behaviour asked for, never with a crash,
// a hang or a silent change of the settings.

#include "platform/win32/Registry.h"
#include "platform/win32/RegistryFile.h"
#include "platform/win32/RegistryHive.h"

#include "tests/end_to_end/ProgramRun.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using endtoend::ReadFile;
using endtoend::RegistryEscaped;
using endtoend::RunResult;
using endtoend::WindowsPath;
namespace fs = std::filesystem;

// The doubled backslashes of the literal are single ones in the file, since a key header is
// written unescaped. The text ends with its line break, so a test can put a value line straight
// after it.
const std::string Section = "[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert]\n";
// A subkey of the key above, under which the history keeps one value for each name, with its
// folder as the data. Tests append it with further values to a store that may already hold this
// header.
const std::string HistoryKey =
    "[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert\\OpenHistory]\n";

// Each test works in the base class's temporary folder, which is also the home and current folder
// of the runs and holds the store. The shared state is therefore on disk: a command's effect is
// seen by the next Pathlark() call of the same test, and many tests rely on that order.
class HardConditionsTest : public endtoend::TemporaryFolderTest {
protected:
    // FStore is built from FFolder, which works because the base class is constructed first. No
    // file is created here: the store does not exist until a test writes it or a command saves it,
    // which some tests check for.
    HardConditionsTest() : TemporaryFolderTest("pathlark-hard"), FStore(FFolder / "registry.reg") {}

    // Runs the program in the temporary folder with the store given by
    // --registry, the environment (the current folder among it) changed by
    // `environment` first.
    RunResult Pathlark(
        std::vector<std::string> arguments, const std::function<void()>& environment = [] {}) {
        // The option goes in front, so that the caller's list starts with further options or with
        // the command. {"menu"} becomes --registry, the store's path, menu. A test that passes
        // --registry itself must use Run(), or it gives the option twice.
        arguments.insert(arguments.begin(), {"--registry", FStore.string()});
        return Run(std::move(arguments), environment);
    }
    // The same run without --registry, for tests of the default store or of a store elsewhere. The
    // variables that could lead to the user's own settings are cleared or pointed into the
    // temporary folder first, so a test cannot touch them.
    RunResult Run(std::vector<std::string> arguments, const std::function<void()>& environment) {
        return RunProgram(std::move(arguments), [this, &environment] {
            unsetenv("PATHLARK_REGISTRY");
            setenv("HOME", FFolder.c_str(), 1);
            unsetenv("XDG_CONFIG_HOME");
            // The child leaves with _exit, which skips the exit handlers it inherited from the
            // test process. Its status 126 is none of the 0, 1 or 2 the tests expect, so a failed
            // preparation shows up as a wrong status.
            if (chdir(FFolder.c_str()) != 0) {
                _exit(126);
            }
            // The test's own changes come last, so that they win over the defaults above: one case
            // unsets HOME again, another changes into a different folder, and others give up root
            // only once the folder has been entered.
            environment();
        });
    }
    // Makes missing parent folders and replaces a file that exists. The result is the full path.
    // Only '/' separates folders here: "p\\App.dpr" makes one file whose name holds a backslash.
    fs::path File(const std::string& relative, const std::string& text = "unit X;\n") {
        const fs::path path = FFolder / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void WriteStore(const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the whole text is in the
        // file before the program starts. Binary mode and the string's own length keep null bytes
        // and odd line breaks as given.
        std::ofstream(FStore, std::ios::binary) << text;
    }
    std::string Store() const { return ReadFile(FStore); }
    // The store's folder, without the run's own output files.
    std::vector<std::string> FolderEntries() const {
        // Hidden names are listed too, so a forgotten lock or temporary file beside the store
        // makes a comparison fail. Folders are not entered. Sorting is needed because a directory
        // iterator gives its entries in no fixed order.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(FFolder)) {
            const std::string name = entry.path().filename().string();
            if (name != "stdout" && name != "stderr") {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The library path as `library-path` prints it.
    std::string LibraryPath() { return Pathlark({"library-path"}).out; }
    // The names of the dialog's history, one a line, without their folders.
    std::string HistoryNames() {
        std::string names;
        const std::string out = Pathlark({"history"}).out;
        std::size_t start = 0;
        // Takes each line up to its tab. The smaller of the two positions counts, because the
        // search for a tab may run on into a later line or find none: "Bin\t\nFoo\t/x\n" gives
        // "Bin\nFoo\n", and a line without a tab is taken whole.
        for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
            names += out.substr(start, std::min(out.find('\t', start), end) - start) + "\n";
        }
        return names;
    }

    fs::path FStore;
};

// An empty part is found in any text. The damaged-store test relies on that: a case without a hint
// passes its hint check.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// --- The store ---------------------------------------------------------------

std::string DeepKey(std::size_t levels) {
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER";
    for (std::size_t i = 0; i < levels; ++i) {
        text += "\\k";
    }
    return text + "]\n";
}

TEST_F(HardConditionsTest, ADamagedStoreIsRefusedWithItsLineAndLeftUntouched) {
    struct StoreCase {
        const char* title;
        std::string text;
        int line;
        const char* hint = ""; // what the message says beyond the line
    };
    // The UTF-16 text needs its length, since it holds null bytes: 2 bytes of mark and 9
    // characters of 2 bytes make 20. Its literal is split before the 4, because \0 followed by 4
    // would be read as one octal escape.
    const std::vector<StoreCase> cases = {
        {"KeyNested50000Levels", DeepKey(50000), 3},
        {"KeyNested200000Levels", DeepKey(200000), 3},
        {"LineBreakInAValueName", "REGEDIT4\n\n" + Section + "\"Auto\rLoad\"=\"1\"\n", 4},
        {"LineBreakInAKeyName", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Soft\rware]\n", 3},
        {"DwordCutOff", "REGEDIT4\n\n" + Section + "\"AutoLoad\"=dword:0", 4},
        {"HexCutOff", "REGEDIT4\n\n" + Section + "\"Data\"=hex:0a", 4},
        {"Utf8ByteOrderMark", "\xEF\xBB\xBFREGEDIT4\n\n" + Section, 1, "byte order mark"},
        {"Utf16",
         std::string("\xFF\xFER\0E\0G\0E\0D\0I\0T\0"
                     "4\0\n\0",
                     20),
         1, "UTF-16"},
    };
    for (const StoreCase& test : cases) {
        SCOPED_TRACE(test.title);
        // Written anew for each case; both commands then meet the same bytes. The comparison after
        // each run shows that even the command that wants to change the library path did not save
        // over a text it could not read.
        WriteStore(test.text);
        // A reading and a writing command alike.
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"library-path"},
              std::vector<std::string>{"library-path", FFolder.string()}}) {
            const RunResult run = Pathlark(command);
            EXPECT_EQ(run.status, 2);
            EXPECT_TRUE(Contains(run.err, FStore.string())) << run.err;
            EXPECT_TRUE(Contains(run.err, "line " + std::to_string(test.line) + ":")) << run.err;
            EXPECT_TRUE(Contains(run.err, test.hint)) << run.err;
            EXPECT_EQ(Store(), test.text);
        }
    }
}

TEST_F(HardConditionsTest, AStoreThatIsNoRegularFileIsRefusedAndALinkIsWrittenThrough) {
    // Opening a FIFO to read blocks until a writer comes, and there is none here. The program has
    // to look at the kind of file before it opens it, or this run would hang.
    ASSERT_EQ(mkfifo(FStore.c_str(), 0600), 0);
    RunResult run = Pathlark({"menu"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Contains(run.err, "not a regular file")) << run.err;
    fs::remove(FStore);
    fs::create_directory(FStore);
    run = Pathlark({"library-path", FFolder.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Contains(run.err, "not a regular file")) << run.err;
    // Removes the folder only while it is empty. If the refused command had put something into it,
    // this would throw and fail the test.
    fs::remove(FStore);

    const fs::path target = File("real/settings.reg", "REGEDIT4\n");
    // The target is relative, so it is resolved from the folder that holds the link. The checks
    // that follow want two things: the link is still a link, where a file renamed over it would
    // have replaced it, and the new value is in the file it points to.
    fs::create_symlink("real/settings.reg", FStore);
    run = Pathlark({"library-path", FFolder.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(FStore));
    EXPECT_TRUE(Contains(ReadFile(target), "\"Search Path\"=")) << ReadFile(target);
    EXPECT_EQ(LibraryPath(), WindowsPath(FFolder) + "\n");
}

TEST_F(HardConditionsTest, APictureFileThatIsNoRegularFileIsRefused) {
    // Written by the program (SVG) or by a converter (PNG): a FIFO stays.
    for (const char* name : {"form.svg", "form.png"}) {
        const fs::path picture = FFolder / name;
        // Without a reader, an ordinary open of this FIFO for writing would block. The last check
        // of the loop also shows that the FIFO was not replaced by a regular file of the same
        // name.
        ASSERT_EQ(mkfifo(picture.c_str(), 0600), 0);
        const RunResult run = Pathlark({"--picture", picture.string(), "settings"});
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_TRUE(Contains(run.err, "not a regular file")) << run.err;
        EXPECT_TRUE(fs::is_fifo(picture)) << name;
    }
}

TEST_F(HardConditionsTest, ReadingCommandsWorkWhereTheStoreCannotBeWritten) {
    // The lock cannot be made here (its name is taken by a folder), as in a
    // folder without write access.
    WriteStore("REGEDIT4\n");
    // The lock's name is the store's with a dot before it and .lock after it. A folder of that
    // name stops root too, whom missing write permission would not, so the test holds for any
    // user.
    fs::create_directory(FFolder / ".registry.reg.lock");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"menu"}, std::vector<std::string>{"library-path"},
          std::vector<std::string>{"history"}}) {
        SCOPED_TRACE(command.front());
        const RunResult run = Pathlark(command);
        EXPECT_EQ(run.status, 0) << run.err;
        // Not even a warning is wanted: a reading command has no use for the lock, so the one that
        // cannot be made is none of its concern.
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Store(), "REGEDIT4\n");
    }
    EXPECT_TRUE(Contains(Pathlark({"menu"}).out, "Hidden Pathlark..."));
    // The same folder with a command that changes the store: now the lock is needed, and the
    // command must fail with the store's name rather than save without it.
    const RunResult run = Pathlark({"library-path", FFolder.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Contains(run.err, "Cannot lock")) << run.err;
    EXPECT_TRUE(Contains(run.err, FStore.string())) << run.err;
    EXPECT_EQ(Store(), "REGEDIT4\n");
}

TEST_F(HardConditionsTest, AWriteProtectedStoreIsRefusedAndLeftAsItWas) {
    const fs::path lib = FFolder / "lib";
    File("lib/Greeter.pas");
    ASSERT_EQ(Pathlark({"library-path", lib.string()}).status, 0);
    const std::string text = Store();
    ASSERT_EQ(chmod(FStore.c_str(), 0444), 0);
    // The inode number is kept for comparison. A save that writes a new file and renames it over
    // the store gives another number, even where the bytes come out the same.
    struct stat before {};
    ASSERT_EQ(stat(FStore.c_str(), &before), 0);
    // The folder may be written, so a save could replace the file: its own
    // protection must hold. Run as a user other than root, who may write
    // any file.
    fs::permissions(FFolder, fs::perms::all);
    // The groups go first and the user last, because after setuid the process no longer has the
    // right to change its groups. A test run that is not root stays the user it is, and the store
    // of mode 0444 refuses that user's writes as well.
    const auto asAnotherUser = [] {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(125);
        }
    };
    // Each of these would change the store: a new library path, another AutoLoad value, and a name
    // that the search adds to the history. So each has to meet the write protection.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"library-path", FFolder.string()},
          std::vector<std::string>{"settings", "--autoload", "off"},
          std::vector<std::string>{"open", "Greeter"}}) {
        SCOPED_TRACE(command.front());
        const RunResult run = Pathlark(command, asAnotherUser);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(Contains(run.err, "Cannot write registry file '" + FStore.string() +
                                          "': Permission denied"))
            << run.err;
        struct stat after {};
        ASSERT_EQ(stat(FStore.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the store was replaced";
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(Store(), text);
        // The folder is open to everyone, so the run could have made a temporary or a lock file
        // here. Neither may be left after the refusal.
        EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"lib", "registry.reg"}));
    }
    // The same user may still read, so the commands that need no save work and give the values set
    // before the protection.
    const RunResult run = Pathlark({"library-path"}, asAnotherUser);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, WindowsPath(lib) + "\n");
    // --all leaves the store as it was, and so reads it.
    const RunResult all = Pathlark({"open", "--all", "Greeter"}, asAnotherUser);
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, (lib / "Greeter.pas").string() + "\n");
    EXPECT_EQ(Store(), text);
}

TEST_F(HardConditionsTest, ASaveKeepsTheStoresOwnerOrIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can make a store that belongs to another user";
    }
    constexpr uid_t nobody = 65534;
    const auto asNobody = [] {
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
            _exit(125);
        }
    };
    fs::permissions(FFolder, fs::perms::all);
    // Makes the store, still as root, and leaves AutoLoad at "0", the value the first case starts
    // from.
    ASSERT_EQ(Pathlark({"settings", "--autoload", "off"}).status, 0);
    const struct {
        const char* name;
        uid_t owner;
        mode_t mode;
        // The store is handed to `owner` with `mode` before the run, and the saver decides who
        // runs the program. An empty function leaves the run as root.
        std::function<void()> saver; // runs in the child before the program
        int status;
    } cases[] = {
        // Root changes nobody's store: it stays nobody's, who can change it next.
        {"root saves nobody's store", nobody, 0644, [] {}, 0},
        // Nobody may write root's store but not give a file to root.
        {"nobody saves root's store", 0, 0666, asNobody, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(chown(FStore.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(chmod(FStore.c_str(), c.mode), 0);
        const std::string before = Store();
        // Picks the opposite of what the store holds, so that each run is a real change and not a
        // save that can be left out. In the first case the store holds "0": the run sets "on" and
        // the following one sets "off" again, so the second case also starts from "0".
        const bool on = Contains(before, "\"AutoLoad\"=\"0\"");
        const RunResult run = Pathlark({"settings", "--autoload", on ? "on" : "off"}, c.saver);
        EXPECT_EQ(run.status, c.status) << run.err;
        struct stat after {};
        ASSERT_EQ(stat(FStore.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.owner);
        // The mask drops the bits for the kind of file and keeps the permissions with the
        // set-user, set-group and sticky bits. A replacement made with default permissions would
        // differ here.
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        if (c.status == 0) {
            EXPECT_NE(Store(), before);
            // Proves that the kept owner is of use: the user the store belongs to can save to it
            // after root did.
            const RunResult next =
                Pathlark({"settings", "--autoload", on ? "off" : "on"}, asNobody);
            EXPECT_EQ(next.status, 0) << next.err;
        } else {
            EXPECT_TRUE(Contains(run.err, "it belongs to user 0 and group 0")) << run.err;
            EXPECT_EQ(Store(), before);
        }
        EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"registry.reg"}));
    }
}

TEST_F(HardConditionsTest, OnlyAChangeIsWrittenAndNothingIsLeftBesideTheStore) {
    const fs::path lib = FFolder / "lib";
    File("lib/Greeter.pas");
    ASSERT_EQ(Pathlark({"library-path", lib.string()}).status, 0);
    // Puts Greeter into the history before the snapshot is taken. The same search in the loop
    // below then finds the entry in place and has nothing to change.
    ASSERT_EQ(Pathlark({"open", "Greeter"}).status, 0);
    struct stat before {};
    ASSERT_EQ(stat(FStore.c_str(), &before), 0);
    const std::string text = Store();
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"open", "Greeter"}, std::vector<std::string>{"history"},
          std::vector<std::string>{"library-path", lib.string()}, std::vector<std::string>{"menu"},
          std::vector<std::string>{"paths"}, std::vector<std::string>{"settings"}}) {
        SCOPED_TRACE(command.front());
        const RunResult run = Pathlark(command);
        EXPECT_EQ(run.status, 0) << run.err;
        struct stat after {};
        ASSERT_EQ(stat(FStore.c_str(), &after), 0);
        // The text alone would not show a needless save, since equal bytes could have been written
        // again. A new inode number does.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the store was rewritten";
        EXPECT_EQ(Store(), text);
        EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"lib", "registry.reg"}));
    }
}

TEST_F(HardConditionsTest, AStoppedLockHolderIsNamedAndAWritingCommandGivesUp) {
    const fs::path lib = FFolder / "lib";
    fs::create_directories(lib);
    ASSERT_EQ(Pathlark({"library-path", lib.string()}).status, 0);
    const std::string text = Store();

    // A process of its own takes the store's lock and stops.
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Should the lock not be free, the alarm ends the child, because SIGALRM kills by default.
        // The parent's waitpid then returns and the check for a stopped child fails, instead of
        // the test waiting for ever.
        alarm(120);
        // Made with new and not as a temporary, so that no destructor runs before the stop and the
        // session still exists while the process is stopped.
        new win32::RegistryFileSession(FStore.string());
        raise(SIGSTOP);
        _exit(0);
    }
    int status = 0;
    // WUNTRACED makes the call return when the child stops, not only when it ends. As the child
    // stops after it has made the session, the lock is known to be held from here on and no delay
    // is needed.
    ASSERT_EQ(waitpid(holder, &status, WUNTRACED), holder);
    ASSERT_TRUE(WIFSTOPPED(status));

    // With both bounds at 0 the program names the holder at once and gives up at once. Both
    // messages are expected from the same run, and the test does not have to sit through a real
    // wait.
    const auto noWait = [] {
        setenv("PATHLARK_LOCK_NOTICE", "0", 1);
        setenv("PATHLARK_LOCK_TIMEOUT", "0", 1);
    };
    RunResult run = Pathlark({"library-path", "--clear"}, noWait);
    EXPECT_EQ(run.status, 2);
    const std::string process = "process " + std::to_string(holder);
    EXPECT_TRUE(Contains(run.err, process + "; waiting")) << run.err;
    EXPECT_TRUE(Contains(run.err, "Gave up")) << run.err;
    EXPECT_EQ(Store(), text);

    // Reading needs no lock.
    run = Pathlark({"library-path"}, noWait);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, WindowsPath(lib) + "\n");

    // SIGKILL ends a stopped process too, without continuing it. Waiting for the child afterwards
    // makes sure that it is gone before the next command asks for the lock.
    kill(holder, SIGKILL);
    waitpid(holder, &status, 0);
    run = Pathlark({"library-path", "--clear"}, noWait);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LibraryPath(), "");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"lib", "registry.reg"}));

    // A bad bound is a clear error.
    run = Pathlark({"library-path", "--clear"}, [] { setenv("PATHLARK_LOCK_TIMEOUT", "x", 1); });
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Contains(run.err, "PATHLARK_LOCK_TIMEOUT")) << run.err;
}

TEST_F(HardConditionsTest, SavesKilledAtAnyMomentLeaveAWholeStoreAndTheNextSaveCleansUp) {
    // A store big enough that a save takes a while.
    std::string text = "REGEDIT4\n\n" + HistoryKey;
    // Four backslashes in the literal are two in the file and one in the value, so each name gets
    // the folder Z:\folder\. These values also let the check after each kill look for a key that
    // every version of the store has.
    for (int i = 0; i < 20000; ++i) {
        text += "\"Name" + std::to_string(i) + "\"=\"Z:\\\\folder\\\\\"\n";
    }
    WriteStore(text);
    std::vector<std::string> folders;
    for (int run = 0; run < 12; ++run) {
        // A folder of its own for each run, so that each has a library path to set that differs
        // from the last one saved.
        folders.push_back((FFolder / ("lib" + std::to_string(run))).string());
        fs::create_directories(folders.back());
        // Started by hand, as the test needs the process number to kill it while it runs. Its
        // output goes to /dev/null, and status 127 would mean that the program could not be
        // started.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(PATHLARK_EXECUTABLE, PATHLARK_EXECUTABLE, "--registry", FStore.c_str(),
                  "library-path", folders.back().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The kill lands anywhere from the start to the end of the run.
        usleep(static_cast<useconds_t>(run * 15000));
        // The child may have ended already. Its number is still its own until the waitpid below
        // collects it, so the signal cannot reach another process.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Whatever the moment, the store is one whole version.
        const auto hive = win32::LoadRegistryFile(FStore.string());
        ASSERT_NE(
            hive->Find(HKEY_CURRENT_USER, "Software\\Delphi\\4.0\\Pathlark Expert\\OpenHistory"),
            nullptr);
    }
    // A change no killed run could have made, so that this run saves.
    fs::create_directories(FFolder / "final");
    const RunResult last = Pathlark({"library-path", (FFolder / "final").string()});
    EXPECT_EQ(last.status, 0) << last.err;
    // The folders the loop made are part of the listing, so anything beyond them is left over from
    // a save. Sorting follows text order, as in FolderEntries(): lib10 and lib11 come before lib2.
    std::vector<std::string> expected = {"final", "registry.reg"};
    for (int run = 0; run < 12; ++run) {
        expected.push_back("lib" + std::to_string(run));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(), expected) << "a temporary or lock file was left behind";
}

TEST_F(HardConditionsTest, HistoryListsAControlCharacterOfANameOrFolderEscaped) {
    // The name holds a tab and the folder an escape character. In the expected line the name's tab
    // is written as \x09, which leaves the one real tab as the mark between name and folder. The
    // \x right after Z: is simply the folder's own backslash and letter.
    WriteStore("REGEDIT4\n\n" + HistoryKey + "\"A\tB\"=\"Z:\\\\x\x1b[31m\\\\\"\n");
    const RunResult run = Pathlark({"history"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The folder, which no host folder holds, as the store keeps it.
    EXPECT_EQ(run.out, "A\\x09B\tZ:\\x\\x1b[31m\\\n");
}

TEST_F(HardConditionsTest, AHistoryValueThatIsNoTextBreaksNoOtherName) {
    const fs::path lib = FFolder / "lib";
    File("lib/Foo.pas");
    ASSERT_EQ(Pathlark({"library-path", lib.string()}).status, 0);
    ASSERT_EQ(Pathlark({"open", "Foo"}).status, 0);
    // The header appended here repeats the one that the search for Foo has saved. The values of
    // both blocks belong to one key, which is why the listing below shows Bin, Foo and Zzz
    // together.
    WriteStore(Store() + "\n" + HistoryKey + "\"Zzz\"=dword:00000001\n\"Bin\"=hex:01,02\n");

    RunResult run = Pathlark({"open", "Foo", "--explain"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (lib / "Foo.pas").string() + "\n");
    // The word "cached" shows that Foo was found by its history entry, so the two odd values
    // beside it did not spoil the lookup.
    EXPECT_TRUE(Contains(run.err, "cached\t" + lib.string() + "/\tFoo")) << run.err;

    // A search of such a name fails, and says how to be rid of it.
    run = Pathlark({"open", "Zzz"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Contains(run.err, "'pathlark history --remove Zzz' removes it")) << run.err;

    // Every line whole, the names the dialog lists with no folder for the
    // two, and how to be rid of them.
    run = Pathlark({"history"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Bin\t\nFoo\t" + lib.string() + "\nZzz\t\n");
    for (const char* name : {"Bin", "Zzz"}) {
        EXPECT_TRUE(Contains(run.err, "warning: the history holds \"" + std::string(name) +
                                          "\" with a value that is not text"))
            << run.err;
        EXPECT_TRUE(Contains(run.err, "'pathlark history --remove " + std::string(name) + "'"))
            << run.err;
        // Removes the entry just warned about with the command the warning gives. After both
        // rounds the listing has to be free of warnings, with Foo still there.
        EXPECT_EQ(Pathlark({"history", "--remove", name}).status, 0);
    }
    run = Pathlark({"history"});
    EXPECT_EQ(run.out, "Foo\t" + lib.string() + "\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(HardConditionsTest, OutputThatCannotBeWrittenFailsInOneLineAfterTheStoreIsSaved) {
    const fs::path lib = FFolder / "lib";
    File("lib/Foo.pas");
    ASSERT_EQ(Pathlark({"library-path", lib.string()}).status, 0);
    // The store with a library path and no history. Each case starts from this text, so a Foo in
    // the history afterwards can only come from that case's own search.
    const std::string fresh = Store();
    const struct {
        const char* name;
        std::function<void()> output; // makes standard output what it names
        std::string reason;
    } cases[] = {
        {"a full disk",
         [] {
             // On Linux a write to /dev/full fails with "No space left on device", which gives a
             // full disk without filling one.
             const int full = open("/dev/full", O_WRONLY);
             if (full < 0 || dup2(full, STDOUT_FILENO) < 0) {
                 _exit(126);
             }
         },
         "No space left on device"},
        {"closed", [] { close(STDOUT_FILENO); }, "standard output is closed"},
        {"a pipe without a reader",
         [] {
             int ends[2];
             if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) {
                 _exit(126);
             }
             // With no read end left, a write fails with EPIPE, and SIGPIPE would kill a process
             // that leaves it at its default. Status 2 and a message are expected, so the program
             // must get past the signal. With the read end open, the short text would just go into
             // the pipe's buffer.
             close(ends[0]);
         },
         "Broken pipe"},
    };
    const std::string line = "pathlark: cannot write the output to standard output: ";
    for (const auto& test : cases) {
        WriteStore(fresh);
        // The search's change is saved all the same: the history keeps Foo.
        RunResult run = Pathlark({"open", "Foo"}, test.output);
        EXPECT_EQ(run.status, 2) << test.name;
        EXPECT_EQ(run.err, line + test.reason + "\n") << test.name;
        // Asked for in a run with normal output. The failed run could not show its result, but the
        // change it made to the history must be on disk.
        EXPECT_EQ(HistoryNames(), "Foo\n") << test.name;
        for (const std::vector<std::string>& reading :
             {std::vector<std::string>{"paths", "library"}, std::vector<std::string>{"--version"},
              std::vector<std::string>{"completion", "bash"}}) {
            run = Pathlark(reading, test.output);
            EXPECT_EQ(run.status, 2) << test.name << ": " << reading[0];
            EXPECT_EQ(run.err, line + test.reason + "\n") << test.name << ": " << reading[0];
        }
    }
    // A command with nothing to print does not fail for it.
    EXPECT_EQ(Pathlark({"history", "--clear"}, [] { close(STDOUT_FILENO); }).status, 0);
    EXPECT_EQ(HistoryNames(), "");
}

// --- Where the store lives ---------------------------------------------------

TEST_F(HardConditionsTest, TheDefaultStoreFollowsOnlyAbsoluteFolders) {
    struct PlaceCase {
        const char* title;
        std::function<void()> environment;
        // Also serves as the expected outcome: a path means that the run succeeds and makes this
        // file, and an empty text means that it ends with status 2.
        std::string store; // relative to the temporary folder; empty: refused
    };
    const std::string home = FFolder.string();
    const std::vector<PlaceCase> cases = {
        {"HomeUnset", [] { unsetenv("HOME"); }, ""},
        {"HomeEmpty", [] { setenv("HOME", "", 1); }, ""},
        {"HomeRelative", [] { setenv("HOME", "home", 1); }, ""},
        {"XdgRelative", [] { setenv("XDG_CONFIG_HOME", "config", 1); },
         ".config/pathlark/registry.reg"},
        {"XdgAbsolute", [home] { setenv("XDG_CONFIG_HOME", (home + "/xdg").c_str(), 1); },
         "xdg/pathlark/registry.reg"},
    };
    for (const PlaceCase& test : cases) {
        SCOPED_TRACE(test.title);
        // Run() is used because Pathlark() would name a store and so bypass the choice being
        // tested. The current folder is the temporary one, so a relative HOME or XDG_CONFIG_HOME
        // that was followed would leave a folder there and show in FolderEntries().
        const RunResult run = Run({"packages"}, test.environment);
        if (test.store.empty()) {
            EXPECT_EQ(run.status, 2);
            EXPECT_TRUE(Contains(run.err, "HOME")) << run.err;
            EXPECT_TRUE(Contains(run.err, "--registry")) << run.err;
            EXPECT_EQ(FolderEntries(), std::vector<std::string>{}) << "made something";
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(fs::is_regular_file(FFolder / test.store));
            EXPECT_EQ(FolderEntries().size(), 1u);
        }
        // Clears what the case made, so that the next one can again expect an empty folder or a
        // single entry. The two output files stay.
        for (const auto& entry : fs::directory_iterator(FFolder)) {
            if (entry.path().filename() != "stdout" && entry.path().filename() != "stderr") {
                fs::remove_all(entry.path());
            }
        }
    }
    // A folder that cannot be made is named, with the reason, when the
    // store is to be written; reading goes on without it.
    File(".config", "a file in the way");
    EXPECT_EQ(Run({"packages"}, [] {}).status, 0);
    const RunResult run = Run({"library-path", home}, [] {});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Contains(run.err, "'" + home + "/.config'")) << run.err;
    EXPECT_TRUE(Contains(run.err, "in the way")) << run.err;
}

// --- Packages -------------------------------------------------------------

TEST_F(HardConditionsTest, APackageNoDriveReachesStaysOutOfTheStoreAndABadEntryDoesNotStopTheIde) {
    // Z: is mapped to the temporary folder alone, so the package beside the program has no Windows
    // path. The command must fail before it saves: no store may exist afterwards.
    RunResult run = Pathlark({"--drive", "Z:=" + FFolder.string(), "packages"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Contains(run.err, "dclZVPathlark_D4.so")) << run.err;
    EXPECT_FALSE(fs::exists(FStore)) << Store();

    WriteStore("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Known Packages]\n"
               "@=\"an entry without a name\"\n");
    // Run twice, because the first run may save the store and the second has to cope with what it
    // left. One line break in the messages means exactly one warning each time, with none added by
    // the repetition.
    for (int again = 0; again < 2; ++again) {
        run = Pathlark({"packages"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Contains(run.out, "\tCorvane Pathlark expert\n")) << run.out;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(Contains(run.err, "warning")) << run.err;
    }
    EXPECT_TRUE(Contains(Store(), "@=\"an entry without a name\"")) << "the user's entry stays";
}

// The value name of a "Known Packages" entry for a host file.
std::string KnownPackageEntry(const fs::path& file) {
    // The path is the value's name and the data is just "x". For Z:\tmp\a.so the second line is
    // "Z:\\tmp\\a.so"="x". The text ends with a line break, so further entries of the same key can
    // follow it.
    return "[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Known Packages]\n\"" +
           RegistryEscaped(WindowsPath(file)) + "\"=\"x\"\n";
}

TEST_F(HardConditionsTest, AnotherCopyOfThePlatformLibraryIsRefusedWithoutBeingLoaded) {
    // Loaded, the copy's start-up would register its own code in the IDE's
    // tables, left dangling when it is unloaded again.
    const fs::path copy = FFolder / "copy" / "libpathlark_platform.so";
    fs::create_directories(copy.parent_path());
    // The copy keeps its file name and differs in its folder only, so it can be recognised as a
    // second copy of a library that the program already uses.
    fs::copy_file(fs::path(PATHLARK_EXECUTABLE).parent_path() / "libpathlark_platform.so", copy);
    const fs::path lib = FFolder / "lib";
    fs::create_directories(lib);
    ASSERT_EQ(Pathlark({"library-path", lib.string()}).status, 0);
    WriteStore(Store() + "\n" + KnownPackageEntry(copy));
    for (const char* command : {"paths", "history"}) {
        SCOPED_TRACE(command);
        const RunResult run = Pathlark({command});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Contains(run.err, "another copy of the library \"libpathlark_platform.so\""))
            << run.err;
    }
    // The refused package must not disturb the command itself: the library path saved before is
    // listed as it was.
    EXPECT_EQ(Pathlark({"paths"}).out, "library\ton\t" + WindowsPath(lib) + "\n");
}

TEST_F(HardConditionsTest, APackageTheIdeCannotLoadIsAWarningAndTheCommandsWorkStands) {
    const fs::path lib = FFolder / "lib";
    File("lib/Foo.pas");
    const fs::path missing = FFolder / "gone" / "dclstd40.bpl";
    // The second value follows directly and so falls under the same header. It ends in a backslash
    // and has no file name, which calls for a warning of its own and not for an attempt to load
    // it.
    WriteStore("REGEDIT4\n\n" + KnownPackageEntry(missing) +
               "\"Z:\\\\folder\\\\\"=\"no file name\"\n");
    struct CommandCase {
        std::vector<std::string> arguments;
        std::string out;
    };
    // The order counts, as all cases use one store: the first sets the library path that lets the
    // second find Foo, and the third lists the history entry that the second made.
    const std::vector<CommandCase> cases = {
        {{"library-path", lib.string()}, ""},
        {{"open", "Foo"}, (lib / "Foo.pas").string() + "\n"},
        {{"history"}, "Foo\t" + lib.string() + "\n"},
        {{"settings", "--autoload", "off"}, ""},
    };
    for (const CommandCase& test : cases) {
        SCOPED_TRACE(test.arguments.front());
        const RunResult run = Pathlark(test.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, test.out);
        EXPECT_TRUE(Contains(run.err, "warning: Can't load package \"" + WindowsPath(missing)))
            << run.err;
        EXPECT_TRUE(Contains(run.err, "remove the value \"" + WindowsPath(missing) +
                                          "\" of [HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\"
                                          "Known Packages] in " +
                                          FStore.string()))
            << run.err;
        // An entry without a file name is no package to load.
        EXPECT_TRUE(Contains(run.err, "warning: \"Known Packages\" holds an entry without a file "
                                      "name (\"Z:\\folder\\\")"))
            << run.err;
        EXPECT_FALSE(Contains(run.err, "Can't load package \"Z:\\folder")) << run.err;
    }
    // The runs had warnings, yet their changes must have been saved: the library path of the first
    // case and the AutoLoad value of the last.
    EXPECT_EQ(LibraryPath(), WindowsPath(lib) + "\n");
    EXPECT_TRUE(Contains(Pathlark({"settings"}).out, "AutoLoad\toff\n"));
}

TEST_F(HardConditionsTest, AnAtFileThatCannotBeOpenedIsReportedWithItsReason) {
    File("secret.pas");
    fs::permissions(FFolder / "secret.pas", fs::perms::none);
    fs::create_directories(FFolder / "folder.pas");
    // As root every file is readable: the run drops to another user, who may
    // reach the folder and write a store of its own there.
    fs::create_directories(FFolder / "shared");
    fs::permissions(FFolder / "shared", fs::perms::all);
    // Others may pass through the folder but neither list it nor write to it. The files can be
    // reached by name, while a store has to go into the shared folder made above.
    fs::permissions(FFolder, fs::perms::owner_all | fs::perms::others_exec);
    const auto asAnotherUser = [] {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(126);
        }
    };
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"secret.pas", "Permission denied"},
        {"missing.pas", "No such file or directory"},
        {"folder.pas", "not a file"},
    };
    for (const auto& test : cases) {
        // The store lies in the shared folder, so it is named here and Pathlark(), which would
        // name another, is not used. The short file names work because Run() enters the temporary
        // folder before the user is changed.
        const RunResult run = Run({"--registry", (FFolder / "shared/registry.reg").string(), "open",
                                   "--at", std::string(test.file) + ":1:1"},
                                  asAnotherUser);
        EXPECT_EQ(run.status, 2) << test.file;
        EXPECT_EQ(run.err, "pathlark: cannot open \"" + std::string(test.file) +
                               "\": " + test.reason + "\n");
    }
}

// --- What reaches the terminal ----------------------------------------------

// What of the text a terminal would take as a control, or could not read as
// UTF-8: C0 controls (a tab only where `tabs`), DEL, C1 controls, bytes that
// are no UTF-8; empty when there is none.
std::string RawControls(const std::string& text, bool tabs) {
    // Gathers a description of each byte found and not just a yes or no, so that a failed
    // comparison with the empty text shows which byte is at which position.
    std::string found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n' && !(tabs && byte == '\t')) || byte == 0x7F) {
            found += "byte " + std::to_string(byte) + " at " + std::to_string(i) + "; ";
        } else if (byte >= 0x80) {
            // The lead byte gives the length of the sequence. Bytes from 0x80 to 0xC1 start none:
            // they are continuation bytes or could only begin an overlong form, so they get 0 and
            // are reported.
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
            // The length is checked against the text before the bytes after the lead are read, so
            // a sequence cut off at the end is reported and nothing beyond the text is touched.
            bool whole = length != 0 && i + length <= text.size();
            for (std::size_t k = 1; whole && k < length; ++k) {
                whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            }
            // U+0080 to U+009F are written as 0xC2 and a byte from 0x80 to 0x9F. The pair C2 9B is
            // a whole sequence and still reported, first as byte 194 and then, in the next round,
            // as byte 155. C3 A9, an accented e, passes.
            const bool c1 = byte == 0xC2 && whole && static_cast<unsigned char>(text[i + 1]) < 0xA0;
            if (!whole || c1) {
                found += "byte " + std::to_string(byte) + " at " + std::to_string(i) + "; ";
            } else {
                // Skips the rest of the character, and the loop's own step does the last one.
                // Without this the continuation bytes of a good character would be reported by
                // themselves.
                i += length - 1;
            }
        }
    }
    return found;
}

// A text as a quoted value of the store holds it: each '\' doubled.
TEST_F(HardConditionsTest, EveryTextShownHasItsControlsEscapedAndLongValuesCut) {
    const std::string csi = "\xC2\x9B"; // U+009B, a control-sequence introducer
    // The same folder is on disk and in the search path, so its name comes up both in the list of
    // paths and in the explained search.
    const fs::path odd = FFolder / ("odd" + csi + "[31m");
    fs::create_directories(odd);
    // A single line of 32000 characters, which the last case selects whole. The name searched for
    // is then far too long to be shown uncut.
    File("big.pas", std::string(32000, 'x') + "\n");
    WriteStore(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Library]\n\"Search Path\"=\"" +
        RegistryEscaped(WindowsPath(odd)) + "\"\n\n" + Section +
        "\"Extensions\"=\".PAS\x1b[2J;\x07.INC\t" + csi + "\"\n");
    const std::string big(100 * 1024, 'k');
    // The expected texts show each unwanted byte as \x and two hex digits, so the two bytes of
    // U+009B come out as \xc2\x9b. For the long values it is enough that the start is shown, as
    // the length is checked separately.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string shown; // in the output or the messages, escaped
    } cases[] = {
        {"SettingsExtensions", {"settings"}, "\\x1b[2J;\\x07.INC\\x09\\xc2\\x9b"},
        {"PathsEntry", {"paths", "library"}, "odd\\xc2\\x9b[31m"},
        {"ExplainFolder", {"open", "Nothing", "--explain"}, "odd\\xc2\\x9b[31m/"},
        {"NameWithAC1Control", {"open", "a" + csi + "b"}, "a\\xc2\\x9bb\" holds a control"},
        {"NotUtf8",
         {"open", "a\xFF"
                  "b"},
         "a\\xffb\" is not UTF-8"},
        {"UnknownCommand", {"\xFF\x1b"}, "unknown command \"\\xff\\x1b\""},
        {"LongHotKey", {"settings", "--hotkey", big}, "\"kkkkk"},
        {"LongAutoLoad", {"settings", "--autoload", big}, "\"kkkkk"},
        {"LongAt", {"open", "--at", big}, "\"kkkkk"},
        {"LongPicture", {"--picture", big, "history"}, "\"kkkkk"},
        {"LongSelectionNotFound", {"open", "--at", "big.pas:1:1-32000"}, "\"xxxxx"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const RunResult run = Pathlark(test.arguments);
        EXPECT_TRUE(Contains(run.out + run.err, test.shown)) << run.out << run.err;
        // A tab is allowed in the output, where it separates fields. In the messages it is allowed
        // only for the case that ends with --explain, as that option writes its fields there.
        EXPECT_EQ(RawControls(run.out, true), "") << run.out;
        EXPECT_EQ(RawControls(run.err, test.arguments.back() == "--explain"), "") << run.err;
        // A long value is cut: each message a line a person can read.
        for (const std::string& part : {run.out, run.err}) {
            std::size_t start = 0;
            for (std::size_t end; (end = part.find('\n', start)) != std::string::npos;
                 start = end + 1) {
                // Counted in bytes without the line break. An argument of 102400 bytes given back
                // whole would be far beyond this bound.
                EXPECT_LE(end - start, 400U) << part.substr(start, 100);
            }
        }
    }
}

TEST_F(HardConditionsTest, PackagesListsAFolderWithAC1ControlEscaped) {
    // The program with its libraries in a folder whose name holds U+009B.
    const fs::path folder = FFolder / "bin\xC2\x9B[31m";
    fs::create_directories(folder);
    const fs::path built = fs::path(PATHLARK_EXECUTABLE).parent_path();
    // The program and both libraries are put side by side, as they are in the build folder, so
    // that the package is found in the oddly named folder.
    for (const char* file : {"pathlark", "dclZVPathlark_D4.so", "libpathlark_platform.so"}) {
        std::error_code error;
        // A hard link is quick but fails between file systems. The error object keeps that from
        // throwing, and the file is copied instead.
        fs::create_hard_link(built / file, folder / file, error);
        if (error) {
            fs::copy_file(built / file, folder / file);
        }
    }
    const RunResult run =
        support::RunProgram((folder / "pathlark").string(),
                            {"--registry", FStore.string(), "packages"}, FFolder, [] {});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (FFolder / "bin\\xc2\\x9b[31m/dclZVPathlark_D4.so").string() +
                           "\tCorvane Pathlark expert\n");
}

// --- Names and positions ------------------------------------------------------

TEST_F(HardConditionsTest, ANameIsTakenLiterallyOrRefusedAndPressesNoKey) {
    File("lib/new.pas");
    File("lib/caf\xC3\xA9.pas");
    ASSERT_EQ(Pathlark({"library-path", (FFolder / "lib").string()}).status, 0);
    ASSERT_EQ(Pathlark({"open", "new"}).status, 0);
    // Taken with "new" already in the history. A refused name that was still searched for, or that
    // removed an entry, would change this text.
    const std::string text = Store();
    struct NameCase {
        const char* title;
        std::vector<std::string> arguments;
        const char* message;
    };
    const std::vector<NameCase> refused = {
        {"TabsAndBlank", {"history", "--remove", "zz\t\t\t\t "}, "control character"},
        {"LineBreak", {"open", "new\nline"}, "control character"},
        {"Escape", {"open", "new\x1b"}, "control character"},
        {"NotUtf8", {"open", "caf\xE9"}, "UTF-8"},
        {"Overlong", {"open", std::string(100000, 'a')}, "259"},
        {"OverlongRemove", {"history", "--remove", std::string(300, 'a')}, "259"},
    };
    for (const NameCase& test : refused) {
        SCOPED_TRACE(test.title);
        const RunResult run = Pathlark(test.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.err, test.message)) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Store(), text);
    }
    EXPECT_EQ(HistoryNames(), "new\n");

    // Any character can be typed, and the history keeps it.
    RunResult run = Pathlark({"open", "caf\xC3\xA9"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (FFolder / "lib/caf\xC3\xA9.pas").string() + "\n");
    // The history is listed in order of the names, so the new one stands first. It is removed
    // again below, which shows that a name with an accent can be taken back as well as added.
    EXPECT_EQ(HistoryNames(), "caf\xC3\xA9\nnew\n");
    EXPECT_EQ(Pathlark({"history", "--remove", "caf\xC3\xA9"}).status, 0);
    EXPECT_EQ(HistoryNames(), "new\n");

    // A selection may hold any character; columns count characters.
    const fs::path source = File("App.dpr", "uses caf\xC3\xA9, new;\n");
    run = Pathlark({"open", "--at", source.string() + ":1:6-9"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (FFolder / "lib/caf\xC3\xA9.pas").string() + "\n");
    run = Pathlark({"open", "--at", source.string() + ":1:12"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (FFolder / "lib/new.pas").string() + "\n");
}

TEST_F(HardConditionsTest, AColumnTheEditorCannotHoldIsOutOfRange) {
    const fs::path source = File("App.dpr", "uses new;\n");
    const fs::path wide = File("Wide.dpr", "caf\xC3\xA9\n");
    File("lib/new.pas");
    ASSERT_EQ(Pathlark({"library-path", (FFolder / "lib").string()}).status, 0);
    struct ColumnCase {
        fs::path file;
        const char* at;
        const char* message;
    };
    // A column cut to 16 bits would turn 65542 into 6, the n of "new", and the file would be
    // opened by mistake. In Wide.dpr one character before the column takes two bytes, so column
    // 32767 becomes 32768 in bytes and passes the limit, as does the end of the range 2-32766.
    const std::vector<ColumnCase> cases = {
        {source, ":1:65542", "from 1 to 32767"},
        {source, ":1:32768", "from 1 to 32767"},
        {source, ":1:32767-32767", "from 1 to 32766"},
        {source, ":1:1-40000", "from 1 to 32766"},
        // Within the limit in characters, beyond it in bytes.
        {wide, ":1:32767", "out of range"},
        {wide, ":1:2-32766", "out of range"},
    };
    for (const ColumnCase& test : cases) {
        SCOPED_TRACE(test.at);
        const RunResult run = Pathlark({"open", "--at", test.file.string() + test.at});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.err, test.message)) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // The last column the editor holds is taken (it names nothing here).
    EXPECT_EQ(Pathlark({"open", "--at", source.string() + ":1:32767"}).status, 1);
}

TEST_F(HardConditionsTest, AFileTooLargeForTheEditorIsRefusedBeforeItIsRead) {
    // A sparse file of 3 GiB: found by its name, or given with --at; the
    // editor refuses it at once, saying why.
    const fs::path big = File("lib/Big.pas");
    // The shift is done in a 64-bit type, as 3 shifted by 30 does not fit an int. The result,
    // 3221225472, is the number that the message must show. Setting the size writes no data, so
    // the file takes next to no space on a file system with sparse files.
    fs::resize_file(big, std::uintmax_t{3} << 30);
    ASSERT_EQ(Pathlark({"library-path", (FFolder / "lib").string()}).status, 0);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"open", "Big"},
          std::vector<std::string>{"open", "--at", big.string() + ":1:1"}}) {
        SCOPED_TRACE(arguments.back());
        const RunResult run = Pathlark(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(Contains(run.err, "\"" + WindowsPath(big) + "\": it holds 3221225472 bytes; " +
                                          "the editor opens files of at most 64 MiB"))
            << run.err;
    }
}

TEST_F(HardConditionsTest, TheHotKeyInUseCanBePressedIntoTheForm) {
    // The key is the shortcut of the IDE's hidden menu item, which must not
    // run while the form is up.
    for (const char* way : {"menu", "options"}) {
        SCOPED_TRACE(way);
        // The second round is the real case, as the key was saved by the first and is now in use.
        // The store is also kept between the two ways, so the second way meets the key in use from
        // its first round on.
        for (int again = 0; again < 2; ++again) {
            const RunResult run = Pathlark({"settings", "--via", way, "--hotkey", "Ctrl+F5"});
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
        }
    }
    EXPECT_TRUE(Contains(Pathlark({"settings"}).out, "HotKey\tCtrl+F5\n"));
}

// --- The library path ---------------------------------------------------------

TEST_F(HardConditionsTest, LibraryFoldersThePathCannotHoldAreRefusedAndNothingChanges) {
    const fs::path lib = FFolder / "lib";
    fs::create_directories(lib);
    // These folders exist, so their refusal can only come from their names: ';' separates the
    // entries of the path and '\' separates the folders of a Windows path.
    fs::create_directories(FFolder / "a;b");
    fs::create_directories(FFolder / "back\\slash");
    ASSERT_EQ(Pathlark({"library-path", lib.string()}).status, 0);
    const std::string path = LibraryPath();
    // A drive mapping that still reaches the program but not the temporary folder.
    const std::string programRoot = fs::path(PATHLARK_EXECUTABLE).parent_path().string();
    struct FolderCase {
        const char* title;
        std::vector<std::string> arguments;
        const char* message;
    };
    const std::vector<FolderCase> cases = {
        {"Semicolon", {"library-path", lib.string(), (FFolder / "a;b").string()}, "';'"},
        {"Backslash", {"library-path", (FFolder / "back\\slash").string()}, "'\\'"},
        {"Unreachable",
         {"--drive", "Z:=" + programRoot, "library-path", lib.string()},
         "no drive reaches"},
        {"ControlCharacter", {"library-path", "li\tb"}, "control character"},
        {"Blank", {"library-path", "lib "}, "blank"},
        // Texts that look like Windows paths or tokens are no host folders.
        {"DriveAndSlash", {"library-path", "z:/tmp"}, "no Windows path"},
        {"DriveRelative", {"library-path", "Z:tmp"}, "no Windows path"},
        {"Token", {"library-path", "%PROJECTDIR%"}, "token of the custom search path"},
        // The same bound as for the lists of the form: a Windows path.
        {"OverlongAsTheIdeNamesIt", {"library-path", std::string(300, 'a')}, "259"},
    };
    for (const FolderCase& test : cases) {
        SCOPED_TRACE(test.title);
        const RunResult run = Pathlark(test.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.err, test.message)) << run.err;
        EXPECT_EQ(LibraryPath(), path);
    }

    // What library-path prints can be given back; a missing folder is kept
    // with a warning.
    const std::string printed = path.substr(0, path.size() - 1);
    RunResult run = Pathlark({"library-path", printed, (FFolder / "missing").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "warning")) << run.err;
    EXPECT_TRUE(Contains(run.err, "missing")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    const std::string both = LibraryPath();
    EXPECT_EQ(both.substr(0, path.size()), path);
    EXPECT_TRUE(Contains(both, "\\missing\n")) << both;
    // Turns the whole listing back into arguments, one entry for each line, and sets it again. The
    // listing must come out the same, with the missing folder included and the order kept.
    std::vector<std::string> entries = {"library-path"};
    std::size_t start = 0;
    for (std::size_t end; (end = both.find('\n', start)) != std::string::npos; start = end + 1) {
        entries.push_back(both.substr(start, end - start));
    }
    run = Pathlark(entries);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LibraryPath(), both);
}

TEST_F(HardConditionsTest, ARelativeFolderIsCheckedAsTheCurrentFolderMakesIt) {
    const fs::path lib = FFolder / "lib";
    fs::create_directories(lib);
    ASSERT_EQ(Pathlark({"library-path", lib.string()}).status, 0);
    const std::string text = Store();
    struct RelativeCase {
        const char* current; // the current folder, below the temporary one
        std::vector<std::string> arguments;
        const char* message;
    };
    // The arguments are harmless in themselves. What is refused is the full name that the current
    // folder gives them: "lib" in the folder "a;b" is a path with a semicolon. A check of the
    // argument alone would let these through.
    const std::vector<RelativeCase> cases = {
        {"a;b", {"library-path", "lib"}, "';'"},
        {"a;b", {"paths", "library", "add", "."}, "';'"},
        {"back\\slash", {"library-path", "lib"}, "'\\'"},
        {"back\\slash", {"paths", "custom", "add", "."}, "'\\'"},
        {"ta\tb", {"paths", "custom", "add", "lib"}, "control character"},
        {"ta\tb", {"paths", "library", "drop", "lib"}, "control character"},
        {"ends with a blank ", {"library-path", "."}, "blank"},
    };
    for (const RelativeCase& test : cases) {
        SCOPED_TRACE(test.current);
        const fs::path current = FFolder / test.current;
        // The folder "lib" is made below the odd one, so that the refusal cannot be put down to a
        // missing folder.
        fs::create_directories(current / "lib");
        const RunResult run = Pathlark(test.arguments, [&current] {
            if (chdir(current.c_str()) != 0) {
                _exit(126);
            }
        });
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.err, test.message)) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Store(), text);
    }

    // A current folder that was removed gives nothing to take a folder from.
    const fs::path gone = FFolder / "gone";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"library-path", "lib"},
          std::vector<std::string>{"paths", "custom", "add", "lib"}}) {
        // Made again for each command, because the child of the round before removed it.
        fs::create_directories(gone);
        const RunResult run = Pathlark(arguments, [&gone] {
            // The child enters the folder first and then removes it by its full path, which Linux
            // allows for an empty folder in use. From then on the program cannot learn the name of
            // its current folder.
            if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0) {
                _exit(126);
            }
        });
        EXPECT_EQ(run.status, 2) << arguments[0];
        EXPECT_TRUE(Contains(run.err, "current folder")) << run.err;
        // That phrase begins the text of a std::filesystem exception. Its absence shows that the
        // user gets the program's own message and not that of an exception passed on.
        EXPECT_FALSE(Contains(run.err, "filesystem error")) << run.err;
        EXPECT_EQ(Store(), text);
    }
}

TEST_F(HardConditionsTest, OptionsGivenTwiceOrThatCannotBeMetAreRefusedWithTheirReason) {
    const fs::path lib = FFolder / "lib";
    fs::create_directories(lib);
    ASSERT_EQ(Pathlark({"library-path", lib.string()}).status, 0);
    const std::string text = Store();
    const std::string programRoot = fs::path(PATHLARK_EXECUTABLE).parent_path().string();
    const std::string file = File("App.dpr").string();
    // A host name holding '\\' beside the file the IDE would take it for.
    File("a\\b.pas", "uses One;\n");
    // Reading the backslash as a separator would turn the first file's name into this one's. The
    // two name different units, and the case below wants a refusal instead of the wrong file.
    File("a/b.pas", "uses Two;\n");
    File("p\\App.dpr");
    // No writer opens this FIFO, so a program that tried to read it as a project would hang.
    // /dev/zero, used below as well, would never come to an end.
    const fs::path fifo = FFolder / "Pipe.dpr";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct OptionCase {
        const char* title;
        std::vector<std::string> arguments;
        const char* message;
    };
    // The first case gives --registry once, as Pathlark() has already put one in front. The drive
    // case uses D and d, which are the same drive letter. Each message names its own reason, so a
    // refusal for another cause does not pass.
    const std::vector<OptionCase> cases = {
        {"RegistryTwice", {"--registry", FStore.string(), "menu"}, "--registry is given twice"},
        {"DriveTwice", {"--drive", "D:=/", "--drive", "d:=" + lib.string(), "menu"}, "twice"},
        {"DriveOnAFile", {"--drive", "D:=" + file, "menu"}, "is no folder"},
        {"PictureNeitherSvgNorPng", {"--picture", "dialog.txt", "history"}, ".svg or a .png"},
        {"PictureInAMissingFolder",
         {"--picture", "nowhere/dialog.svg", "history"},
         "No such file or directory"},
        {"ViaTwice", {"paths", "--via", "menu", "--via", "options"}, "one --via"},
        {"ProjectTwice", {"open", "X", "--project", file, "--project", file}, "one --project"},
        {"ProjectAFolder", {"open", "X", "--project", lib.string()}, "is a folder"},
        {"ProjectAFifo", {"open", "X", "--project", fifo.string()}, "is no regular file"},
        {"ProjectADevice", {"open", "X", "--project", "/dev/zero"}, "is no regular file"},
        {"ProjectOnNoDrive",
         {"--drive", "Z:=" + programRoot, "open", "X", "--project", file},
         "no drive"},
        {"AtAMissingFile", {"open", "--at", "nowhere.pas:1:1"}, "No such file or directory"},
        {"AtAFileHoldingABackslash", {"open", "--at", "a\\b.pas:1:6"}, "holds '\\'"},
        {"ProjectHoldingABackslash", {"open", "X", "--project", "p\\App.dpr"}, "holds '\\'"},
        {"AtAFileNameTooLong",
         {"open", "--at", std::string(300, 'a') + ".pas:1:1"},
         "File name too long"},
        {"ClearWithAFolder", {"library-path", "--clear", "lib"}, "takes no folder"},
        {"FolderLikeAnOption", {"library-path", "-lib"}, "goes after --"},
        {"NameLikeAnOption", {"open", "-Name"}, "goes after --"},
    };
    for (const OptionCase& test : cases) {
        SCOPED_TRACE(test.title);
        const RunResult run = Pathlark(test.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.err, test.message)) << run.err;
        EXPECT_FALSE(Contains(run.err, "filesystem error")) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Store(), text);
    }
    // The refusal of the ending must come before anything is written, so no file of that name may
    // be there.
    EXPECT_FALSE(fs::exists(FFolder / "dialog.txt"));
}

TEST_F(HardConditionsTest, OperandsAfterTwoDashesMayBeginWithADash) {
    File("-Dash.pas");
    fs::create_directories(FFolder / "-lib");
    fs::create_directories(FFolder / "--below");
    // The order of the arguments is the order of the library path, with the dash folder first. The
    // "." becomes the full path of the current folder.
    RunResult run = Pathlark({"library-path", "--", "-lib", "."});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LibraryPath(), WindowsPath(FFolder / "-lib") + "\n" + WindowsPath(FFolder) + "\n");
    run = Pathlark({"open", "--", "-Dash"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (FFolder / "-Dash.pas").string() + "\n");
    // --below after them is a folder, and --via no option.
    run = Pathlark({"paths", "custom", "add", "--", "--below", "-lib"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The entries were added as --below and then -lib. Dragging -lib to the place of --below puts
    // it first, as the listing that follows expects.
    run = Pathlark({"paths", "custom", "drag", "-lib", "--", "--below"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Pathlark({"paths", "custom"}).out, "custom\toff\t" + WindowsPath(FFolder / "-lib") +
                                                     "\ncustom\toff\t" +
                                                     WindowsPath(FFolder / "--below") + "\n");
    // After the two dashes --via is looked up as an entry. The message about a missing entry tells
    // this from a complaint about an option without its value.
    run = Pathlark({"paths", "custom", "remove", "--", "--via"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Contains(run.err, "no entry \"--via\"")) << run.err;
}

TEST_F(HardConditionsTest, TextsTheConfigurationFormCouldNotTakeAreRefusedAndNothingChanges) {
    const fs::path lib = FFolder / "lib";
    fs::create_directories(lib);
    fs::create_directories(FFolder / "a;b");
    // The host allows a colon in a name, so this folder exists and is still refused, because
    // Windows could not name it.
    fs::create_directories(FFolder / "build:1");
    ASSERT_EQ(Pathlark({"library-path", lib.string()}).status, 0);
    const std::string text = Store();
    // As in the library-path test, the drive reaches the program and its package but not the
    // temporary folder, so the message is about the folder given.
    const std::string programRoot = fs::path(PATHLARK_EXECUTABLE).parent_path().string();
    struct FormCase {
        const char* title;
        std::vector<std::string> arguments;
        const char* message;
    };
    // The cases cover both lists and several ways of adding and taking out entries, as well as the
    // extensions, which have a bound of their own: 5000 characters pass 4096, and 300 already pass
    // the 259 of a folder.
    const std::vector<FormCase> cases = {
        {"Semicolon", {"paths", "library", "add", "a;b"}, "';'"},
        {"Backslash", {"paths", "custom", "add", "back\\slash"}, "'\\'"},
        {"NoWindowsName",
         {"paths", "custom", "add", "build:1"},
         "\"build:1\" holds ':', which no Windows name can hold"},
        {"NoWindowsNameDropped", {"paths", "library", "drop", "x|y"}, "holds '|'"},
        {"ControlCharacter",
         {"paths", "library", "drop", lib.string(), "li\tb"},
         "control character"},
        {"NotUtf8", {"paths", "custom", "browse-add", "caf\xE9"}, "UTF-8"},
        {"Blank", {"paths", "library", "add", "lib "}, "blank"},
        {"BlankOnTheCustomList", {"paths", "custom", "add", "lib "}, "blank"},
        {"OnlyABlank", {"paths", "custom", "add", " "}, "blank"},
        {"Overlong", {"paths", "custom", "add", std::string(5000, 'a')}, "259"},
        {"OverlongAsTheIdeNamesIt", {"paths", "library", "add-tree", std::string(300, 'a')}, "259"},
        {"Unreachable",
         {"--drive", "Z:=" + programRoot, "paths", "custom", "add", lib.string()},
         "no drive reaches"},
        // Not typed, only looked for; the message shows what is not text.
        {"EntryWithAnEscape", {"paths", "custom", "remove", "a\x1b[2J"}, "no entry \"a\\x1b[2J\""},
        {"ExtensionsLineBreak", {"settings", "--extensions", ".PAS\n.TXT"}, "control character"},
        {"ExtensionsNotUtf8", {"settings", "--extensions", ".P\xE9"}, "UTF-8"},
        {"ExtensionsOverlong", {"settings", "--extensions", std::string(5000, '.')}, "4096"},
    };
    for (const FormCase& test : cases) {
        SCOPED_TRACE(test.title);
        const RunResult run = Pathlark(test.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.err, test.message)) << run.err;
        EXPECT_EQ(run.out, "");
        // One command gives a good folder before a bad one, so this also shows that nothing is
        // done by halves: the good folder must not have been dropped.
        EXPECT_EQ(Store(), text);
    }
}

} // namespace
