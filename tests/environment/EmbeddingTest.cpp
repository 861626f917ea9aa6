#include "EnvironmentFixture.h"

#include "config/dclZVPathlarkCfg.h"
#include "platform/ide/MenuInterfaces.h"
#include "platform/rtl/FileSystem.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StringTable.h"
#include "platform/win32/MemoryVolume.h"
#include "platform/win32/ScriptedUser.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class EmbeddingTest : public EnvironmentFixture {
protected:
    // Runs before the test body, so the path is in place when the experts are created. Both of its
    // folders exist on the fixture's volume.
    EmbeddingTest() { SetIdeLibraryPath(StartPath); }
};

TEST_F(EmbeddingTest, EachOpeningGetsOnePageRightAfterTheLibraryPageAndTheIdesFieldIsDisabled) {
    CreateExperts();
    std::vector<TfrmTestHookTemplate*> forms;
    // The second opening uses the same experts, so a page, form or atom left over from the first
    // would show up here.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        OpenEnvironmentOptions([&](ScriptedUser& u, ide::TPasEnvironmentDialog* dialog) {
            EXPECT_EQ(PageNames(dialog),
                      (std::vector<String>{"Preferences", "Library", "tsPathlark2", "Editor",
                                           "Display", "Palette"}));
            TfrmTestHookTemplate* form = EmbeddedForm(dialog);
            ASSERT_NE(form, nullptr);
            forms.push_back(form);
            EXPECT_EQ(form->tsPathlark2->Caption(), "Pathlark 4.1");
            EXPECT_FALSE(form->Visible()) << "only the page is shown";
            // The atom exists while the dialog is open; the check after the closing expects it
            // gone.
            EXPECT_NE(FindAtom(ConfigAtomName), 0);
            const String hint = LoadStr(65522);
            EXPECT_EQ(hint, "Library path editing has been moved to the Pathlark tab");
            for (TControl* control : std::initializer_list<TControl*>{
                     dialog->ecLibraryPath, dialog->Label17, dialog->bDirSearch}) {
                SCOPED_TRACE(control->Name());
                EXPECT_FALSE(control->Enabled());
                EXPECT_EQ(control->Hint(), hint);
                EXPECT_TRUE(control->ShowHint());
            }
            EXPECT_TRUE(dialog->OKButton->Enabled());
            // The page shows the library path the IDE holds.
            EXPECT_EQ(form->GetDelphiPath(), StartPath);
            ClickTab(u, dialog->PropertySheetControl1, "tsPathlark2");
            // Queued, because the tab click above has not been played yet while this callback
            // runs; checked directly, the page would not be showing.
            u.Do(
                [form] {
                    EXPECT_TRUE(form->tsPathlark2->Showing());
                    // The list fills its panel less the margins.
                    EXPECT_EQ(form->CustomList->Left(), 12);
                    // With the left edge at 12 and 16 taken off the width, 4 pixels stay free on
                    // the right: 12 + (W - 16) = W - 4.
                    EXPECT_EQ(form->CustomList->Width(), form->pCustom->ClientWidth() - 16);
                },
                "look at the page");
            Press(u, "Cancel");
        });
        EXPECT_EQ(FindAtom(ConfigAtomName), 0) << "the atom went with the dialog";
    }
    // ASSERT_NE in the callback leaves only the callback, so this confirms that both openings got
    // as far as the form.
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(Ide().LibraryPath(), StartPath);
}

TEST_F(EmbeddingTest, AnotherActivationOfTheSameDialogAddsNoSecondPage) {
    CreateExperts();
    OpenEnvironmentOptions([&](ScriptedUser& u, ide::TPasEnvironmentDialog* dialog) {
        // Leaving the application and coming back activates the open dialog a second time, which
        // is the event under test.
        u.Do(win32::SwitchToOtherApplication, "switch to another application");
        u.Do(win32::SwitchBackToApplication, "switch back");
        u.Do(
            [dialog] {
                // Makes sure that the dialog is active again before the counting; otherwise the
                // second activation might not have happened yet.
                EXPECT_EQ(GetActiveWindow(), dialog->Handle());
                EXPECT_EQ(PageNames(dialog),
                          (std::vector<String>{"Preferences", "Library", "tsPathlark2", "Editor",
                                               "Display", "Palette"}));
                // Counted besides the page names, since a second form could be owned by the dialog
                // without adding a page of its own.
                int forms = 0;
                for (int index = 0; index < dialog->ComponentCount(); ++index) {
                    forms += dynamic_cast<TfrmTestHookTemplate*>(dialog->Components(index)) ? 1 : 0;
                }
                EXPECT_EQ(forms, 1);
            },
            "count the pages");
        Press(u, "Cancel");
    });
}

// OK in the dialog: the add-in saves first, then the IDE applies its field.
struct OkCase {
    const char* name;
    bool uncheckSecond; // a change of the library list
    // The path expected after OK in three places: the IDE's memory, its stored settings and the
    // add-in's backup value.
    String idePath;
    // The whole library list as stored, with true for a checked entry. An unchecked folder stays
    // here with false although it is gone from idePath.
    std::vector<std::pair<String, bool>> disabledPaths;
};

TEST_F(EmbeddingTest, OkSavesTheSettingsAndTheIdeTakesTheLibraryPathOfItsField) {
    const std::vector<OkCase> cases = {
        {"list unchanged", false, StartPath, {{"C:\\Lib", true}, {"C:\\Other", true}}},
        {"second entry unchecked", true, "C:\\Lib", {{"C:\\Lib", true}, {"C:\\Other", false}}},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from the full path, whatever the OK of the round before has left
        // behind.
        SetIdeLibraryPath(StartPath);
        CreateExperts();
        OpenEnvironmentOptions([&](ScriptedUser& u, ide::TPasEnvironmentDialog* dialog) {
            TfrmTestHookTemplate* form = EmbeddedForm(dialog);
            ASSERT_NE(form, nullptr);
            ClickTab(u, dialog->PropertySheetControl1, "tsPathlark2");
            TypeInto(u, form->eExt, ".PAS;.INC");
            if (c.uncheckSecond) {
                // The list lies on an inner sheet, which has to be in front before its check box
                // can be clicked.
                ClickTab(u, form->pcList, "DelphiSheet");
                ClickCheckBox(u, form->DelphiList, 1);
            }
            Press(u, "OK");
        });
        EXPECT_EQ(ReadSetting(ValueExtensions), ".PAS;.INC");
        EXPECT_EQ(ReadSetting(ValuePathBackup), c.idePath);
        EXPECT_EQ(ReadList(SubKeyDisabledPaths), c.disabledPaths);
        EXPECT_EQ(Ide().LibraryPath(), c.idePath);
        EXPECT_EQ(ide::ReadLibraryPath(), c.idePath);
        // CreateExperts overwrites both pointers, so the pair has to be released before the next
        // round makes a new one.
        ReleaseExperts();
    }
}

// Changes both an edit field and a check box, so that a stray save of either kind would be
// noticed. The values must be absent altogether, not merely unchanged, because the test starts
// without them.
TEST_F(EmbeddingTest, CancelSavesNothing) {
    CreateExperts();
    OpenEnvironmentOptions([&](ScriptedUser& u, ide::TPasEnvironmentDialog* dialog) {
        TfrmTestHookTemplate* form = EmbeddedForm(dialog);
        ASSERT_NE(form, nullptr);
        ClickTab(u, dialog->PropertySheetControl1, "tsPathlark2");
        TypeInto(u, form->eExt, ".PAS");
        ClickTab(u, form->pcList, "DelphiSheet");
        ClickCheckBox(u, form->DelphiList, 0);
        Press(u, "Cancel");
    });
    EXPECT_EQ(ReadSetting(ValueExtensions), std::nullopt);
    EXPECT_EQ(ReadSetting(ValuePathBackup), std::nullopt);
    EXPECT_TRUE(ReadList(SubKeyDisabledPaths).empty());
    EXPECT_EQ(Ide().LibraryPath(), StartPath);
}

TEST_F(EmbeddingTest, WithShowDialogOffThePageComesOnceTheSettingsAreSavedWithItOn) {
    // Written before the experts are created, so that they meet the setting already off.
    WriteSetting(ValueShowDialog, false);
    CreateExperts();
    OpenEnvironmentOptions([&](ScriptedUser& u, ide::TPasEnvironmentDialog* dialog) {
        EXPECT_EQ(PageNames(dialog),
                  (std::vector<String>{"Preferences", "Library", "Editor", "Display", "Palette"}));
        EXPECT_EQ(EmbeddedForm(dialog), nullptr);
        EXPECT_TRUE(dialog->ecLibraryPath->Enabled());
        Press(u, "Cancel");
    });

    // "Modify path settings...", "...via "Environment Options"" checked, OK.
    {
        // The block ends this user before OpenEnvironmentOptions below creates one of its own.
        ScriptedUser user;
        user.WhenShown(WindowQuery::TopLevel("Customize path settings"), [](ScriptedUser& u, HWND) {
            // The setting was written as off, so a single click turns the box on.
            u.Click(WindowQuery::ControlCaptioned("Customize path settings",
                                                  "...via \"Environment Options\""));
            u.Click(WindowQuery::ControlCaptioned("Customize path settings", "OK"));
        });
        ide::FindMenuItemByName(Tools(), "Pathes_DCL_ZV_Pathlark")->Click();
        EXPECT_TRUE(user.Finished());
    }
    EXPECT_EQ(ReadSetting(ValueShowDialog), "1");

    // The same experts are still in use: the saved setting takes effect at the next opening,
    // without creating them anew.
    OpenEnvironmentOptions([&](ScriptedUser& u, ide::TPasEnvironmentDialog* dialog) {
        EXPECT_EQ(PageNames(dialog), (std::vector<String>{"Preferences", "Library", "tsPathlark2",
                                                          "Editor", "Display", "Palette"}));
        Press(u, "Cancel");
    });
}

// The dialog lacks what the embedding needs when it is activated.
struct MissingCase {
    const char* name;
    // Changes the dialog just before it appears. A new name defeats a lookup by name, while the
    // control itself goes on working.
    std::function<void(ide::TPasEnvironmentDialog*)> rename;
    bool libraryFieldUsable;
};

TEST_F(EmbeddingTest, ADialogWithoutWhatTheEmbeddingNeedsOpensWithoutThePageAndNoAtomIsLeft) {
    const std::vector<MissingCase> cases = {
        {"no PropertySheetControl1",
         [](auto* dialog) { dialog->PropertySheetControl1->SetName("Pages"); }, true},
        {"no OKButton", [](auto* dialog) { dialog->OKButton->SetName("AcceptButton"); }, true},
        {"no ecLibraryPath", [](auto* dialog) { dialog->ecLibraryPath->SetName("ecPath"); }, true},
        // A component of that name but of another class.
        {"Label17 a button",
         [](auto* dialog) {
             dialog->Label17->SetName("OldLabel17");
             (new TButton(dialog->LibraryPage))->SetName("Label17");
         },
         true},
        {"bDirSearch a label",
         [](auto* dialog) {
             dialog->bDirSearch->SetName("OldDirSearch");
             (new TLabel(dialog->LibraryPage))->SetName("bDirSearch");
         },
         true},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetIdeLibraryPath(StartPath);
        CreateExperts();
        MessageWatch watch([&](const CWPSTRUCT& message) {
            if (message.message == WM_SHOWWINDOW && message.wParam &&
                IsDialogWindow(message.hwnd)) {
                c.rename(OpenDialog());
            }
        });
        OpenEnvironmentOptions([&](ScriptedUser& u, ide::TPasEnvironmentDialog* dialog) {
            EXPECT_EQ(dialog->PropertySheetControl1->PageCount(), 5);
            EXPECT_EQ(EmbeddedForm(dialog), nullptr);
            EXPECT_EQ(FindAtom(ConfigAtomName), 0);
            EXPECT_EQ(dialog->ecLibraryPath->Enabled(), c.libraryFieldUsable);
            EXPECT_TRUE(dialog->Label17->Enabled());
            EXPECT_TRUE(dialog->bDirSearch->Enabled());
            // The IDE's own OK: the field as the user typed it.
            ClickTab(u, dialog->PropertySheetControl1, "Library");
            TypeInto(u, dialog->ecLibraryPath, "C:\\Lib");
            Press(u, "OK");
        });
        EXPECT_EQ(Ide().LibraryPath(), "C:\\Lib");
        EXPECT_EQ(ReadSetting(ValueExtensions), std::nullopt) << "the add-in saved";
        ReleaseExperts();
    }
}

// The embedding fails after the form took the dialog's OK button over.
struct FailureCase {
    const char* name;
    std::function<void()> prepare;
    // Throws where the embedding should fail; runs for every message sent.
    std::function<void(const CWPSTRUCT&)> fail;
};

TEST_F(EmbeddingTest, AfterAFailedEmbeddingOkIsTheDialogsOwnOk) {
    const std::vector<FailureCase> cases = {
        {"the settings cannot be read",
         [] {
             TRegistry registry;
             registry.OpenKey(ListKeyPath(ide::BaseRegistryKey, SubKeyCustomPaths), true);
             registry.WriteString("C:\\Lib", "not a Boolean");
         },
         [](const CWPSTRUCT&) {}},
        {"moving the page fails", [] {},
         [](const CWPSTRUCT& message) {
             ide::TPasEnvironmentDialog* dialog = OpenDialog();
             TPageControl* pages = dialog ? dialog->PropertySheetControl1 : nullptr;
             if (message.message == WM_PARENTNOTIFY && LOWORD(message.wParam) == WM_CREATE &&
                 EmbeddedForm(dialog) != nullptr && pages->HandleAllocated() &&
                 message.hwnd == pages->Handle()) {
                 throw Exception("the page cannot be moved");
             }
         }},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EraseSettings();
        SetIdeLibraryPath(StartPath);
        c.prepare();
        CreateExperts();
        MessageWatch watch(c.fail);
        OpenEnvironmentOptions([&](ScriptedUser& u, ide::TPasEnvironmentDialog* dialog) {
            EXPECT_EQ(EmbeddedForm(dialog), nullptr);
            EXPECT_EQ(FindAtom(ConfigAtomName), 0);
            ClickTab(u, dialog->PropertySheetControl1, "Library");
            TypeInto(u, dialog->ecLibraryPath, "C:\\Lib");
            Press(u, "OK");
        });
        EXPECT_EQ(Ide().LibraryPath(), "C:\\Lib");
        EXPECT_EQ(ReadSetting(ValueExtensions), std::nullopt) << "the add-in saved";
        ReleaseExperts();
    }
}

TEST_F(EmbeddingTest, WhenNoTabSheetOwnsTheLibraryPathFieldThePageComesLast) {
    CreateExperts();
    MessageWatch watch([](const CWPSTRUCT& message) {
        if (message.message == WM_SHOWWINDOW && message.wParam && IsDialogWindow(message.hwnd)) {
            ide::TPasEnvironmentDialog* dialog = OpenDialog();
            // Moves only the ownership, from the Library sheet to the dialog; the field keeps its
            // parent and its place on the sheet. With no sheet as owner, there is no page to
            // insert after, yet the field is still disabled.
            dialog->LibraryPage->RemoveComponent(dialog->ecLibraryPath);
            dialog->InsertComponent(dialog->ecLibraryPath);
        }
    });
    OpenEnvironmentOptions([](ScriptedUser& u, ide::TPasEnvironmentDialog* dialog) {
        EXPECT_EQ(PageNames(dialog), (std::vector<String>{"Preferences", "Library", "Editor",
                                                          "Display", "Palette", "tsPathlark2"}));
        EXPECT_FALSE(dialog->ecLibraryPath->Enabled());
        PressIn(u, DialogCaption, "Cancel");
    });
}

TEST_F(EmbeddingTest, TheListsOnThePageTakeFoldersDroppedFromTheShell) {
    // The dropped folder has to exist on the volume, like the two of the start path.
    FVolume.AddFolder("C:\\Dropped");
    CreateExperts();
    OpenEnvironmentOptions([](ScriptedUser& u, ide::TPasEnvironmentDialog* dialog) {
        TfrmTestHookTemplate* form = EmbeddedForm(dialog);
        ASSERT_NE(form, nullptr);
        ClickTab(u, dialog->PropertySheetControl1, "tsPathlark2");
        ClickTab(u, form->pcList, "DelphiSheet");
        u.Do(
            [form] {
                // Measured when the gesture is played, with the list on screen. Four pixels below
                // the last row is the empty part of the list, not an entry.
                const TRect row = form->DelphiList->ItemRect(form->DelphiList->Count() - 1);
                win32::PostFileDrop(ScreenPoint(form->DelphiList, Point(40, row.Bottom + 4)),
                                    {"C:\\Dropped"});
            },
            "drop C:\\Dropped below the entries");
        PressIn(u, DialogCaption, "OK");
    });
    // The new folder comes last and counts as checked, since an unchecked entry would be missing
    // from the path.
    EXPECT_EQ(Ide().LibraryPath(), StartPath + ";C:\\Dropped");
}

} // namespace
