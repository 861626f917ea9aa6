// Runs the built `pathlark` program, which loads the built package the way
// the IDE does, against temporary settings stores.

#include "platform/vcl/Menus.h"
#include "platform/win32/Input.h"

#include "tests/end_to_end/ProgramRun.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using endtoend::ReadFile;
using endtoend::RunResult;
namespace fs = std::filesystem;

// Starts the built program as a separate process and compares its exit status, standard output,
// standard error and the store file it leaves behind. Googletest builds a new fixture for each
// test, so a test begins with its own temporary folder and no store; FStore is just a path until
// WriteStore or a run creates the file. The plain tests cover menus, packages and damaged stores,
// and two parameterised suites built on the same fixture feed tables of bad arguments and help
// requests through one test body. Further tests read the help text itself to find the commands and
// check its layout.
class PathlarkCommandTest : public endtoend::TemporaryFolderTest {
protected:
    // The base class is constructed first, so FFolder is ready when FStore is derived from it. The
    // "settings" folder is not created here, which means a run on a fresh store has to make the
    // parent folder as well as the file.
    PathlarkCommandTest()
        : TemporaryFolderTest("pathlark-e2e"), FStore(FFolder / "settings" / "registry.reg") {}

    // Runs the program with the arguments, its home and configuration
    // folders in the temporary folder.
    RunResult Pathlark(const std::vector<std::string>& arguments) {
        // The lambda keeps the tester's own setup out of the run: a PATHLARK_REGISTRY set in the
        // calling shell is dropped, and both folders a default store could be derived from point
        // into the temporary folder.
        return RunProgram(arguments, [this] {
            unsetenv("PATHLARK_REGISTRY");
            setenv("HOME", FFolder.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (FFolder / "config").c_str(), 1);
        });
    }

    void WriteStore(const std::string& text) {
        // An output stream creates no folders, and its state is not checked here, so without this
        // call the store would silently not be written. The call does nothing when the folder
        // exists.
        fs::create_directories(FStore.parent_path());
        // Binary mode writes the bytes as given, and any earlier store is truncated. The unnamed
        // stream closes at the end of the statement, so the text is in the file before a program
        // is started on it.
        std::ofstream(FStore, std::ios::binary) << text;
    }

    fs::path FStore;
};

// Gets the expected shortcut text from ShortCutToText instead of a literal, so the menu test
// follows that function's naming and order of the keys.
std::string HotKeyText() {
    return ShortCutToText(ShortCut(VK_RETURN, TShiftState{ssShift, ssCtrl}));
}

TEST_F(PathlarkCommandTest, MenuShowsTheAddInsItemsBesideTheIdesOwnOnAFreshStore) {
    // A store that already existed would make the later check that the run created it prove
    // nothing.
    ASSERT_FALSE(fs::exists(FStore));
    const RunResult run = Pathlark({"--registry", FStore.string(), "menu"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The whole output is compared, so the order of the items counts too. A line has five fields
    // separated by tabs; an item without a shortcut leaves the third one empty, which is why two
    // tabs stand together.
    EXPECT_EQ(run.out, "Pathes_DCL_ZV_Pathlark\tModify path settings...\t\tvisible\tenabled\n"
                       "Hidden_DCL_ZV_Pathlark\tHidden Pathlark...\t" +
                           HotKeyText() +
                           "\thidden\tenabled\n"
                           "ToolsOptionsItem\t&Environment Options...\t\tvisible\tenabled\n");
    // The package was installed into the store as the IDE installs it.
    ASSERT_TRUE(fs::exists(FStore));
    const std::string store = ReadFile(FStore);
    EXPECT_NE(store.find("[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Known Packages]"),
              std::string::npos);
    // The value's name begins with the folder of the build, which differs between machines. The
    // search therefore starts at the file name and runs across the closing quote and the equals
    // sign into the description.
    EXPECT_NE(store.find("dclZVPathlark_D4.so\"=\"Corvane Pathlark expert\""), std::string::npos);
}

TEST_F(PathlarkCommandTest, PackagesListsTheAddInAndAnUnchangedStoreIsNotWrittenAgain) {
    // This first run installs the package and writes the store, so the run under test finds
    // nothing left to change.
    ASSERT_EQ(Pathlark({"menu", "--registry", FStore.string()}).status, 0);
    struct stat before {};
    ASSERT_EQ(stat(FStore.c_str(), &before), 0);
    const std::string text = ReadFile(FStore);

    // Here the option follows the command and is joined to its value by an equals sign; the run
    // above passes the value as a separate argument.
    const RunResult run = Pathlark({"packages", "--registry=" + FStore.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // The package is expected in the same folder as the executable, and the listing gives its full
    // path.
    const std::string package =
        (fs::path(PATHLARK_EXECUTABLE).parent_path() / "dclZVPathlark_D4.so").string();
    EXPECT_EQ(run.out, package + "\tCorvane Pathlark expert\n");

    struct stat after {};
    ASSERT_EQ(stat(FStore.c_str(), &after), 0);
    // A store replaced by a newly written file would normally have another inode number even with
    // identical bytes. The text comparison below catches a change made in place.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the store was rewritten";
    EXPECT_EQ(ReadFile(FStore), text);
}

TEST_F(PathlarkCommandTest, TheDefaultStoreFollowsXdgConfigHome) {
    // No --registry is given, so the program has to find its default store, here through the
    // XDG_CONFIG_HOME that the fixture set.
    const RunResult run = Pathlark({"packages"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(FFolder / "config" / "pathlark" / "registry.reg"));
}

TEST_F(PathlarkCommandTest, StoredHotKeyIsTheHiddenItemsShortcut) {
    // ShowMenu "0" should hide the path settings item, which is visible on a fresh store, and
    // HotKey should replace the default shortcut of the hidden item. Both items stay enabled.
    WriteStore("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert]\n"
               "\"HotKey\"=\"Ctrl+F5\"\n\"ShowMenu\"=\"0\"\n");
    const RunResult run = Pathlark({"--registry", FStore.string(), "menu"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(
        run.out.find("Hidden_DCL_ZV_Pathlark\tHidden Pathlark...\tCtrl+F5\thidden\tenabled\n"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Pathes_DCL_ZV_Pathlark\tModify path settings...\t\thidden\tenabled\n"),
              std::string::npos)
        << run.out;
}

TEST_F(PathlarkCommandTest, ADamagedStoreIsRefusedAndLeftAsItWas) {
    // The key line lacks its closing bracket and the value line its closing quote, so neither can
    // be read as a complete entry.
    const std::string damaged = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\n\"broken\n";
    WriteStore(damaged);
    const RunResult run = Pathlark({"--registry", FStore.string(), "menu"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The message has to name the store, so that the user knows which file to repair.
    EXPECT_NE(run.err.find(FStore.string()), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(FStore), damaged);
}

TEST_F(PathlarkCommandTest, APackageThatCannotBeLoadedIsReportedAndTheIdeGoesOn) {
    // Backslashes are escaped twice: four in this literal are two in the file, which the REGEDIT4
    // format reads as one. The value name is thus Z:\no\such\dclmissing.so, the form the warnings
    // below must show.
    WriteStore("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Known Packages]\n"
               "\"Z:\\\\no\\\\such\\\\dclmissing.so\"=\"Missing package\"\n");
    const RunResult run = Pathlark({"--registry", FStore.string(), "packages"});
    // The listing of what the IDE loaded is whole: the command did its work.
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("warning: Can't load package \"Z:\\no\\such\\dclmissing.so\""),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("remove the value \"Z:\\no\\such\\dclmissing.so\""), std::string::npos)
        << run.err;
    // The add-in must still be listed, which shows that the package that failed did not stop the
    // others from loading.
    EXPECT_NE(run.out.find("\tCorvane Pathlark expert\n"), std::string::npos) << run.out;
}

// One row of the table of bad command lines. The name becomes the end of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    // The command whose help the error points to; empty for the overview.
    std::string helpFor;
};

class PathlarkUsageTest : public PathlarkCommandTest,
                          public ::testing::WithParamInterface<UsageCase> {};

TEST_P(PathlarkUsageTest, BadArgumentsPrintOneLineAndWhereTheHelpIsThenExit2) {
    // The store is named ahead of the case's own arguments, so "NoCommand" still passes an option
    // but no command, and the check at the end knows which file must not appear.
    std::vector<std::string> arguments = {"--registry", FStore.string()};
    for (const std::string& argument : GetParam().arguments) {
        arguments.push_back(argument);
    }
    const RunResult run = Pathlark(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::string hint = GetParam().helpFor.empty()
                                 ? "see 'pathlark help'\n"
                                 : "see 'pathlark help " + GetParam().helpFor + "'\n";
    // This must stop the test when the error is too short: the sizes are unsigned, and the
    // subtraction below would wrap round to a huge length.
    ASSERT_GT(run.err.size(), hint.size()) << run.err;
    const std::string problem = run.err.substr(0, run.err.size() - hint.size());
    EXPECT_EQ(run.err.substr(problem.size()), hint) << run.err;
    // With a start position of 0, rfind can match at the beginning only, so this is a test for a
    // prefix.
    EXPECT_EQ(problem.rfind("pathlark: ", 0), 0U) << run.err;
    // The first line break must also be the last character, which makes the problem a single line:
    // "pathlark: x\n" has 12 characters and its break at index 11.
    EXPECT_EQ(problem.find('\n'), problem.size() - 1) << run.err;
    // The store must not exist even where a valid command such as menu was given: the arguments
    // are refused before a store is written.
    EXPECT_FALSE(fs::exists(FStore));
}

// The last field follows the kind of mistake. A global option that is malformed or lacks its value
// points to the overview even when menu is named, while "Q:=/no/such/folder" is well formed and
// fails for its folder, so it points to the help of menu.
INSTANTIATE_TEST_SUITE_P(
    Arguments, PathlarkUsageTest,
    ::testing::Values(
        UsageCase{"NoCommand", {}, ""}, UsageCase{"UnknownCommand", {"frobnicate"}, ""},
        UsageCase{"UnknownOption", {"--frobnicate", "menu"}, ""},
        UsageCase{"ExtraArgument", {"menu", "extra"}, "menu"},
        UsageCase{"MissingValue", {"menu", "--drive"}, ""},
        UsageCase{"MalformedDrive", {"--drive", "Q", "menu"}, ""},
        UsageCase{"DriveFolderMissing", {"--drive", "Q:=/no/such/folder", "menu"}, "menu"},
        UsageCase{"OpenUnknownOption", {"open", "--frobnicate"}, "open"},
        UsageCase{"OpenStdinWithoutAt", {"open", "Name", "--stdin"}, "open"},
        UsageCase{"HistoryBothActions", {"history", "--clear", "--remove", "A"}, "history"},
        UsageCase{"HelpOfUnknownCommand", {"help", "frobnicate"}, ""},
        UsageCase{"CompletionForNoShell", {"completion"}, "completion"},
        UsageCase{"CompletionForUnknownShell", {"completion", "fish"}, "completion"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// One row of the help table. firstLine is compared as a prefix, and an empty list of words, as in
// "OfHelp", leaves just the first line, the width and the streams to check.
struct HelpCase {
    const char* name;
    std::vector<std::string> arguments;
    // The start of the help's first line.
    std::string firstLine;
    // Words the help must show.
    std::vector<std::string> shows;
};

class PathlarkHelpTest : public PathlarkCommandTest,
                         public ::testing::WithParamInterface<HelpCase> {};

TEST_P(PathlarkHelpTest, HelpGoesToStandardOutputAndFitsEightyColumns) {
    const RunResult run = Pathlark(GetParam().arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind(GetParam().firstLine, 0), 0U) << run.out;
    for (const std::string& word : GetParam().shows) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word << " in\n" << run.out;
    }
    std::size_t start = 0;
    while (start < run.out.size()) {
        const std::size_t end = run.out.find('\n', start);
        // Without this stop, end + 1 would wrap to 0 when the break is missing, and the loop would
        // start again from the top without end.
        ASSERT_NE(end, std::string::npos) << "the help ends in a line break";
        // The difference excludes the line break, so a line of exactly 80 characters still passes.
        EXPECT_LE(end - start, 80U) << run.out.substr(start, end - start);
        start = end + 1;
    }
    // Nothing of the IDE ran: no store was made.
    EXPECT_FALSE(fs::exists(FFolder / "config"));
}

// The rows ask for the same help in different ways: by the help command, by an option after the
// command, and by an option before it.
INSTANTIATE_TEST_SUITE_P(
    Invocations, PathlarkHelpTest,
    ::testing::Values(
        HelpCase{"Overview", {"help"}, "usage: pathlark [", {"library-path", "--registry FILE"}},
        HelpCase{"GlobalOption", {"--help"}, "usage: pathlark [", {"open", "completion"}},
        HelpCase{
            "OfACommand", {"help", "open"}, "usage: pathlark open ", {"--stdin", "--project FILE"}},
        HelpCase{"OptionAfterTheCommand",
                 {"open", "--help"},
                 "usage: pathlark open ",
                 {"--at FILE:LINE:COL"}},
        HelpCase{"ShortOptionBeforeTheCommand",
                 {"-h", "history"},
                 "usage: pathlark history ",
                 {"--remove NAME", "--clear"}},
        HelpCase{"OfHelp", {"help", "help"}, "usage: pathlark help [COMMAND]", {}},
        HelpCase{"OfCompletion",
                 {"completion", "--help"},
                 "usage: pathlark completion ",
                 {"bash", "zsh"}},
        HelpCase{"OfPathsWithExamples",
                 {"help", "paths"},
                 "usage: pathlark paths ",
                 {"drop [--onto ENTRY] PATH...", "Examples:", "paths library add-tree",
                  "paths custom drop", "paths library restore"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The widest line of a text.
std::size_t WidestLine(const std::string& text) {
    std::size_t widest = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a break is measured to the end of the text, since npos is larger
        // than any size. For "ab\nabcd" the ends are 2 and 7, the widths 2 and 4, and the result
        // is 4.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, end - start);
        start = end + 1;
    }
    return widest;
}

TEST_F(PathlarkCommandTest, EveryCommandHasItsOwnHelpThatFitsEightyColumns) {
    const RunResult overview = Pathlark({"help"});
    const std::size_t list = overview.out.find("\nCommands:\n");
    ASSERT_NE(list, std::string::npos) << overview.out;
    // The heading with its two line breaks is 11 characters long, so reading starts at the first
    // command's line.
    std::istringstream lines(overview.out.substr(list + 11));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        // A name is indented by exactly two spaces; a deeper line continues a summary and is
        // skipped. The prefix test comes first so that line[2] is read only when two characters
        // precede it.
        if (line.rfind("  ", 0) == 0 && line[2] != ' ') {
            // In "  menu   text" the next space is at index 6, and 6 - 2 gives the four characters
            // of "menu".
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    // If the list were not recognised, the loop below would check nothing and still pass.
    ASSERT_GE(names.size(), 7U) << overview.out;
    for (const std::string& name : names) {
        const RunResult help = Pathlark({"help", name});
        EXPECT_EQ(help.status, 0) << name;
        EXPECT_EQ(help.out.rfind("usage: pathlark " + name, 0), 0U) << help.out;
        EXPECT_LE(WidestLine(help.out), 80U) << help.out;
        EXPECT_EQ(Pathlark({name, "--help"}).out, help.out) << name;
    }
}

TEST_F(PathlarkCommandTest, HelpAlignsTheDescriptionsOfATable) {
    const RunResult run = Pathlark({"help"});
    // In the list of commands every summary starts in the same column.
    std::size_t column = std::string::npos;
    for (const char* name : {"help", "history", "library-path", "menu", "open", "packages"}) {
        // The line break and the space around the name keep it from matching inside a summary or a
        // longer command name.
        const std::size_t line = run.out.find(std::string("\n  ") + name + " ");
        ASSERT_NE(line, std::string::npos) << name;
        // The search starts right behind the name: one line break, two spaces, then the name's
        // length. The distance from the line break to the first character found is the summary's
        // column.
        const std::size_t summary = run.out.find_first_not_of(' ', line + 3 + std::strlen(name));
        if (column == std::string::npos) {
            // The first command sets the column that the others are measured against.
            column = summary - line;
        }
        EXPECT_EQ(summary - line, column) << name;
    }
}

TEST_F(PathlarkCommandTest, VersionGoesToStandardOutput) {
    const RunResult version = Pathlark({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("pathlark ", 0), 0U);
}

} // namespace
