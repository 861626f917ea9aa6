/*
 * Checks a file system held in memory behind the file functions such as FindFirst, FileExists and
 * FileGetAttr. A test fills the volume, installs it through a scoped object and then asks those
 * functions what they see, so attribute filters, drive rules and refused folders are tested
 * through the calls a program makes. The installed file system and the error mode are
 * process-wide, so the tests that change them put the old value back.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/win32/MemoryVolume.h"

#include <gtest/gtest.h>

namespace {

std::vector<String> FindAll(const String& path, Integer attributes) {
    std::vector<String> names;
    TSearchRec search;
    // FindFirst and FindNext answer 0 for a match. Any other code ends the loop, so a refused
    // search gives an empty list just like one without matches.
    for (Integer found = FindFirst(path, attributes, search); found == 0;
         found = FindNext(search)) {
        names.push_back(search.Name + ":" + std::to_string(search.Attr));
    }
    FindClose(search);
    return names;
}

} // namespace

TEST(MemoryFileSystem, SystemEntriesDrivesAndUnreadableFolders) {
    win32::MemoryVolume volume;
    rtl::ScopedFileSystem installed(volume);
    volume.AddFile("C:\\Root\\io.sys", faSysFile | faHidden | faReadOnly);
    volume.AddFile("C:\\Root\\ro.pas", faReadOnly);
    volume.AddFolder("C:\\Root\\Boot", faSysFile);
    volume.AddFile("D:\\Data\\a.txt");
    volume.AddFolder("D:\\Locked");
    volume.AddFile("D:\\Locked\\b.txt");
    volume.SetUnreadable("D:\\Locked", true);

    // A root lists no "." and "..".
    EXPECT_EQ(FindAll("C:\\*.*", faDirectory), std::vector<String>{"Root:16"});
    EXPECT_EQ(FindAll("C:\\Root\\*.*", 0), std::vector<String>{"ro.pas:1"});
    EXPECT_EQ(FindAll("C:\\Root\\*.*", faSysFile),
              (std::vector<String>{"ro.pas:1"})); // io.sys is hidden as well
    // The numbers are sums of attribute bits: io.sys has 1 + 2 + 4 = 7, Boot has 16 + 4 = 20. A
    // hidden system file needs both bits in the search mask.
    EXPECT_EQ(FindAll("C:\\Root\\*.*", faSysFile | faHidden | faDirectory),
              (std::vector<String>{".:16", "..:16", "io.sys:7", "ro.pas:1", "Boot:20"}));
    EXPECT_TRUE(FileExists("C:\\Root\\io.sys"));
    EXPECT_EQ(FileGetAttr("c:\\root\\boot"), faSysFile | faDirectory);

    // Each drive has its root; "D:name" is relative to D:'s root unless D: is
    // the current drive.
    EXPECT_TRUE(FileExists("D:Data\\a.txt"));
    ASSERT_TRUE(SetCurrentDir("d:\\data"));
    EXPECT_TRUE(FileExists("D:a.txt"));
    EXPECT_TRUE(FileExists("\\Data\\a.txt"));
    EXPECT_FALSE(FileExists("C:a.txt"));

    // An unreadable folder lists nothing, but its names still resolve.
    TSearchRec search;
    EXPECT_EQ(FindFirst("D:\\Locked\\*.*", faAnyFile, search), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(FileExists("D:\\Locked\\b.txt"));

    // The new attributes replace the old set, so the read-only bit is gone afterwards.
    volume.SetAttributes("C:\\Root\\ro.pas", faArchive);
    EXPECT_EQ(FileGetAttr("C:\\Root\\ro.pas"), faArchive);
    EXPECT_TRUE(volume.Remove("C:\\ROOT\\boot"));
    EXPECT_FALSE(DirectoryExists("C:\\Root\\Boot"));
    EXPECT_THROW(volume.AddFile("C:\\Root\\ro.pas\\x.pas"), Exception);
}

TEST(MemoryFileSystem, ErrorModeIsAProcessValueThatCanBeRestored) {
    const Cardinal original = SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(original), SEM_FAILCRITICALERRORS);
    EXPECT_EQ(GetErrorMode(), original);
}

TEST(MemoryFileSystem, NoFileSystemInstalledIsAnError) {
    // The previous file system must go back in, or later tests would find none.
    rtl::FileSystem* previous = rtl::InstallFileSystem(nullptr);
    EXPECT_THROW(FileExists("C:\\x"), EInvalidOperation);
    rtl::InstallFileSystem(previous);
}
