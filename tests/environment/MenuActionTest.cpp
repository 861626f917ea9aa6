#include "EnvironmentFixture.h"

#include "environment/HandOffHooks.h"
#include "platform/win32/ScriptedUser.h"

#include <gtest/gtest.h>

namespace {

// "Modify path settings...": the standalone form, and the hand-off of a
// changed library list through the Environment Options dialog.
class MenuActionTest : public EnvironmentFixture {
protected:
    MenuActionTest() { SetIdeLibraryPath(StartPath); }

    // In the standalone form: the "Library path" page, then the check box
    // of the list's first entry.
    static void UncheckFirstLibraryEntry(ScriptedUser& u, TfrmTestHookTemplate* form) {
        // The page has to be in front before its list can be clicked.
        ClickTab(u, form->pcList, "DelphiSheet");
        // With the first entry unchecked, C:\Other is the library path that the later tests expect
        // to arrive.
        ClickCheckBox(u, form->DelphiList, 0);
    }
    std::vector<win32::ScreenPlacement> DialogPlacements() const {
        return FScreen.PlacementsOf("TPasEnvironmentDialog");
    }

    win32::ScreenRecorder FScreen;
};

TEST_F(MenuActionTest, WithoutAChangeOfTheLibraryListNothingIsHandedOff) {
    CreateExperts();
    // Compared with the count after the gestures, so the test does not depend on how many hooks
    // start-up installs.
    const int hooksBefore = win32::HookCount(WH_CALLWNDPROC);
    struct Case {
        const char* name;
        std::function<void(ScriptedUser&, TfrmTestHookTemplate*)> gestures;
    };
    const std::vector<Case> cases = {
        {"a change, then Cancel",
         [](ScriptedUser& u, TfrmTestHookTemplate* form) {
             UncheckFirstLibraryEntry(u, form);
             PressIn(u, FormCaption, "Cancel");
         }},
        {"a change of the custom list, then OK",
         [](ScriptedUser& u, TfrmTestHookTemplate* form) {
             TypeInto(u, form->DirEdit, "C:\\Other");
             // The form pointer is captured by value, so the click does not rely on the parameter
             // still being in scope when the step runs.
             u.Do([form] { win32::PostClick(ScreenPoint(form->btInsert, Point(12, 12))); },
                  "click +");
             PressIn(u, FormCaption, "OK");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModifyPathSettings(c.gestures);
        // The field is empty after start-up, so a path found here could only have come from a
        // hand-off.
        EXPECT_EQ(FHookExpert->FNewPath, "") << "SetNewPath was called";
        EXPECT_TRUE(DialogPlacements().empty()) << "Environment Options was opened";
        EXPECT_EQ(win32::HookCount(WH_CALLWNDPROC), hooksBefore);
        EXPECT_EQ(Ide().LibraryPath(), StartPath);
    }
}

// The four ways the call-window-procedure hook stands when a changed library
// list is confirmed with OK.
TEST_F(MenuActionTest, AChangedLibraryListReachesTheIdeUnlessNoHookWatchesTheDialog) {
    struct Case {
        const char* name;
        bool showMenuAtStartUp;
        bool uncheckMenuItem; // "...via menu item" unchecked in the form
        // False in just one row: the item was hidden at start-up, so no hook was installed then,
        // and it is hidden again by the time OK is pressed.
        bool handedOff;
        // The opposite of uncheckMenuItem in every row, because the hook follows the item as the
        // form leaves it.
        bool hookAfterwards;
    };
    const std::vector<Case> cases = {
        {"item shown at start-up and kept", true, false, true, true},
        {"item shown at start-up, unchecked in the form", true, true, true, false},
        {"item hidden at start-up, shown through the page, kept", false, false, true, true},
        {"item hidden at start-up, shown through the page, unchecked again", false, true, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The form's OK saves settings and a hand-off changes the IDE's path, so both are put back
        // before the next row.
        EraseSettings();
        SetIdeLibraryPath(StartPath);
        WriteSetting(ValueShowMenu, c.showMenuAtStartUp);
        CreateExperts();
        if (!c.showMenuAtStartUp) {
            // The page in Environment Options brings the item back.
            OpenEnvironmentOptions([](ScriptedUser& u, ide::TPasEnvironmentDialog* dialog) {
                ClickTab(u, dialog->PropertySheetControl1, "tsPathlark2");
                PressIn(u, DialogCaption, "...via menu item");
                PressIn(u, DialogCaption, "OK");
            });
            ASSERT_TRUE(PathSettingsItemVisible());
            // Showing the item through the page does not install the hook by itself. The third row
            // can therefore succeed only if the hook is installed later, for the hand-off.
            ASSERT_EQ(MenuHookHandle, nullptr);
        }
        // The recorder lives as long as the test, so it still holds the dialogs of earlier rows
        // and the one opened above through the page. This count marks where the new placements
        // begin.
        const auto placementsBefore = DialogPlacements().size();

        // Should the dialog come up as usual, the user looks at it and
        // cancels it.
        String pathShown = "(not shown)";
        bool pageShown = false;
        // A second user beside the one who works the form. It acts only if the dialog becomes
        // visible to it, so in the handed-off rows its variables keep their starting values.
        ScriptedUser watcher;
        watcher.WhenShown(WindowQuery::TopLevel(DialogCaption), [&](ScriptedUser& u, HWND) {
            pathShown = OpenDialog()->ecLibraryPath->Text();
            pageShown = EmbeddedForm(OpenDialog()) != nullptr;
            PressIn(u, DialogCaption, "Cancel");
        });
        ModifyPathSettings(
            [&](ScriptedUser& u, TfrmTestHookTemplate* form) {
                UncheckFirstLibraryEntry(u, form);
                if (c.uncheckMenuItem) {
                    PressIn(u, FormCaption, "...via menu item");
                }
                PressIn(u, FormCaption, "OK");
            },
            &watcher);

        EXPECT_EQ(PathSettingsItemVisible(), !c.uncheckMenuItem);
        std::vector<win32::ScreenPlacement> placements = DialogPlacements();
        // Drops the placements recorded before the form was opened: with 3 before and 5 now, the
        // last two remain.
        placements.erase(placements.begin(),
                         placements.begin() + static_cast<std::ptrdiff_t>(placementsBefore));
        ASSERT_FALSE(placements.empty()) << "Environment Options was not opened";
        if (c.handedOff) {
            EXPECT_EQ(Ide().LibraryPath(), "C:\\Other");
            for (const auto& placement : placements) {
                EXPECT_FALSE(win32::HasArea(placement)) << "the dialog was seen";
            }
            EXPECT_EQ(pathShown, "(not shown)");
        } else {
            EXPECT_EQ(Ide().LibraryPath(), StartPath);
            EXPECT_TRUE(win32::HasArea(placements.back()));
            EXPECT_EQ(pathShown, StartPath) << "the new path was written into the dialog";
            // The dialog must come up without the page here, although the same page was used a
            // moment ago to bring the item back.
            EXPECT_FALSE(pageShown);
        }
        EXPECT_FALSE(DoSubClass);
        EXPECT_EQ(OldDialogWndProc, nullptr);
        EXPECT_EQ(MenuHookHandle != nullptr, c.hookAfterwards);
        EXPECT_EQ(OpenDialog(), nullptr);
        ReleaseExperts();
    }
}

TEST_F(MenuActionTest, AHandOffThatFindsNoOkButtonIsReportedAndTheSavedSettingsStay) {
    CreateExperts();
    MessageWatch watch([](const CWPSTRUCT& message) {
        if (message.message == WM_SHOWWINDOW && message.wParam && IsDialogWindow(message.hwnd)) {
            // The button stays in the dialog and loses only its name, which is enough to make the
            // hand-off fail.
            OpenDialog()->OKButton->SetName("AcceptButton");
        }
    });
    ModifyPathSettings([](ScriptedUser& u, TfrmTestHookTemplate* form) {
        UncheckFirstLibraryEntry(u, form);
        PressIn(u, FormCaption, "OK");
    });
    // Started from the menu item, the failure ends up among the IDE's reported errors and does not
    // reach the test as an exception.
    EXPECT_EQ(Ide().ReportedErrors(), std::vector<String>{"Library path could not be set."});
    EXPECT_EQ(Ide().LibraryPath(), StartPath);
    // Saving the form and handing the path to the IDE are separate steps, and the failure of the
    // second does not undo the first.
    EXPECT_EQ(ReadSetting(ValuePathBackup), "C:\\Other") << "the form's OK saved";
    for (const auto& placement : DialogPlacements()) {
        EXPECT_FALSE(win32::HasArea(placement));
    }
    EXPECT_EQ(Application->FindComponent("PasEnvironmentDialog"), nullptr);
    EXPECT_FALSE(DoSubClass);
}

} // namespace
