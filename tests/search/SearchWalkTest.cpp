// The search itself, on the in-memory volume: which file wins, the folder
// cache, the recursive walk and its bounds.

#include "SearchFixture.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace search_test {
namespace {

// Every test starts from two extensions, .PAS before .INC. A test that needs another list calls
// SetExtensions again in its own body.
class SearchWalkTest : public SearchFixture {
protected:
    void SetUp() override { SetExtensions(".PAS;.INC"); }
};

// The archive default lets a table row give only a path; rows about attributes add the second
// value.
struct FileSpec {
    String path;
    Integer attributes = faArchive;
};

TEST_F(SearchWalkTest, WhichFileWins) {
    // The expected fileName is the folder entry as written, joined with the typed name and the
    // extension that matched, and then the last component is replaced by its stored spelling. For
    // example, c:\lib and sysutils, tried with .PAS, give c:\lib\SysUtils.pas: the folder keeps
    // its small letters.
    const struct {
        const char* what;
        std::vector<FileSpec> files;
        String library;
        String name;
        String fileName; // empty: nothing found
        String foundFolder;
    } cases[] = {
        {"every extension of a folder before the next folder",
         {{"C:\\F1\\Unit1.INC"}, {"C:\\F2\\Unit1.PAS"}},
         "C:\\F1;C:\\F2",
         "Unit1",
         "C:\\F1\\Unit1.INC",
         "C:\\F1\\"},
        {"the name itself before its extensions",
         {{"C:\\F1\\Unit1.PAS"}, {"C:\\F1\\Unit1"}},
         "C:\\F1",
         "Unit1",
         "C:\\F1\\Unit1",
         "C:\\F1\\"},
        {"extensions in their stored order",
         {{"C:\\F1\\Unit1.INC"}, {"C:\\F1\\Unit1.PAS"}},
         "C:\\F1",
         "Unit1",
         "C:\\F1\\Unit1.PAS",
         "C:\\F1\\"},
        {"a name with an extension is tried only unchanged",
         {{"C:\\F1\\Unit1.pas.PAS"}, {"C:\\F2\\UNIT1.PAS"}},
         "C:\\F1;C:\\F2",
         "Unit1.pas",
         "C:\\F2\\UNIT1.PAS",
         "C:\\F2\\"},
        {"the stored letter case of the file, the folder as composed",
         {{"C:\\Lib\\SysUtils.pas"}},
         "c:\\lib",
         "sysutils",
         "c:\\lib\\SysUtils.pas",
         "c:\\lib\\"},
        {"a hidden file is found but keeps the case tried",
         {{"C:\\Lib\\Secret.pas", faHidden}},
         "C:\\Lib",
         "secret",
         "C:\\Lib\\secret.PAS",
         "C:\\Lib\\"},
        {"a folder is no file",
         {{"C:\\F1\\Unit1\\x.txt"}, {"C:\\F1\\Unit1.INC"}},
         "C:\\F1",
         "Unit1",
         "C:\\F1\\Unit1.INC",
         "C:\\F1\\"},
        {"a folder part is joined to every folder; only the file name takes the stored case",
         {{"C:\\F1\\Other\\Unit1.pas"}, {"C:\\F2\\sub\\UNIT1.pas"}},
         "C:\\F1;C:\\F2",
         "Sub\\Unit1",
         "C:\\F2\\Sub\\UNIT1.pas",
         "C:\\F2\\"},
        {"a folder part written with '/' stays; only the file name takes the stored case",
         {{"C:\\F1\\Sub\\UNIT1.pas"}},
         "C:\\F1",
         "sub/unit1",
         "C:\\F1\\sub/UNIT1.pas",
         "C:\\F1\\"},
        {"an absolute name matches through an empty entry",
         {{"C:\\Abs\\Unit1.pas"}},
         "C:\\F1;",
         "C:\\Abs\\Unit1",
         "C:\\Abs\\Unit1.pas",
         ""},
        {"an absolute name does not match without an empty entry",
         {{"C:\\Abs\\Unit1.pas"}},
         "C:\\F1",
         "C:\\Abs\\Unit1",
         "",
         ""},
        {"a '.' entry: the leading .\\ is removed, the folder stays",
         {{"C:\\Work\\Unit1.pas"}},
         ".",
         "Unit1",
         "Unit1.pas",
         ".\\"},
        {"an empty entry: relative to the current directory",
         {{"C:\\Work\\Unit1.pas"}},
         "",
         "Unit1",
         "Unit1.pas",
         ""},
        {"a macro is not expanded",
         {{"C:\\Delphi\\Lib\\Unit1.pas"}},
         "$(DELPHI)\\Lib",
         "Unit1",
         "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own volume, so files of an earlier row cannot satisfy a later one. The
        // volume is declared before the object that installs it and is therefore destroyed after
        // it.
        win32::MemoryVolume caseVolume;
        // The rows with a '.' or an empty entry look for C:\Work\Unit1.pas through this current
        // directory, so the folder has to exist before it is made current.
        caseVolume.AddFolder("C:\\Work");
        for (const FileSpec& file : c.files) {
            caseVolume.AddFile(file.path, file.attributes);
        }
        ASSERT_TRUE(caseVolume.SetCurrentDirectory("C:\\Work"));
        rtl::ScopedFileSystem caseInstalled(caseVolume);
        win32::ScopedRegistryHive caseHive;
        // SetUp made its settings before caseHive existed, so the row states the extensions again
        // under its own hive.
        SetExtensions(".PAS;.INC");
        SetLibraryPath(c.library);
        const DialogRun run = RunDialog(c.name);
        if (c.fileName.empty()) {
            EXPECT_EQ(run.result, mrCancel);
            // A name that was never found has no entry at all, which differs from an empty folder:
            // the rows that match through an empty entry expect "" here.
            EXPECT_EQ(History(c.name), std::nullopt);
        } else {
            EXPECT_EQ(run.result, mrOk);
            EXPECT_EQ(run.fileName, c.fileName);
            EXPECT_EQ(History(c.name), c.foundFolder);
        }
    }
}

// Both spellings exist, so the test tells the two behaviours apart: Unit1 with PAS gives Unit1PAS,
// while a search that put in a dot would answer Unit1.PAS.
TEST_F(SearchWalkTest, ExtensionWithoutDotIsAppendedAsItStands) {
    SetExtensions("PAS");
    volume.AddFile("C:\\Lib\\Unit1PAS");
    volume.AddFile("C:\\Lib\\Unit1.PAS");
    SetLibraryPath("C:\\Lib");
    EXPECT_EQ(RunDialog("Unit1").fileName, "C:\\Lib\\Unit1PAS");
}

TEST_F(SearchWalkTest, RecursionIsDepthFirstInPreOrderInListingOrder) {
    volume.AddFile("C:\\Src\\A\\X\\Unit1.pas");
    volume.AddFile("C:\\Src\\B\\Unit1.pas");
    // The parent holds the later extension and the subfolder the earlier one. Finding Top.inc
    // therefore shows that folder order outranks extension order during the walk too.
    volume.AddFile("C:\\Src\\Top.inc");
    volume.AddFile("C:\\Src\\A\\Top.pas");
    // This folder is never added to the volume, so a match can come only from the custom path.
    SetLibraryPath("C:\\Nothing");
    SetCustomPaths({{"C:\\Src", true}});

    // A folder's own files come before its subfolders.
    EXPECT_EQ(RunDialog("Top").fileName, "C:\\Src\\Top.inc");
    // The first subfolder with everything below it before the next one.
    EXPECT_EQ(RunDialog("Unit1").fileName, "C:\\Src\\A\\X\\Unit1.pas");
    EXPECT_EQ(History("Unit1"), "C:\\Src\\A\\X\\");
    // The file system's listing order decides, not the names.
    volume.SetListingOrder("C:\\Src", {"B", "A"});
    SetHistory({{"Unit1", ""}});
    EXPECT_EQ(RunDialog("Unit1").fileName, "C:\\Src\\B\\Unit1.pas");
}

// The file lies one level below C:\Src. The same folder is given as a library entry, as a custom
// path with the flag off and as one with it on, and only the last may reach Sub.
TEST_F(SearchWalkTest, RecursionOnlyWhereTheEntryAsksForIt) {
    volume.AddFile("C:\\Src\\Sub\\Unit1.pas");
    SetLibraryPath("C:\\Src");
    EXPECT_EQ(RunDialog("Unit1").result, mrCancel);
    SetCustomPaths({{"C:\\Src", false}});
    EXPECT_EQ(RunDialog("Unit1").result, mrCancel);
    SetCustomPaths({{"C:\\Src", true}});
    EXPECT_EQ(RunDialog("Unit1").fileName, "C:\\Src\\Sub\\Unit1.pas");
}

TEST_F(SearchWalkTest, NamesInRecursiveFoldersAreTriedAsAnywhereElse) {
    volume.AddFile("C:\\Src\\A\\Secret.pas", faHidden);
    volume.AddFile("C:\\Src\\A\\sub\\UNIT1.pas");
    volume.AddFile("C:\\Src\\A\\UNIT2.INC");
    // A folder that bears the exact name tried, in the subfolder listed first. It must be passed
    // over so that Unit3 is found as a file in B.
    volume.AddFolder("C:\\Src\\A\\Unit3.pas");
    volume.AddFile("C:\\Src\\B\\Unit3.pas");
    volume.AddFile("C:\\Src\\B\\Unit4");
    // The system attribute alone does not cost a file its stored spelling: unit5 comes back as
    // Unit5.INC. The hidden Unit6.pas below comes back as tried, unit6.PAS.
    volume.AddFile("C:\\Src\\B\\Unit5.INC", faSysFile);
    volume.AddFile("C:\\Src\\B\\Unit6.pas", faHidden | faReadOnly);
    SetLibraryPath("C:\\Nothing");
    SetCustomPaths({{"C:\\Src", true}});
    // Each name is typed in a letter case or form that differs from the stored one where that
    // matters. Sub\Unit1 joined to C:\Src\A keeps the typed Sub but takes the stored UNIT1.pas.
    const struct {
        String name;
        String fileName;
    } cases[] = {
        {"secret", "C:\\Src\\A\\secret.PAS"},
        {"Sub\\Unit1", "C:\\Src\\A\\Sub\\UNIT1.pas"},
        {"unit2", "C:\\Src\\A\\UNIT2.INC"},
        {"Unit3", "C:\\Src\\B\\Unit3.pas"},
        // Trailing dots and blanks are dropped by the file system.
        {"unit4.", "C:\\Src\\B\\Unit4"},
        {"unit4 . ", "C:\\Src\\B\\Unit4"},
        {"unit5", "C:\\Src\\B\\Unit5.INC"},
        {"unit6", "C:\\Src\\B\\unit6.PAS"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunDialog(c.name).fileName, c.fileName) << c.name;
    }
}

// The files inside carry no special attribute, so only the attribute of their folder can keep them
// from being found. Unit3 in a plain folder shows that the walk itself took place.
TEST_F(SearchWalkTest, HiddenAndSystemFoldersAreNotEntered) {
    volume.AddFolder("C:\\Src\\Hidden", faHidden);
    volume.AddFolder("C:\\Src\\System", faSysFile);
    volume.AddFile("C:\\Src\\Hidden\\Unit1.pas");
    volume.AddFile("C:\\Src\\System\\Unit2.pas");
    volume.AddFile("C:\\Src\\Open\\Unit3.pas");
    SetLibraryPath("C:\\Nothing");
    SetCustomPaths({{"C:\\Src", true}});
    EXPECT_EQ(RunDialog("Unit1").result, mrCancel);
    EXPECT_EQ(RunDialog("Unit2").result, mrCancel);
    EXPECT_EQ(RunDialog("Unit3").fileName, "C:\\Src\\Open\\Unit3.pas");
}

TEST_F(SearchWalkTest, WalkListsEachFolderOnceWhateverTheNumberOfExtensions) {
    SetExtensions(DefaultExtensions);
    // Counts the folders the walk must list: 1 for C:\Src, 4 named A and 4 * 3 = 12 named B, 17 in
    // all.
    int folders = 1;
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 3; ++b) {
            volume.AddFile(Format("C:\\Src\\A%d\\B%d\\File%d.pas", a, b, b));
            ++folders;
        }
        ++folders;
    }
    SetLibraryPath("C:\\Nothing");
    SetCustomPaths({{"C:\\Src", true}});
    // Only the difference counts, so listings made earlier do not matter. A walk that listed a
    // folder anew for each extension would exceed the 17.
    const int before = volume.ListingCount();
    EXPECT_EQ(RunDialog("Missing").result, mrCancel);
    EXPECT_EQ(volume.ListingCount() - before, folders);
}

TEST_F(SearchWalkTest, DeepMatchIsCachedAndFoundAgainWithoutWalking) {
    volume.AddFile("C:\\Src\\Lib\\Sub\\Deep.pas");
    // Gives the walk a branch without a match, so that there is more to list than the path to
    // Deep.pas.
    volume.AddFile("C:\\Src\\Early\\Other.pas");
    SetLibraryPath("C:\\Nothing");
    SetCustomPaths({{"C:\\Src", true}});
    EXPECT_EQ(RunDialog("Deep").fileName, "C:\\Src\\Lib\\Sub\\Deep.pas");
    EXPECT_EQ(History("Deep"), "C:\\Src\\Lib\\Sub\\");

    // The second search must leave the listing count unchanged: the cached folder is probed by
    // name, and neither C:\Src nor anything below it is listed.
    const int before = volume.ListingCount();
    EXPECT_EQ(RunDialog("Deep").fileName, "C:\\Src\\Lib\\Sub\\Deep.pas");
    EXPECT_EQ(volume.ListingCount(), before);
}

// The cached folder holds the later extension and the library folder the earlier one. The cached
// folder is thus tried with all its extensions before the first entry of the list gets a turn.
TEST_F(SearchWalkTest, CacheComesBeforeEveryFolder) {
    volume.AddFile("C:\\First\\Unit1.pas");
    volume.AddFile("C:\\Cached\\Unit1.inc");
    SetLibraryPath("C:\\First");
    SetHistory({{"Unit1", "C:\\Cached\\"}});
    EXPECT_EQ(RunDialog("Unit1").fileName, "C:\\Cached\\Unit1.inc");
    EXPECT_EQ(History("Unit1"), "C:\\Cached\\");
}

TEST_F(SearchWalkTest, StaleCacheEntryIsEmptiedAndRefilled) {
    volume.AddFile("C:\\New\\Unit1.pas");
    // The cached folder exists but holds no match, so what makes the entry stale is the missing
    // file and not a missing folder.
    volume.AddFolder("C:\\Old");
    SetLibraryPath("C:\\New");
    SetHistory({{"Unit1", "C:\\Old\\"}, {"Gone", "C:\\Old\\"}});
    EXPECT_EQ(RunDialog("Unit1").fileName, "C:\\New\\Unit1.pas");
    EXPECT_EQ(History("Unit1"), "C:\\New\\");
    // Not found anywhere: the name stays, its folder is forgotten.
    EXPECT_EQ(RunDialog("Gone").result, mrCancel);
    // An empty string, not std::nullopt: the name is still in the history, unlike a name that was
    // never there.
    EXPECT_EQ(History("Gone"), "");
}

TEST_F(SearchWalkTest, EmptyCachedFolderIsSkipped) {
    volume.AddFile("C:\\Work\\Unit1.pas");
    ASSERT_TRUE(volume.SetCurrentDirectory("C:\\Work"));
    // The semicolon at the end makes a second, empty entry, which stands for the current
    // directory. The match through it is recorded as an empty folder.
    SetLibraryPath("C:\\Lib;");
    EXPECT_EQ(RunDialog("Unit1").fileName, "Unit1.pas");
    EXPECT_EQ(History("Unit1"), "");
    // The next search walks the list again and still finds it.
    EXPECT_EQ(RunDialog("Unit1").fileName, "Unit1.pas");
}

TEST_F(SearchWalkTest, NoPathLongerThan259BytesIsTriedOrEntered) {
    // "C:\" and 240 x: a folder of 244 bytes with its backslash, so that
    // File_456789.pas in it makes a path of 259 bytes, File_4567890.pas one
    // of 260.
    const String folder = "C:\\" + String(240, 'x');
    volume.AddFile(folder + "\\File_456789.pas");
    volume.AddFile(folder + "\\File_4567890.pas");
    // A folder whose text is longer than 259 bytes yields nothing.
    const String beyond = "C:\\" + String(260, 'y');
    // The folder alone has 3 + 260 = 263 bytes. Its file exists on the volume, so the miss
    // expected below comes from the length and not from an absent file.
    volume.AddFile(beyond + "\\Unit1.pas");
    // Folders 600 levels deep: the walk ends where a path ends.
    String deep = "C:\\Src";
    for (int level = 1; level <= 600; ++level) {
        deep += "\\D";
    }
    // The folder text has 6 + 600 * 2 = 1206 bytes here, far beyond the bound, so Bottom.pas must
    // stay out of reach.
    volume.AddFile(deep + "\\Bottom.pas");
    SetLibraryPath(folder + ";" + beyond);
    SetCustomPaths({{"C:\\Src", true}});
    const DialogRun fits = RunDialog("File_456789");
    EXPECT_EQ(fits.result, mrOk);
    EXPECT_EQ(fits.fileName, folder + "\\File_456789.pas");
    // This search also misses in the library folders and goes on into the deep tree under C:\Src,
    // so it has to come to an end there as well.
    EXPECT_EQ(RunDialog("File_4567890").result, mrCancel) << "260 bytes";
    EXPECT_EQ(RunDialog("Unit1").result, mrCancel);
    EXPECT_EQ(RunDialog("Bottom").result, mrCancel);
}

TEST_F(SearchWalkTest, UnreadableAndMissingFoldersYieldNothingAndTheSearchGoesOn) {
    // Comes earlier in the search order than C:\Later. Were C:\Locked listed after all, this file
    // would win and the test would fail.
    volume.AddFile("C:\\Locked\\Sub\\Unit1.pas");
    volume.SetUnreadable("C:\\Locked", true);
    volume.AddFile("C:\\Later\\Unit1.pas");
    SetLibraryPath("C:\\Missing");
    SetCustomPaths({{"C:\\Locked", true}, {"C:\\Later", false}});
    EXPECT_EQ(RunDialog("Unit1").fileName, "C:\\Later\\Unit1.pas");
}

} // namespace
} // namespace search_test
