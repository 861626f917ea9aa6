// Runs `pathlark paths` and `pathlark settings` both ways into the
// configuration form, the Tools menu item and the page in Environment
// Options, against real folders and a store in a temporary folder, and
// checks what the IDE took over as its library path.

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

// The commands run as separate processes, so what one leaves for the next is the store file and
// the folders. No store exists until a command writes one, which ViaTakesOnlyMenuOrOptions relies
// on.
class LibraryHandOffTest : public endtoend::TemporaryFolderTest {
protected:
    // The base class is constructed before the members, so FFolder can be used here to build
    // FStore and the folders.
    LibraryHandOffTest()
        : TemporaryFolderTest("pathlark-handoff"), FStore(FFolder / "registry.reg") {
        // The folders have to exist on disk, because library-path warns about a folder it cannot
        // find.
        for (const char* name : {"a", "b", "c", "d"}) {
            fs::create_directories(FFolder / name);
        }
    }

    // The store option goes in front of the command name. The empty callback leaves the working
    // folder alone, so the tests pass the absolute paths that Folder gives.
    RunResult Pathlark(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--registry", FStore.string()});
        return RunProgram(std::move(arguments), [] {});
    }
    std::string Folder(const char* name) const { return (FFolder / name).string(); }
    // The Windows form of a folder of the temporary folder (Z: is /).
    std::string WindowsFolder(const char* name) const { return WindowsPath(FFolder / name); }
    std::string Store() const { return ReadFile(FStore); }
    // Replaces the first occurrence in the raw text of the store. If the text is absent, the
    // assertion returns from here before anything is written.
    void SetStoreValue(const std::string& from, const std::string& to) {
        std::string text = Store();
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // The stream is a temporary, closed at the end of the statement, so the next command reads
        // the complete text.
        std::ofstream(FStore, std::ios::binary) << text;
    }

    fs::path FStore;
};

TEST_F(LibraryHandOffTest, BothWaysGiveTheIdeTheEnabledEntriesInOrder) {
    for (const std::string way : {"menu", "options"}) {
        SCOPED_TRACE(way);
        // The second way has to start from the same state as the first; a store left over would
        // already hold b as disabled and d as added.
        fs::remove(FStore);
        ASSERT_EQ(Pathlark({"library-path", Folder("a"), Folder("b"), Folder("c")}).status, 0);

        // Unchecking is not removing: b leaves the search path but stays known to the form as a
        // disabled entry.
        RunResult run = Pathlark({"paths", "library", "uncheck", Folder("b"), "--via", way});
        EXPECT_EQ(run.status, 0) << run.err;
        run = Pathlark({"paths", "library", "add", Folder("d"), "--via", way});
        EXPECT_EQ(run.status, 0) << run.err;

        // From a, b, c the unchecked b drops out and the added d goes to the end, which leaves
        // a;c;d.
        const std::string taken =
            WindowsFolder("a") + ";" + WindowsFolder("c") + ";" + WindowsFolder("d");
        const std::string store = Store();
        // The closing quote is part of the text looked for, so a further entry after d would fail
        // the check.
        EXPECT_NE(store.find("\"Search Path\"=\"" + RegistryEscaped(taken) + "\""),
                  std::string::npos)
            << store;
        EXPECT_NE(store.find("\"PathBackup\"=\"" + RegistryEscaped(taken) + "\""),
                  std::string::npos);
        // The disabled folder is the name of the value, with its backslashes escaped, and the data
        // is the number 0.
        EXPECT_NE(store.find("\"" + RegistryEscaped(WindowsFolder("b")) + "\"=dword:00000000"),
                  std::string::npos)
            << "DisabledPaths";
        run = Pathlark({"library-path"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, WindowsFolder("a") + "\n" + WindowsFolder("c") + "\n" +
                               WindowsFolder("d") + "\n");
        // The form still lists b as off between a and c, although the search path itself no longer
        // holds it.
        run = Pathlark({"paths", "library", "--via", way});
        EXPECT_EQ(run.out, "library\ton\t" + WindowsFolder("a") + "\nlibrary\toff\t" +
                               WindowsFolder("b") + "\nlibrary\ton\t" + WindowsFolder("c") +
                               "\nlibrary\ton\t" + WindowsFolder("d") + "\n");
    }
}

TEST_F(LibraryHandOffTest, WithoutViaTheMenuItemIsUsedWhenVisibleElseThePage) {
    ASSERT_EQ(Pathlark({"library-path", Folder("a"), Folder("b")}).status, 0);
    RunResult run = Pathlark({"settings", "--menu", "off"});
    ASSERT_EQ(run.status, 0) << run.err;
    // A way that is named is not replaced by the other one: the command stops with status 2 and
    // tells the user about the page.
    run = Pathlark({"paths", "library", "uncheck", Folder("a"), "--via", "menu"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("\"ShowMenu\" is off"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--via options"), std::string::npos) << run.err;

    // The page: the change reaches the IDE.
    run = Pathlark({"paths", "library", "uncheck", Folder("a")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Pathlark({"library-path"}).out, WindowsFolder("b") + "\n");

    // The page gone as well: nowhere to reach the form.
    SetStoreValue("\"ShowDialog\"=\"1\"", "\"ShowDialog\"=\"0\"");
    // The store is edited directly to switch the page off too; its text is kept to show that the
    // refused command writes nothing.
    const std::string before = Store();
    run = Pathlark({"paths", "library", "check", Folder("a")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("\"ShowMenu\"=\"1\""), std::string::npos) << run.err;
    EXPECT_EQ(Store(), before);
    // Naming the page does not help either once ShowDialog is 0.
    EXPECT_EQ(Pathlark({"settings", "--via", "options"}).status, 2);
}

TEST_F(LibraryHandOffTest, SettingsSavedOnThePageTakeEffectAndBringTheMenuItemBack) {
    // The item is hidden first, so the listing below can show that saving on the page keeps a
    // setting that was not given.
    ASSERT_EQ(Pathlark({"settings", "--menu", "off"}).status, 0);
    RunResult run =
        Pathlark({"settings", "--extensions", ".PAS", "--hotkey", "Ctrl+F6", "--via", "options"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Only the extensions and the hot key were given. ShowMenu keeps the off from the command
    // before, and AutoLoad and ShowDialog are still on.
    EXPECT_EQ(Pathlark({"settings", "--via", "options"}).out, "Extensions\t.PAS\n"
                                                              "HotKey\tCtrl+F6\n"
                                                              "AutoLoad\ton\n"
                                                              "ShowMenu\toff\n"
                                                              "ShowDialog\ton\n");
    // A line holds caption, hot key and state, parted by tabs; the settings item has no hot key,
    // hence the two tabs in a row.
    run = Pathlark({"menu"});
    EXPECT_NE(run.out.find("Hidden Pathlark...\tCtrl+F6\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Modify path settings...\t\thidden"), std::string::npos) << run.out;

    // With the item hidden, the page is the way in; there it is shown again.
    run = Pathlark({"settings", "--menu", "on"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(Pathlark({"menu"}).out.find("Modify path settings...\t\tvisible"), std::string::npos);
    // Naming the menu shows that the item can really be used again, not just that it is listed as
    // visible.
    run = Pathlark({"settings", "--via", "menu"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("ShowMenu\ton\n"), std::string::npos) << run.out;
}

TEST_F(LibraryHandOffTest, ViaTakesOnlyMenuOrOptions) {
    // The three cases are an unknown word, a missing value and a wrong letter case in the form
    // with an equals sign.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"paths", "--via", "dialog"}, {"settings", "--via"}, {"settings", "--via=Menu"}}) {
        const RunResult run = Pathlark(arguments);
        EXPECT_EQ(run.status, 2) << arguments.back();
        EXPECT_NE(run.err.find("--via"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("help"), std::string::npos) << run.err;
    }
    // The arguments are refused before any store is created.
    EXPECT_FALSE(fs::exists(FStore));
}

} // namespace
