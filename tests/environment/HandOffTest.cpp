#include "EnvironmentFixture.h"

#include "config/FindComponentDeep.h"
#include "environment/HandOffHooks.h"
#include "environment/internal/DialogHooks.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StringTable.h"
#include "platform/win32/ScriptedUser.h"

#include <gtest/gtest.h>

namespace {

const String OldPath = "C:\\Old";

class HandOffTest : public EnvironmentFixture {
protected:
    // The old path is in place before a test creates its experts, so a hand-off that does nothing
    // leaves a value that can be recognised.
    HandOffTest() { SetIdeLibraryPath(OldPath); }

    void SetPathSettingsItemVisible(bool visible) {
        // The first argument limits the change to the visible flag. The stored ShowMenu setting
        // stays as it was, so a test can make the item differ from what start-up saw.
        IMenuItem_Menu->SetFlags(mfVisible, visible ? mfVisible : 0);
    }
    std::vector<win32::ScreenPlacement> DialogPlacements() const {
        return FScreen.PlacementsOf("TPasEnvironmentDialog");
    }
    // The dialog was shown, and never with a size.
    void ExpectShownOutOfSight() const {
        const auto placements = DialogPlacements();
        // Without this check the loop below would pass when no placement was recorded at all.
        EXPECT_FALSE(placements.empty()) << "the dialog was never shown";
        for (const auto& placement : placements) {
            // Each placement is checked, not just the last, so a dialog that has a size for a
            // moment fails too.
            EXPECT_FALSE(win32::HasArea(placement))
                << "on screen at " << placement.rect.left << "," << placement.rect.top << " size "
                << placement.rect.right - placement.rect.left << "x"
                << placement.rect.bottom - placement.rect.top;
        }
    }
    // The state to be found after a hand-off, whether it worked or not: no subclassing armed, no
    // window procedure left to restore, no dialog and no page. The menu hook is left out because
    // it depends on the item's visibility.
    void ExpectIdle() const {
        EXPECT_FALSE(DoSubClass);
        EXPECT_EQ(OldDialogWndProc, nullptr);
        EXPECT_EQ(OpenDialog(), nullptr) << "the dialog is still open";
        EXPECT_EQ(FindAtom(ConfigAtomName), 0) << "a page was embedded";
    }

    win32::ScreenRecorder FScreen;
};

TEST_F(HandOffTest, TheNewPathReachesTheIdeThroughTheDialogKeptOutOfSight) {
    // The empty path is a value of its own here: handing it off must clear the IDE's path, not be
    // taken for nothing to do.
    for (const String path : {"C:\\Lib;$(DELPHI)\\Source", ""}) {
        SCOPED_TRACE(path);
        CreateExperts();
        // Both flags start with the value that fails the test, so a show or hide message that
        // never comes is noticed.
        bool armedWhileShown = false;
        bool pageWhenClosing = true;
        MessageWatch watch([&](const CWPSTRUCT& message) {
            if (message.message == WM_SHOWWINDOW && IsDialogWindow(message.hwnd)) {
                // WM_SHOWWINDOW carries a nonzero wParam when the window is being shown and zero
                // when it is being hidden.
                if (message.wParam) {
                    armedWhileShown = DoSubClass;
                } else {
                    // Activated and OK pressed: the dialog is about to go.
                    pageWhenClosing = FindAtom(ConfigAtomName) != 0 ||
                                      FindComponentDeep(OpenDialog(), "tsPathlark2") != nullptr;
                }
            }
        });
        HandOffLibraryPath(path);
        EXPECT_TRUE(armedWhileShown);
        EXPECT_FALSE(pageWhenClosing);
        EXPECT_EQ(Ide().LibraryPath(), path);
        EXPECT_EQ(ide::ReadLibraryPath(), path);
        ExpectShownOutOfSight();
        ExpectIdle();
        // One hook belongs to the add-in and one to the MessageWatch, which is still in scope. The
        // next test has no watch and expects 1 for the same state.
        EXPECT_EQ(win32::HookCount(WH_CALLWNDPROC), 2) << "the add-in's hook stays with the item";
        ReleaseExperts();
        SetIdeLibraryPath(OldPath);
    }
}

// The call-window-procedure hook follows the path-settings item: installed
// for the hand-off when the item is visible, removed after it when hidden.
struct HookCase {
    const char* name;
    bool showMenuAtStartUp;
    bool itemVisible;
    // True when the item was visible at start-up or is visible now; either way a hook is there
    // when the dialog opens.
    bool handedOff;
    // Follows the item's present visibility alone. In the second row the hook from start-up still
    // carries the path to C:\New and is then removed, so the count ends at 0.
    bool hookAfterwards;
};

TEST_F(HandOffTest, TheMenuHookFollowsThePathSettingsItem) {
    const std::vector<HookCase> cases = {
        {"shown at start-up, still visible", true, true, true, true},
        {"shown at start-up, hidden since", true, false, true, false},
        {"hidden at start-up, shown since", false, true, true, true},
        {"hidden at start-up and still hidden", false, false, false, false},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSetting(ValueShowMenu, c.showMenuAtStartUp);
        CreateExperts();
        // Makes sure the setting really shaped the item before the next line overrides it;
        // otherwise a row could test another transition than its name says.
        ASSERT_EQ(PathSettingsItemVisible(), c.showMenuAtStartUp);
        SetPathSettingsItemVisible(c.itemVisible);

        // Without the hook the dialog comes up as usual, shows the IDE's own
        // path and gets no page; the user cancels it.
        win32::ScriptedUser user;
        // This text survives if the script below never runs, which is how the handed-off rows show
        // that no dialog appeared to the user.
        String shownPath = "(not shown)";
        user.WhenShown(
            win32::WindowQuery::TopLevel("Environment Options"), [&](win32::ScriptedUser& u, HWND) {
                shownPath = OpenDialog()->ecLibraryPath->Text();
                u.Click(win32::WindowQuery::ControlCaptioned("Environment Options", "Cancel"));
            });
        HandOffLibraryPath("C:\\New");

        EXPECT_EQ(Ide().LibraryPath(), c.handedOff ? "C:\\New" : OldPath);
        if (c.handedOff) {
            ExpectShownOutOfSight();
            EXPECT_EQ(shownPath, "(not shown)");
        } else {
            ASSERT_FALSE(DialogPlacements().empty());
            // The last placement is enough to prove that the user saw the dialog, while the
            // handed-off rows allow no placement with an area.
            EXPECT_TRUE(win32::HasArea(DialogPlacements().back()));
            EXPECT_EQ(shownPath, OldPath);
        }
        ExpectIdle();
        EXPECT_EQ(MenuHookHandle != nullptr, c.hookAfterwards);
        EXPECT_EQ(win32::HookCount(WH_CALLWNDPROC), c.hookAfterwards ? 1 : 0);
        ReleaseExperts();
        SetIdeLibraryPath(OldPath);
    }
}

// What the dialog is missing when it is shown during a hand-off.
struct MissingCase {
    const char* name;
    // Runs on the live dialog while it is being shown. It takes away a name and leaves the object
    // where it is.
    std::function<void(ide::TPasEnvironmentDialog*)> rename;
};

TEST_F(HandOffTest, ADialogWithoutWhatTheHandOffNeedsIsClosedUnappliedAndTheFailureReported) {
    const std::vector<MissingCase> cases = {
        {"no PasEnvironmentDialog", [](auto* dialog) { dialog->SetName("OtherDialog"); }},
        {"no OKButton", [](auto* dialog) { dialog->OKButton->SetName("AcceptButton"); }},
        {"no ecLibraryPath", [](auto* dialog) { dialog->ecLibraryPath->SetName("ecPath"); }},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CreateExperts();
        ide::TPasEnvironmentDialog* shown = nullptr;
        MessageWatch watch([&](const CWPSTRUCT& message) {
            if (message.message == WM_SHOWWINDOW && message.wParam &&
                IsDialogWindow(message.hwnd)) {
                shown = OpenDialog();
                c.rename(shown);
            }
        });
        try {
            HandOffLibraryPath("C:\\New");
            ADD_FAILURE() << "the failed hand-off was not reported";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), LoadStr(65521));
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(Ide().LibraryPath(), OldPath);
        EXPECT_EQ(ide::ReadLibraryPath(), OldPath);
        ExpectShownOutOfSight();
        EXPECT_FALSE(DoSubClass);
        EXPECT_EQ(OldDialogWndProc, nullptr);
        EXPECT_EQ(Application->FindComponent("OtherDialog"), nullptr) << "the dialog is still open";
        EXPECT_FALSE(HandOffFailed);
        ReleaseExperts();
    }
}

TEST_F(HandOffTest, ADialogClosedBeforeItsOkIsPressedIsReportedAndTheNextHandOffWorks) {
    CreateExperts();
    {
        // Someone else closes the dialog as it comes up, before the posted
        // press of OK arrives.
        MessageWatch watch([](const CWPSTRUCT& message) {
            if (message.message == WM_SHOWWINDOW && message.wParam &&
                IsDialogWindow(message.hwnd)) {
                // Posting lets the show message finish first; a sent WM_CLOSE would be handled in
                // the middle of it.
                PostMessage(message.hwnd, WM_CLOSE, 0, 0);
            }
        });
        try {
            HandOffLibraryPath("C:\\New");
            ADD_FAILURE() << "the failed hand-off was not reported";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), LoadStr(65521));
        }
    }
    EXPECT_EQ(Ide().LibraryPath(), OldPath);
    ExpectIdle();

    // Uses the same experts as the failed attempt, so state left over from that attempt would show
    // up here.
    HandOffLibraryPath("C:\\Next");
    EXPECT_EQ(Ide().LibraryPath(), "C:\\Next");
    ExpectShownOutOfSight();
    ExpectIdle();
}

TEST_F(HandOffTest, DestroyingTheHookExpertGivesASubclassedDialogItsProcedureBack) {
    CreateExperts();
    RECT movedTo{};
    bool wasSubclassed = false;
    MessageWatch watch([&](const CWPSTRUCT& message) {
        if (message.message != WM_SHOWWINDOW || !message.wParam || !IsDialogWindow(message.hwnd)) {
            return;
        }
        // Has to be read before the hook expert is released, because the release is what puts the
        // dialog's own procedure back.
        wasSubclassed = GetWindowLong(message.hwnd, GWL_WNDPROC) ==
                        reinterpret_cast<LONG_PTR>(&HiddenDialogWndProc);
        ReleaseHookExpert();
        // The dialog moves where it is asked to again; the user closes it.
        MoveWindow(message.hwnd, 100, 50, 436, 420, TRUE);
        GetWindowRect(message.hwnd, &movedTo);
        PostMessage(message.hwnd, WM_CLOSE, 0, 0);
    });
    // There is no try block here: with the hook expert gone the call has to return quietly,
    // although the same early WM_CLOSE ends in an exception in the test above.
    HandOffLibraryPath("C:\\New");
    EXPECT_TRUE(wasSubclassed);
    EXPECT_EQ(OldDialogWndProc, nullptr);
    EXPECT_EQ(movedTo.left, 100);
    // Left 100 plus width 436 gives 536, so the size asked for took full effect once the hiding
    // procedure was gone.
    EXPECT_EQ(movedTo.right, 536);
    EXPECT_EQ(Ide().LibraryPath(), OldPath);
    EXPECT_EQ(win32::HookCount(WH_CBT), 0);
    ExpectIdle();
}

TEST_F(HandOffTest, WithoutTheEnvironmentOptionsItemNothingOpensAndTheStateIsReset) {
    WriteSetting(ValueShowMenu, true);
    CreateExperts();
    // The item was visible at start-up, so the menu hook is installed by now. Hiding the item
    // means the hook must be gone at the end, even though no dialog opens.
    SetPathSettingsItemVisible(false);
    Ide().MainForm()->ToolsOptionsItem()->SetName("RenamedOptionsItem");
    HandOffLibraryPath("C:\\New");
    EXPECT_TRUE(DialogPlacements().empty());
    EXPECT_EQ(Ide().LibraryPath(), OldPath);
    ExpectIdle();
    EXPECT_EQ(MenuHookHandle, nullptr);
}

} // namespace
