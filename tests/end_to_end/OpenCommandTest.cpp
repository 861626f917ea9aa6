// Runs `pathlark open`, `pathlark history` and `pathlark library-path` from
// the built program against folder trees and settings stores in a temporary
// folder: the IDE loads the package, the hot key goes to the hidden menu
// item and the add-in searches the real folders.

#include "tests/end_to_end/ProgramRun.h"

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using endtoend::ReadFile;
using endtoend::RunResult;
using endtoend::WindowsPath;
namespace fs = std::filesystem;

// A REGEDIT4 string: backslashes and quotes escaped.
std::string Quoted(const std::string& text) {
    // For example, C:\Src becomes "C:\\Src" with the quotes included, ready to stand as a value
    // name or as string data.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Tests prepare folders with File and the store with WriteStore or the library-path command, then
// run the program and compare its output with host paths and the store with Windows paths.
class OpenCommandTest : public endtoend::TemporaryFolderTest {
protected:
    OpenCommandTest() : TemporaryFolderTest("pathlark-open"), FStore(FFolder / "registry.reg") {}

    // Runs the program in the folder `cwd` (default: the temporary folder)
    // with the store given by --registry.
    RunResult Pathlark(std::vector<std::string> arguments, const fs::path& cwd = fs::path()) {
        arguments.insert(arguments.begin(), {"--registry", FStore.string()});
        const fs::path folder = cwd.empty() ? FFolder : cwd;
        // The callback sets the working folder for the program alone, so relative arguments such
        // as lib resolve there while the test process stays where it is. Status 126 marks a failed
        // set-up and cannot be mistaken for the 0, 1 or 2 that the tests expect.
        return RunProgram(std::move(arguments), [&folder] {
            if (chdir(folder.c_str()) != 0) {
                _exit(126);
            }
        });
    }

    // The same with the text on its standard input.
    RunResult PathlarkWithInput(std::vector<std::string> arguments, const std::string& input) {
        // The input comes from a regular file, so the program meets its end without a writer
        // having to close anything. A further call overwrites the file.
        const fs::path inputFile = FFolder / "stdin";
        std::ofstream(inputFile, std::ios::binary) << input;
        arguments.insert(arguments.begin(), {"--registry", FStore.string()});
        return RunProgram(std::move(arguments), [this, &inputFile] {
            // Descriptor 0 is replaced before the program starts, which then inherits it as its
            // standard input.
            const int file = ::open(inputFile.c_str(), O_RDONLY);
            if (file < 0 || dup2(file, 0) < 0 || chdir(FFolder.c_str()) != 0) {
                _exit(126);
            }
        });
    }

    // Creates the missing parent folders too and returns the host path, which is the form that
    // open prints.
    fs::path File(const std::string& relative, const std::string& text = "unit X;\n") {
        const fs::path path = FFolder / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Writes the add-in's section with these lines (values of the section
    // and of its subkeys, each subkey introduced by its own header).
    void WriteStore(const std::string& body) {
        // This replaces the whole store, so it has to come before any command whose changes the
        // test still needs.
        std::ofstream(FStore, std::ios::binary) << "REGEDIT4\n\n" << body;
    }
    // Without a subkey this is the header of the section itself; with CustomPaths the name is
    // added after a backslash, inside the brackets.
    static std::string Section(const std::string& subkey = std::string()) {
        return "[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert" +
               (subkey.empty() ? std::string() : "\\" + subkey) + "]\n";
    }
    // The folder is the value's name and the flag its data, written as eight digits: 00000001 to
    // recurse, 00000000 for the folder alone.
    static std::string CustomPath(const std::string& name, bool recurse) {
        return Quoted(name) + "=dword:0000000" + (recurse ? "1" : "0") + "\n";
    }

    std::string Store() const { return ReadFile(FStore); }

    fs::path FStore;
};

TEST_F(OpenCommandTest, AtAPositionFindsTheUnitAlongTheLibraryPathAndCachesItsFolder) {
    const fs::path source = File("project/App.dpr", "program App;\n\nuses Greeter;\n");
    File("lib/first/Other.pas");
    const fs::path unit = File("lib/second/greeter.PAS");
    // One folder is given relative and one absolute; the listing below shows both as absolute
    // Windows paths, in the order given.
    ASSERT_EQ(Pathlark({"library-path", "lib/first", (FFolder / "lib/second").string()}).status, 0);
    const RunResult paths = Pathlark({"library-path"});
    EXPECT_EQ(paths.out, WindowsPath(FFolder / "lib/first") + "\n" +
                             WindowsPath(FFolder / "lib/second") + "\n");

    const RunResult result = Pathlark({"open", "--at", source.string() + ":3:8"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The file's stored letter case, found with the extension ".PAS".
    EXPECT_EQ(result.out, unit.string() + "\n");
    // The name is cached as the source spells it, Greeter, not as the file does, and the folder is
    // stored with a backslash at its end.
    EXPECT_NE(Store().find("\"Greeter\"=" + Quoted(WindowsPath(FFolder / "lib/second") + "\\")),
              std::string::npos)
        << Store();

    // Found again with the library path gone: the cached folder answers.
    ASSERT_EQ(Pathlark({"library-path", "--clear"}).status, 0);
    // Column 6 is the first letter of the name, so the edge of a word counts as inside it.
    const RunResult again = Pathlark({"open", "--at", source.string() + ":3:6"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, unit.string() + "\n");
}

TEST_F(OpenCommandTest, WithStdinTheEditorsUnsavedTextIsSearchedNotTheFileOnDisk) {
    const fs::path source = File("App.dpr", "program App;\nuses Saved;\n");
    const fs::path saved = File("lib/Saved.pas");
    const fs::path unsaved = File("lib/Unsaved.pas");
    ASSERT_EQ(Pathlark({"library-path", "lib"}).status, 0);

    // Lines inserted above the saved ones: line 3 holds "Unsaved" only in
    // the editor's buffer (whatever its line ends).
    const std::string buffer = "program App;\r\n\nuses Unsaved;\nuses Saved;\n";
    const RunResult edited =
        PathlarkWithInput({"open", "--stdin", "--at", source.string() + ":3:7"}, buffer);
    EXPECT_EQ(edited.status, 0) << edited.err;
    EXPECT_EQ(edited.out, unsaved.string() + "\n");
    const RunResult fromDisk = PathlarkWithInput({"open", "--at", source.string() + ":2:7"}, "");
    EXPECT_EQ(fromDisk.out, saved.string() + "\n") << fromDisk.err;

    // A buffer never saved: FILE only names it.
    const RunResult fresh = PathlarkWithInput(
        {"open", "--at", (FFolder / "New.pas").string() + ":1:7", "--stdin"}, "uses Saved;");
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_EQ(fresh.out, saved.string() + "\n");
    EXPECT_FALSE(fs::exists(FFolder / "New.pas"));

    // An empty buffer has no name to search for.
    const RunResult empty =
        PathlarkWithInput({"open", "--stdin", "--at", source.string() + ":1:1"}, "");
    // An empty buffer is a search without a name, status 1, and not an error, which would be 2.
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "pathlark: no name to search for\n");
}

// Standard input that is a folder cannot be read, which is said, not taken
// for an empty buffer; a pipe left non-blocking is waited for.
TEST_F(OpenCommandTest, WithStdinAnInputThatFailsIsReportedAndANonBlockingPipeIsWaitedFor) {
    const fs::path source = File("App.dpr", "program App;\nuses Saved;\n");
    File("lib/Saved.pas");
    ASSERT_EQ(Pathlark({"library-path", "lib"}).status, 0);
    // These runs need callbacks of their own for standard input, so they call RunProgram directly
    // and carry the store option themselves.
    const std::vector<std::string> arguments = {
        "--registry", FStore.string(), "open", "--stdin", "--at", source.string() + ":2:7"};
    const RunResult folder = RunProgram(arguments, [this] {
        // A folder can be opened for reading, but a read from it fails with EISDIR; the failure
        // therefore comes when the program reads, not before it starts.
        const int input = ::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY);
        if (input < 0 || dup2(input, 0) < 0) {
            _exit(126);
        }
    });
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "pathlark: cannot read the buffer from standard input: Is a directory\n");
    // The text comes a moment after the command starts reading.
    const RunResult later = RunProgram(arguments, [] {
        int ends[2];
        // The flag belongs to the open pipe and not to the descriptor, so it survives dup2 and the
        // start of the program. A read while the pipe is empty then fails with EAGAIN instead of
        // waiting.
        if (pipe(ends) != 0 || fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0) {
            _exit(126);
        }
        // A second process does the writing, since this one is about to become the program. The
        // delay of 0.3 seconds lets the program find the pipe empty first.
        if (fork() == 0) {
            close(ends[0]);
            usleep(300 * 1000);
            const std::string text = "program App;\nuses Saved;\n";
            _exit(write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size())
                      ? 0
                      : 1);
        }
        // The program must not keep a writing end of its own pipe: the end of the input comes only
        // when the last writing end is closed, here by the exit of the writer.
        close(ends[1]);
        if (dup2(ends[0], 0) < 0) {
            _exit(126);
        }
    });
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(later.out, (FFolder / "lib" / "Saved.pas").string() + "\n");
}

// The buffer is read before the store is locked: while an editor is still
// writing it, other commands change the store, and nothing of either is lost.
TEST_F(OpenCommandTest, WithStdinNoLockIsHeldWhileTheBufferComes) {
    const fs::path source = File("App.dpr", "program App;\nuses Saved;\n");
    File("lib/Saved.pas");
    ASSERT_EQ(Pathlark({"library-path", "lib"}).status, 0);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string at = source.string() + ":2:7";
    const fs::path output = FFolder / "open.out";
    // The process is started by hand because the test has to act while the command is still
    // running, between its start and the end of its input.
    const pid_t reader = fork();
    if (reader == 0) {
        // The output goes to a file, which is read once the process has ended, so no second pipe
        // has to be drained meanwhile.
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || dup2(ends[0], 0) < 0 || dup2(out, 1) < 0) {
            _exit(126);
        }
        // Left open, this copy of the writing end would keep the command waiting for an end of
        // input that never comes.
        close(ends[1]);
        execl(PATHLARK_EXECUTABLE, PATHLARK_EXECUTABLE, "--registry", FStore.c_str(), "open",
              "--stdin", "--at", at.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails, since on success it does not return.
        _exit(127);
    }
    close(ends[0]);
    // Until the command waits in a read of its standard input.
    const std::string waiting = std::to_string(SYS_read) + " 0x0 ";
    bool reading = false;
    // At most 1000 tries of 10 ms, about ten seconds, so a command that never reads fails the test
    // instead of hanging it.
    for (int tries = 0; tries < 1000 && !reading; ++tries) {
        usleep(10 * 1000);
        // Linux shows here the system call a blocked process is in, first its number and then its
        // arguments in hexadecimal. A read from descriptor 0 therefore begins with the number of
        // read and 0x0.
        std::ifstream call("/proc/" + std::to_string(reader) + "/syscall");
        std::string line;
        reading = std::getline(call, line) && line.starts_with(waiting);
    }
    EXPECT_TRUE(reading);
    // This command changes the same store while the first one waits for its buffer. The timeout of
    // 0 is there so that a lock held by the first would show as a failure and not as a delay.
    const RunResult meanwhile =
        RunProgram({"--registry", FStore.string(), "settings", "--autoload", "off"},
                   [] { setenv("PATHLARK_LOCK_TIMEOUT", "0", 1); });
    EXPECT_EQ(meanwhile.status, 0) << meanwhile.err;
    const std::string text = "program App;\nuses Saved;\n";
    EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Closing the last writing end is what tells the waiting command that the buffer is complete.
    close(ends[1]);
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFile(output), (FFolder / "lib" / "Saved.pas").string() + "\n");
    // AutoLoad comes from the second command and Saved from the first, which finished later; both
    // being there shows that the first did not write back an older state of the store.
    const std::string store = ReadFile(FStore);
    EXPECT_NE(store.find("\"AutoLoad\"=\"0\""), std::string::npos) << store;
    EXPECT_NE(store.find("\"Saved\"="), std::string::npos) << store;
}

TEST_F(OpenCommandTest, ASelectionOnOneLineIsSearchedAsItStands) {
    const fs::path source = File("src/Main.pas", "unit Main;\n{$I inc\\Config.inc}\n");
    // The backslash in the source text has to lead to the real folder inc below src, which is on
    // the library path.
    const fs::path include = File("src/inc/Config.inc");
    ASSERT_EQ(Pathlark({"library-path", "src"}).status, 0);
    // Columns 5 to 18 hold "inc\Config.inc", a name with a folder part.
    const RunResult result = Pathlark({"open", "--at", source.string() + ":2:5-18"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, include.string() + "\n");
}

TEST_F(OpenCommandTest, AByteOrderMarkTakesNoColumnOnTheFirstLine) {
    // Editors show nothing of a UTF-8 byte order mark and count no column
    // for it; on line 2 there is none to count.
    const fs::path source = File("src/Marked.pas", "\xEF\xBB\xBFuses Foo;\nuses Foo;\n");
    const fs::path unit = File("src/Foo.pas");
    ASSERT_EQ(Pathlark({"library-path", "src"}).status, 0);
    for (const std::string at : {":1:6", ":1:6-8", ":2:6"}) {
        const RunResult result = Pathlark({"open", "--at", source.string() + at});
        EXPECT_EQ(result.status, 0) << at << ": " << result.err;
        EXPECT_EQ(result.out, unit.string() + "\n") << at;
    }
    // The mark is skipped in a buffer from standard input just as in a file.
    const RunResult stdinBuffer = PathlarkWithInput(
        {"open", "--at", source.string() + ":1:6", "--stdin"}, "\xEF\xBB\xBFuses Foo;\n");
    EXPECT_EQ(stdinBuffer.status, 0) << stdinBuffer.err;
    EXPECT_EQ(stdinBuffer.out, unit.string() + "\n");
}

// One row of the table: the name becomes the end of the test's name, recurse is the flag put into
// the store, and found is the outcome expected.
struct CustomPathCase {
    const char* name;
    bool recurse;
    bool found;
};

// Joins the fixture's helpers with gtest's parameter, so that the test body can use both File and
// GetParam.
class CustomPathTest : public OpenCommandTest,
                       public ::testing::WithParamInterface<CustomPathCase> {};

TEST_P(CustomPathTest, ANameIsFoundBelowACustomFolderOnlyWhenItRecurses) {
    // The unit lies two folders below the custom folder, so looking in tree alone, or only one
    // level down, would miss it.
    const fs::path unit = File("tree/a/b/Deep.pas");
    File("tree/a/Shallow.txt");
    WriteStore(Section("CustomPaths") +
               CustomPath(WindowsPath(FFolder / "tree"), GetParam().recurse));
    const RunResult result = Pathlark({"open", "Deep"});
    if (GetParam().found) {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, unit.string() + "\n");
        // The history keeps the folder that holds the unit, tree/a/b, and not the custom folder
        // where the search began.
        EXPECT_NE(Store().find("\"Deep\"=" + Quoted(WindowsPath(FFolder / "tree/a/b") + "\\")),
                  std::string::npos);
    } else {
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "pathlark: \"Deep\" not found\n");
        // A search that fails leaves no history behind.
        EXPECT_EQ(Store().find("OpenHistory"), std::string::npos) << Store();
    }
}

// The last argument names the tests after their rows; gtest needs these names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Recursion, CustomPathTest,
                         ::testing::Values(CustomPathCase{"Recursive", true, true},
                                           CustomPathCase{"FolderOnly", false, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Removes a folder's contents however deep, each folder opened relative to
// its parent (a path beyond PATH_MAX cannot be removed by its name).
void RemoveContents(int folder) {
    // closedir also closes the descriptor that fdopendir was given. The duplicate keeps the
    // caller's own one open for the openat and unlinkat calls below.
    DIR* listing = fdopendir(dup(folder));
    ASSERT_NE(listing, nullptr);
    // The names are collected first, so nothing is removed while the listing is still being read,
    // and the listing is closed before the recursion goes deeper.
    std::vector<std::pair<std::string, bool>> entries;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            entries.emplace_back(name, entry->d_type == DT_DIR);
        }
    }
    closedir(listing);
    for (const auto& [name, isFolder] : entries) {
        if (isFolder) {
            const int below = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
            ASSERT_GE(below, 0);
            // A folder can be removed only when it is empty, so its contents go first and unlinkat
            // takes the folder itself afterwards.
            RemoveContents(below);
            close(below);
        }
        EXPECT_EQ(unlinkat(folder, name.c_str(), isFolder ? AT_REMOVEDIR : 0), 0) << name;
    }
}

TEST_F(OpenCommandTest, TheWalkEndsWhereAWindowsPathWouldBeLongerThan259Bytes) {
    // 150 folders of 40 characters, beyond PATH_MAX: the walk goes down only
    // as far as a Windows path can be long, and finds the file at the
    // deepest level whose path fits.
    const std::string name(40, 'd');
    const fs::path tree = FFolder / "tree";
    fs::create_directories(tree);
    int folder = open(tree.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    std::string deep = tree.string();
    std::string near;
    // Creates an empty file relative to an open folder, which works even where the full path is
    // too long to be opened.
    const auto writeFile = [](int at, const char* file) {
        const int handle = openat(at, file, O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(handle, 0);
        close(handle);
    };
    for (int level = 0; level < 150; ++level) {
        // The sum is the length of an 8-character file name one level further down: separator,
        // folder name, separator, file name. The first level where it passes 259 is the deepest
        // whose own file still fits. With a tree path of 30 bytes, level 5 has 30 + 5 * 41 = 235;
        // its file ends at 244, while one level deeper it would end at 285.
        if (near.empty() && WindowsPath(deep).size() + 1 + name.size() + 1 + 8 > 259) {
            writeFile(folder, "Near.pas");
            near = deep + "/Near.pas";
        }
        // Folders are made and opened relative to their parent, because the absolute path soon
        // passes what the system accepts.
        ASSERT_EQ(mkdirat(folder, name.c_str(), 0700), 0);
        const int below = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
        // The parent is closed as soon as the child has been opened, so the descent does not hold
        // 150 descriptors.
        close(folder);
        folder = below;
        ASSERT_GE(folder, 0);
        deep += "/" + name;
    }
    writeFile(folder, "Deep.pas");
    close(folder);
    // 150 levels add 150 * 41 = 6150 bytes, more than the 4096 of PATH_MAX on Linux. This and the
    // next check make sure that the tree really tests the limit.
    ASSERT_GT(deep.size(), static_cast<std::size_t>(PATH_MAX));
    ASSERT_FALSE(near.empty());
    WriteStore(Section("CustomPaths") + CustomPath(WindowsPath(tree), true));

    const RunResult found = Pathlark({"open", "Near"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, near + "\n");
    // Deep.pas does exist, at the bottom; the walk stops before it and reports an ordinary miss
    // with status 1, not an error.
    const RunResult beyond = Pathlark({"open", "Deep"});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_EQ(beyond.err, "pathlark: \"Deep\" not found\n");

    // Only the contents are removed; tree stays as an empty folder with a path of normal length.
    const int root = open(tree.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(root, 0);
    RemoveContents(root);
    close(root);
}

TEST_F(OpenCommandTest, ProjectDirStandsForTheFolderOfTheProjectGiven) {
    const fs::path project = File("work/App.dpr", "program App;\n");
    const fs::path unit = File("work/Unit2.pas");
    WriteStore(Section("CustomPaths") + CustomPath("%PROJECTDIR%", false));

    // The program runs in the temporary folder and the unit lies in work, so neither the current
    // folder nor an unreplaced placeholder can lead to it.
    const RunResult withoutProject = Pathlark({"open", "Unit2"});
    EXPECT_EQ(withoutProject.status, 1) << withoutProject.err;
    EXPECT_EQ(withoutProject.err, "pathlark: \"Unit2\" not found\n");

    // The custom path does not recurse, so the unit is found only because it lies right beside the
    // project file.
    const RunResult result = Pathlark({"open", "Unit2", "--project", project.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, unit.string() + "\n");
}

TEST_F(OpenCommandTest, AnEmptyLibraryPathSearchesTheCurrentFolderAndPrintsAnAbsolutePath) {
    const fs::path unit = File("here/Local.pas");
    // No store has been written, so there is no library path, and the program is started inside
    // here, the folder that holds the unit.
    const RunResult result = Pathlark({"open", "Local"}, FFolder / "here");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, unit.string() + "\n");
}

TEST_F(OpenCommandTest, AFolderGivenInAnotherLetterCaseIsTheFolderTheSearchFinds) {
    const fs::path unit = File("Lib/Sub/Case.pas");
    const RunResult set = Pathlark({"library-path", "LIB/SUB"});
    EXPECT_EQ(set.status, 0) << set.err;
    // Without the warning for a missing folder, LIB/SUB was matched to Lib/Sub although the file
    // system tells the two apart.
    EXPECT_EQ(set.err, "");
    const RunResult result = Pathlark({"open", "Case"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, unit.string() + "\n");
}

// A folder that cannot be used is still stored and the status stays 0; the user learns of it only
// from the warning, which gives a different reason for each case.
TEST_F(OpenCommandTest, LibraryPathKeepsAFolderItCannotFindWithAWarningThatSaysWhy) {
    File("plain.txt");
    fs::create_directories(FFolder / "there");
    // The host allows a colon in a folder name, so this folder exists and is refused for its name
    // alone.
    fs::create_directories(FFolder / "build:1");
    const struct {
        std::string folder;
        std::string warning; // empty: none
    } cases[] = {
        {"there", ""},
        {"nowhere", "the folder \"" + WindowsPath(FFolder / "nowhere") + "\" does not exist"},
        {"plain.txt", "the folder \"" + WindowsPath(FFolder / "plain.txt") + "\" is no folder"},
        {"Q:\\Lib", "the folder \"Q:\\Lib\" lies on a drive that is not mapped"},
        {"build:1", "the folder \"" + WindowsPath(FFolder / "build:1") +
                        "\" holds ':', which no Windows name can hold, so the IDE cannot reach it"},
        {"$(DELPHI)\\Lib", "the folder \"$(DELPHI)\\Lib\" stands below $(DELPHI), and the "
                           "settings store holds no \"RootDir\" below "
                           "[HKEY_LOCAL_MACHINE\\Software\\Delphi\\4.0] for it"},
    };
    for (const auto& test : cases) {
        const RunResult run = Pathlark({"library-path", test.folder});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, test.warning.empty() ? std::string()
                                                : "pathlark: warning: " + test.warning +
                                                      "; it is kept in the library path\n");
        // A text with a backslash counts as a Windows path and comes back as it was typed, such as
        // Q:\Lib. The others are made absolute from the temporary folder. One line of output also
        // shows that each run replaces the list instead of adding to it.
        EXPECT_EQ(Pathlark({"library-path"}).out, (test.folder.find('\\') != std::string::npos
                                                       ? test.folder
                                                       : WindowsPath(FFolder / test.folder)) +
                                                      "\n");
    }
}

TEST_F(OpenCommandTest, WithAutoLoadOffTheUserAcceptsTheProposedName) {
    const fs::path source = File("App.dpr", "uses Later;\n");
    const fs::path unit = File("lib/Later.pas");
    WriteStore(Section() + "\"AutoLoad\"=\"0\"\n");
    // This has to follow WriteStore, which would otherwise overwrite the library path set here.
    ASSERT_EQ(Pathlark({"library-path", "lib"}).status, 0);
    // No input is given to the command: it confirms the proposed name by itself, and the result is
    // the same as with AutoLoad on.
    const RunResult result = Pathlark({"open", "--at", source.string() + ":1:6"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, unit.string() + "\n");
}

TEST_F(OpenCommandTest, NothingFoundOrNoNameExitsWithOne) {
    const fs::path source = File("App.dpr", "uses Missing;  \n");
    // Missing fills columns 6 to 12, so column 9 lies inside it.
    const RunResult missing = Pathlark({"open", "--at", source.string() + ":1:9"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "pathlark: \"Missing\" not found\n");

    // Column 15 is the second of the two blanks after the semicolon, where no name touches the
    // position.
    const RunResult blank = Pathlark({"open", "--at", source.string() + ":1:15"});
    EXPECT_EQ(blank.status, 1);
    EXPECT_EQ(blank.err, "pathlark: no name to search for\n");
}

TEST_F(OpenCommandTest, AnErrorTheAddInReportsExitsWithTwo) {
    // A custom path whose flag is a text, not a number: the dialog's set-up
    // fails and the add-in reports it to the IDE.
    WriteStore(Section("CustomPaths") + "\"C:\\\\Src\"=\"1\"\n");
    const RunResult result = Pathlark({"open", "Anything"});
    // Status 2 and a message without the words not found keep a failure of the add-in apart from a
    // plain miss, which gives 1.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("pathlark: "), std::string::npos);
    EXPECT_EQ(result.err.find("not found"), std::string::npos) << result.err;
}

TEST_F(OpenCommandTest, WithoutAHotKeyOnTheHiddenItemNothingCanBeOpened) {
    File("Unit1.pas");
    WriteStore(Section() + "\"HotKey\"=\"NoSuchKey\"\n");
    // The unit lies in the current folder and could be found, but open works by pressing the
    // item's hot key, and NoSuchKey leaves the item without one.
    const RunResult result = Pathlark({"open", "Unit1"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "pathlark: the add-in's hidden Tools menu item carries no hot key\n");
}

TEST_F(OpenCommandTest, HistoryListsRemovesAndClearsTheNamesFound) {
    File("lib/Alpha.pas");
    File("lib/Beta.pas");
    File("lib/Betamax.pas");
    ASSERT_EQ(Pathlark({"library-path", "lib"}).status, 0);
    // The names are opened in another order than the alphabetical one expected below, so the
    // listing has to sort them.
    for (const char* name : {"Betamax", "Alpha", "Beta"}) {
        ASSERT_EQ(Pathlark({"open", name}).status, 0) << name;
    }
    // The history prints host paths without a slash at the end, although the store keeps the
    // Windows form with a backslash.
    const std::string lib = "\t" + (FFolder / "lib").string() + "\n";
    EXPECT_EQ(Pathlark({"history"}).out, "Alpha" + lib + "Beta" + lib + "Betamax" + lib);

    // Typing "Beta" completes to an item; the user keeps only what was typed.
    const RunResult removed = Pathlark({"history", "--remove", "Beta"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "");
    // Betamax begins with Beta and has to survive, since only the exact name is removed.
    EXPECT_EQ(Pathlark({"history"}).out, "Alpha" + lib + "Betamax" + lib);

    // A name not in the history is said so, and nothing changes.
    const std::string before = Store();
    const RunResult absent = Pathlark({"history", "--remove", "Gamma"});
    // An absent name gives status 1 like a search without a result, not the 2 of wrong arguments.
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.out, "");
    EXPECT_EQ(absent.err, "pathlark: \"Gamma\" is not in the history\n");
    EXPECT_EQ(Store(), before);

    EXPECT_EQ(Pathlark({"history", "--clear"}).status, 0);
    const RunResult cleared = Pathlark({"history"});
    EXPECT_EQ(cleared.status, 0) << cleared.err;
    EXPECT_EQ(cleared.out, "");
    // Clearing takes the whole OpenHistory key out of the store instead of leaving an empty one.
    EXPECT_EQ(Store().find("OpenHistory"), std::string::npos);
}

TEST_F(OpenCommandTest, BadArgumentsExitWithTwoBeforeAnythingRuns) {
    const fs::path source = File("App.dpr", "uses X;\n");
    // Besides missing or conflicting arguments, the cases try the limits of a position: lines
    // count from 1, a column must be a number, a selection may not end before it starts, and 40000
    // is beyond the columns accepted.
    const std::vector<std::vector<std::string>> cases = {
        {"open"},
        {"open", "A", "B"},
        {"open", "A", "--at", source.string() + ":1:1"},
        {"open", "--at", source.string() + ":1"},
        {"open", "--at", source.string() + ":0:1"},
        {"open", "--at", source.string() + ":1:x"},
        {"open", "--at", source.string() + ":1:5-3"},
        {"open", "--at", source.string() + ":1:40000"},
        {"open", "A", "--stdin"},
        {"history", "--remove"},
        {"history", "--clear", "--remove", "A"},
    };
    for (const auto& arguments : cases) {
        const RunResult result = Pathlark(arguments);
        EXPECT_EQ(result.status, 2) << arguments.back();
        const std::string hint = "\nsee 'pathlark help " + arguments.front() + "'\n";
        // Compares only the end of the message, as the text before the hint differs from case to
        // case. With a message of 100 characters and a hint of 30 it starts at 70; the min keeps
        // the unsigned subtraction from wrapping when the message is shorter than the hint.
        EXPECT_EQ(result.err.substr(result.err.size() - std::min(result.err.size(), hint.size())),
                  hint)
            << result.err;
    }
    // None of the refused commands went far enough to create a store.
    EXPECT_FALSE(fs::exists(FStore));
}

} // namespace
