#include "EnvironmentFixture.h"

#include "config/FindComponentDeep.h"
#include "environment/HandOffHooks.h"
#include "environment/internal/DialogHooks.h"
#include "expert/dclZVPathlarkRegister.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class HookExpertTest : public EnvironmentFixture {};

struct StartUpCase {
    std::optional<bool> showMenu, showDialog; // nullopt: not stored
    bool menuHook, dialogHook;
};

TEST_F(HookExpertTest, InstallsTheHooksTheSettingsAskForAndRemovesThemWhenDestroyed) {
    // The first row shows the defaults: a setting that is not stored counts as on. The others show
    // that each setting governs its own hook and leaves the other alone.
    const std::vector<StartUpCase> cases = {
        {std::nullopt, std::nullopt, true, true},
        {true, false, true, false},
        {false, true, false, true},
        {false, false, false, false},
    };
    for (const StartUpCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ShowMenu " << c.showMenu.value_or(-1) << " ShowDialog "
                                        << c.showDialog.value_or(-1));
        // Settings outlast the expert, so values written by the previous row have to go before
        // this one starts.
        EraseSettings();
        if (c.showMenu) {
            WriteSetting(ValueShowMenu, *c.showMenu);
        }
        if (c.showDialog) {
            WriteSetting(ValueShowDialog, *c.showDialog);
        }
        FHookExpert = TzvTestHookExpert::GetNewInstance();
        EXPECT_EQ(HookExpert, FHookExpert);
        EXPECT_EQ(win32::HookCount(WH_CALLWNDPROC), c.menuHook ? 1 : 0);
        EXPECT_EQ(MenuHookHandle != nullptr, c.menuHook);
        EXPECT_EQ(win32::HookCount(WH_CBT), c.dialogHook ? 1 : 0);
        EXPECT_EQ(DialogHookHandle != nullptr, c.dialogHook);
        ReleaseHookExpert();
        EXPECT_EQ(HookExpert, nullptr);
        EXPECT_EQ(win32::HookCount(WH_CALLWNDPROC), 0);
        EXPECT_EQ(win32::HookCount(WH_CBT), 0);
        EXPECT_EQ(MenuHookHandle, nullptr);
        EXPECT_EQ(DialogHookHandle, nullptr);
    }
}

TEST_F(HookExpertTest, TheIdeShuttingDownLeavesNoHookBehind) {
    dclZVPathlarkRegister::Register();
    EXPECT_EQ(win32::HookCount(WH_CALLWNDPROC), 1);
    EXPECT_EQ(win32::HookCount(WH_CBT), 1);
    Ide().Shutdown();
    EXPECT_EQ(win32::HookCount(WH_CALLWNDPROC), 0);
    EXPECT_EQ(win32::HookCount(WH_CBT), 0);
    EXPECT_EQ(HookExpert, nullptr);
}

TEST_F(HookExpertTest, EachHookIsInstalledOnceAndItsHandleClearedWhenRemoved) {
    // With both settings off start-up installs nothing, so the counts below come from the calls in
    // this test alone.
    WriteSetting(ValueShowMenu, false);
    WriteSetting(ValueShowDialog, false);
    CreateExperts();
    DoHookDialog();
    // The repeated call must neither add a second hook nor lose the first handle; a lost handle
    // could not be unhooked any more.
    DoHookDialog();
    DoHookMenu();
    DoHookMenu();
    EXPECT_EQ(win32::HookCount(WH_CBT), 1);
    EXPECT_EQ(win32::HookCount(WH_CALLWNDPROC), 1);
    DoUnhookDialog();
    DoUnhookMenu();
    // Removing a hook that is already gone must do nothing, so the calls need not be paired.
    DoUnhookDialog();
    DoUnhookMenu();
    EXPECT_EQ(win32::HookCount(WH_CBT), 0);
    EXPECT_EQ(win32::HookCount(WH_CALLWNDPROC), 0);
    EXPECT_EQ(DialogHookHandle, nullptr);
    EXPECT_EQ(MenuHookHandle, nullptr);
}

TEST_F(HookExpertTest, SetNewPathReachesTheHookExpertWhenThereIsOne) {
    // No expert exists yet. The call has to be harmless, and its path must not turn up in the
    // expert created next.
    SetNewPath("C:\\Nowhere");
    CreateExperts();
    EXPECT_EQ(FHookExpert->FNewPath, "");
    SetNewPath("C:\\Lib;C:\\Other");
    EXPECT_EQ(FHookExpert->FNewPath, "C:\\Lib;C:\\Other");
}

TEST(FindComponentDeepTest, SearchesDepthFirstInOwnershipOrderWithCase) {
    // The root owns the other components directly or through their owners and frees them when it
    // goes out of scope, so the test deletes nothing.
    TComponent root(nullptr);
    auto* first = new TComponent(&root);
    first->SetName("First");
    auto* inner = new TComponent(first);
    inner->SetName("Target");
    auto* innermost = new TComponent(inner);
    innermost->SetName("Deepest");
    auto* second = new TComponent(&root);
    second->SetName("Second");
    auto* sibling = new TComponent(second);
    sibling->SetName("Target2");
    auto* late = new TComponent(&root);
    // Differs from the inner "Target" in case alone. A search that ignored case could return the
    // wrong one of the two, and would also find something for "TARGET".
    late->SetName("target");

    const std::vector<std::pair<String, TComponent*>> cases = {
        {"First", first}, {"Target", inner},   {"Deepest", innermost}, {"Target2", sibling},
        {"target", late}, {"TARGET", nullptr}, {"", nullptr},          {"Missing", nullptr},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(FindComponentDeep(&root, name), expected) << name;
    }
    EXPECT_EQ(FindComponentDeep(nullptr, "First"), nullptr);
}

} // namespace
