// Both file systems run the same cases: case-blind lookup keeping the stored
// spelling, hidden entries and the attribute filter, listing order, relative
// names and the current directory.

#include "FileSystemBackends.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// Builds one small tree through the backend's own calls and makes that backend's file system the
// current one while the test object lives. The member order matters: backend is declared before
// installed, so it is constructed first and destroyed last.
template <typename Backend> class FileSystemTest : public ::testing::Test {
protected:
    FileSystemTest() : installed(backend.System()) {
        // Created in an order that sorts neither by name nor by case.
        backend.File("Src\\Unit1.pas");
        backend.Folder("Src\\Sub");
        backend.File("Src\\.secret.pas");
        backend.Folder("Src\\.Hidden");
        backend.File("Src\\.Hidden\\Secret.pas");
        backend.File("Src\\Sub\\Deep.inc");
        backend.File("Src\\zeta.TXT");
        backend.File("Src\\Alpha.txt");
        backend.File("Lib\\SysUtils.pas");
        backend.File("Lib\\readme.TXT");
        // Comes after the tree is complete: MemoryBackend sets the listing order of Src here,
        // naming entries created above.
        backend.Finish();
        root = backend.Root();
    }

    // The expected names in the file system's own order of the folder.
    std::vector<String> InOrder(const String& folder, std::vector<String> wanted) {
        // Walks the backend's order and keeps what is wanted: from {"Alpha.txt", "zeta.TXT"} in
        // Src the memory volume's order makes zeta.TXT, Alpha.txt. A wanted name that the order
        // lacks drops out silently, as "." and ".." do.
        std::vector<String> result;
        for (const String& name : backend.RawOrder(folder)) {
            if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) {
                result.push_back(name);
            }
        }
        return result;
    }

    Backend backend;
    rtl::ScopedFileSystem installed;
    String root;
};

// Collects names until a call returns nonzero. The result parameter keeps the code of FindFirst
// alone, so a listing that simply runs out still reports 0.
std::vector<String> FindAll(const String& path, Integer attributes, Integer& result) {
    std::vector<String> names;
    TSearchRec search;
    result = FindFirst(path, attributes, search);
    for (Integer found = result; found == 0; found = FindNext(search)) {
        names.push_back(search.Name);
    }
    FindClose(search);
    return names;
}

} // namespace

TYPED_TEST_SUITE_P(FileSystemTest);

// Puts each path to FileExists, DirectoryExists and FindFirst, whose answers may differ.
// "Src\Sub\" is a folder, yet a search for it finds nothing; "Src\Uni*.pas" names no file, yet the
// search finds Unit1.pas.
TYPED_TEST_P(FileSystemTest, LookupIsCaseBlindAndAnswersTheStoredSpelling) {
    struct Case {
        const char* path; // below the root
        bool file;
        bool folder;
        const char* stored; // FindFirst with faAnyFile, or "" when not found
    };
    const Case cases[] = {
        {"Src\\Unit1.pas", true, false, "Unit1.pas"},
        {"SRC\\unit1.PAS", true, false, "Unit1.pas"},
        {"src/sub/deep.INC", true, false, "Deep.inc"},
        {"Src\\Sub\\..\\.\\Unit1.pas", true, false, "Unit1.pas"},
        {"Src\\Unit1.pas.", true, false, "Unit1.pas"},
        {"Src", false, true, "Src"},
        {"sRc\\SUB", false, true, "Sub"},
        {"Src\\Sub\\", false, true, ""},
        {"Src\\Unit1.pas\\", false, false, ""},
        {"Src\\Unit1.pas\\Unit1.pas", false, false, ""},
        {"Src\\Unit1", false, false, ""},
        {"Src\\Missing.pas", false, false, ""},
        {"Missing\\Unit1.pas", false, false, ""},
        {"Src\\.secret.pas", true, false, ".secret.pas"},
        {"src\\.hidden\\secret.PAS", true, false, "Secret.pas"},
        {"Src\\Uni*.pas", false, false, "Unit1.pas"},
    };
    for (const auto& c : cases) {
        const String path = this->root + "\\" + c.path;
        SCOPED_TRACE(path);
        EXPECT_EQ(FileExists(path), c.file);
        EXPECT_EQ(DirectoryExists(path), c.folder);
        Integer result = 0;
        const auto found = FindAll(path, faAnyFile, result);
        // A search that found nothing counts as the empty spelling, so one column of the table
        // covers both outcomes.
        EXPECT_EQ(found.empty() ? String() : found.front(), c.stored);
        EXPECT_EQ(result == 0, *c.stored != '\0');
    }
    EXPECT_TRUE(DirectoryExists(this->root));
    EXPECT_FALSE(FileExists(""));
    // Neither backend is given a drive Q: or a network share.
    EXPECT_FALSE(FileExists("Q:\\Src\\Unit1.pas"));
    EXPECT_FALSE(FileExists("\\\\server\\share\\Unit1.pas"));
}

// Plain files pass whatever the mask is, while folders and hidden entries each need their own bit.
// With faHidden alone .secret.pas is listed but .Hidden is not, because a hidden folder needs
// faDirectory as well. The codes differ too: a folder without a match gives ERROR_FILE_NOT_FOUND,
// a path whose folder part is no folder gives ERROR_PATH_NOT_FOUND.
TYPED_TEST_P(FileSystemTest, FindListsInTheFileSystemsOrderThroughTheAttributeFilter) {
    struct Case {
        const char* pattern;
        Integer attributes;
        std::vector<String> names; // before ordering; "." and ".." come first
        Integer result;
    };
    const std::vector<Case> cases = {
        {"Src\\*.*", faDirectory, {".", "..", "Unit1.pas", "Sub", "zeta.TXT", "Alpha.txt"}, 0},
        {"Src\\*.*",
         faAnyFile,
         {".", "..", "Unit1.pas", "Sub", ".secret.pas", ".Hidden", "zeta.TXT", "Alpha.txt"},
         0},
        {"Src\\*", faReadOnly | faSysFile | faArchive, {"Unit1.pas", "zeta.TXT", "Alpha.txt"}, 0},
        {"Src\\*.*", faHidden, {"Unit1.pas", ".secret.pas", "zeta.TXT", "Alpha.txt"}, 0},
        {"Src\\*.txt", 0, {"zeta.TXT", "Alpha.txt"}, 0},
        {"Lib\\s?sutils.*", 0, {"SysUtils.pas"}, 0},
        {"Lib\\SysUtils.p?s", 0, {"SysUtils.pas"}, 0},
        {"Lib\\*.", 0, {}, ERROR_FILE_NOT_FOUND},
        {"Lib\\*.pa", 0, {}, ERROR_FILE_NOT_FOUND},
        {"Lib\\SYSUTILS.PAS", faReadOnly | faArchive, {"SysUtils.pas"}, 0},
        {"Src\\Sub", 0, {}, ERROR_FILE_NOT_FOUND},
        {"Src\\.secret.pas", faReadOnly | faSysFile | faArchive, {}, ERROR_FILE_NOT_FOUND},
        {"Missing\\*.*", faAnyFile, {}, ERROR_PATH_NOT_FOUND},
        {"Lib\\SysUtils.pas\\*.*", faAnyFile, {}, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const String pattern = this->root + "\\" + c.pattern;
        // Keeps the trailing backslash: "Src\*.*" gives "Src\". It is cut off below because
        // RawOrder knows the folder as "Src".
        const String folder = ExtractFilePath(String(c.pattern));
        std::vector<String> expected;
        // Neither backend's RawOrder holds the dot entries, so they are put in front by hand for
        // the cases that want them.
        for (const char* dots : {".", ".."}) {
            if (std::find(c.names.begin(), c.names.end(), dots) != c.names.end()) {
                expected.push_back(dots);
            }
        }
        for (const String& name : this->InOrder(ExcludeTrailingBackslash(folder), c.names)) {
            expected.push_back(name);
        }
        Integer result = 0;
        EXPECT_EQ(FindAll(pattern, c.attributes, result), expected);
        EXPECT_EQ(result, c.result);
    }
}

TYPED_TEST_P(FileSystemTest, RelativeNamesResolveAgainstTheCurrentDirectory) {
    // Spelled unlike the stored Src, so that the checks can tell the spelling that was set from
    // the stored one.
    const String src = this->root + "\\src";
    ASSERT_TRUE(SetCurrentDir(src));
    EXPECT_EQ(GetCurrentDir(), src); // as it was set
    EXPECT_TRUE(FileExists("Unit1.pas"));
    EXPECT_TRUE(FileExists(".\\UNIT1.pas"));
    EXPECT_TRUE(FileExists("sub\\deep.inc"));
    EXPECT_TRUE(FileExists("..\\Lib\\SysUtils.pas"));
    EXPECT_TRUE(DirectoryExists("Sub"));
    EXPECT_FALSE(FileExists("Sub"));
    EXPECT_FALSE(FileExists("SysUtils.pas"));
    // There is no x.pas; the name expands all the same, and "sub\.." drops out of it.
    EXPECT_EQ(ExpandFileName("sub\\..\\x.pas"), src + "\\x.pas");
    Integer result = 0;
    // Two files in the folder end in .pas, but attributes of 0 keep the hidden .secret.pas out.
    EXPECT_EQ(FindAll("*.pas", 0, result), std::vector<String>{"Unit1.pas"});
    EXPECT_EQ(FindAll("Unit1.PAS", 0, result), std::vector<String>{"Unit1.pas"});

    // A missing folder and a file are both refused, and a refusal leaves the current directory as
    // it was.
    EXPECT_FALSE(SetCurrentDir("Missing"));
    EXPECT_FALSE(SetCurrentDir("Unit1.pas"));
    EXPECT_EQ(GetCurrentDir(), src);
    ASSERT_TRUE(SetCurrentDir("SUB"));
    EXPECT_EQ(GetCurrentDir(), src + "\\SUB");
    EXPECT_TRUE(FileExists("Deep.inc"));
    // A lone backslash is the root of the current drive, which is the first three characters of
    // the fixture's root: "C:\" or "T:\".
    ASSERT_TRUE(SetCurrentDir("\\"));
    EXPECT_EQ(GetCurrentDir(), this->root.substr(0, 3));
}

// gtest wants each TYPED_TEST_P of the suite named here, so a test added above has to join this
// list.
REGISTER_TYPED_TEST_SUITE_P(FileSystemTest, LookupIsCaseBlindAndAnswersTheStoredSpelling,
                            FindListsInTheFileSystemsOrderThroughTheAttributeFilter,
                            RelativeNamesResolveAgainstTheCurrentDirectory);

using Backends = ::testing::Types<MemoryBackend, HostBackend>;
// Runs every case once for each type, as Both/FileSystemTest/0 on the memory volume and
// Both/FileSystemTest/1 on the host.
INSTANTIATE_TYPED_TEST_SUITE_P(Both, FileSystemTest, Backends);
