// What `pathlark open` shows of the add-in's search as it runs: --explain
// (the folders in search order and the names tried there), --all (every file
// the search finds) and the status line on a terminal.

#include "tests/end_to_end/ProgramRun.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

using endtoend::ReadFile;
using endtoend::RegistryEscaped;
using endtoend::RunResult;
using endtoend::WindowsPath;
namespace fs = std::filesystem;

class OpenSearchViewsTest : public endtoend::TemporaryFolderTest {
protected:
    OpenSearchViewsTest()
        : TemporaryFolderTest("pathlark-views"), FStore(FFolder / "registry.reg") {}

    // The library path `lib` (searched as it stands), then the custom folder
    // `src` (searched with everything below it).
    void SetUp() override {
        File("lib/Greeter.pas");
        File("src/a/b/greeter.inc");
        File("src/c/Other.txt");
        std::ofstream(FStore, std::ios::binary)
            << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Library]\n"
            << "\"Search Path\"=\"" << RegistryEscaped(WindowsPath(FFolder / "lib")) << "\"\n\n"
            << "[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert]\n"
            << "\"Extensions\"=\".PAS;.INC\"\n\n"
            << "[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert\\CustomPaths]\n"
            << "\"" << RegistryEscaped(WindowsPath(FFolder / "src")) << "\"=dword:00000001\n";
    }

    RunResult Pathlark(std::vector<std::string> arguments,
                       const std::function<void()>& prepare = nullptr) {
        arguments.insert(arguments.begin(), {"--registry", FStore.string()});
        return RunProgram(std::move(arguments), prepare);
    }
    // Runs `open Missing` with standard error on a pseudo-terminal (COLUMNS
    // wide, or of its own width when 0) and no delay before the status line;
    // gives what the terminal was sent.
    std::string OpenMissingOnATerminal(unsigned short columns, int& status) {
        const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return {};
        }
        if (columns != 0) {
            winsize size{};
            size.ws_col = columns;
            size.ws_row = 24;
            EXPECT_EQ(ioctl(terminal, TIOCSWINSZ, &size), 0);
        }
        const std::string side = ptsname(terminal);
        const RunResult result = Pathlark({"open", "Missing"}, [&side] {
            const int descriptor = open(side.c_str(), O_RDWR);
            dup2(descriptor, 2);
            setenv("PATHLARK_STATUS_DELAY", "0", 1);
        });
        std::string shown;
        fcntl(terminal, F_SETFL, O_NONBLOCK);
        char buffer[4096];
        for (ssize_t got = read(terminal, buffer, sizeof buffer); got > 0;
             got = read(terminal, buffer, sizeof buffer)) {
            shown.append(buffer, static_cast<std::size_t>(got));
        }
        close(terminal);
        status = result.status;
        return shown;
    }
    void File(const std::string& relative) const {
        fs::create_directories((FFolder / relative).parent_path());
        std::ofstream(FFolder / relative) << "unit X;\n";
    }
    std::string Native(const std::string& relative) const { return (FFolder / relative).string(); }

    fs::path FStore;
};

TEST_F(OpenSearchViewsTest, ExplainShowsEachFolderInSearchOrderWithTheNamesTriedThere) {
    // Found only below the custom folder: the library folder is tried as it
    // stands, then the walk lists each folder before trying the names there.
    // Folders of the walk come in the host's listing order (src/c may come
    // before src/a or not at all).
    std::rename(Native("lib/Greeter.pas").c_str(), Native("lib/Other.pas").c_str());
    const RunResult first = Pathlark({"open", "--explain", "Greeter"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, Native("src/a/b/greeter.inc") + "\n");
    const std::string names = "\tGreeter Greeter.PAS Greeter.INC\n";
    const std::vector<std::string> lines = {
        "folder\t" + Native("lib") + "/" + names,
        "recurse\t" + Native("src") + "/" + names,
        "recurse\t" + Native("src/a") + "/" + names,
        "recurse\t" + Native("src/a/b") + "/" + names,
        "found\t" + Native("src/a/b/greeter.inc") + "\n",
    };
    for (const std::string& line : lines) {
        EXPECT_NE(first.err.find(line), std::string::npos) << line << "in\n" << first.err;
    }
    EXPECT_LT(first.err.find(lines[0]), first.err.find(lines[1]));
    EXPECT_LT(first.err.find(lines[1]), first.err.find(lines[2]));
    EXPECT_LT(first.err.find(lines[2]), first.err.find(lines[3]));
    EXPECT_EQ(first.err.substr(first.err.size() - lines[4].size()), lines[4]);

    // The next time the cached folder is tried first, and answers.
    const RunResult again = Pathlark({"open", "--explain", "Greeter"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err,
              "cached\t" + Native("src/a/b") + "/\tGreeter Greeter.PAS Greeter.INC\n" + lines[4]);

    const RunResult missing = Pathlark({"open", "--explain", "Missing.pas"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("folder\t" + Native("lib") + "/\tMissing.pas\n"), std::string::npos)
        << missing.err;
    EXPECT_NE(missing.err.find("not found\npathlark: \"Missing.pas\" not found\n"),
              std::string::npos)
        << missing.err;
}

TEST_F(OpenSearchViewsTest, ExplainKeepsEachFolderOnOneLineWhateverTheNameAndExtensions) {
    // Names that end a name tried after them ("C" ends "C.INC"), and an
    // empty extension, which tries the name itself twice in each folder.
    const auto lines = [this](const std::string& names) {
        return "folder\t" + Native("lib") + "/\t" + names + "\nrecurse\t" + Native("src") + "/\t" +
               names + "\n";
    };
    for (const std::string name : {"C", "S", "INC"}) {
        const RunResult result = Pathlark({"open", "--explain", name});
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_NE(result.err.find(lines(name + " " + name + ".PAS " + name + ".INC")),
                  std::string::npos)
            << result.err;
    }
    ASSERT_EQ(Pathlark({"settings", "--extensions", ".PAS;;.INC"}).status, 0);
    const RunResult empty = Pathlark({"open", "--explain", "Missing"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find(lines("Missing Missing.PAS Missing Missing.INC")), std::string::npos)
        << empty.err;
}

TEST_F(OpenSearchViewsTest, ExplainShowsAFolderNoDriveReachesAsTheIdeNamesIt) {
    std::ofstream(FStore, std::ios::binary)
        << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Library]\n"
        << "\"Search Path\"=\"Q:\\\\Lib\"\n\n"
        << "[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert]\n"
        << "\"Extensions\"=\".PAS\"\n";
    const RunResult result = Pathlark({"open", "--explain", "Greeter"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1),
              "folder\tQ:\\Lib\\\tGreeter Greeter.PAS\n");
}

TEST_F(OpenSearchViewsTest, AllPrintsEveryMatchInSearchOrderAndLeavesTheStoreAsItWas) {
    File("src/c/GREETER.pas");
    // The library folder first, then the walk; a name the history holds
    // comes first from its cached folder, and each file once.
    const RunResult cached = Pathlark({"open", "Greeter"});
    ASSERT_EQ(cached.status, 0) << cached.err;
    const std::string store = ReadFile(FStore);

    const RunResult all = Pathlark({"open", "--all", "Greeter"});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.err, "");
    const std::string lib = Native("lib/Greeter.pas") + "\n";
    ASSERT_EQ(all.out.substr(0, lib.size()), lib) << all.out;
    EXPECT_NE(all.out.find(Native("src/a/b/greeter.inc") + "\n"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find(Native("src/c/GREETER.pas") + "\n"), std::string::npos) << all.out;
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 3);
    EXPECT_EQ(ReadFile(FStore), store);

    const RunResult none = Pathlark({"open", "--all", "Missing"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "pathlark: \"Missing\" not found\n");
    EXPECT_EQ(ReadFile(FStore), store);
}

TEST_F(OpenSearchViewsTest, ControlCharactersOfFoldersAndBuffersReachStandardErrorEscaped) {
    // A folder name and a buffer's text holding a terminal's escape
    // sequences (a colour, a window title): shown as \xNN, never raw.
    File("src/red\x1b[31m/Other.pas");
    std::ofstream(FFolder / "E.pas") << "x \x1b]0;TITLE\a\n";
    const auto raw = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return (byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F;
        });
    };
    const RunResult explained = Pathlark({"open", "--explain", "Missing"});
    EXPECT_EQ(explained.status, 1);
    EXPECT_FALSE(raw(explained.err)) << explained.err;
    EXPECT_NE(explained.err.find("red\\x1b[31m"), std::string::npos) << explained.err;

    const RunResult selected = Pathlark({"open", "--at", (FFolder / "E.pas").string() + ":1:3-12"});
    EXPECT_EQ(selected.status, 1);
    EXPECT_EQ(selected.err, "pathlark: \"\\x1b]0;TITLE\\x07\" not found\n");
}

TEST_F(OpenSearchViewsTest, OnATerminalAStatusLineShowsTheSearchAndIsErasedAtItsEnd) {
    int status = 0;
    const std::string shown = OpenMissingOnATerminal(0, status);
    EXPECT_EQ(status, 1);
    const std::string erase = "\r\x1b[K";
    // At least one drawing: the folder at hand and the count so far (the
    // line is redrawn at most five times a second).
    const std::string line = erase + "searching " + FFolder.string() + "/";
    EXPECT_NE(shown.find(line), std::string::npos) << shown;
    EXPECT_NE(shown.find(" folder"), std::string::npos) << shown;
    // Erased before the command's own message; the terminal turns "\n" into
    // "\r\n".
    const std::string end = erase + "pathlark: \"Missing\" not found\r\n";
    ASSERT_GE(shown.size(), end.size());
    EXPECT_EQ(shown.substr(shown.size() - end.size()), end);

    // Standard error not a terminal: nothing of it.
    const RunResult plain =
        Pathlark({"open", "Missing"}, [] { setenv("PATHLARK_STATUS_DELAY", "0", 1); });
    EXPECT_EQ(plain.err, "pathlark: \"Missing\" not found\n");
}

TEST_F(OpenSearchViewsTest, AStatusLineDelayThatIsNoNumberOfMillisecondsIsRefused) {
    for (const char* delay : {"x", "-1", "1.5", "100000000000"}) {
        const RunResult result =
            Pathlark({"open", "Greeter"}, [delay] { setenv("PATHLARK_STATUS_DELAY", delay, 1); });
        EXPECT_EQ(result.status, 2) << delay;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "pathlark: PATHLARK_STATUS_DELAY must be a number of milliseconds, "
                              "not \"" +
                                  std::string(delay) + "\"\n");
    }
}

TEST_F(OpenSearchViewsTest, OnANarrowTerminalTheStatusLineNeverWrapsNorCutsACharacter) {
    // The first folder searched holds two-byte characters; at 31 columns
    // its end is shown cut in the middle of one when bytes are counted.
    const fs::path wide = FFolder / "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
    fs::create_directories(wide);
    std::ofstream(FStore, std::ios::binary)
        << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Library]\n"
        << "\"Search Path\"=\"" << RegistryEscaped(WindowsPath(wide)) << "\"\n";
    for (const unsigned short columns : {31, 12}) {
        int status = 0;
        const std::string shown = OpenMissingOnATerminal(columns, status);
        EXPECT_EQ(status, 1);
        // Each drawing, between two erasures, before the closing message.
        const std::string erase = "\r\x1b[K";
        const std::size_t message = shown.rfind(erase + "pathlark:");
        ASSERT_NE(message, std::string::npos) << shown;
        std::size_t drawings = 0;
        for (std::size_t start = shown.find(erase); start < message;) {
            const std::size_t end = shown.find(erase, start + erase.size());
            const std::string line = shown.substr(start + erase.size(), end - start - erase.size());
            // Whole UTF-8 characters only: each lead byte followed by all
            // its continuation bytes, and no continuation byte elsewhere.
            std::size_t characters = 0;
            for (std::size_t i = 0; i < line.size(); ++characters) {
                const auto byte = static_cast<unsigned char>(line[i++]);
                ASSERT_NE(byte & 0xC0, 0x80) << "half a character in " << line;
                const std::size_t more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
                for (std::size_t k = 0; k < more; ++k, ++i) {
                    ASSERT_TRUE(i < line.size() &&
                                (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80)
                        << "half a character in " << line;
                }
            }
            EXPECT_LT(characters, columns) << line;
            ++drawings;
            start = end;
        }
        EXPECT_GE(drawings, 1U) << shown;
    }
}

} // namespace
