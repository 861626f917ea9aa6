// A name found in several folders of a real tree: the folders of a
// recursing custom folder are searched in the order a Windows user's file
// system lists them, whatever order the host keeps, and `open --match N`
// takes any of the matches that `open --all` lists.

#include "tests/end_to_end/ProgramRun.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using endtoend::ReadFile;
using endtoend::RegistryEscaped;
using endtoend::RunResult;
using endtoend::WindowsPath;
namespace fs = std::filesystem;

// Runs the real program against a small source tree and a registry file in a temporary folder,
// then compares its exit status, standard output and standard error. Each test starts from the
// tree and store that SetUp makes, and WriteStore puts a whole new store in place when a test
// needs other paths or a kept folder. A plain `open` that succeeds changes the history in that
// store, so the order of runs inside a test matters: a later search tries the kept folder first.
class OpenMatchesTest : public endtoend::TemporaryFolderTest {
protected:
    OpenMatchesTest() : TemporaryFolderTest("pathlark-matches"), FStore(FFolder / "registry.reg") {}

    // The library path `lib` (without Crt), then the custom folder `src`
    // searched with everything below it. Its folders are made in the order
    // b, _x, a: '_' sorts after the letters upper-cased, before them
    // lower-cased.
    void SetUp() override {
        // `lib` stays empty, so the three matches for Crt come from the walk below `src`.
        fs::create_directories(FFolder / "lib");
        File("src/b/Crt.pas");
        File("src/_x/crt.pas");
        File("src/a/CRT.pas");
        File("App.dpr", "program App;\nuses Crt;\n");
        WriteStore("lib", {{"src", true}});
    }

    // A store with this library path and custom path (folders below FFolder,
    // or %PROJECTDIR%), and a history that keeps `cached` for Crt when given.
    void WriteStore(const std::string& library,
                    const std::vector<std::pair<std::string, bool>>& custom,
                    const std::string& cached = "") {
        // Opening the stream empties the file, so each call also drops the history that earlier
        // runs saved.
        std::ofstream store(FStore, std::ios::binary);
        store << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Library]\n"
              << "\"Search Path\"=\"" << RegistryEscaped(WindowsPath(FFolder / library)) << "\"\n\n"
              << "[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert]\n"
              << "\"Extensions\"=\".PAS;.INC\"\n\n"
              << "[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert\\CustomPaths]\n";
        for (const auto& [folder, recurse] : custom) {
            // A text beginning with '%' goes in as it stands, for the program to expand; other
            // folders become escaped Windows paths below FFolder.
            const std::string text =
                folder.starts_with("%") ? folder : RegistryEscaped(WindowsPath(FFolder / folder));
            // The value has eight digits: seven zeros and then the flag, so 00000001 searches the
            // subfolders and 00000000 does not.
            store << "\"" << text << "\"=dword:0000000" << (recurse ? "1" : "0") << "\n";
        }
        if (!cached.empty()) {
            store << "\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert\\OpenHistory]\n"
                  << "\"Crt\"=\"" << RegistryEscaped(WindowsPath(FFolder / cached) + "\\")
                  << "\"\n";
        }
    }

    // The store's option goes in front of the command, so the arguments a test lists can end with
    // anything, even a name after `--`.
    RunResult Pathlark(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--registry", FStore.string()});
        return RunProgram(std::move(arguments), nullptr);
    }
    void File(const std::string& relative, const std::string& text = "unit Crt;\n") const {
        fs::create_directories((FFolder / relative).parent_path());
        std::ofstream(FFolder / relative) << text;
    }
    // The path as the program prints it on the host. A slash at the end of `relative` is kept,
    // which gives the form of a folder.
    std::string Native(const std::string& relative) const { return (FFolder / relative).string(); }

    fs::path FStore;
};

} // namespace

// Upper-cased, the names start with 'A' (0x41), 'B' (0x42) and '_' (0x5F), which gives a, b, _x.
// Lower-cased, '_' would come before 'a' (0x61) and _x would lead.
TEST_F(OpenMatchesTest, TheFoldersOfAWalkAreSearchedSortedByTheirNamesUpperCased) {
    const RunResult all = Pathlark({"open", "--all", "Crt"});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, Native("src/a/CRT.pas") + "\n" + Native("src/b/Crt.pas") + "\n" +
                           Native("src/_x/crt.pas") + "\n");

    const RunResult explained = Pathlark({"open", "--all", "--explain", "Crt"});
    const std::string names = "/\tCrt Crt.PAS Crt.INC\n";
    // The three lines are looked for as one string, so they must follow each other directly and in
    // this order.
    EXPECT_NE(explained.err.find("recurse\t" + Native("src/a") + names + "recurse\t" +
                                 Native("src/b") + names + "recurse\t" + Native("src/_x") + names),
              std::string::npos)
        << explained.err;

    // Run last, because it makes the history keep src/a, and a `cached` line would then come into
    // the explained search.
    const RunResult opened = Pathlark({"open", "Crt"});
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, Native("src/a/CRT.pas") + "\n");
}

TEST_F(OpenMatchesTest, MatchOpensTheNthOfAllAndLeavesTheStoreAsItWas) {
    // The history keeps src/a for Crt, which the next searches try first.
    ASSERT_EQ(Pathlark({"open", "Crt"}).status, 0);
    // Taken after the first `open`, so the history entry is already part of what must stay the
    // same.
    const std::string store = ReadFile(FStore);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string err;
    };
    const std::string app = Native("App.dpr") + ":2:6";
    // The cases share one store. Had `--match 3` made the history keep src/_x, the order would
    // become _x, a, b, and the next case would get src/a instead of src/b.
    const std::vector<Case> cases = {
        {{"open", "--match", "1", "Crt"}, 0, Native("src/a/CRT.pas") + "\n", ""},
        {{"open", "Crt", "--match", "3"}, 0, Native("src/_x/crt.pas") + "\n", ""},
        {{"open", "--at", app, "--match", "2"}, 0, Native("src/b/Crt.pas") + "\n", ""},
        {{"open", "--match", "4", "Crt"},
         1,
         "",
         "pathlark: \"Crt\" has 3 matches, no match 4 ('pathlark open --all' lists them)\n"},
        {{"open", "--match", "1", "Missing"}, 1, "", "pathlark: \"Missing\" not found\n"},
    };
    for (const Case& c : cases) {
        // Reads up to index 3, so a case needs at least four arguments.
        SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2] + " " + c.arguments[3]);
        const RunResult result = Pathlark(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(ReadFile(FStore), store);
    }
}

TEST_F(OpenMatchesTest, AMatchThatIsNoNumberOrGoesWithAllIsRefused) {
    for (const char* number : {"0", "-1", "two", ""}) {
        SCOPED_TRACE(number);
        const RunResult result = Pathlark({"open", "Crt", "--match", number});
        EXPECT_EQ(result.status, 2);
        // Compares the first line alone; whatever follows the message is left open.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
                  std::string("pathlark: --match expects the number of a match, from 1, not \"") +
                      number + "\"");
    }
    const RunResult both = Pathlark({"open", "Crt", "--match", "1", "--all"});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.out, "");
}

TEST_F(OpenMatchesTest, AFileFromAKeptFolderNoLongerOnThePathsComesWithANote) {
    File("src/.hidden/Crt.pas");
    const std::string note = "pathlark: \"Crt\" came from the folder the history keeps for it, " +
                             Native("src/a") +
                             "/, which is no longer on the library path or the custom search "
                             "path; 'pathlark history --remove Crt' forgets it\n";
    struct Case {
        const char* what;
        std::string library;
        std::vector<std::pair<std::string, bool>> custom;
        std::string cached;
        std::string err;
    };
    // In the first four cases src/a can still be reached through the paths, so no note comes. In
    // the last three it cannot, yet the kept folder still answers with status 0, even where src/b
    // has a Crt.pas of its own.
    const std::vector<Case> cases = {
        {"below a recursing custom folder", "lib", {{"src", true}}, "src/a", ""},
        {"the custom folder itself", "lib", {{"src/a", false}}, "src/a", ""},
        {"on the library path", "src/a", {}, "src/a", ""},
        {"below the project's folder", "lib", {{"%PROJECTDIR%", true}}, "src/a", ""},
        {"below a custom folder without its subfolders", "lib", {{"src", false}}, "src/a", note},
        {"on no path", "lib", {{"src/b", true}}, "src/a", note},
        {"below a hidden folder, which the walk does not enter",
         "lib",
         {{"src", true}},
         "src/.hidden",
         "pathlark: \"Crt\" came from the folder the history keeps for it, " +
             Native("src/.hidden") +
             "/, which is no longer on the library path or the custom search path; "
             "'pathlark history --remove Crt' forgets it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteStore(c.library, c.custom, c.cached);
        // The project lies in FFolder, so %PROJECTDIR% searched with its subfolders reaches src/a.
        const RunResult result = Pathlark({"open", "Crt", "--project", Native("App.dpr")});
        EXPECT_EQ(result.status, 0) << result.err;
        // src/a holds CRT.pas, the hidden folder Crt.pas; the output has the spelling found on
        // disk.
        EXPECT_EQ(result.out,
                  Native(c.cached + "/") + (c.cached == "src/a" ? "CRT.pas" : "Crt.pas") + "\n");
        EXPECT_EQ(result.err, c.err);
    }
    // --all tells the same of its first match; a kept folder that no longer
    // holds the file gives none.
    WriteStore("lib", {{"src/b", true}}, "src/a");
    EXPECT_EQ(Pathlark({"open", "--all", "Crt"}).err, note);
    // The kept folder is now the empty `lib`, so the file comes from src/b.
    WriteStore("lib", {{"src/b", true}}, "lib");
    EXPECT_EQ(Pathlark({"open", "Crt"}).err, "");
}

// The note's command is one a user can paste into a shell as it stands,
// whatever the name holds.
TEST_F(OpenMatchesTest, TheNotesCommandForgetsTheNameWhenRunByAShell) {
    const std::string bin = fs::path(PATHLARK_EXECUTABLE).parent_path().string();
    // The note's command names neither the executable's folder nor a store, so PATH and
    // PATHLARK_REGISTRY supply them.
    const auto shell = [&](const std::string& command) {
        return support::RunProgram("/bin/sh", {"-c", command}, FFolder, [&] {
            setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
            setenv("PATHLARK_REGISTRY", FStore.c_str(), 1);
        });
    };
    // All but Crt hold a character that a shell may treat specially, such as a space, a quote, '$'
    // or a backtick.
    const std::vector<std::string> names = {"sp ace", "qu'o", "d$HOME", "b`id`",
                                            "wow!",   "~x",   "#x",     "Crt"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        File("old/" + name + ".pas");
        WriteStore("old", {});
        // Makes the history keep `old`. The library path then moves to `lib`, which leaves `old`
        // on no path, and the next `open` gives the note.
        ASSERT_EQ(Pathlark({"open", "--", name}).status, 0);
        ASSERT_EQ(Pathlark({"library-path", Native("lib")}).status, 0);
        const std::string err = Pathlark({"open", "--", name}).err;
        const std::string start = "'pathlark history --remove ", end = "' forgets it\n";
        const auto from = err.find(start);
        ASSERT_NE(from, std::string::npos) << err;
        ASSERT_TRUE(err.ends_with(end)) << err;
        // The end is measured from the end of the text, not from the next quote, since the name
        // itself may hold one. For Crt, with the opening quote at `from`, the text is from + 43
        // long; less 13 for `end`, `from` and 1, that leaves the 29 characters of the command.
        const std::string command = err.substr(from + 1, err.size() - end.size() - from - 1);
        const RunResult removed = shell(command);
        EXPECT_EQ(removed.status, 0) << command << "\n" << removed.err;
        // The store was written anew for this name, so an empty history shows that the shell
        // passed it on unchanged.
        EXPECT_EQ(Pathlark({"history"}).out, "") << command;
    }
}
