// Runs `pathlark paths` and `pathlark settings` from the built program
// against folders and settings stores in a temporary folder: the IDE loads
// the package, "Modify path settings..." shows the configuration form and
// the command works it as a user.

#include "tests/end_to_end/ProgramRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using endtoend::ReadFile;
using endtoend::RunResult;
using endtoend::WindowsPath;
namespace fs = std::filesystem;

// A message of the add-in is one line, its paragraphs joined.
const std::string Refusal = "\" could not be added to the path. Probably the folder does not "
                            "exist or is already on the path.\n";

class ConfigCommandsTest : public endtoend::TemporaryFolderTest {
protected:
    // FFolder comes from the base class and is set before FStore is derived from it. The file
    // itself is not created here; some tests rely on its absence to show that a refused command
    // wrote no store.
    ConfigCommandsTest() : TemporaryFolderTest("pathlark-config"), FStore(FFolder / "store.reg") {}

    // Runs in the temporary folder with the store given by --registry.
    RunResult Pathlark(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--registry", FStore.string()});
        const fs::path folder = FFolder;
        return RunProgram(std::move(arguments), [folder] {
            if (chdir(folder.c_str()) != 0) {
                _exit(126);
            }
        });
    }
    fs::path Folder(const std::string& relative) {
        fs::create_directories(FFolder / relative);
        return FFolder / relative;
    }
    std::string Store() const { return ReadFile(FStore); }

    fs::path FStore;
};

TEST_F(ConfigCommandsTest, AFreshStoreListsNoEntriesAndTheDefaultSettings) {
    const RunResult paths = Pathlark({"paths"});
    // A store file that does not exist yet counts as an empty one, not as an error.
    EXPECT_EQ(paths.status, 0) << paths.err;
    EXPECT_EQ(paths.out, "");
    const RunResult settings = Pathlark({"settings"});
    EXPECT_EQ(settings.status, 0) << settings.err;
    EXPECT_EQ(settings.out, "Extensions\t.PAS;.INC;.C;.CPP;.INT;.H;.HPP;.TXT;.DOC;.DPR;.DPK;.BPK\n"
                            "HotKey\tShift+Ctrl+Enter\n"
                            "AutoLoad\ton\n"
                            "ShowMenu\ton\n"
                            "ShowDialog\ton\n");
}

TEST_F(ConfigCommandsTest, TheCustomListIsEditedThroughTheForm) {
    const std::string a = WindowsPath(Folder("src/a"));
    const std::string b = WindowsPath(Folder("src/b \xC3\xA4"));
    const std::string missing = WindowsPath(FFolder / "src/missing");

    const RunResult add =
        Pathlark({"paths", "custom", "add", "src/a", (FFolder / "src/b \xC3\xA4/").string(),
                  "src/missing", "src/a"});
    EXPECT_EQ(add.status, 1);
    EXPECT_EQ(add.err, "pathlark: The folder \"" + missing + Refusal + "pathlark: The folder \"" +
                           a + Refusal);
    EXPECT_EQ(Pathlark({"paths"}).out, "custom\toff\t" + a + "\ncustom\toff\t" + b + "\n");

    EXPECT_EQ(Pathlark({"paths", "custom", "check", a}).status, 0);
    EXPECT_EQ(Pathlark({"paths", "custom", "check", a}).status, 0) << "checked already";
    EXPECT_EQ(Pathlark({"paths", "custom", "down", "SRC/A"}).status, 0) << "a host folder";
    EXPECT_EQ(Pathlark({"paths", "custom"}).out, "custom\toff\t" + b + "\ncustom\ton\t" + a + "\n");
    EXPECT_NE(Store().find("\\CustomPaths]\n\""), std::string::npos);

    EXPECT_EQ(Pathlark({"paths", "custom", "remove", b}).status, 0);
    fs::remove(FFolder / "src/a");
    EXPECT_EQ(Pathlark({"paths"}).out, "custom\ton\t" + a + "\tmissing\n");
}

TEST_F(ConfigCommandsTest, OneCommandTakesAThousandFoldersAndRefusesMoreUpFront) {
    // Long names, each typed into the folder field: a thousand of them are
    // all added.
    std::vector<std::string> folders;
    for (int i = 0; i < 1000; ++i) {
        folders.push_back(std::string(120, 'd') + std::to_string(i));
        Folder(folders.back());
    }
    std::vector<std::string> add = {"paths", "custom", "add"};
    add.insert(add.end(), folders.begin(), folders.end());
    const RunResult added = Pathlark(add);
    EXPECT_EQ(added.status, 0) << added.err.substr(0, 300);
    const std::string listing = Pathlark({"paths", "custom"}).out;
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 1000);

    const std::string before = Store();
    const struct {
        const char* action;
        const char* what;
    } cases[] = {{"add", "folders"}, {"remove", "entries"}, {"drop", "paths"}};
    for (const auto& test : cases) {
        std::vector<std::string> arguments = {"paths", "custom", test.action};
        arguments.insert(arguments.end(), folders.begin(), folders.end());
        arguments.push_back(folders.front());
        const RunResult run = Pathlark(arguments);
        EXPECT_EQ(run.status, 2) << test.action;
        EXPECT_EQ(run.err, "pathlark: paths custom " + std::string(test.action) + ": 1001 " +
                               test.what +
                               " given; one command takes at most 1000, so give the rest to "
                               "another\nsee 'pathlark help paths'\n");
        EXPECT_EQ(Store(), before) << test.action;
    }
}

TEST_F(ConfigCommandsTest, AnEntryThatNamesNoEntryFailsAndSavesNothing) {
    Folder("src/a");
    ASSERT_EQ(Pathlark({"paths", "custom", "add", "src/a"}).status, 0);
    const std::string before = Store();
    // The first name does match an entry. It must stay all the same, because the second matches
    // none and the command is saved as a whole or not at all.
    const RunResult run = Pathlark({"paths", "custom", "remove", "src/a", "nowhere"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("nowhere"), std::string::npos) << run.err;
    EXPECT_EQ(Store(), before);
}

TEST_F(ConfigCommandsTest, AFolderTwiceIsRefusedAndAnEntryNamingTwoChangesNothing) {
    const std::string a = WindowsPath(Folder("a"));
    const std::string b = WindowsPath(Folder("b"));
    for (const std::vector<std::string>& twice :
         {std::vector<std::string>{"library-path", "a", "b", "a"},
          std::vector<std::string>{"library-path", "a", (FFolder / "A/").string()},
          std::vector<std::string>{"library-path", a, "a"}}) {
        const RunResult run = Pathlark(twice);
        EXPECT_EQ(run.status, 2) << twice.back();
        EXPECT_NE(run.err.find(a.substr(0, a.size() - 1)), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(FStore)) << twice.back();
    }

    // An entry unchecked in the form and then given to the library path
    // again is listed twice, as the form shows it: once off, once on.
    ASSERT_EQ(Pathlark({"library-path", "a", "b"}).status, 0);
    ASSERT_EQ(Pathlark({"paths", "library", "uncheck", "a"}).status, 0);
    ASSERT_EQ(Pathlark({"library-path", "a", "b"}).status, 0);
    ASSERT_EQ(Pathlark({"paths"}).out,
              "library\toff\t" + a + "\nlibrary\ton\t" + a + "\nlibrary\ton\t" + b + "\n");
    const std::string before = Store();
    for (const char* action : {"uncheck", "check", "remove", "up", "down"}) {
        const RunResult run = Pathlark({"paths", "library", action, "a"});
        EXPECT_EQ(run.status, 2) << action;
        EXPECT_NE(run.err.find("names 2 entries"), std::string::npos) << action << ": " << run.err;
        EXPECT_EQ(Store(), before) << action;
    }
}

TEST_F(ConfigCommandsTest, TheLibraryListShowsTheIdesPathAndMarksMissingFolders) {
    Folder("lib/one");
    Folder("lib/two");
    ASSERT_EQ(Pathlark({"library-path", "lib/one", "lib/two"}).status, 0);
    fs::remove(FFolder / "lib/two");
    const RunResult run = Pathlark({"paths", "library"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "library\ton\t" + WindowsPath(FFolder / "lib/one") + "\nlibrary\ton\t" +
                           WindowsPath(FFolder / "lib/two") + "\tmissing\n");

    const RunResult packages = Pathlark({"paths", "library", "packages"});
    EXPECT_EQ(packages.status, 0) << packages.err;
    EXPECT_EQ(packages.err, "");

    // The restore's two questions are shown with the answers given; with no
    // saved copy it is refused after both.
    const std::string firstQuestion =
        "pathlark: Do you really want to restore a saved copy of the library path? All current "
        "changes will be cancelled. You may undo the restore operation by pressing Cancel in the "
        "dialog.\npathlark: answered Yes\n";
    // The packages' folder joined the list, and OK saved a copy of it.
    const std::string before = Pathlark({"library-path"}).out;
    std::string saved = before.substr(0, before.size() - 1);
    std::replace(saved.begin(), saved.end(), '\n', ';');
    ASSERT_EQ(Pathlark({"library-path", "lib/one"}).status, 0);
    const RunResult restored = Pathlark({"paths", "library", "restore"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(restored.err, firstQuestion +
                                "pathlark: Are you certain that you want to restore this path: " +
                                saved + "\npathlark: answered Yes\n");
    EXPECT_EQ(Pathlark({"library-path"}).out, before);

    fs::remove(FStore);
    const RunResult restore = Pathlark({"paths", "library", "restore"});
    EXPECT_EQ(restore.status, 1);
    EXPECT_EQ(restore.err, firstQuestion +
                               "pathlark: Are you certain that you want to restore this path: "
                               "<No library path>\npathlark: answered Yes\n"
                               "pathlark: An empty library path will not be restored. Your "
                               "operation has been cancelled.\n");
}

TEST_F(ConfigCommandsTest, AControlCharacterOfAStoredEntryIsListedEscapedInItsColumn) {
    // The store is written by hand to get raw control characters into it. The stream is a
    // temporary that closes at the end of the statement, so the file is complete before the
    // program starts. In "\x07y" the escape ends at y because that is no hex digit; a letter from
    // a to f there would become part of the number.
    std::ofstream(FStore, std::ios::binary)
        << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Library]\n"
           "\"Search Path\"=\"C:\\\\tab\there\"\n\n"
           "[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert\\CustomPaths]\n"
           "\"C:\\\\x\x1b]0;title\x07y\"=dword:00000001\n";
    const RunResult run = Pathlark({"paths"});
    EXPECT_EQ(run.status, 0) << run.err;
    // A raw tab would look like the start of a new column, and the escape character could steer a
    // terminal. Both are printed as \x and two hex digits, so each entry keeps to its column.
    EXPECT_EQ(run.out, "library\ton\tC:\\tab\\x09here\tmissing\n"
                       "custom\ton\tC:\\x\\x1b]0;title\\x07y\tmissing\n");
    EXPECT_EQ(Pathlark({"library-path"}).out, "C:\\tab\\x09here\n");
}

TEST_F(ConfigCommandsTest, SettingsAreChangedInTheFormAndTakeEffect) {
    const RunResult run = Pathlark(
        {"settings", "--extensions", ".PAS;.TXT", "--hotkey", "Shift+F5", "--autoload", "off"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Pathlark({"settings"}).out, "Extensions\t.PAS;.TXT\n"
                                          "HotKey\tShift+Ctrl+F5\n"
                                          "AutoLoad\toff\n"
                                          "ShowMenu\ton\n"
                                          "ShowDialog\ton\n");
    EXPECT_NE(Pathlark({"menu"}).out.find("Hidden Pathlark...\tShift+Ctrl+F5\t"),
              std::string::npos);

    // A key the field does not take (the dialog keeps Tab for itself).
    const std::string saved = Store();
    const RunResult tab = Pathlark({"settings", "--hotkey", "Tab", "--autoload", "on"});
    EXPECT_EQ(tab.status, 2);
    EXPECT_NE(tab.err.find("\"Tab\""), std::string::npos) << tab.err;
    EXPECT_EQ(Store(), saved);

    const RunResult both = Pathlark({"settings", "--menu", "off", "--options", "off"});
    EXPECT_EQ(both.status, 1);
    EXPECT_EQ(both.err, "pathlark: The configuration dialog must show up either in the IDE's "
                        "Environment Options dialog or as a separate menu item. Your changes "
                        "have been reset.\n");
    EXPECT_NE(Pathlark({"menu"}).out.find("Modify path settings...\t\thidden"), std::string::npos);
    // With the menu item hidden the form is reached through its page in
    // Environment Options; the menu way is closed.
    const RunResult page = Pathlark({"settings"});
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_NE(page.out.find("ShowMenu\toff\n"), std::string::npos) << page.out;
    const RunResult hidden = Pathlark({"settings", "--via", "menu"});
    EXPECT_EQ(hidden.status, 2);
    EXPECT_NE(hidden.err.find("hidden"), std::string::npos) << hidden.err;
}

TEST_F(ConfigCommandsTest, KeysThatPressTheDialogsButtonsAreRefusedBeforeTheFormOpens) {
    // Saving F5 first gives the refused runs a store to compare with, and a value that differs
    // from the default key used at the end.
    ASSERT_EQ(Pathlark({"settings", "--hotkey", "F5"}).status, 0);
    const std::string saved = Store();
    // Esc presses Cancel on either way; Enter presses the Environment
    // Options dialog's OK, its default button.
    for (const auto& [key, way] : std::vector<std::pair<std::string, std::string>>{
             {"Esc", "menu"}, {"Esc", "options"}, {"Enter", "options"}}) {
        // The autoload option rides along so that a run that got as far as saving would change the
        // store even if the key were dropped.
        const RunResult run =
            Pathlark({"settings", "--autoload", "off", "--hotkey", key, "--via", way});
        EXPECT_EQ(run.status, 2) << key << " " << way << ": " << run.err;
        EXPECT_NE(run.err.find("does not take \"" + key + "\""), std::string::npos)
            << key << " " << way << ": " << run.err;
        EXPECT_NE(run.err.find("see 'pathlark help settings'"), std::string::npos)
            << key << " " << way << ": refused as an argument, before the form opens";
        EXPECT_EQ(Store(), saved) << key << " " << way;
    }
    // The form of its own has no default button: Enter reaches the field.
    const RunResult enter = Pathlark({"settings", "--hotkey", "Enter", "--via", "menu"});
    EXPECT_EQ(enter.status, 0) << enter.err;
    // Enter reads back with Shift and Ctrl added. F5 was saved before, so a run that changed
    // nothing would still show that key here.
    EXPECT_NE(Pathlark({"settings"}).out.find("HotKey\tShift+Ctrl+Enter\n"), std::string::npos);
}

TEST_F(ConfigCommandsTest, BadArgumentsAndADamagedStoreFailWithNothingSaved) {
    // In turn: an unknown list, an action without its folder, restore on the list that has none,
    // two entries for a move, a bad switch value, an unknown key and an unknown option. Each row
    // needs at least two words, since the messages below print the second.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"paths", "elsewhere"},
          std::vector<std::string>{"paths", "custom", "add"},
          std::vector<std::string>{"paths", "custom", "restore"},
          std::vector<std::string>{"paths", "library", "up", "a", "b"},
          std::vector<std::string>{"settings", "--autoload", "maybe"},
          std::vector<std::string>{"settings", "--hotkey", "Nonsense"},
          std::vector<std::string>{"settings", "--colour", "red"}}) {
        const RunResult run = Pathlark(arguments);
        EXPECT_EQ(run.status, 2) << arguments[1];
        EXPECT_FALSE(fs::exists(FStore)) << arguments[1];
    }
    // Here the custom entry is stored as text, where the listing test above writes a dword. The
    // error has to name the entry in its plain form, with single backslashes.
    std::ofstream(FStore, std::ios::binary)
        << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert\\CustomPaths]\n"
           "\"C:\\\\Src\"=\"1\"\n";
    const std::string before = Store();
    const RunResult damaged = Pathlark({"paths"});
    EXPECT_EQ(damaged.status, 2);
    EXPECT_NE(damaged.err.find("C:\\Src"), std::string::npos) << damaged.err;
    EXPECT_EQ(Store(), before);
}

TEST_F(ConfigCommandsTest, AStoredValueOfTheWrongKindIsNamedWithItsKeyEitherWay) {
    // The bracket is left open on purpose: each case appends the rest of its key and closes it.
    const std::string user = "[HKEY_CURRENT_USER\\Software\\Delphi\\4.0";
    // `named` is the part of the error that must appear. DisabledPaths expects a dword and gets
    // text; the other rows expect text and get a dword or binary data.
    const struct {
        std::string section;
        std::string value;
        std::string named;
    } cases[] = {
        {user + "\\Pathlark Expert\\DisabledPaths]", "\"C:\\\\Lib\"=\"0\"",
         "the value \"C:\\Lib\" of " + user +
             "\\Pathlark Expert\\DisabledPaths] in the settings store is not a dword"},
        {user + "\\Pathlark Expert]", "\"HotKey\"=dword:00000005",
         "the value \"HotKey\" of " + user +
             "\\Pathlark Expert] in the settings "
             "store is not text"},
        {user + "\\Pathlark Expert]", "\"Extensions\"=hex:41,42", "\"Extensions\" of "},
        {user + "\\Library]", "\"Search Path\"=dword:00000001", "\"Search Path\" of "},
        {"[HKEY_LOCAL_MACHINE\\Software\\Delphi\\4.0]", "\"RootDir\"=dword:00000001",
         "\"RootDir\" of [HKEY_LOCAL_MACHINE\\Software\\Delphi\\4.0]"},
    };
    for (const auto& c : cases) {
        // Opening the stream truncates the file, so each store holds a single value of the wrong
        // kind and the error can be about no other.
        std::ofstream(FStore, std::ios::binary) << "REGEDIT4\n\n"
                                                << c.section << "\n"
                                                << c.value << "\n";
        const std::string before = Store();
        for (const char* via : {"menu", "options"}) {
            const RunResult run = Pathlark({"settings", "--autoload", "off", "--via", via});
            EXPECT_EQ(run.status, 2) << c.value << " " << via;
            EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
            // The failure must be reported as what it is, a value of the wrong kind, and not as
            // something being switched off.
            EXPECT_EQ(run.err.find("is off"), std::string::npos) << run.err;
            EXPECT_EQ(Store(), before) << c.value << " " << via;
        }
    }
    // The saved copy of the library path is read by the restore alone.
    std::ofstream(FStore, std::ios::binary)
        << "REGEDIT4\n\n"
        << user << "\\Pathlark Expert]\n\"PathBackup\"=dword:00000001\n";
    const std::string before = Store();
    const RunResult restore = Pathlark({"paths", "library", "restore"});
    EXPECT_EQ(restore.status, 2);
    EXPECT_NE(restore.err.find("the value \"PathBackup\" of " + user + "\\Pathlark Expert]"),
              std::string::npos)
        << restore.err;
    EXPECT_EQ(Store(), before);
    // The store still holds the bad value, yet listing the paths succeeds, so one unreadable
    // backup does not block the other commands.
    EXPECT_EQ(Pathlark({"paths"}).status, 0);
}

} // namespace
