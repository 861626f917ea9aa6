// The IDE loads the built package the real way, through both of its entry
// points, and calls into it.

#include "platform/ide/AppBuilder.h"
#include "platform/ide/Ide.h"
#include "platform/ide/LibraryExperts.h"
#include "platform/ide/MenuInterfaces.h"
#include "platform/ide/Packages.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StringTable.h"
#include "platform/win32/Atoms.h"
#include "platform/win32/Hooks.h"
#include "platform/win32/RegistryHive.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/WindowManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Loads one built package into an in-process ide::Ide twice, by LoadPackage and by
// LoadLibraryExpert, and looks at what it leaves in the process: experts, Tools menu items, a
// string table, window hooks and an atom. The two loading tests go through load, check, Shutdown
// and a second check, so that whatever the package put in is also seen to go. The package is taken
// from the folder of PATHLARK_EXECUTABLE, so both must be built side by side.
const String PackagePath =
    (std::filesystem::path(PATHLARK_EXECUTABLE).parent_path() / "dclZVPathlark_D4.so").string();

std::vector<String> ToolsNames(ide::Ide& ide) {
    std::vector<String> names;
    TMenuItem* tools = ide.MainForm()->ToolsMenu();
    for (int index = 0; index < tools->Count(); ++index) {
        names.push_back(tools->Items(index)->Name());
    }
    return names;
}

class PackageLoadingTest : public ::testing::Test {
protected:
    // Menus, hooks and windows are process-wide, so the window manager is reset before a test as
    // well as after it. FHive is built before this body runs and destroyed after the destructor's
    // body, so the registry hive is in place during both resets.
    PackageLoadingTest() { win32::ResetWindowManager(); }
    ~PackageLoadingTest() override {
        vcl::ResetApplication();
        win32::ResetWindowManager();
    }
    win32::ScopedRegistryHive FHive;
};

TEST_F(PackageLoadingTest, ThePackageDeclaresItsDescription) {
    EXPECT_EQ(ide::ReadPackageDescription(PackagePath), "Corvane Pathlark expert");
}

TEST_F(PackageLoadingTest, BothEntryPointsGiveOnePairOfItemsThatLeavesWithThePackage) {
    ide::Ide ide;
    ide.SetErrorSink(nullptr);
    ASSERT_TRUE(ide.LoadPackage(PackagePath, "Corvane Pathlark expert"));
    ASSERT_TRUE(ide.LoadLibraryExpert(PackagePath));
    EXPECT_TRUE(ide.ReportedErrors().empty());
    // Two loads of one path must count as one package, known by its native path.
    ASSERT_EQ(ide.Packages().size(), 1U);
    EXPECT_EQ(ide.Packages()[0].NativePath, PackagePath);
    EXPECT_EQ(ide.Packages()[0].Description, "Corvane Pathlark expert");

    // Each entry point registers its own pair of experts, so both IDs appear twice and in load
    // order. The menu compared below must still hold each item of the add-in once, ahead of the
    // IDE's own item.
    std::vector<String> ids;
    for (TIExpert* expert : ide::RegisteredExperts()) {
        ids.push_back(expert->GetIDString());
    }
    EXPECT_EQ(ids, (std::vector<String>{"Vennick.zv_TestHookExpert", "Vennick.Loader",
                                        "Vennick.zv_TestHookExpert", "Vennick.Loader"}));
    EXPECT_EQ(ToolsNames(ide), (std::vector<String>{"Pathes_DCL_ZV_Pathlark",
                                                    "Hidden_DCL_ZV_Pathlark", "ToolsOptionsItem"}));
    // The package registered its string table when it was loaded.
    EXPECT_EQ(LoadStr(65520), "Modify path settings...");

    // Shutdown is called by hand, not left to the destructor, because the checks after it still
    // ask the living ide for its menu interfaces and errors.
    ide.Shutdown();
    EXPECT_EQ(ide.Menus().LiveInterfaces(), 0);
    EXPECT_TRUE(ide::RegisteredExperts().empty());
    EXPECT_TRUE(ide.ReportedErrors().empty());
}

TEST_F(PackageLoadingTest, TheHooksOfBothEntryPointsAreInstalledOnceAndLeaveWithThePackage) {
    ide::Ide ide;
    ide.SetErrorSink(nullptr);
    ASSERT_TRUE(ide.LoadPackage(PackagePath, "Corvane Pathlark expert"));
    ASSERT_TRUE(ide.LoadLibraryExpert(PackagePath));
    // One hook of each kind after two loads: the second entry point must not add its own.
    EXPECT_EQ(win32::HookCount(WH_CBT), 1);
    EXPECT_EQ(win32::HookCount(WH_CALLWNDPROC), 1);

    // The loaded package puts its page into Environment Options; the user
    // cancels the dialog.
    const int formsBefore = Screen->FormCount();
    bool pageShown = false;
    win32::ScriptedUser user;
    // The reaction is set up before the click, since the checks right after Click() expect the
    // dialog to have been shown and cancelled already. The atom is looked up while the dialog is
    // open; once it is closed FindAtom must give 0. A reaction that did not run leaves pageShown
    // false and fails the test.
    user.WhenShown(
        win32::WindowQuery::TopLevel("Environment Options"), [&](win32::ScriptedUser& u, HWND) {
            pageShown = FindAtom("Pathlark2Atom") != 0;
            u.Click(win32::WindowQuery::ControlCaptioned("Environment Options", "Cancel"));
        });
    ide.MainForm()->ToolsOptionsItem()->Click();
    EXPECT_TRUE(user.Finished());
    EXPECT_TRUE(pageShown);
    EXPECT_EQ(Screen->FormCount(), formsBefore) << "the dialog stayed";
    EXPECT_EQ(FindAtom("Pathlark2Atom"), 0);

    ide.Shutdown();
    EXPECT_EQ(win32::HookCount(WH_CBT), 0);
    EXPECT_EQ(win32::HookCount(WH_CALLWNDPROC), 0);
    EXPECT_TRUE(ide.ReportedErrors().empty());
}

} // namespace
