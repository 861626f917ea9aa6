// What only the host file system has: drive mapping and path conversion,
// exact matches before case-blind ones, links, unreadable folders, and the
// listing cache.

#include "FileSystemBackends.h"

#include "platform/rtl/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class HostFileSystemTest : public ::testing::Test {
protected:
    HostFileSystemTest() : installed(system) {
        root = temporary.Path();
        MakeHostFile(root + "/Work/Src/Unit1.pas");
        MakeHostFile(root + "/Work/Lib/SysUtils.pas");
        EXPECT_TRUE(system.MapDrive('T', root + "/Work"));
    }
    // A clock in nanoseconds: whole seconds plus 3600, times 1'000'000'000. It reads the real time
    // on each call, so it moves on during a test.
    static Int64 AnHourFromNow() {
        return (static_cast<Int64>(time(nullptr)) + 3600) * 1'000'000'000;
    }
    // The Z: form of a host path: what winepath -w would answer without T:.
    static String OnZ(const String& native) {
        // For example, "/tmp/a" becomes "Z:\tmp\a".
        String text = "Z:";
        for (char c : native) {
            text += c == '/' ? '\\' : c;
        }
        return text;
    }

    // Runs `check` as this user, or, for root, in a child process that has
    // given up root for the user "nobody" (the folders above the
    // temporary one let everybody through).
    void AsUserWithoutPrivileges(const std::function<void()>& check) {
        if (geteuid() != 0) {
            check();
            return;
        }
        ASSERT_EQ(chmod(root.c_str(), 0755), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            constexpr uid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
                _exit(3);
            }
            check();
            std::fflush(nullptr);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 3) << "could not become the user nobody";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the check failed as the user nobody (above)";
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // file system is uninstalled before it goes away, and the temporary folder outlives both.
    TemporaryFolder temporary;
    String root;
    win32::HostFileSystem system;
    rtl::ScopedFileSystem installed;
};

} // namespace

TEST_F(HostFileSystemTest, DrivesMapToHostFoldersAndPathsConvertBothWays) {
    const String unit = root + "/Work/Src/Unit1.pas";
    EXPECT_EQ(system.ToWindowsPath(unit), "T:\\Src\\Unit1.pas");
    EXPECT_EQ(system.ToWindowsPath(root + "/Work"), "T:\\");
    EXPECT_EQ(system.ToWindowsPath(root + "/Work/../Work/./Src//"), "T:\\Src");
    // This folder lies above the one T: stands for, so no mapping covers it and the answer goes
    // through Z:.
    EXPECT_EQ(system.ToWindowsPath(root), OnZ(root));
    EXPECT_EQ(system.ToWindowsPath("/"), "Z:\\");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // A relative host path starts at the process's working folder, and "a/.." drops out.
    EXPECT_EQ(system.ToWindowsPath("a/../b"), system.ToWindowsPath(String(cwd) + "/b"));

    EXPECT_EQ(system.ToNativePath("t:\\src\\UNIT1.PAS"), unit);
    // Src exists and takes the host's spelling; the parts after it do not exist yet and keep the
    // spelling they were given.
    EXPECT_EQ(system.ToNativePath("T:/Src/New/Name.pas"), root + "/Work/Src/New/Name.pas");
    EXPECT_EQ(system.ToNativePath("t:\\src\\new"), root + "/Work/Src/new");
    EXPECT_EQ(system.ToNativePath(OnZ(unit)), unit);
    // A drive without a folder gives an empty path.
    EXPECT_EQ(system.ToNativePath("Q:\\x"), "");

    EXPECT_TRUE(FileExists("T:\\SRC\\unit1.pas"));
    EXPECT_TRUE(FileExists(OnZ(unit)));
    EXPECT_TRUE(system.MapDrive("l:=" + root + "/Work/Lib"));
    EXPECT_EQ(system.DriveFolder('L'), root + "/Work/Lib");
    EXPECT_TRUE(FileExists("L:\\sysutils.PAS"));
    // The file lies below the folders of both T: and L:, and the answer takes L:, the nearer one.
    EXPECT_EQ(system.ToWindowsPath(root + "/Work/Lib/SysUtils.pas"), "L:\\SysUtils.pas");
    system.UnmapDrive('L');
    EXPECT_FALSE(FileExists("L:\\SysUtils.pas"));
    // Three refusals with three reasons: the folder does not exist, the text lacks the colon that
    // "l:=" had, and the drive is not a letter.
    EXPECT_FALSE(system.MapDrive('M', root + "/Missing"));
    EXPECT_FALSE(system.MapDrive("M=" + root));
    EXPECT_FALSE(system.MapDrive('1', root));

    // The process's working folder is the first current directory.
    win32::HostFileSystem fresh;
    // T: was mapped on the fixture's object only, so the expected path has to come from the new
    // object's own conversion.
    EXPECT_EQ(fresh.CurrentDirectory(), fresh.ToWindowsPath(cwd));
}

TEST_F(HostFileSystemTest, AnExactMatchWinsOverCaseBlindOnes) {
    MakeHostFile(root + "/Work/Case/Name.txt");
    MakeHostFile(root + "/Work/Case/name.TXT");
    MakeHostFile(root + "/Work/Case/dir/lower.pas");
    MakeHostFile(root + "/Work/Case/Dir/Upper.pas");
    struct Case {
        const char* path;
        const char* stored;
    };
    const Case cases[] = {
        {"T:\\Case\\Name.txt", "Name.txt"},        {"T:\\Case\\name.TXT", "name.TXT"},
        {"T:\\Case\\dir\\lower.pas", "lower.pas"}, {"T:\\Case\\Dir\\UPPER.pas", "Upper.pas"},
        {"T:\\Case\\dir\\Upper.pas", ""},          {"T:\\Case\\Dir\\lower.pas", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TSearchRec search;
        const Integer result = FindFirst(c.path, faAnyFile, search);
        EXPECT_EQ(result == 0 ? search.Name : String(), c.stored);
        FindClose(search);
    }
    // Without an exact match, the first in listing order wins: of names
    // that differ only in case, the one first in byte order, whichever the
    // host lists first.
    TSearchRec search;
    ASSERT_EQ(FindFirst("T:\\Case\\NAME.TXT", faAnyFile, search), 0);
    EXPECT_EQ(search.Name, "Name.txt");
    FindClose(search);
}

TEST_F(HostFileSystemTest, AnOpenListingAnswersNamesAsALookupDoesShortOrLong) {
    // A folder "a.pas" beside the file "A.PAS": the exact spelling wins,
    // else the first in listing order. Long listings answer through an
    // index of their names, short ones by searching them.
    for (const int fillers : {1, 60}) {
        SCOPED_TRACE(fillers);
        const String folder = root + "/Work/Listed" + std::to_string(fillers);
        MakeHostFile(folder + "/A.PAS");
        MakeHostFile(folder + "/a.pas/inside.txt");
        MakeHostFile(folder + "/Unit1.pas");
        for (int i = 0; i < fillers; ++i) {
            MakeHostFile(folder + "/filler" + std::to_string(i) + ".pas");
        }
        const String windows = "T:\\Listed" + std::to_string(fillers) + "\\";
        const struct {
            const char* name;
            bool exists;
        } cases[] = {
            {"A.PAS", true},     {"a.pas", false},       {"a.PaS", true},
            {"unit1.PAS", true}, {"Missing.pas", false},
        };
        TSearchRec listing;
        ASSERT_EQ(FindFirst(windows + "*.*", faAnyFile, listing), 0);
        for (const auto& c : cases) {
            EXPECT_EQ(FileExists(windows + c.name), c.exists) << c.name << ", listing open";
        }
        FindClose(listing);
        for (const auto& c : cases) {
            EXPECT_EQ(FileExists(windows + c.name), c.exists) << c.name << ", looked up";
        }
    }
}

TEST_F(HostFileSystemTest, AFolderListsSortedByItsNamesUpperCasedWhateverTheHostOrder) {
    // Created out of order; '_' (0x5F) sorts after the upper-case letters
    // and before the lower-case ones, so upper-casing decides where it goes.
    // Names outside ASCII keep their bytes and sort after all of ASCII.
    const char* created[] = {"b", "_x", "a", "\xC3\xA9t\xC3\xA9", "B1", "zz", "Z", "a.pas", "a~"};
    for (const char* name : created) {
        MakeHostFolder(root + "/Work/Order/" + name);
    }
    MakeHostFile(root + "/Work/Order/Lower.pas");
    MakeHostFile(root + "/Work/Order/lowest.pas");
    const std::vector<String> expected = {"a",
                                          "a.pas",
                                          "a~",
                                          "b",
                                          "B1",
                                          "Lower.pas",
                                          "lowest.pas",
                                          "Z",
                                          "zz",
                                          "_x",
                                          "\xC3\xA9t\xC3\xA9"};
    std::vector<String> listed;
    TSearchRec search;
    for (Integer found = FindFirst("T:\\Order\\*.*", faAnyFile, search); found == 0;
         found = FindNext(search)) {
        if (search.Name != "." && search.Name != "..") {
            listed.push_back(search.Name);
        }
    }
    FindClose(search);
    EXPECT_EQ(listed, expected);
}

TEST_F(HostFileSystemTest, LinksAreFollowedAndUnreadableFoldersListNothing) {
    ASSERT_EQ(symlink((root + "/Work/Src").c_str(), (root + "/Work/Linked").c_str()), 0);
    ASSERT_EQ(symlink((root + "/Work/Gone").c_str(), (root + "/Work/Dangling").c_str()), 0);
    EXPECT_TRUE(DirectoryExists("T:\\linked"));
    EXPECT_TRUE(FileExists("T:\\LINKED\\unit1.pas"));
    EXPECT_FALSE(FileExists("T:\\Dangling"));
    EXPECT_FALSE(DirectoryExists("T:\\Dangling"));
    EXPECT_EQ(FileIdentity("T:\\Linked"), FileIdentity("T:\\src"));
    EXPECT_NE(FileIdentity("T:\\Lib"), FileIdentity("T:\\Src"));

    TSearchRec search;
    std::vector<String> names;
    for (Integer found = FindFirst("T:\\*.*", faDirectory, search); found == 0;
         found = FindNext(search)) {
        names.push_back(search.Name + (search.Attr & faDirectory ? "/" : ""));
    }
    FindClose(search);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<String>{"Lib/", "Linked/", "Src/"}));

    // Read-only files carry the attribute.
    ASSERT_EQ(chmod((root + "/Work/Lib/SysUtils.pas").c_str(), 0444), 0);
    EXPECT_EQ(FileGetAttr("T:\\Lib\\SysUtils.pas"), faReadOnly | faArchive);

    const String locked = root + "/Work/Locked";
    MakeHostFile(locked + "/Inside.pas");
    ASSERT_EQ(chmod(locked.c_str(), 0111), 0);
    // Root lists every folder: the check runs as a user that cannot.
    AsUserWithoutPrivileges([&] {
        ASSERT_TRUE(HostOrder(locked).empty()) << "the folder can be listed";
        TSearchRec inside;
        EXPECT_NE(FindFirst("T:\\Locked\\*.*", faAnyFile, inside), 0);
        EXPECT_TRUE(FileExists("T:\\Locked\\Inside.pas")); // the exact name still resolves
        EXPECT_FALSE(FileExists("T:\\Locked\\inside.pas"));
    });
    chmod(locked.c_str(), 0755);
}

// The pipe is neither kind by itself; the link is followed to a device, which is neither kind
// either.
TEST_F(HostFileSystemTest, WhatIsNeitherFileNorFolderIsNotThere) {
    ASSERT_EQ(mkfifo((root + "/Work/Src/Pipe.pas").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (root + "/Work/Src/Zero.pas").c_str()), 0);
    for (const char* name : {"T:\\Src\\Pipe.pas", "T:\\Src\\Zero.pas"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FileExists(name));
        EXPECT_EQ(FileGetAttr(name), -1);
    }
    // The two levels of detail find out about entries in different ways, so both have to leave the
    // pipe and the device out. A single entry also shows that ListFolder reports no "." or "..".
    for (const rtl::ListDetail detail : {rtl::ListDetail::Kinds, rtl::ListDetail::Full}) {
        rtl::WindowsPath folder;
        ASSERT_TRUE(rtl::CurrentFileSystem().Resolve("T:\\Src", folder));
        std::vector<rtl::FileEntry> entries;
        ASSERT_EQ(rtl::CurrentFileSystem().ListFolder(folder, nullptr, detail, entries, nullptr),
                  rtl::ListResult::Listed);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, "Unit1.pas");
    }
}

TEST_F(HostFileSystemTest, TheListingCacheNoticesAChangedFolder) {
    system.SetClock(AnHourFromNow); // the fresh folders count as old
    // Older folder times, so that the change below cannot share their tick.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 600, 0}};
    // UTIME_OMIT leaves the access time alone; only the modification time goes back, by 600
    // seconds.
    ASSERT_EQ(utimensat(AT_FDCWD, (root + "/Work/Src").c_str(), times, 0), 0);
    const char* names[] = {"A",     "A.PAS", "A.INC", "A.C",   "A.CPP", "A.INT", "A.H",
                           "A.HPP", "A.TXT", "A.DOC", "A.DPR", "A.DPK", "A.BPK"};
    for (const char* name : names) {
        EXPECT_FALSE(FileExists(String("T:\\Src\\") + name));
    }
    EXPECT_TRUE(FileExists("T:\\Src\\UNIT1.PAS"));
    // The 13 missing names and UNIT1.PAS make 14 lookups in one folder: the first reads the
    // listing and the other 13 are hits.
    EXPECT_EQ(system.Statistics().listings, 1);
    EXPECT_EQ(system.Statistics().hits, 13);

    // Adding a file changes the folder's modification time, so the cached listing no longer fits
    // and is read again.
    MakeHostFile(root + "/Work/Src/a.pas");
    EXPECT_TRUE(FileExists("T:\\Src\\A.PAS"));
    EXPECT_EQ(system.Statistics().listings, 2);
    std::filesystem::rename(root + "/Work/Src/a.pas", root + "/Work/Src/b.pas");
    EXPECT_FALSE(FileExists("T:\\Src\\A.PAS"));
    EXPECT_TRUE(FileExists("T:\\Src\\B.PAS"));
    // The rename costs one new listing, which serves both lookups after it.
    EXPECT_EQ(system.Statistics().listings, 3);
}

TEST_F(HostFileSystemTest, FreshListingsAreNotReusedAndTheCacheStaysBounded) {
    // Folder times as new as the clock: a change in the same tick could not
    // be told apart, so the listing is read again each time.
    system.SetClock([] { return Int64{0}; });
    EXPECT_FALSE(FileExists("T:\\Src\\x.pas"));
    EXPECT_FALSE(FileExists("T:\\Src\\y.pas"));
    EXPECT_EQ(system.Statistics().listings, 2);

    system.SetClock(AnHourFromNow);
    for (int i = 0; i < 20; ++i) {
        MakeHostFile(root + "/Work/Many/F" + std::to_string(i) + "/a.pas");
        MakeHostFile(root + "/Work/Many/F" + std::to_string(i) + "/b.pas");
    }
    // The 20 folders hold 40 names between them, so a limit of 10 has to push listings out. The
    // loop checks the limit after each lookup and not just at the end.
    system.SetCacheLimit(10);
    system.ResetStatistics();
    for (int i = 0; i < 20; ++i) {
        // No folder has a c.pas, so no exact name settles the question and the listing has to be
        // read.
        EXPECT_FALSE(FileExists("T:\\Many\\F" + std::to_string(i) + "\\c.pas"));
        EXPECT_LE(system.Statistics().cachedNames, 10u);
    }
    // Each folder is asked about once, so no listing can be saved and the count equals the number
    // of folders.
    EXPECT_EQ(system.Statistics().listings, 20);
    EXPECT_GT(system.Statistics().evictions, 0);

    // Without the cache every lookup lists its folder.
    system.SetCaching(false);
    system.ResetStatistics();
    EXPECT_FALSE(FileExists("T:\\Many\\F1\\c.pas"));
    EXPECT_FALSE(FileExists("T:\\Many\\F1\\d.pas"));
    EXPECT_EQ(system.Statistics().listings, 2);
}

// Counts the stat calls behind a search, then the work saved while that search stays open. The 21
// files are F0.pas to F19.pas and .Hidden.pas; Sub costs no call in either case.
TEST_F(HostFileSystemTest, AListingTellsKindsWithoutAskingPerFileAndSubfoldersOpenRelatively) {
    for (int i = 0; i < 20; ++i) {
        MakeHostFile(root + "/Work/Many/F" + std::to_string(i) + ".pas");
    }
    MakeHostFile(root + "/Work/Many/Sub/Inner.pas");
    MakeHostFile(root + "/Work/Many/.Hidden.pas");
    // Done before the searches: F0.pas shows whether the write permission was looked at. A mask
    // without faReadOnly reports it as plain faArchive.
    ASSERT_EQ(chmod((root + "/Work/Many/F0.pas").c_str(), 0444), 0);
    ASSERT_EQ(symlink((root + "/Work/Src").c_str(), (root + "/Work/Many/ToFolder").c_str()), 0);
    ASSERT_EQ(
        symlink((root + "/Work/Src/Unit1.pas").c_str(), (root + "/Work/Many/ToFile.pas").c_str()),
        0);
    ASSERT_EQ(symlink((root + "/Work/Gone").c_str(), (root + "/Work/Many/Dangling").c_str()), 0);

    const struct {
        const char* what;
        Integer attributes;
        Integer f0; // what the read-only file reports
        Int64 statCalls;
    } cases[] = {
        // Without faReadOnly only the three links are asked for their kind;
        // with it the 21 files too. Resolving the folder's path takes two.
        {"kinds", faDirectory | faHidden, faArchive, 2 + 3},
        {"full", faDirectory | faHidden | faReadOnly, faReadOnly | faArchive, 2 + 3 + 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        system.ResetStatistics();
        TSearchRec search;
        std::map<String, Integer> listed;
        for (Integer found = FindFirst("T:\\Many\\*.*", c.attributes, search); found == 0;
             found = FindNext(search)) {
            listed[search.Name] = search.Attr;
        }
        // Read before any further lookup can add calls of its own.
        EXPECT_EQ(system.Statistics().statCalls, c.statCalls);
        // The size comes first because operator[] below would add a missing name to the map.
        // Dangling is looked up with count for the same reason.
        EXPECT_EQ(listed.size(), 26u); // . .. 20 files Sub .Hidden.pas ToFolder ToFile.pas
        EXPECT_EQ(listed["Sub"], faDirectory);
        EXPECT_EQ(listed["ToFolder"], faDirectory);
        EXPECT_EQ(listed["ToFile.pas"] & faDirectory, 0);
        EXPECT_EQ(listed[".Hidden.pas"] & faHidden, faHidden);
        EXPECT_EQ(listed["F0.pas"], c.f0);
        EXPECT_EQ(listed.count("Dangling"), 0u);

        // While the listing is open and the newest, the names directly in
        // its folder are answered from it, and a subfolder is opened
        // relative to it.
        system.ResetStatistics();
        EXPECT_TRUE(FileExists("T:\\Many\\f7.PAS"));
        EXPECT_TRUE(FileExists("T:\\Many\\.hidden.pas"));
        EXPECT_FALSE(FileExists("T:\\Many\\Missing.pas"));
        // Sub is in the listing, but as a folder, so the answer is no and still costs no stat
        // call.
        EXPECT_FALSE(FileExists("T:\\Many\\Sub"));
        EXPECT_EQ(system.Statistics().statCalls, 0);
        // A second record keeps the outer search open, which opening Sub relative to it depends
        // on.
        TSearchRec inner;
        ASSERT_EQ(FindFirst("T:\\Many\\Sub\\*.*", c.attributes, inner), 0);
        EXPECT_EQ(system.Statistics().relativeOpens, 1);
        FindClose(inner);
        // The outer search closes last, since the checks above rest on its listing.
        FindClose(search);
    }
}
