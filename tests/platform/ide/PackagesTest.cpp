/*
 * Checks how the IDE copes with packages and experts it cannot load, how a macro in a package path
 * is expanded, and how the list of known packages is kept. A failed load is expected to put one
 * message into the IDE's list of reported errors and to add no package. The fixture's registry
 * hive is made anew for each test, so known packages and the installation folder start out unset.
 */
#include "IdeTestFixture.h"

#include "platform/ide/IdeSettings.h"
#include "platform/ide/Packages.h"
#include "platform/win32/Registry.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using PackagesTest = IdeTestFixture;

// Stores the installation folder that the macro expansion reads. A failed assertion returns from
// this helper only, and the calling test goes on.
void SetRootDir(const String& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Delphi\\4.0", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              0);
    // The size counts the terminating null as REG_SZ requires: a folder of 10 characters is stored
    // as 11 bytes.
    RegSetValueEx(key, "RootDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                  static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
}

TEST_F(PackagesTest, APackageThatCannotBeLoadedIsReportedAndSkipped) {
    ide::InstallKnownPackage("/no/such/folder/first.so", "First");
    ide::InstallKnownPackage("/no/such/folder/second.so", "Second");
    // The result lists the packages that failed, in the order they were installed; the second is
    // still tried after the first has failed.
    EXPECT_EQ(Ide().LoadKnownPackages(),
              (std::vector<String>{"/no/such/folder/first.so", "/no/such/folder/second.so"}));
    ASSERT_EQ(Ide().ReportedErrors().size(), 2U);
    EXPECT_NE(Ide().ReportedErrors()[0].find("first.so"), String::npos);
    EXPECT_NE(Ide().ReportedErrors()[1].find("second.so"), String::npos);
    EXPECT_TRUE(Ide().Packages().empty());
    EXPECT_TRUE(Ide().Running());
    EXPECT_NE(ToolServices, nullptr);
}

TEST_F(PackagesTest, AFileThatIsNoWholeLibraryIsReportedAndSkipped) {
    // The loader is asked only after the file's library name was read: the
    // reading takes any bytes.
    const String platform = support::ReadFile(
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libpathlark_platform.so");
    // Makes sure that the 4096 bytes taken below are a true beginning and not the whole library.
    ASSERT_GT(platform.size(), 4096U);
    const TemporaryFolder folder("pathlark-packages");
    struct FileCase {
        String name;
        String bytes;
        String reason;
    };
    const std::vector<FileCase> files = {
        {"empty.so", "", ""},
        {"text.so", "not a library\n", ""},
        {"header.so", platform.substr(0, 64), ""},
        // Mapped, the missing rest would fault when touched.
        {"start.so", platform.substr(0, 4096), "cut short"},
    };
    for (const auto& [name, bytes, reason] : files) {
        SCOPED_TRACE(name);
        const String path = (folder.Root() / name).string();
        support::WriteFile(path, bytes);
        // Cleared for each file, so that the single message expected below belongs to this one.
        Ide().ClearReportedErrors();
        EXPECT_FALSE(Ide().LoadPackage(path, "Broken"));
        ASSERT_EQ(Ide().ReportedErrors().size(), 1U);
        EXPECT_NE(Ide().ReportedErrors()[0].find("Can't load package \"" + path + "\""),
                  String::npos)
            << Ide().ReportedErrors()[0];
        EXPECT_NE(Ide().ReportedErrors()[0].find(reason), String::npos)
            << Ide().ReportedErrors()[0];
    }
    EXPECT_TRUE(Ide().Packages().empty());
}

TEST_F(PackagesTest, WhatIsNoRegularFileIsReportedAndSkippedWithoutBeingOpenedByTheLoader) {
    const TemporaryFolder folder("pathlark-packages");
    const String fifo = (folder.Root() / "pipe.so").string();
    // Opening a FIFO to read would block as long as nobody writes to it, so the kind must be found
    // out without opening the file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const String linkToDevice = (folder.Root() / "zero.so").string();
    // The link itself is harmless to look at; the message must name the kind of its target.
    std::filesystem::create_symlink("/dev/zero", linkToDevice);
    const struct {
        String path;
        String kind;
    } cases[] = {
        {fifo, "a FIFO"},
        {"/dev/zero", "a device"},
        {linkToDevice, "a device"},
        {folder.Root().string(), "a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Ide().ClearReportedErrors();
        EXPECT_FALSE(Ide().LoadPackage(c.path, "Odd"));
        EXPECT_EQ(Ide().ReportedErrors(),
                  std::vector<String>{"Can't load package \"" + c.path +
                                      "\": it is no regular file but " + c.kind});
    }
    EXPECT_TRUE(Ide().Packages().empty());
}

TEST_F(PackagesTest, ALibraryExpertThatCannotBeLoadedIsReported) {
    EXPECT_FALSE(Ide().LoadLibraryExpert("/no/such/expert.so"));
    ASSERT_EQ(Ide().ReportedErrors().size(), 1U);
    EXPECT_NE(Ide().ReportedErrors()[0].find("expert.so"), String::npos);
}

TEST_F(PackagesTest, DelphiMacroExpandsToTheInstallationFolderWhenThereIsOne) {
    // As long as no folder is stored, the path comes back unchanged.
    EXPECT_EQ(ide::PackageManager::ExpandDelphiMacro("$(DELPHI)\\Bin\\dclusr40.bpl"),
              "$(DELPHI)\\Bin\\dclusr40.bpl");
    SetRootDir("C:\\Program Files\\Borland\\Delphi4\\");
    // The macro is matched without regard to case, and the folder's closing backslash and the one
    // after the macro become a single one.
    EXPECT_EQ(ide::PackageManager::ExpandDelphiMacro("$(delphi)\\Bin\\dclusr40.bpl"),
              "C:\\Program Files\\Borland\\Delphi4\\Bin\\dclusr40.bpl");
    // A macro that does not stand at the start of the path is left alone.
    EXPECT_EQ(ide::PackageManager::ExpandDelphiMacro("C:\\Other\\$(DELPHI).bpl"),
              "C:\\Other\\$(DELPHI).bpl");
}

TEST_F(PackagesTest, InstallingAddsOnceAndReplacesTheSamePackageFromAnotherFolder) {
    EXPECT_TRUE(ide::InstallKnownPackage("Z:\\old\\dclZVPathlark_D4.so", "Corvane"));
    EXPECT_TRUE(ide::InstallKnownPackage("Z:\\other\\dclusr40.so", "User"));
    EXPECT_FALSE(ide::InstallKnownPackage("Z:\\old\\dclZVPathlark_D4.so", "Corvane"));
    // The file name is compared without its folder and without regard to case, so this replaces
    // the first entry. The new one goes to the end, after dclusr40.so, whereas the exact repeat
    // before it changed nothing and returned false.
    EXPECT_TRUE(ide::InstallKnownPackage("Z:\\new\\DCLZVPATHLARK_D4.so", "Corvane"));
    using Entry = std::pair<String, String>;
    EXPECT_EQ(ide::ReadKnownPackages(),
              (std::vector<Entry>{{"Z:\\other\\dclusr40.so", "User"},
                                  {"Z:\\new\\DCLZVPATHLARK_D4.so", "Corvane"}}));
}

} // namespace
