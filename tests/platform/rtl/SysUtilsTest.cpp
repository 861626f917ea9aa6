/*
 * Checks path splitting, Format, case and trim functions, and integer conversion by comparing
 * inputs with expected results. The functions are called with plain values and the tests share no
 * changing state, so their order does not matter. Malformed formats and numbers must raise
 * EConvertError, except in StrToIntDef, which returns its default instead.
 */
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

struct FileNameCase {
    const char* name;
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
    const char* changedToPas;
};

// Folder and name part at the last backslash or colon. The dir column drops the trailing backslash
// unless the path is a root such as C:\. An extension starts at the last dot of the name, so the
// dot in My.Dir does not count, and a name without one gets the new extension appended.
const FileNameCase fileNameCases[] = {
    {"C:\\Src\\Unit1.pas", "C:\\Src\\", "C:\\Src", "Unit1.pas", ".pas", "C:\\Src\\Unit1.PAS"},
    {"Unit1", "", "", "Unit1", "", "Unit1.PAS"},
    {"C:Unit1.x.inc", "C:", "C:", "Unit1.x.inc", ".inc", "C:Unit1.x.PAS"},
    {"C:\\", "C:\\", "C:\\", "", "", "C:\\.PAS"},
    {"\\", "\\", "\\", "", "", "\\.PAS"},
    {"C:\\My.Dir\\Unit1", "C:\\My.Dir\\", "C:\\My.Dir", "Unit1", "", "C:\\My.Dir\\Unit1.PAS"},
    {"Sub\\Unit1.", "Sub\\", "Sub", "Unit1.", ".", "Sub\\Unit1.PAS"},
    {".\\Unit1.pas", ".\\", ".", "Unit1.pas", ".pas", ".\\Unit1.PAS"},
    {"a/b.c\\d", "a/b.c\\", "a/b.c", "d", "", "a/b.c\\d.PAS"},
    {"", "", "", "", "", ".PAS"},
};

} // namespace

TEST(SysUtils, FileNameHelpersFollowWindowsRules) {
    for (const auto& c : fileNameCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractFilePath(c.name), c.path);
        EXPECT_EQ(ExtractFileDir(c.name), c.dir);
        EXPECT_EQ(ExtractFileName(c.name), c.file);
        EXPECT_EQ(ExtractFileExt(c.name), c.ext);
        EXPECT_EQ(ChangeFileExt(c.name, ".PAS"), c.changedToPas);
        // Path and name together give back the input, so no character is lost or doubled at the
        // split.
        EXPECT_EQ(ExtractFilePath(c.name) + ExtractFileName(c.name), c.name);
    }
    EXPECT_EQ(IncludeTrailingBackslash("C:\\A"), "C:\\A\\");
    EXPECT_EQ(IncludeTrailingBackslash("C:\\A\\"), "C:\\A\\");
    EXPECT_EQ(ExcludeTrailingBackslash("C:\\A\\"), "C:\\A");
    EXPECT_EQ(ExcludeTrailingBackslash("C:\\A"), "C:\\A");
    EXPECT_EQ(ExtractFileDrive("C:\\A"), "C:");
    EXPECT_EQ(ExtractFileDrive("\\\\srv\\share\\x"), "\\\\srv\\share");
    EXPECT_EQ(ExtractFileDrive("\\A"), "");
}

TEST(SysUtils, FormatInsertsValuesAsTheyStand) {
    EXPECT_EQ(Format("%s\\%s\\%s", {"Software", "Pathlark Expert", "OpenHistory"}),
              "Software\\Pathlark Expert\\OpenHistory");
    // An inserted value is not scanned again: its own %s and %d come out unchanged.
    EXPECT_EQ(Format("Add \"%s\"?", {"C:\\100%s\\%d"}), "Add \"C:\\100%s\\%d\"?");
    EXPECT_EQ(Format("%d files, %d%%", 3, -42), "3 files, -42%");
    // Width pads on the left, or on the right with a minus sign; precision fills a number with
    // zeros but cuts a string short.
    EXPECT_EQ(Format("[%5s|%-5s|%3d|%-3d|%.3d|%.2s]", {"ab", "cd", 7, 8, 9, "xyz"}),
              "[   ab|cd   |  7|8  |009|xy]");
    // An explicit index also sets where plain specifiers go on: after %0:s the next %s takes
    // argument 1.
    EXPECT_EQ(Format("%1:s-%0:s-%s", {"a", "b"}), "b-a-b");
    // For %u, -1 is read as an unsigned 32-bit value, 2^32 - 1.
    EXPECT_EQ(Format("%x %u", {255, -1}), "FF 4294967295");
    EXPECT_EQ(Format("no arguments"), "no arguments");
    // The embedded null must not end the value: all 6 characters count.
    EXPECT_EQ(Format("%s", String("tail\0x", 6)).size(), 6u);
    EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    EXPECT_THROW(Format("%s", {5}), EConvertError);
    EXPECT_THROW(Format("50%", {}), EConvertError);
}

TEST(SysUtils, CaseTrimAndComparison) {
    // UpperCase and LowerCase change ASCII letters only; AnsiUpperCase also turns \xe9 into \xc9
    // but leaves \xf7, which is no letter.
    EXPECT_EQ(UpperCase("abc-xyz \xe9"), "ABC-XYZ \xe9");
    EXPECT_EQ(LowerCase("ABC-XYZ \xc9"), "abc-xyz \xc9");
    EXPECT_EQ(AnsiUpperCase("abc \xe9\xf7"), "ABC \xc9\xf7");
    EXPECT_TRUE(SameText("SysUtils.PAS", "sysutils.pas"));
    EXPECT_FALSE(SameText("SysUtils", "SysUtil"));
    EXPECT_FALSE(SameText("\xe9", "\xc9"));
    EXPECT_TRUE(AnsiSameText("\xe9", "\xc9"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
    EXPECT_EQ(CompareText("a_b", "A_B"), 0);
    // Control characters below the space are trimmed as well as blanks; \x7f lies above it and
    // stays.
    EXPECT_EQ(Trim(" \t\r\n C:\\X \x01\x1f "), "C:\\X");
    EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
    EXPECT_EQ(TrimRight("  a b  "), "  a b");
    EXPECT_EQ(Trim("\x7f"), "\x7f");
    EXPECT_EQ(Trim("   "), "");
}

TEST(SysUtils, IntegerConversions) {
    struct Case {
        const char* text;
        bool valid;
        Integer value;
    };
    // A leading space is accepted, a trailing one is not. The smallest Integer is written as
    // -2147483647 - 1 because 2147483648 does not fit a 32-bit int before the minus is applied.
    const Case cases[] = {
        {"42", true, 42},
        {" -7", true, -7},
        {"+3", true, 3},
        {"$FF", true, 255},
        {"0x10", true, 16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"x", false, 0},
        {"", false, 0},
        {"12 ", false, 0},
        {"1.5", false, 0},
        {"-", false, 0},
        {"$", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.valid) {
            EXPECT_EQ(StrToInt(c.text), c.value);
            // 99 is none of the table's values, so a wrongly used default cannot pass unnoticed.
            EXPECT_EQ(StrToIntDef(c.text, 99), c.value);
        } else {
            EXPECT_EQ(StrToIntDef(c.text, 99), 99);
            try {
                StrToInt(c.text);
                ADD_FAILURE() << "no error";
            } catch (const EConvertError& error) {
                EXPECT_EQ(error.Message(), "'" + String(c.text) + "' is not a valid integer value");
            }
        }
    }
    EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(StrToInt(IntToStr(123456)), 123456);
}
