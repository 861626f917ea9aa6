// `pathlark paths ... drag|drop|browse-add|add-tree` on real folders: the
// gestures reach the add-in's form as mouse input, shell drops and the
// folder browser, and the lists end up as the form leaves them.

#include "tests/end_to_end/ProgramRun.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using endtoend::RunResult;
using endtoend::WindowsPath;
namespace fs = std::filesystem;

// Drives the list gestures of the paths command on real folders and then asks for the list in a
// separate run. The runs of a test share nothing but store.reg in the temporary folder, so a
// listing shows what the earlier run saved, not what a form held in memory. Path gives the host
// name of a test folder, Shown its Windows form, and CustomListing the output expected for the
// custom page. The tests take reordering, scrolling, the folder browser, the $(DELPHI) spelling,
// linked trees, drive roots and refused gestures in turn.
class PathsGesturesTest : public endtoend::TemporaryFolderTest {
protected:
    PathsGesturesTest() : TemporaryFolderTest("pathlark-gestures") {
        // The plain letters are folders to move about, tree has two branches with one folder
        // deeper down, and .hidden is one that a folder browser may leave out.
        for (const char* name : {"a", "b", "c", "d", "e", "f", "tree/A/X", "tree/B", ".hidden"}) {
            fs::create_directories(FFolder / name);
        }
        // The link leads from inside the tree back to its top, so a walk that followed links would
        // come round to the same folders again.
        fs::create_directory_symlink(FFolder / "tree", FFolder / "tree" / "A" / "Up");
        // Stands for a path that exists but is no folder.
        std::ofstream(FFolder / "file.txt") << "x";
    }
    RunResult Paths(std::vector<std::string> arguments) {
        // The fixed words go in front of the caller's: {"custom"} becomes --registry FILE paths
        // custom. The vector is taken by value, so the caller's list stays as it was.
        arguments.insert(arguments.begin(),
                         {"--registry", (FFolder / "store.reg").string(), "paths"});
        return RunProgram(arguments, [] { unsetenv("PATHLARK_REGISTRY"); });
    }
    std::string Path(const std::string& name) const { return (FFolder / name).string(); }
    // The Windows form the IDE shows for a host folder (drive Z: is /).
    std::string Shown(const std::string& name) const { return WindowsPath(Path(name)); }
    // Writes one line for each pair, with the check state as "on" or "off"; no pairs give an empty
    // text. The order of the pairs is the expected order of the list.
    std::string CustomListing(std::initializer_list<std::pair<const char*, bool>> entries) const {
        std::string text;
        for (const auto& [name, on] : entries) {
            text += std::string("custom\t") + (on ? "on" : "off") + "\t" + Shown(name) + "\n";
        }
        return text;
    }
};

TEST_F(PathsGesturesTest, DragAndDropReorderAndAddEntries) {
    ASSERT_EQ(Paths({"custom", "add", Path("a"), Path("b"), Path("c"), Path("d")}).status, 0);
    struct Step {
        std::vector<std::string> arguments;
        std::string listing;
    };
    // The steps build on each other, starting from a, b, c, d. Dragging a onto d puts it just
    // before d; dragging d below the entries changes nothing, as it is last already. The drop onto
    // c puts e and f before c, with f first, skips the file and leaves a where it is. A drop
    // without a target goes to the end.
    const Step steps[] = {
        {{"drag", Path("a"), Path("d")},
         CustomListing({{"b", false}, {"c", false}, {"a", false}, {"d", false}})},
        {{"drag", Path("d"), "--below"},
         CustomListing({{"b", false}, {"c", false}, {"a", false}, {"d", false}})},
        {{"drop", "--onto", Path("c"), Path("e"), Path("f"), Path("file.txt"), Path("a")},
         CustomListing(
             {{"b", false}, {"f", false}, {"e", false}, {"c", false}, {"a", false}, {"d", false}})},
        {{"drop", Path("tree")},
         CustomListing({{"b", false},
                        {"f", false},
                        {"e", false},
                        {"c", false},
                        {"a", false},
                        {"d", false},
                        {"tree", false}})},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.arguments[0] + " " + step.arguments[1]);
        std::vector<std::string> arguments{"custom"};
        arguments.insert(arguments.end(), step.arguments.begin(), step.arguments.end());
        const RunResult run = Paths(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // The listing comes from a new run, so the gesture has to have been saved.
        EXPECT_EQ(Paths({"custom"}).out, step.listing);
    }
}

TEST_F(PathsGesturesTest, ADragToAnEntryOutOfViewScrollsTheListOnTheWay) {
    std::vector<std::string> arguments{"custom", "add"};
    std::vector<std::string> names;
    // Twenty entries, more than the list shows at once, so that one end is out of view from the
    // other.
    for (int i = 10; i < 30; ++i) {
        names.push_back("many/" + std::to_string(i));
        fs::create_directories(FFolder / names.back());
        arguments.push_back(Path(names.back()));
    }
    ASSERT_EQ(Paths(arguments).status, 0);
    // The first drag goes down the list and the second up it, on the order the first one left.
    for (const auto& [from, onto] : {std::pair{1, 18}, std::pair{18, 2}}) {
        SCOPED_TRACE(std::to_string(from) + " onto " + std::to_string(onto));
        const RunResult run = Paths({"custom", "drag", Path(names[from]), Path(names[onto])});
        EXPECT_EQ(run.status, 0) << run.err;
        // The name is copied before the erase, which would otherwise destroy it.
        const std::string moved = names[from];
        names.erase(names.begin() + from);
        // The moved entry lands just before its target. Taking out index 1 shifts the target from
        // 18 to 17, so the insertion is at 17; going from 18 to 2 the target has not shifted and
        // the insertion is at 2.
        names.insert(names.begin() + (from < onto ? onto - 1 : onto), moved);
        std::string listing;
        for (const std::string& name : names) {
            listing += "custom\toff\t" + Shown(name) + "\n";
        }
        EXPECT_EQ(Paths({"custom"}).out, listing);
    }
}

TEST_F(PathsGesturesTest, TheBrowserAddsOneFolderOrATreeAndStaysOpenUntilCancel) {
    RunResult run = Paths({"custom", "browse-add", Path("a")});
    EXPECT_EQ(run.status, 0) << run.err;
    // On the custom page a tree stays a single entry whose check mark means that its subfolders
    // are included, so the listing shows it "on", while folders added singly are "off".
    run = Paths({"custom", "add-tree", Path("tree")});
    EXPECT_EQ(run.status, 0) << run.err;
    run = Paths({"custom", "browse-add", Path(".hidden")}); // the browser shows it when asked
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Paths({"custom"}).out,
              CustomListing({{"a", false}, {"tree", true}, {".hidden", false}}));

    // Already on the list: the add-in's message, exit status 1, the rest kept.
    run = Paths({"custom", "browse-add", Path("a")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("could not be added"), std::string::npos) << run.err;
    EXPECT_EQ(Paths({"custom"}).out,
              CustomListing({{"a", false}, {"tree", true}, {".hidden", false}}));
}

TEST_F(PathsGesturesTest, AFolderInItsDelphiFormIsBrowsedToAndNamedByItsHostPath) {
    // The installation folder stored without and with its final backslash:
    // the form then writes a folder below it as $(DELPHI)\A or $(DELPHI)A.
    for (const std::string& separator : {std::string("\\"), std::string()}) {
        std::string root;
        // The two passes are opposites: an empty separator means that the stored folder ends in a
        // backslash, so the form adds none and writes $(DELPHI)A.
        for (char c : Shown("tree") + (separator.empty() ? "\\" : "")) {
            // The store format escapes a backslash by doubling it.
            root += c == '\\' ? std::string("\\\\") : std::string(1, c);
        }
        // Opening the file truncates it, which also clears the entries that the first pass left in
        // the store.
        std::ofstream(FFolder / "store.reg")
            << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Delphi\\4.0]\n\"RootDir\"=\"" << root
            << "\"\n";
        // The variable is given in lower case here, but the listing below must show it as
        // $(DELPHI).
        RunResult run = Paths({"library", "browse-add", "$(delphi)" + separator + "A"});
        EXPECT_EQ(run.status, 0) << run.err;
        // The same spelling is used in both passes, with a backslash after the variable and one at
        // the end, and it must still become the form's own spelling. As tree/B has no subfolders,
        // the tree adds one entry.
        run = Paths({"library", "add-tree", "$(DELPHI)\\B\\"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Paths({"library"}).out, "library\ton\t$(DELPHI)" + separator +
                                              "A\nlibrary\ton\t$(DELPHI)" + separator + "B\n");
        // The host folders, as they were added, name the entries they became.
        run = Paths({"library", "uncheck", Path("tree/A")});
        EXPECT_EQ(run.status, 0) << run.err;
        // The slash at the end must not keep the path from matching its entry.
        run = Paths({"library", "remove", Path("tree/B/")});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Paths({"library"}).out, "library\toff\t$(DELPHI)" + separator + "A\n");
        // The variable stands for a folder that exists, but Missing does not exist below it, so
        // this is refused as a bad argument with status 2.
        run = Paths({"custom", "browse-add", "$(DELPHI)\\Missing"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("is no folder"), std::string::npos) << run.err;
        // library-path takes the entry in the form's spelling as the folder
        // it stands for: no warning that it does not exist.
        run = RunProgram({"--registry", (FFolder / "store.reg").string(), "library-path",
                          "$(DELPHI)" + separator + "A"},
                         [] { unsetenv("PATHLARK_REGISTRY"); });
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(PathsGesturesTest, ATreeWithALinkBackToItsTopIsAddedOnceOnTheLibraryPage) {
    const RunResult run = Paths({"library", "add-tree", Path("tree")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Standalone, the library list is kept in the store with the check states.
    const std::string store = endtoend::ReadFile(FFolder / "store.reg");
    // Finds a folder's value in the raw store text and returns its position, so that order can be
    // compared as well. Backslashes are doubled as the store has them, and the closing quote with
    // the equals sign keeps "tree" from matching the entries below it.
    auto at = [&store, this](const std::string& name) {
        std::string key = "\"" + Shown(name) + "\"=";
        std::string escaped;
        for (char c : key) {
            escaped += c;
            if (c == '\\') {
                escaped += '\\';
            }
        }
        return store.find(escaped);
    };
    // These must hold before positions are compared: npos is the largest value, so a missing entry
    // on the right would satisfy the comparisons below.
    ASSERT_NE(at("tree"), std::string::npos) << store;
    ASSERT_NE(at("tree/A"), std::string::npos);
    ASSERT_NE(at("tree/A/X"), std::string::npos);
    ASSERT_NE(at("tree/B"), std::string::npos);
    // The link itself must not become an entry either.
    EXPECT_EQ(at("tree/A/Up"), std::string::npos);
    EXPECT_LT(at("tree"), at("tree/A"));
    EXPECT_LT(at("tree/A"), at("tree/A/X")); // a folder before its subfolders
}

TEST_F(PathsGesturesTest, ATreeAtADrivesRootIsAddedWithOneBackslashBetweenNames) {
    // The drive's root is the tree folder itself, so Y:\A is the host folder tree/A. The listing
    // run is given the same drive, so both see the same mapping.
    const std::string drive = "Y:=" + Path("tree");
    const RunResult run = Paths({"--drive", drive, "library", "add-tree", "Y:\\"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream listing(Paths({"--drive", drive, "library"}).out);
    for (std::string line; std::getline(listing, line);) {
        lines.push_back(line);
    }
    // This test is about spelling, so the lines are sorted and the order of adding does not
    // matter.
    std::sort(lines.begin(), lines.end());
    // The root loses its backslash and the folders below it have exactly one after the colon.
    // Since the whole list is compared, an entry for the link Up would fail the test too.
    EXPECT_EQ(lines, (std::vector<std::string>{"library\ton\tY:", "library\ton\tY:\\A",
                                               "library\ton\tY:\\A\\X", "library\ton\tY:\\B"}));
}

TEST_F(PathsGesturesTest, BadGesturesFailWithoutChangingTheLists) {
    ASSERT_EQ(Paths({"custom", "add", Path("a")}).status, 0);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // The first four cases give too few arguments; in "drop --onto a" the path is used up as the
    // option's value. The next two name an entry that is not on the list, although b exists as a
    // folder, and the last two name no folder.
    const Case cases[] = {
        {{"custom", "drag", Path("a")}, 2, "needs ENTRY and ONTO"},
        {{"custom", "drop", "--onto", Path("a")}, 2, "needs at least one PATH"},
        {{"custom", "drop"}, 2, "needs at least one PATH"},
        {{"custom", "browse-add"}, 2, "needs exactly one DIR"},
        {{"custom", "drag", Path("b"), Path("a")}, 2, "no entry"},
        {{"custom", "drop", "--onto", Path("zz"), Path("b")}, 2, "no entry"},
        {{"custom", "browse-add", Path("missing")}, 2, "is no folder"},
        {{"custom", "add-tree", Path("file.txt")}, 2, "is no folder"},
    };
    for (const Case& c : cases) {
        // The count tells apart cases that share a gesture, such as the drops with 2, 4 and 5
        // arguments.
        SCOPED_TRACE(c.arguments[1] + " " + std::to_string(c.arguments.size()));
        const RunResult run = Paths(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Checked after each case, so that a changed list is blamed on the gesture that changed
        // it.
        EXPECT_EQ(Paths({"custom"}).out, CustomListing({{"a", false}}));
    }
}

} // namespace
