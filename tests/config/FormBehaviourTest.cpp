// The configuration form's behaviour as a whole: drawing missing folders in
// red and the sideways scrolling, the rule that the configuration stays
// reachable, the hot-key field, the page change, the restore of the library
// path, the settings taking effect at once, and the Tools menu action.

#include "ConfigFixture.h"

#include "environment/internal/DialogHooks.h"
#include "expert/dclZVPathlarkExpt.h"
#include "platform/ide/EnvironmentDialog.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StringTable.h"
#include "platform/win32/Hooks.h"
#include "platform/win32/ScriptedUser.h"

namespace config_test {
namespace {

// Adds to the fixture a way to read what a list paints, item by item with its colours, and takes
// down the dialog hook after each test.
class FormBehaviourTest : public ConfigFixture {
protected:
    // Saving with the environment box checked installs a CBT hook that outlives the form. It is
    // removed here so that it can't reach the next test, even when a failed assertion ended this
    // one early. Without a hook the call does no harm; a test below makes it twice in a row.
    ~FormBehaviourTest() override { DoUnhookDialog(); }

    struct DrawnItem {
        String text;
        TColor fontColor = 0;
        TColor brushColor = 0;
    };
    // Paints the list now and answers the items it drew, in order.
    static std::vector<DrawnItem> Paint(TCheckListBox* list) {
        TCanvas* canvas = list->Canvas();
        // The canvas gathers its operations over time. Clearing them first, marking the whole list
        // as invalid and having UpdateWindow paint at once, without waiting for the message loop,
        // leaves the operations of this one painting.
        canvas->ClearOperations();
        InvalidateRect(list->Handle(), nullptr, TRUE);
        UpdateWindow(list->Handle());
        std::vector<DrawnItem> drawn;
        for (const TCanvasOperation& operation : canvas->Operations()) {
            // An item counts as drawn by its TextRect, which carries the colours in use at that
            // moment; other operations are passed over.
            if (operation.Kind == TCanvasOperation::TextRect) {
                drawn.push_back({operation.Text, operation.FontColor, operation.BrushColor});
            }
        }
        return drawn;
    }
};

TEST_F(FormBehaviourTest, MissingFoldersAreDrawnInRedAndTheListScrollsToTheWidestItem) {
    SetRootDir("C:\\Delphi4");
    FVolume.AddFolder("C:\\Delphi4\\Lib");
    FVolume.AddFolder("C:\\Src");
    ide::WriteLibraryPath(
        "$(DELPHI)\\Lib;$(DELPHI)\\Gone;%projectdir%;C:\\A\\Rather\\Long\\Missing\\Folder");
    // The token in capitals here and in small letters in the library path: the two are expected to
    // be drawn differently.
    WriteList(SubKeyCustomPaths, {{"%PROJECTDIR%", false}, {"C:\\Src", true}});
    auto form = NewForm();
    std::vector<DrawnItem> library;
    std::vector<DrawnItem> custom;
    std::vector<DrawnItem> customSelected;
    Integer libraryExtent = -1;
    Integer customExtent = -1;
    // The painting and the extents are taken while the form is showing, each list with its own
    // page in front.
    Run(*form, [&](ScriptedUser& user) {
        user.Do(
            [&] {
                custom = Paint(form->CustomList);
                customExtent = form->CustomList->HorizontalExtent();
            },
            "look at the custom list");
        // Selects C:\Src, so the second look has one selected and one unselected item to compare.
        ClickItem(user, form->CustomList, 1);
        user.Do([&] { customSelected = Paint(form->CustomList); }, "look again");
        ClickTab(user, *form, form->DelphiSheet);
        user.Do(
            [&] {
                library = Paint(form->DelphiList);
                libraryExtent = form->DelphiList->HorizontalExtent();
            },
            "look at the library list");
        Click(user, form->btCancel);
    });
    const TColor red = RGB(255, 0, 0);
    ASSERT_EQ(library.size(), 4u);
    EXPECT_EQ(library[0].fontColor, clWindowText) << "$(DELPHI) expands to an existing folder";
    EXPECT_EQ(library[1].fontColor, red);
    // The token is matched with regard to case. In small letters it is an ordinary name, and since
    // no such folder exists it turns red, while %PROJECTDIR% in the custom list keeps the window
    // text colour.
    EXPECT_EQ(library[2].fontColor, red) << "in lower case the token is tested as a folder";
    EXPECT_EQ(library[3].fontColor, red);
    ASSERT_EQ(custom.size(), 2u);
    EXPECT_EQ(custom[0].fontColor, clWindowText) << "the token is never red";
    EXPECT_EQ(custom[1].fontColor, clWindowText);
    ASSERT_EQ(customSelected.size(), 2u);
    // The selected item takes both highlight colours; the item beside it keeps the window
    // background.
    EXPECT_EQ(customSelected[1].fontColor, clHighlightText);
    EXPECT_EQ(customSelected[1].brushColor, clHighlight);
    EXPECT_EQ(customSelected[0].brushColor, clWindow);

    const TCanvas* canvas = form->DelphiList->Canvas();
    // The extent is the check box width plus the widest text plus 7 pixels. In the custom list
    // %PROJECTDIR% is the wider of the two texts, so it sets the extent there.
    EXPECT_EQ(libraryExtent, form->DelphiList->GetCheckWidth() +
                                 canvas->TextWidth("C:\\A\\Rather\\Long\\Missing\\Folder") + 7);
    EXPECT_EQ(customExtent,
              form->CustomList->GetCheckWidth() + canvas->TextWidth("%PROJECTDIR%") + 7);
}

TEST_F(FormBehaviourTest, ALongEntryIsScrolledIntoViewWithTheListsScrollBar) {
    // A path of 111 characters: 3 for the drive, 100 for the long name and 8 for \The\End, which
    // can be recognised once it comes into view.
    const String longFolder = "C:\\" + String(100, 'x') + "\\The\\End";
    ide::WriteLibraryPath("C:\\Short;" + longFolder);
    auto form = NewForm();
    String before;
    String after;
    // The long entry's text as the list shows it now.
    const auto shownText = [&form, &longFolder] {
        UpdateWindow(form->DelphiList->Handle());
        for (const win32::PaintOperation& operation :
             win32::WindowPicture(form->DelphiList->Handle())) {
            if (operation.kind == win32::PaintOperation::Text &&
                longFolder.find(operation.text) != String::npos && operation.text.size() > 8) {
                return operation.text;
            }
        }
        return String();
    };
    Run(*form, [&](ScriptedUser& user) {
        ClickTab(user, *form, form->DelphiSheet);
        user.Do([&] { before = shownText(); }, "read the long entry");
        // A drag of the horizontal thumb to the bar's right end.
        user.Do(
            [&form] {
                win32::ScrollBarParts parts;
                // An assertion that fails in here ends this step, not the whole test.
                ASSERT_TRUE(win32::GetScrollBarParts(form->DelphiList->Handle(), SB_HORZ, parts))
                    << "the entry is wider than the list";
                POINT from{(parts.thumb.left + parts.thumb.right) / 2,
                           (parts.thumb.top + parts.thumb.bottom) / 2};
                // The right edge of the bar's right arrow lies beyond the thumb's furthest
                // position, so the thumb is pulled all the way to the end. The parts are given in
                // client coordinates and the mouse needs screen coordinates, hence the two
                // conversions.
                POINT to{parts.lineDown.right, from.y};
                ClientToScreen(form->DelphiList->Handle(), &from);
                ClientToScreen(form->DelphiList->Handle(), &to);
                // All three are posted in the same step, so the release is already waiting when
                // the list begins to track the thumb.
                win32::PostMouseDown(win32::MouseButton::Left, from);
                win32::PostMouseMove(to);
                win32::PostMouseUp(win32::MouseButton::Left, to);
            },
            "drag the thumb to the right");
        user.Do([&] { after = shownText(); }, "read it again");
        Click(user, form->btCancel);
    });
    EXPECT_NE(before.substr(before.size() - 3), "End") << "its end is cut off at first";
    // Has to come before the next line, where size() - 7 would wrap around for a shorter text.
    ASSERT_GE(after.size(), 7u);
    EXPECT_EQ(after.substr(after.size() - 7), "The\\End") << "scrolled, its end shows";
}

TEST_F(FormBehaviourTest, AnEmptyListDrawsNothingAndKeepsItsExtent) {
    auto form = NewForm();
    // Starts with one made-up item, so an empty result proves that Paint ran and found nothing.
    std::vector<DrawnItem> drawn{{"not painted"}};
    Run(*form, [&](ScriptedUser& user) {
        user.Do([&] { drawn = Paint(form->CustomList); }, "look at the list");
        Click(user, form->btCancel);
    });
    EXPECT_TRUE(drawn.empty());
    // Without items not even the 7 extra pixels are set.
    EXPECT_EQ(form->CustomList->HorizontalExtent(), 0);
}

TEST_F(FormBehaviourTest, TheConfigurationStaysReachableFromOnePlace) {
    // Both orders are tried, since the rule has to act on whichever box is unchecked last.
    for (const bool menuFirst : {true, false}) {
        SCOPED_TRACE(menuFirst ? "menu item unchecked first" : "environment unchecked first");
        Messages.clear();
        // Both settings go back to on in each round, because the OK of the round before stored one
        // of them as 0.
        WriteSetting(ValueShowMenu, "1");
        WriteSetting(ValueShowDialog, "1");
        auto form = NewForm();
        TCheckBox* first = menuFirst ? form->chkInMenu : form->chkInEnviron;
        TCheckBox* second = menuFirst ? form->chkInEnviron : form->chkInMenu;
        Run(*form, [&](ScriptedUser& user) {
            Click(user, first);
            Click(user, second);
            Click(user, form->btOK);
        });
        // One message for two clicks: unchecking the first box is allowed while the other is still
        // checked, and the second click is refused.
        EXPECT_EQ(Messages, std::vector<String>{LoadStr(65526)});
        EXPECT_FALSE(first->Checked());
        EXPECT_TRUE(second->Checked()) << "the box just unchecked is checked again";
        // What is stored is the state after the correction: 0 for the first box, 1 for the second.
        EXPECT_EQ(ReadSetting(menuFirst ? ValueShowMenu : ValueShowDialog), "0");
        EXPECT_EQ(ReadSetting(menuFirst ? ValueShowDialog : ValueShowMenu), "1");
    }
}

TEST_F(FormBehaviourTest, BothPlacesStoredOffAreRefusedWhileTheFormLoads) {
    WriteSetting(ValueShowMenu, "0");
    WriteSetting(ValueShowDialog, "0");
    // The message comes up while the form is still being built, before Run could answer it. This
    // user therefore has to be ready before NewForm is called, and Return closes the box so that
    // loading can go on.
    ScriptedUser user;
    user.WhenShown(WindowQuery::TopLevel("Error"), [this](ScriptedUser& u, HWND box) {
        Messages.push_back(MessageText(box));
        u.Press(VK_RETURN);
    });
    const auto form = NewForm();
    EXPECT_EQ(Messages, std::vector<String>{LoadStr(65526)});
    EXPECT_FALSE(form->chkInMenu->Checked());
    // With both places stored as off, the environment box is the one that gets checked; the menu
    // box stays as stored.
    EXPECT_TRUE(form->chkInEnviron->Checked());
}

TEST_F(FormBehaviourTest, TheHotKeyFieldTakesKeysUnderItsRules) {
    // A key without Ctrl and Alt gets both Shift and Ctrl, so F5 and Shift+F5 come out the same.
    // Ctrl+K and Ctrl+Alt+F7 stay as typed, with no Shift added.
    const struct {
        Word key;
        unsigned modifiers;
        const char* shown;
    } cases[] = {
        {VK_F5, win32::ShiftModifier, "Shift+Ctrl+F5"},
        {VK_F5, win32::NoModifiers, "Shift+Ctrl+F5"},
        {'K', win32::ControlModifier, "Ctrl+K"},
        {VK_F7, win32::ControlModifier | win32::AltModifier, "Ctrl+Alt+F7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto form = NewForm();
        Run(*form, [&](ScriptedUser& user) {
            Click(user, form->HotKey);
            user.Press(c.key, c.modifiers);
            Click(user, form->btCancel);
        });
        // The form was closed with Cancel, so this reads what the field itself holds, not a saved
        // setting.
        EXPECT_EQ(ShortCutToText(form->HotKey->HotKey()), c.shown);
    }
    auto form = NewForm();
    Run(*form, [&](ScriptedUser& user) {
        Click(user, form->HotKey);
        // Another key goes in first, so that the double-click has something to replace.
        user.Press(VK_F9, win32::ControlModifier);
        WaitForForm(user, form->Label1);
        user.Do([&] { win32::PostDoubleClick(win32::MouseButton::Left, Centre(form->Label1)); },
                "double-click the label");
        Click(user, form->btCancel);
    });
    // A shortcut is a key code plus flags: 16384 for Ctrl, 8192 for Shift and 13 for Enter make
    // 24589.
    EXPECT_EQ(form->HotKey->HotKey(), 24589) << "the label puts Ctrl+Shift+Enter back";
}

TEST_F(FormBehaviourTest, TheKnownPackagesButtonServesTheLibraryPageAndTheListsFillTheirPanels) {
    auto form = NewForm();
    std::vector<bool> enabled;
    Run(*form, [&](ScriptedUser& user) {
        ClickTab(user, *form, form->DelphiSheet);
        user.Do([&] { enabled.push_back(form->btPackages->Enabled()); }, "look");
        ClickTab(user, *form, form->CustomSheet);
        user.Do([&] { enabled.push_back(form->btPackages->Enabled()); }, "look");
        Click(user, form->btCancel);
    });
    // In the order of the visits: enabled on the library page, disabled on the custom page.
    EXPECT_EQ(enabled, (std::vector<bool>{true, false}));

    // A larger page makes larger panels, and the lists follow them.
    form->PageControl1->SetBounds(7, 20, 510, 417);
    for (auto [list, panel] :
         {std::pair{form->DelphiList, form->pDelphi}, std::pair{form->CustomList, form->pCustom}}) {
        EXPECT_EQ(panel->Width(), 459) << panel->Name();
        // The list leaves 12 pixels free on the left, where the insertion arrow is painted, and 4
        // on the other sides: from x = 12 a width of ClientWidth() - 16 ends 4 pixels before the
        // right edge.
        EXPECT_EQ(list->BoundsRect(),
                  Bounds(12, 4, panel->ClientWidth() - 16, panel->ClientHeight() - 8))
            << list->Name();
    }
}

// --- Restore library path ----------------------------------------------

class RestoreTest : public FormBehaviourTest {
protected:
    // Opens the library list's menu and chooses "Restore library path"; the
    // message boxes are answered with `answers`.
    TModalResult Restore(TfrmTestHookTemplate& form, std::vector<String> answers,
                         const String& closeWith) {
        return Run(
            form,
            [&](ScriptedUser& user) {
                ClickTab(user, form, form.DelphiSheet);
                // The menu is opened on item 0, so the library list must not be empty; the tests
                // below write a library path before they build the form.
                RightClickItem(user, form.DelphiList, 0);
                user.Click(WindowQuery::Caption("Restore library path"));
                // Any text other than "OK" closes the form with Cancel. The cast gives both
                // branches one type.
                Click(user, closeWith == "OK" ? static_cast<TControl*>(form.btOK) : form.btCancel);
            },
            std::move(answers));
    }
};

TEST_F(RestoreTest, WithoutASavedCopyItAsksTwiceAndRefuses) {
    ide::WriteLibraryPath("C:\\Lib");
    auto form = NewForm();
    // Two answers but three messages: both questions are asked although nothing is saved, the
    // second with string 65529 in place of the path, and then comes the refusal. The list, its
    // flag and the library path stay as they were, even with OK.
    Restore(*form, {"&Yes", "&Yes"}, "OK");
    EXPECT_EQ(Messages, (std::vector<String>{LoadStr(65527), Format(LoadStr(65528), LoadStr(65529)),
                                             LoadStr(65530)}));
    EXPECT_EQ(Entries(form->DelphiList), (std::vector<ListEntry>{{"C:\\Lib", true}}));
    EXPECT_FALSE(form->DelphiPathChanged());
    EXPECT_EQ(ide::ReadLibraryPath(), "C:\\Lib");
}

TEST_F(RestoreTest, AnAnswerOtherThanYesEndsIt) {
    WriteSetting(ValuePathBackup, "C:\\Saved");
    ide::WriteLibraryPath("C:\\Lib");
    // There is one message for each answer: a No to the first question means that the second is
    // not asked, and a No to the second leaves the list alone.
    for (const std::vector<String>& answers :
         {std::vector<String>{"&No"}, std::vector<String>{"&Yes", "&No"}}) {
        Messages.clear();
        auto form = NewForm();
        Restore(*form, answers, "OK");
        EXPECT_EQ(Messages.size(), answers.size());
        EXPECT_EQ(Entries(form->DelphiList), (std::vector<ListEntry>{{"C:\\Lib", true}}));
        EXPECT_FALSE(form->DelphiPathChanged());
    }
}

TEST_F(RestoreTest, ConfirmedItShowsTheSavedPathWhichCancelUndoes) {
    WriteSetting(ValuePathBackup, "C:\\A;C:\\B");
    // C:\Off is in this list but not in the saved path, C:\B the other way round, so the result
    // shows how the two are brought together.
    WriteList(SubKeyDisabledPaths, {{"C:\\A", true}, {"C:\\Off", false}});
    ide::WriteLibraryPath("C:\\Lib");
    auto form = NewForm();
    EXPECT_EQ(Restore(*form, {"&Yes", "&Yes"}, "Cancel"), mrCancel);
    EXPECT_EQ(Messages,
              (std::vector<String>{LoadStr(65527), Format(LoadStr(65528), String("C:\\A;C:\\B"))}));
    // The entries of the stored list come first and in their order, C:\Off still unchecked; C:\B,
    // known from the saved path alone, follows at the end and is checked.
    EXPECT_EQ(Entries(form->DelphiList),
              (std::vector<ListEntry>{{"C:\\A", true}, {"C:\\Off", false}, {"C:\\B", true}}));
    // The restore fills the list and nothing more. The library path is written by a save, which
    // Cancel leaves out.
    EXPECT_EQ(ide::ReadLibraryPath(), "C:\\Lib") << "Cancel: the library path as it was";
    EXPECT_EQ(ReadSetting(ValuePathBackup), "C:\\A;C:\\B");
}

TEST_F(RestoreTest, ConfirmedAndOkItIsAChangeOfTheLibraryListToHandOver) {
    WriteSetting(ValuePathBackup, "C:\\A;C:\\B");
    ide::WriteLibraryPath("C:\\Lib");
    auto form = NewForm();
    EXPECT_EQ(Restore(*form, {"&Yes", "&Yes"}, "OK"), mrOk);
    EXPECT_TRUE(form->DelphiPathChanged());
    // On its own the form hands the path over through GetDelphiPath, and OK does not write the
    // library path. That is why the embedded form below still starts from C:\Lib.
    EXPECT_EQ(form->GetDelphiPath(), "C:\\A;C:\\B");
    EXPECT_EQ(ide::ReadLibraryPath(), "C:\\Lib") << "standalone, the IDE stores it itself";

    // Embedded, the save writes the restored path, into the settings and
    // into the dialog's field.
    ide::TPasEnvironmentDialog dialog(Application);
    // The dialog is passed as the owner and frees the form along with itself, so there is no
    // delete here.
    auto* embedded = new TfrmTestHookTemplate(&dialog, true);
    Restore(*embedded, {"&Yes", "&Yes"}, "OK");
    EXPECT_EQ(ide::ReadLibraryPath(), "C:\\A;C:\\B");
    EXPECT_EQ(dialog.ecLibraryPath->Text(), "C:\\A;C:\\B");
}

// --- Saving takes effect at once ------------------------------------------

TEST_F(FormBehaviourTest, SavedSettingsTakeEffectAtOnce) {
    // Without "...via Environment Options" at start-up the hook expert
    // installs no CBT hook; saving with the box checked does.
    WriteSetting(ValueShowDialog, "0");
    // Has to follow the setting above, because the expert decides at start-up whether to install
    // the hook.
    RegisterAddIn();
    TMenuItem* hidden = ide::FindMenuItemByName(Tools(), "Hidden_DCL_ZV_Pathlark");
    TMenuItem* settings = ide::FindMenuItemByName(Tools(), "Pathes_DCL_ZV_Pathlark");
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(settings, nullptr);
    const int hooksBefore = win32::HookCount(WH_CBT);
    EXPECT_EQ(hooksBefore, 0) << "...via Environment Options off at start-up: not hooked";

    auto form = NewForm();
    Run(*form, [&](ScriptedUser& user) {
        // The order of the clicks matters. The environment box is checked before the menu box is
        // unchecked; the other way round both would be off for a moment, and the form would show
        // its message and check a box again.
        Click(user, form->HotKey);
        user.Press(VK_F6, win32::ControlModifier);
        Click(user, form->chkInEnviron);
        Click(user, form->chkInMenu);
        Click(user, form->btOK);
    });
    // The menu items found before the form was opened show the new values without another start of
    // the expert.
    EXPECT_EQ(ShortCutToText(hidden->ShortCut()), "Ctrl+F6");
    EXPECT_FALSE(settings->Visible());
    EXPECT_EQ(win32::HookCount(WH_CBT), hooksBefore + 1) << "...via Environment Options: hooked";
    EXPECT_NE(DialogHookHandle, nullptr);

    auto again = NewForm();
    Run(*again, [&](ScriptedUser& user) {
        // Again the new place is switched on before the old one is switched off, for the same
        // reason.
        Click(user, again->chkInMenu);
        Click(user, again->chkInEnviron);
        Click(user, again->btOK);
    });
    EXPECT_TRUE(settings->Visible());
    // Saving with the environment box unchecked takes the hook out at once and sets its handle
    // back to null.
    EXPECT_EQ(win32::HookCount(WH_CBT), hooksBefore);
    EXPECT_EQ(DialogHookHandle, nullptr);
}

TEST_F(FormBehaviourTest, TheCbtHookLetsEveryActivationProceed) {
    DoHookDialog();
    // The second call must not add another hook.
    DoHookDialog();
    EXPECT_EQ(win32::HookCount(WH_CBT), 1) << "installed once";
    auto form = NewForm();
    // A CBT hook can stop a window from being activated by returning a value other than zero. The
    // form is shown with the hook in place and has to become active and close as usual.
    EXPECT_EQ(Run(*form, [&](ScriptedUser& user) { Click(user, form->btCancel); }), mrCancel);
    EXPECT_TRUE(form->FormState().Contains(fsActivated));
    DoUnhookDialog();
    // With no hook left, the second call has nothing to remove and must do no harm.
    DoUnhookDialog();
    EXPECT_EQ(win32::HookCount(WH_CBT), 0);
}

// --- The Tools menu item -------------------------------------------------

TEST_F(FormBehaviourTest, ModifyPathSettingsShowsTheFormAndFreesItOnEveryPath) {
    RegisterAddIn();
    TMenuItem* item = ide::FindMenuItemByName(Tools(), "Pathes_DCL_ZV_Pathlark");
    ASSERT_NE(item, nullptr);
    const int formsBefore = Screen->FormCount();
    const WindowQuery form = WindowQuery::TopLevel(FormCaption);
    for (const char* button : {"OK", "Cancel"}) {
        SCOPED_TRACE(button);
        // Set back in each round, so that the check after Cancel can't pass on the value that OK
        // stored before.
        WriteSetting(ValueExtensions, ".A");
        ScriptedUser user;
        // The click on the menu item returns after the form has closed, so the user's steps have
        // to be queued before it.
        user.WaitForWindow(form).Do(
            [] {
                // The menu item creates the form itself and hands out no pointer, so it is found
                // by its window caption. The cast gives null if the window belongs to some other
                // kind of control.
                auto* shown = dynamic_cast<TfrmTestHookTemplate*>(TWinControl::FindControl(
                    win32::FindWindowMatching(WindowQuery::TopLevel(FormCaption))));
                ASSERT_NE(shown, nullptr);
                shown->eExt->SetText(".B");
            },
            "change the extensions");
        user.Click(WindowQuery::ControlCaptioned(FormCaption, button));
        item->Click();
        EXPECT_TRUE(user.Finished());
        EXPECT_EQ(ReadSetting(ValueExtensions), String(button) == "OK" ? ".B" : ".A");
        // The count is back to its old value after OK as well as after Cancel, so no form is left
        // over.
        EXPECT_EQ(Screen->FormCount(), formsBefore);
    }

    // A failure reaches the IDE's menu dispatch, which reports it; the form
    // is gone all the same.
    {
        // A text where the list's loading expects a Boolean makes it fail. The block ends the life
        // of the registry object, and with it the open key, before the form reads the list.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(ListPath(SubKeyCustomPaths), true));
        registry.WriteString("C:\\Src", "not a Boolean");
    }
    // Cleared first, so that the one error counted below comes from this click. The form fails
    // before there is anything to answer, so no ScriptedUser is needed.
    Ide().ClearReportedErrors();
    item->Click();
    EXPECT_EQ(Ide().ReportedErrors().size(), 1U);
    EXPECT_EQ(Screen->FormCount(), formsBefore);
}

} // namespace
} // namespace config_test
