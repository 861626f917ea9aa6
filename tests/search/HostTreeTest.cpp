// The dialog on a real folder tree in a temporary host folder, mapped as
// drive T:. The hot-key action on such a tree is driven in the expert's
// tests.

#include "SearchFixture.h"

#include "platform/rtl/Files.h"
#include "platform/win32/HostFileSystem.h"
#include "platform/win32/ScriptedUser.h"
#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace search_test {
namespace {

namespace fs = std::filesystem;

class TemporaryTree {
public:
    const fs::path& Root() const { return FRoot; }
    void File(const String& relative) const {
        const fs::path path = FRoot / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path).put('x');
    }
    void Folder(const String& relative) const { fs::create_directories(FRoot / relative); }
    void Link(const String& relative, const String& target) const {
        fs::create_directory_symlink(FRoot / target, FRoot / relative);
    }

private:
    TemporaryFolder FFolder{"pathlark_search"};
    fs::path FRoot = FFolder.Root();
};

// The host file system, counting how often each folder is listed.
class CountingFileSystem : public rtl::FileSystem {
public:
    explicit CountingFileSystem(rtl::FileSystem& inner) : FInner(inner) {
        SetCurrentDirectory(inner.CurrentDirectory());
    }
    bool Lookup(const rtl::WindowsPath& path, rtl::FileEntry& entry) override {
        return FInner.Lookup(path, entry);
    }
    rtl::ListResult List(const rtl::WindowsPath& folder,
                         std::vector<rtl::FileEntry>& entries) override {
        ++Listed[folder.Text()];
        return FInner.List(folder, entries);
    }
    char FoldCharacter(char c) const override { return FInner.FoldCharacter(c); }
    String Identity(const rtl::WindowsPath& path) override { return FInner.Identity(path); }

    std::map<String, int> Listed;

private:
    rtl::FileSystem& FInner;
};

String Repeated(const String& part, int times) {
    String text;
    for (int i = 0; i < times; ++i) {
        text.append(part);
    }
    return text;
}

class HostTreeTest : public SearchFixture {
protected:
    HostTreeTest() : hostInstalled(host) {}
    void SetUp() override {
        ASSERT_FALSE(tree.Root().empty());
        ASSERT_TRUE(host.MapDrive('T', tree.Root().string()));
    }

    TemporaryTree tree;
    win32::HostFileSystem host;
    rtl::ScopedFileSystem hostInstalled;
};

TEST_F(HostTreeTest, LinksBackToAnAncestorAreNotFollowedAndEachFolderIsListedOnce) {
    tree.File("src/a/b/Unit1.txt");
    tree.File("src/c/Unit2.txt");
    tree.File("src/.hidden/Missing.pas");
    tree.Link("src/a/b/up", "src");
    tree.Link("src/c/self", "src/c");
    tree.Link("src/elsewhere", "other");
    tree.File("other/Unit3.txt");
    SetLibraryPath("T:\\none");
    SetCustomPaths({{"T:\\src", true}});

    CountingFileSystem counting(host);
    rtl::ScopedFileSystem countingInstalled(counting);
    EXPECT_EQ(RunDialog("Missing").result, mrCancel);

    // Every real folder once, the linked-to folder that is no ancestor once;
    // no link back to an ancestor, no hidden folder.
    const std::map<String, int> expected = {
        {"T:\\src", 1},    {"T:\\src\\a", 1},         {"T:\\src\\a\\b", 1},
        {"T:\\src\\c", 1}, {"T:\\src\\elsewhere", 1},
    };
    EXPECT_EQ(counting.Listed, expected);
}

TEST_F(HostTreeTest, BranchingLinksAreWalkedOnceEachAndADeepTreeAsFarAsAPathReaches) {
    // L0 to L40, each with two links, p and q, to the next: 2^40 paths lead
    // to L40, and each folder is entered once.
    const auto level = [](int i) { return String("L").append(std::to_string(i)); };
    for (int i = 0; i <= 40; ++i) {
        tree.Folder(level(i));
    }
    for (int i = 0; i < 40; ++i) {
        tree.Link(level(i).append("/p"), level(i + 1));
        tree.Link(level(i).append("/q"), level(i + 1));
    }
    tree.File("L40/Last.pas");
    // 300 levels: the walk goes down as far as a path can be long (259
    // bytes) and no further. In the folder 120 levels down, "T:\deep" and
    // 120 times "\d" take 247 bytes: Fits_11.pas makes a path of 259 bytes,
    // Beyond12.pas one of 260; the folders down to 125 levels (258 bytes
    // with the backslash) are entered.
    tree.File("deep" + Repeated("/d", 300) + "/Bottom.pas");
    tree.File("deep" + Repeated("/d", 120) + "/Fits_11.pas");
    tree.File("deep" + Repeated("/d", 120) + "/Beyond12.pas");
    SetLibraryPath("T:\\none");
    SetCustomPaths({{"T:\\L0", true}, {"T:\\deep", true}});

    CountingFileSystem counting(host);
    rtl::ScopedFileSystem countingInstalled(counting);
    EXPECT_EQ(RunDialog("Missing").result, mrCancel);
    EXPECT_EQ(counting.Listed.size(), 41u + 126u);
    for (const auto& [folder, times] : counting.Listed) {
        EXPECT_EQ(times, 1) << folder;
    }

    const DialogRun last = RunDialog("Last");
    EXPECT_EQ(last.result, mrOk);
    EXPECT_TRUE(last.fileName.ends_with("\\Last.pas")) << last.fileName;
    EXPECT_EQ(last.fileName.size(), String("T:\\L0").size() + 40 * 2 + String("\\Last.pas").size());

    const DialogRun fits = RunDialog("Fits_11");
    EXPECT_EQ(fits.result, mrOk);
    EXPECT_EQ(fits.fileName, "T:\\deep" + Repeated("\\d", 120) + "\\Fits_11.pas");
    EXPECT_EQ(fits.fileName.size(), 259u);
    EXPECT_EQ(RunDialog("Beyond12").result, mrCancel);
    EXPECT_EQ(RunDialog("Bottom").result, mrCancel);
}

} // namespace
} // namespace search_test
