/*
 * Runs the Environment Options command as a user would and checks both the dialog and what its
 * buttons leave behind in the IDE and in the stored settings. RunCommand registers what the user
 * will do, clicks the menu item and expects the whole visit to be over when the click returns.
 * RestartWith gives a test a known library path, which an IDE reads when it starts. Other tests
 * look at the component tree, at the order of window messages through two hooks, and at the texts
 * painted on each page.
 */
#include "IdeTestFixture.h"

#include "platform/ide/EnvironmentDialog.h"
#include "platform/ide/IdeSettings.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Hooks.h"
#include "platform/win32/Screen.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

namespace {

const String DialogCaption = "Environment Options";

// Looks the dialog up by name among the components Application owns, so a null result after a
// command also serves as proof that the dialog was freed.
ide::TPasEnvironmentDialog* OpenDialog() {
    return dynamic_cast<ide::TPasEnvironmentDialog*>(
        Application->FindComponent("PasEnvironmentDialog"));
}

class EnvironmentDialogTest : public IdeTestFixture {
protected:
    // Runs the Environment Options command; the user, once the dialog is
    // shown, puts the text into the library path and presses the button.
    void RunCommand(const String& newPath, const String& button) {
        win32::ScriptedUser user;
        // The reaction is registered before the menu click, because the dialog is shown, answered
        // and closed within that click.
        user.WhenShown(win32::WindowQuery::TopLevel(DialogCaption),
                       [this, newPath, button](win32::ScriptedUser& u, HWND) {
                           ide::TPasEnvironmentDialog* dialog = OpenDialog();
                           // A failed assertion leaves only this lambda, not RunCommand or the
                           // test.
                           ASSERT_NE(dialog, nullptr);
                           // Read before the new text is set, so that it holds what the dialog
                           // showed on opening.
                           FShownPath = dialog->ecLibraryPath->Text();
                           dialog->ecLibraryPath->SetText(newPath);
                           u.Click(win32::WindowQuery::ControlCaptioned(DialogCaption, button));
                       });
        Ide().MainForm()->ToolsOptionsItem()->Click();
        EXPECT_TRUE(user.Finished());
    }

    // The IDE started anew on a store holding this library path.
    void RestartWith(const String& libraryPath) {
        // The old IDE is shut down and destroyed before the path is written, so nothing it stores
        // on the way out can replace the value the new one reads. Ide() must not be called until
        // FIde is filled again, and the error sink has to be set once more because it belongs to
        // the instance.
        FIde->Shutdown();
        FIde.reset();
        ide::WriteLibraryPath(libraryPath);
        FIde = std::make_unique<ide::Ide>();
        FIde->SetErrorSink(nullptr);
    }

    String FShownPath;
};

TEST_F(EnvironmentDialogTest, OkAppliesTheLibraryPathAndTheDialogIsFreedAfterwards) {
    RestartWith("$(DELPHI)\\Lib");
    RunCommand("C:\\Lib;C:\\Other", "OK");
    EXPECT_EQ(FShownPath, "$(DELPHI)\\Lib");
    EXPECT_EQ(ide::ReadLibraryPath(), "C:\\Lib;C:\\Other");
    EXPECT_EQ(Ide().LibraryPath(), "C:\\Lib;C:\\Other");
    EXPECT_EQ(OpenDialog(), nullptr);
}

TEST_F(EnvironmentDialogTest, CancelLeavesTheLibraryPath) {
    RestartWith("$(DELPHI)\\Lib");
    RunCommand("C:\\Changed", "Cancel");
    EXPECT_EQ(ide::ReadLibraryPath(), "$(DELPHI)\\Lib");
    EXPECT_EQ(Ide().LibraryPath(), "$(DELPHI)\\Lib");
    EXPECT_EQ(OpenDialog(), nullptr);
}

TEST_F(EnvironmentDialogTest, TheIdeKeepsTheLibraryPathItReadAtStartUp) {
    RestartWith("C:\\Start");
    // The store now differs from the running IDE's copy. The dialog shows C:\Start from that copy,
    // and OK writes it back over the other value.
    ide::WriteLibraryPath("C:\\WrittenBySomeoneElse");
    RunCommand("C:\\Start", "OK");
    EXPECT_EQ(FShownPath, "C:\\Start") << "the dialog shows the IDE's own path";
    EXPECT_EQ(ide::ReadLibraryPath(), "C:\\Start") << "and its OK stores it";
}

TEST_F(EnvironmentDialogTest, EachUseOfTheCommandShowsANewDialogCentredWithItsSize) {
    win32::ScreenRecorder screen;
    RunCommand("", "Cancel");
    RunCommand("", "Cancel");
    const auto placements = screen.PlacementsOf("TPasEnvironmentDialog");
    ASSERT_EQ(placements.size(), 2u);
    // Different handles show that the second command did not bring the first window back.
    EXPECT_NE(placements[0].window, placements[1].window);
    for (const auto& placement : placements) {
        EXPECT_EQ(placement.caption, DialogCaption);
        EXPECT_EQ(placement.rect.right - placement.rect.left, 436);
        EXPECT_EQ(placement.rect.bottom - placement.rect.top, 420);
        // Centred on the screen's width: on a screen 1024 wide the left edge would be (1024 - 436)
        // / 2 = 294.
        EXPECT_EQ(placement.rect.left, (GetSystemMetrics(SM_CXSCREEN) - 436) / 2);
    }
}

TEST_F(EnvironmentDialogTest, HasTheComponentsTheAddInFindsByName) {
    // Application is the owner, yet the pointer frees the dialog at the end of the test, before
    // the fixture resets the application.
    std::unique_ptr<ide::TPasEnvironmentDialog> dialog(new ide::TPasEnvironmentDialog(Application));
    EXPECT_EQ(dialog->ClassName(), "TPasEnvironmentDialog");
    EXPECT_EQ(dialog->Name(), "PasEnvironmentDialog");
    EXPECT_EQ(dialog->Owner(), Application);
    auto* pages = dynamic_cast<TPageControl*>(dialog->FindComponent("PropertySheetControl1"));
    ASSERT_NE(pages, nullptr);
    auto* okButton = dynamic_cast<TButton*>(dialog->FindComponent("OKButton"));
    ASSERT_NE(okButton, nullptr);
    EXPECT_EQ(okButton->ModalResult(), mrOk);
    EXPECT_TRUE(static_cast<bool>(okButton->OnClick));

    // The library page owns its controls and follows at least one other page.
    auto* libraryPage = dynamic_cast<TTabSheet*>(dialog->ecLibraryPath->Owner());
    ASSERT_NE(libraryPage, nullptr);
    EXPECT_EQ(libraryPage->PageControl(), pages);
    EXPECT_GT(libraryPage->PageIndex(), 0);
    // FindComponent searches what the receiver itself owns, so these lookups start at the page and
    // not at the dialog.
    EXPECT_EQ(libraryPage->FindComponent("ecLibraryPath"), dialog->ecLibraryPath);
    EXPECT_EQ(libraryPage->FindComponent("Label17"), dialog->Label17);
    EXPECT_EQ(libraryPage->FindComponent("bDirSearch"), dialog->bDirSearch);
}

// What the hooks saw while the dialog came up.
struct Sightings {
    HWND dialog = nullptr;
    // Starts as the opposite of what the test expects, so a hook that never ran cannot pass for a
    // hidden dialog.
    bool dialogVisibleAtFirstChild = true;
    int parentNotifications = 0;
    bool activatedAfterChildren = false;
};
// Hook procedures are plain functions without a context argument, so they share their findings
// through this global; the test clears it before installing them.
Sightings seen;

bool IsDialogWindow(HWND window) {
    char className[64] = {};
    GetClassName(window, className, sizeof className);
    return String(className) == "TPasEnvironmentDialog";
}

LRESULT CallWndProcHook(int code, WPARAM wParam, LPARAM lParam) {
    const LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
    // A negative code may only be passed on, which the call above has already done.
    if (code >= 0) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // The low word of WM_PARENTNOTIFY's wParam names the event; WM_CREATE means that a child
        // window was created.
        if (message->message == WM_PARENTNOTIFY && LOWORD(message->wParam) == WM_CREATE &&
            IsDialogWindow(message->hwnd)) {
            // The old count is compared, so only the first child, when it goes from 0 to 1,
            // records the dialog and its visibility; later ones are just counted.
            if (seen.parentNotifications++ == 0) {
                seen.dialog = message->hwnd;
                seen.dialogVisibleAtFirstChild = IsWindowVisible(message->hwnd) != FALSE;
            }
        }
    }
    return next;
}

LRESULT CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    const LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
    if (code == HCBT_ACTIVATE && IsDialogWindow(reinterpret_cast<HWND>(wParam))) {
        seen.activatedAfterChildren = seen.parentNotifications > 0;
    }
    // The next hook's answer is returned unchanged, since a nonzero result here would prevent the
    // activation.
    return next;
}

TEST_F(EnvironmentDialogTest, WindowsComeUpAsWindowsCreatesThem) {
    seen = Sightings{};
    HHOOK callHook = SetWindowsHookEx(WH_CALLWNDPROC, &CallWndProcHook, nullptr, 0);
    HHOOK cbtHook = SetWindowsHookEx(WH_CBT, &CbtHook, nullptr, 0);
    RunCommand("", "Cancel");
    UnhookWindowsHookEx(callHook);
    UnhookWindowsHookEx(cbtHook);
    EXPECT_NE(seen.dialog, nullptr);
    EXPECT_FALSE(seen.dialogVisibleAtFirstChild);
    EXPECT_GT(seen.parentNotifications, 1);
    EXPECT_TRUE(seen.activatedAfterChildren);
}

} // namespace

TEST_F(EnvironmentDialogTest, EachPageShowsTheIdesOptionsWhenItsTabIsClicked) {
    struct Case {
        const char* tab;
        // The last text must occur on no other page, because the final loop uses it as that page's
        // mark.
        std::vector<String> texts; // a few the page shows
    };
    const std::vector<Case> cases = {
        {"Preferences", {"Autosave options", "Integrated debugging", "Grid size X", "Browse..."}},
        {"Library", {"Library path:", "BPL output:", "DCP output:", "Browsing path:"}},
        {"Editor", {"Editor options", "Auto indent mode", "Use syntax highlight", "Tab stops:"}},
        {"Display", {"Display and file options", "Create backup file", "Editor font:"}},
        {"Palette", {"Pages:", "Components:", "Add...", "Move Up"}},
    };
    std::vector<std::vector<String>> shown(cases.size());
    win32::ScriptedUser user;
    user.WhenShown(win32::WindowQuery::TopLevel(DialogCaption),
                   [&](win32::ScriptedUser& u, HWND dialog) {
                       HWND pages = OpenDialog()->PropertySheetControl1->Handle();
                       for (std::size_t index = 0; index < cases.size(); ++index) {
                           for (const win32::ScreenPart& tab : win32::DescribeWindow(pages).parts) {
                               if (tab.label == cases[index].tab) {
                                   // The middle of the tab in the page control's client
                                   // coordinates: edges at 10 and 50 give 30. It has to be
                                   // converted to screen coordinates before the click.
                                   POINT point{(tab.rect.left + tab.rect.right) / 2,
                                               (tab.rect.top + tab.rect.bottom) / 2};
                                   ClientToScreen(pages, &point);
                                   u.ClickAt(point);
                               }
                           }
                           // The page is read only after the click has been worked off. The index
                           // is captured by value, as this step may run when the loop has moved
                           // on.
                           u.WaitForIdle().Do(
                               [&shown, index, dialog] {
                                   for (const win32::PaintOperation& op :
                                        win32::ComposeWindow(dialog).operations) {
                                       if (op.kind == win32::PaintOperation::Text) {
                                           shown[index].push_back(op.text);
                                       }
                                   }
                               },
                               "look at the page");
                       }
                       u.Click(win32::WindowQuery::ControlCaptioned(DialogCaption, "Cancel"));
                   });
    Ide().MainForm()->ToolsOptionsItem()->Click();
    EXPECT_TRUE(user.Finished());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(cases[index].tab);
        for (const String& text : cases[index].texts) {
            EXPECT_NE(std::find(shown[index].begin(), shown[index].end(), text), shown[index].end())
                << text;
        }
        // Only the page shown: none of the others' texts.
        for (std::size_t other = 0; other < cases.size(); ++other) {
            if (other != index) {
                EXPECT_EQ(
                    std::find(shown[index].begin(), shown[index].end(), cases[other].texts.back()),
                    shown[index].end())
                    << cases[other].texts.back();
            }
        }
    }
}
