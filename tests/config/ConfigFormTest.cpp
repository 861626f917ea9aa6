// The configuration form as built from its resource and its constructor, and
// the settings it loads and saves.

#include "ConfigFixture.h"

#include "platform/vcl/StringTable.h"
#include "platform/win32/ScriptedUser.h"

namespace config_test {
namespace {

// Checks what the configuration form holds right after construction and what its OK and Cancel
// buttons leave in the registry. Where stored values matter, a test fills the store with the
// fixture's writers first, because NewForm loads during construction and the controls are read
// straight after it. DelphiList is merged from two sources: the library path gives its enabled
// entries, the key under SubKeyDisabledPaths gives the disabled ones and their places. The tests
// that save register the experts, play the user's gestures on the modal form through Run, and then
// read the store back.
class ConfigFormTest : public ConfigFixture {};

// Pins the static layout: parents, bounds, texts, tab order, menus and hot-key rules. Nothing is
// stored beforehand, so texts that loading can change, such as the one in eExt, are expected at
// their defaults. A deliberate change to the resource needs the matching row or line changed here.
TEST_F(ConfigFormTest, TheFormIsBuiltFromItsResource) {
    const auto form = NewForm();
    EXPECT_EQ(form->Caption(), FormCaption);
    EXPECT_EQ(form->ClientWidth(), 423);
    EXPECT_EQ(form->ClientHeight(), 389);
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    EXPECT_EQ(form->BorderIcons(), TBorderIcons{biSystemMenu});
    EXPECT_EQ(form->Position(), poScreenCenter);
    EXPECT_EQ(form->Color(), clBtnFace);

    const String eExtHint = "Choose the extensions which the Pathlark\r\nshould check when "
                            "searching for a file.\r\n \r\nDelimit each extension with a "
                            "semicolon, e.g.\r\n         .DOC;.TXT;.HTML\r\n \r\nDo NOT forget "
                            "the leading dot.";
    // One row per control. Bounds takes left, top, width and height relative to the parent, so the
    // rows depend on one another: Panel1 starts at 176, where Panel2's height ends, and pcList's
    // width of 367 plus Panel3's 35 fill Panel2's 402. An edit's caption is its text, which is why
    // the eExt row expects DefaultExtensions there.
    const struct {
        TControl* control;
        TWinControl* parent;
        TRect bounds;
        String caption;
        String hint;
    } controls[] = {
        {form->PageControl1, form.get(), Bounds(7, 20, 410, 317), "", ""},
        {form->btOK, form.get(), Bounds(115, 351, 75, 25), "OK", ""},
        {form->btCancel, form.get(), Bounds(232, 351, 75, 25), "Cancel", ""},
        {form->Panel1, form->tsPathlark2, Bounds(0, 176, 402, 113), "", ""},
        {form->Panel2, form->tsPathlark2, Bounds(0, 0, 402, 176), "", ""},
        {form->btInsert, form->Panel1, Bounds(3, 6, 25, 25), "",
         "Add folder to path.\r\n \r\nOnly folders where DirectoryExists() returns true\r\nwill "
         "be added."},
        {form->DirEdit, form->Panel1, Bounds(33, 7, 296, 21), "",
         "Enter a folder name to be added to the search path.\r\n \r\nClick on the \"+\" button "
         "or drop item onto list to add path.\r\nClick \"Folders\" button to browse for a "
         "folder."},
        {form->btBrowse, form->Panel1, Bounds(338, 6, 25, 25), "", "Browse for a folder..."},
        {form->Label3, form->Panel1, Bounds(7, 39, 56, 13), "E&xtensions:", ""},
        {form->eExt, form->Panel1, Bounds(100, 36, 229, 21), DefaultExtensions, eExtHint},
        {form->Label1, form->Panel1, Bounds(7, 67, 75, 13),
         "Action hot&key:", "Double-click this label to re-assign Ctrl-Shift-Enter"},
        {form->HotKey, form->Panel1, Bounds(100, 64, 165, 22), "",
         "Select the shortcut for the loader.\r\n \r\nNote that only a few shortcuts are "
         "available\r\nas the IDE consumes quite a number of them.\r\n \r\nDouble-click the "
         "preceding label to re-assign \r\nCtrl-Shift-Enter as a hotkey (THotkey limitation)."},
        {form->chkAutoLoad, form->Panel1, Bounds(288, 66, 121, 17), "&AutoLoad",
         "Automatically load the file on hotkey action or just open the loader dialog?"},
        {form->chkInEnviron, form->Panel1, Bounds(7, 93, 210, 17), "...via \"Environment Options\"",
         "Check this box if you want to have the Pathlark\r\nExpert included in the your IDE's "
         "Environment\r\nsettings dialog."},
        {form->chkInMenu, form->Panel1, Bounds(224, 93, 177, 17), "...via menu item",
         "Check this box to show a menu item for the\r\nPathlark configuration dialog"},
        {form->Panel3, form->Panel2, Bounds(367, 0, 35, 176), "", ""},
        {form->btUp, form->Panel3, Bounds(6, 25, 25, 25), "", "Move highlighted folder up in path"},
        {form->btDelete, form->Panel3, Bounds(6, 59, 25, 25), "",
         "Delete highlighted folder from path"},
        {form->btDown, form->Panel3, Bounds(6, 93, 25, 25), "",
         "Move highlighted folder down in path"},
        {form->Bevel1, form->Panel3, Bounds(5, 127, 26, 14), "", ""},
        {form->btPackages, form->Panel3, Bounds(6, 140, 25, 25), "",
         "Add \"Known Package\" paths to library path"},
        {form->pcList, form->Panel2, Bounds(0, 0, 367, 176), "", ""},
        {form->Panel5, form->DelphiSheet, Bounds(0, 131, 359, 17),
         "Uncheck item to temporarily exclude from path", ""},
        {form->pCheckDelphiList, form->CustomSheet, Bounds(0, 131, 359, 17),
         "Check item to recurse into folder", ""},
        {form->DelphiList, form->pDelphi, Bounds(12, 4, 343, 123), "",
         "The compiler and linker will scan the directories in this \r\npath to find files "
         "needed for successful compilation or \r\nlinking of the current project.\r\n "
         "\r\nUnchecked folders have been temporarily removed\r\nfrom the library path.\r\n "
         "\r\nFolders shown in red do not exist and may be removed."},
        {form->CustomList, form->pCustom, Bounds(12, 4, 343, 123), "",
         "The directories on this path will be searched each time the \r\n\"Pathlark\" is "
         "invoked by pressing the action hotkey.\r\n \r\nThis path has no effect on the "
         "compiler, linker, or the rest \r\nof the IDE.\r\n\r\nAdd the string %PROJECTDIR% to "
         "make the loader\r\nsearch the current project directory, too.\r\n \r\nFolders shown "
         "in red do not exist and may be removed."},
    };
    // The null check is an ASSERT because the next lines dereference the pointer. Parents are
    // compared by identity, so a control moved to another panel fails even when its bounds stay
    // the same.
    for (const auto& c : controls) {
        ASSERT_NE(c.control, nullptr);
        SCOPED_TRACE(c.control->Name());
        EXPECT_EQ(c.control->Parent(), c.parent);
        EXPECT_EQ(c.control->BoundsRect(), c.bounds);
        EXPECT_EQ(c.control->Caption(), c.caption);
        EXPECT_EQ(c.control->Hint(), c.hint);
    }
    EXPECT_EQ(form->tsPathlark2->Caption(), "Pathlark 4.1");
    EXPECT_EQ(form->tsPathlark2->PageControl(), form->PageControl1);
    // ShowHint only keeps its own value while ParentShowHint is off; otherwise the page would take
    // the setting of its parent.
    EXPECT_TRUE(form->tsPathlark2->ShowHint());
    EXPECT_FALSE(form->tsPathlark2->ParentShowHint());
    EXPECT_EQ(form->DelphiSheet->Caption(), "Library path");
    EXPECT_EQ(form->CustomSheet->Caption(), "Custom search path");
    EXPECT_EQ(form->lbCredit->Align(), alTop);
    EXPECT_EQ(form->lbCredit->Height(), 17);
    EXPECT_TRUE(form->lbCredit->Font()->Style().Contains(fsBold));
    EXPECT_FALSE(form->lbCredit->Caption().empty());
    EXPECT_FALSE(form->bmpEmptyTrash->Visible());
    EXPECT_FALSE(form->bmpFullTrash->Visible());
    // Two 16 by 16 images side by side, matching the two glyphs btDelete expects once it has taken
    // this picture.
    EXPECT_EQ(form->bmpEmptyTrash->Picture()->Width(), 32);
    EXPECT_EQ(form->bmpEmptyTrash->Picture()->Height(), 16);
    // FocusControl makes the label's accelerator, the k in "Action hot&key:", move the focus to
    // the hot-key field.
    EXPECT_EQ(form->Label1->FocusControl(), form->HotKey);

    // Tab order and the dialog buttons.
    EXPECT_EQ(form->PageControl1->TabOrder(), 0);
    // The page control itself is skipped by the Tab key, while the controls on its page can still
    // be reached.
    EXPECT_FALSE(form->PageControl1->TabStop());
    EXPECT_EQ(form->btOK->TabOrder(), 1);
    EXPECT_EQ(form->btCancel->TabOrder(), 2);
    EXPECT_EQ(form->btOK->ModalResult(), mrOk);
    EXPECT_EQ(form->btCancel->ModalResult(), mrCancel);
    // Cancel makes Esc act as a click on this button, so Esc closes the dialog with mrCancel.
    EXPECT_TRUE(form->btCancel->Cancel());
    // Tab order counts separately within each parent, which is why 0 occurs several times. Panel1
    // comes before Panel2 on their page, so Tab passes the edit fields before it gets to the
    // lists, although Panel2 lies above Panel1 on screen.
    const std::pair<TWinControl*, Integer> orders[] = {
        {form->DirEdit, 0},    {form->eExt, 1},         {form->chkAutoLoad, 2},
        {form->HotKey, 3},     {form->chkInEnviron, 4}, {form->chkInMenu, 5},
        {form->Panel1, 0},     {form->Panel2, 1},       {form->Panel3, 0},
        {form->pcList, 1},     {form->btDelete, 0},     {form->DelphiList, 0},
        {form->CustomList, 0},
    };
    for (const auto& [control, order] : orders) {
        EXPECT_EQ(control->TabOrder(), order) << control->Name();
    }
    EXPECT_FALSE(form->btDelete->TabStop());

    // The lists, their menus and the hot-key field's rules.
    for (TCheckListBox* list : {form->DelphiList, form->CustomList}) {
        EXPECT_EQ(list->Style(), lbOwnerDrawFixed);
        EXPECT_EQ(list->ItemHeight(), 13) << "the height of \"Wg\" in the form's font";
    }
    EXPECT_EQ(form->DelphiList->PopupMenu(), form->pmDelphiPathbox);
    EXPECT_EQ(form->CustomList->PopupMenu(), form->pmCustomPath);
    // The count is asserted first, since the lines below index the items up to 2.
    ASSERT_EQ(form->pmDelphiPathbox->Items()->Count(), 3);
    EXPECT_EQ(form->pmDelphiPathbox->Items()->Items(0), form->mnuCopyItem);
    EXPECT_TRUE(form->N1->IsSeparator());
    EXPECT_EQ(form->pmDelphiPathbox->Items()->Items(2), form->mnuRestoreDelphiPath);
    EXPECT_EQ(form->mnuCopyItem->Caption(), "Copy item to edit control");
    EXPECT_TRUE(form->mnuCopyItem->Default());
    EXPECT_EQ(form->mnuRestoreDelphiPath->Caption(), "Restore library path");
    EXPECT_FALSE(form->mnuRestoreDelphiPath->Default());
    ASSERT_EQ(form->pmCustomPath->Items()->Count(), 1);
    EXPECT_EQ(form->pmCopyItem->Caption(), "Copy item to edit control");
    EXPECT_TRUE(form->pmCopyItem->Default());
    // A key with no modifier, or with Shift alone, is refused, and the modifiers of the next line
    // are added instead: F5 typed alone becomes Ctrl+Shift+F5. Ctrl+F5 is allowed as it is, which
    // the saving test below relies on.
    EXPECT_EQ(form->HotKey->InvalidKeys(), (THKInvalidKeys{hcNone, hcShift}));
    EXPECT_EQ(form->HotKey->Modifiers(), (THKModifiers{hkShift, hkCtrl}));
    EXPECT_EQ(form->btInsert->NumGlyphs(), 2);
    EXPECT_TRUE(form->btUp->Flat());
}

// Looks at a form that has been constructed but not shown, so the state of the bitmaps is what the
// constructor left, before any painting could use them.
TEST_F(ConfigFormTest, ConstructionStartsOnTheCustomPageWithTheTrashGlyphCopied) {
    const auto form = NewForm();
    EXPECT_FALSE(form->Embedded());
    EXPECT_FALSE(form->DelphiPathChanged());
    EXPECT_EQ(form->pcList->ActivePage(), form->CustomSheet);
    EXPECT_FALSE(form->btPackages->Enabled());
    EXPECT_EQ(form->DirEdit->Text(), "");

    // The glyph is a copy: the picture gave up its image memory, the glyph
    // keeps the image with both of its states.
    TBitmap* empty = form->bmpEmptyTrash->Picture()->Bitmap();
    // Both bitmaps must have the same data although the source has freed its image. If the glyph
    // merely relied on the picture's image, freeing that image would take the button's picture
    // with it.
    EXPECT_EQ(form->btDelete->Glyph()->Data(), empty->Data());
    EXPECT_EQ(form->btDelete->Glyph()->Width(), 32);
    EXPECT_FALSE(form->btDelete->Glyph()->ImageFreed());
    EXPECT_EQ(form->btDelete->NumGlyphs(), 2);
    EXPECT_TRUE(empty->ImageFreed());
    EXPECT_TRUE(form->bmpFullTrash->Picture()->Bitmap()->ImageFreed());
    // A dormant bitmap holds no GDI handle, so both signs are checked for each of these buttons.
    // The glyph of btPackages is the exception and is checked after the loop.
    for (TSpeedButton* button : {form->btBrowse, form->btInsert, form->btUp, form->btDown}) {
        EXPECT_TRUE(button->Glyph()->IsDormant()) << button->Name();
        EXPECT_FALSE(button->Glyph()->HandleAllocated()) << button->Name();
    }
    EXPECT_FALSE(form->btPackages->Glyph()->IsDormant());
}

// The path is deliberately untidy. It is split at semicolons, spaces and tabs around a part are
// trimmed and empty parts dropped, leaving two entries. GetDelphiPath joins them without the
// trailing semicolon, and this tidying alone must not count as a change to the path.
TEST_F(ConfigFormTest, WithNothingStoredTheFormShowsTheDefaults) {
    ide::WriteLibraryPath(" C:\\Lib ;;\tC:\\Other;");
    const auto form = NewForm();
    EXPECT_EQ(form->eExt->Text(), ".PAS;.INC;.C;.CPP;.INT;.H;.HPP;.TXT;.DOC;.DPR;.DPK;.BPK");
    EXPECT_TRUE(form->chkAutoLoad->Checked());
    EXPECT_TRUE(form->chkInMenu->Checked());
    EXPECT_TRUE(form->chkInEnviron->Checked());
    // The VCL code for Ctrl+Shift+Enter: 16384 for Ctrl plus 8192 for Shift plus 13 for the Enter
    // key.
    EXPECT_EQ(form->HotKey->HotKey(), 24589);
    EXPECT_EQ(form->CustomList->Count(), 0);
    EXPECT_EQ(Entries(form->DelphiList),
              (std::vector<ListEntry>{{"C:\\Lib", true}, {"C:\\Other", true}}));
    EXPECT_EQ(form->GetDelphiPath(), "C:\\Lib;C:\\Other");
    EXPECT_FALSE(form->DelphiPathChanged());
}

// BasePath is a global that outlives the form, so each NewForm here is called just for its side
// effect and the form is destroyed at once. The three steps run in order on the same value: key
// with RootDir, no key, key without RootDir. The second one needs the value the first one set.
TEST_F(ConfigFormTest, BasePathComesFromRootDirAndStaysWhenTheKeyIsMissing) {
    SetRootDir("C:\\Delphi4");
    NewForm();
    EXPECT_EQ(BasePath, "C:\\Delphi4");
    {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.DeleteKey(ide::BaseRegistryKey));
    }
    NewForm();
    EXPECT_EQ(BasePath, "C:\\Delphi4") << "a missing key keeps the value";
    {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        // Passing true creates the key again, and no RootDir is written to it. This separates an
        // absent value, which empties BasePath, from an absent key, which leaves it alone.
        ASSERT_TRUE(registry.OpenKey(ide::BaseRegistryKey, true));
    }
    NewForm();
    EXPECT_EQ(BasePath, "") << "a key without RootDir empties it";
}

// The library path decides which enabled entries appear and how they are spelled. Stored entries
// that are true serve as position marks: "C:\Gone" is not shown, since the path lacks it. Stored
// entries that are false are trimmed and inserted behind the entry stored just before them.
TEST_F(ConfigFormTest, LoadingPutsDisabledEntriesBackAfterTheirPredecessors) {
    // The last case, step by step: the path gives A, B. Q has no predecessor and goes to the top:
    // Q, A, B. The disabled B follows Q: Q, B, A, B. The enabled B is already in the path and adds
    // nothing. C follows B, and the search stops at the first B, the disabled one, giving Q, B, C,
    // A, B.
    const struct {
        const char* name;
        String libraryPath;
        std::vector<ListEntry> disabled;
        std::vector<ListEntry> shown;
    } cases[] = {
        {"first entry disabled comes back at the top",
         "C:\\B;C:\\C",
         {{"C:\\A", false}, {"C:\\B", true}, {"C:\\C", true}},
         {{"C:\\A", false}, {"C:\\B", true}, {"C:\\C", true}}},
        {"a run of disabled entries keeps its order behind its enabled entry",
         "C:\\A;C:\\D",
         {{"C:\\A", true}, {"C:\\B", false}, {"C:\\C", false}, {"C:\\D", true}},
         {{"C:\\A", true}, {"C:\\B", false}, {"C:\\C", false}, {"C:\\D", true}}},
        {"the last entry disabled comes back at the end",
         "C:\\A",
         {{"C:\\A", true}, {"C:\\Z", false}},
         {{"C:\\A", true}, {"C:\\Z", false}}},
        {"a predecessor gone from the path sends the entry to the end",
         "C:\\A;C:\\C",
         {{"C:\\Gone", true}, {"C:\\B", false}, {"C:\\C", true}},
         {{"C:\\A", true}, {"C:\\C", true}, {"C:\\B", false}}},
        {"the predecessor is found without regard to case",
         "c:\\a;C:\\C",
         {{"C:\\A", true}, {"C:\\B", false}},
         {{"c:\\a", true}, {"C:\\B", false}, {"C:\\C", true}}},
        {"an entry both enabled and disabled is shown twice",
         "C:\\A;C:\\B",
         {{"C:\\A", true}, {" C:\\B ", false}},
         {{"C:\\A", true}, {"C:\\B", false}, {"C:\\B", true}}},
        {"a blank disabled name is dropped", "C:\\A", {{"  ", false}}, {{"C:\\A", true}}},
        {"the predecessor is the first entry of its text, also one put before it",
         "C:\\A;C:\\B",
         {{"C:\\Q", false}, {" C:\\B", false}, {"C:\\B", true}, {"C:\\C", false}},
         {{"C:\\Q", false}, {"C:\\B", false}, {"C:\\C", false}, {"C:\\A", true}, {"C:\\B", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ide::WriteLibraryPath(c.libraryPath);
        {
            TRegistry registry;
            // The key goes before each case because WriteList only adds or overwrites values.
            // Leftovers of the previous case would appear in the list, and a reused name could
            // keep its old place, while the order of the values is what is being tested. On the
            // first pass there is no key yet, so the result is not checked.
            registry.DeleteKey(ListPath(SubKeyDisabledPaths));
        }
        WriteList(SubKeyDisabledPaths, c.disabled);
        const auto form = NewForm();
        EXPECT_EQ(Entries(form->DelphiList), c.shown);
        // Putting disabled entries back is part of loading and must not mark the path as edited.
        EXPECT_FALSE(form->DelphiPathChanged());
    }
}

// Unlike the disabled entries of DelphiList, custom names are not trimmed: " C:\Spaced" keeps its
// leading space, and only a name made up of blanks is dropped. The stored Boolean becomes the
// check state, and the order stays as stored.
TEST_F(ConfigFormTest, TheCustomListDropsBlankNamesAndKeepsTheOthersAsStored) {
    WriteList(SubKeyCustomPaths,
              {{"C:\\Src", true}, {"   ", true}, {" C:\\Spaced", false}, {"%PROJECTDIR%", false}});
    const auto form = NewForm();
    EXPECT_EQ(Entries(form->CustomList),
              (std::vector<ListEntry>{
                  {"C:\\Src", true}, {" C:\\Spaced", false}, {"%PROJECTDIR%", false}}));
}

// The value is written as a string where loading reads a Boolean. The exception leaves the
// constructor, so the caller gets no form at all rather than one with a partly filled list.
TEST_F(ConfigFormTest, ADamagedListEntryEndsTheLoading) {
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(ListPath(SubKeyCustomPaths), true));
        registry.WriteString("C:\\Src", "1");
    }
    EXPECT_THROW(NewForm(), ERegistryException);
}

// A full round trip: load, edit, save, then load into a second form. C:\Old and C:\Off are not on
// the volume, yet saving shows no message and keeps both entries.
TEST_F(ConfigFormTest, OkSavesEverySettingAndLoadingGivesItAllBack) {
    RegisterAddIn();
    FVolume.AddFolder("C:\\Lib");
    FVolume.AddFolder("C:\\Src");
    ide::WriteLibraryPath("C:\\Lib;C:\\Old");
    WriteList(SubKeyDisabledPaths, {{"C:\\Off", false}, {"C:\\Lib", true}});
    WriteList(SubKeyCustomPaths, {{"C:\\Src", false}});

    auto form = NewForm();
    // Run calls the script before ShowModal, so these calls queue gestures that are played once
    // the form is up. The lambda holds the form by reference, which is why the form must outlive
    // Run.
    EXPECT_EQ(Run(*form,
                  [&](ScriptedUser& user) {
                      TypeInto(user, form->eExt, ".PAS;.TXT");
                      Click(user, form->chkAutoLoad);
                      Click(user, form->chkInEnviron);
                      // The click gives the hot-key field the focus; without it the key press
                      // would go to the control clicked before.
                      Click(user, form->HotKey);
                      user.Press(VK_F5, win32::ControlModifier);
                      // The final true aims at the check box instead of the text, so C:\Src goes
                      // from false to true.
                      ClickItem(user, form->CustomList, 0, true);
                      Click(user, form->btOK);
                  }),
              mrOk);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(ReadSetting(ValueExtensions), ".PAS;.TXT");
    EXPECT_EQ(ReadSetting(ValueAutoLoad), "0");
    // The hot key is stored as text, not as its numeric code, so the second form's code is turned
    // back into text below for the comparison.
    EXPECT_EQ(ReadSetting(ValueHotKey), "Ctrl+F5");
    EXPECT_EQ(ReadSetting(ValueShowMenu), "1");
    EXPECT_EQ(ReadSetting(ValueShowDialog), "0");
    // The backup holds enabled entries only, so C:\Off is missing from it. The list under
    // SubKeyDisabledPaths keeps every entry with its check state, in the order shown, and that
    // lets a later load put C:\Off back at the top.
    EXPECT_EQ(ReadSetting(ValuePathBackup), "C:\\Lib;C:\\Old");
    EXPECT_EQ(ReadList(SubKeyCustomPaths), (std::vector<ListEntry>{{"C:\\Src", true}}));
    EXPECT_EQ(ReadList(SubKeyDisabledPaths),
              (std::vector<ListEntry>{{"C:\\Off", false}, {"C:\\Lib", true}, {"C:\\Old", true}}));
    EXPECT_EQ(ide::ReadLibraryPath(), "C:\\Lib;C:\\Old") << "standalone, OK leaves it alone";
    EXPECT_FALSE(form->DelphiPathChanged()) << "a custom check box marks nothing";

    // Built from the store alone, while the first form still exists. The defaults would be checked
    // boxes and Ctrl+Shift+Enter, so the changed values can only come from what was saved.
    const auto again = NewForm();
    EXPECT_EQ(again->eExt->Text(), ".PAS;.TXT");
    EXPECT_FALSE(again->chkAutoLoad->Checked());
    EXPECT_FALSE(again->chkInEnviron->Checked());
    EXPECT_TRUE(again->chkInMenu->Checked());
    EXPECT_EQ(ShortCutToText(again->HotKey->HotKey()), "Ctrl+F5");
    EXPECT_EQ(Entries(again->CustomList), (std::vector<ListEntry>{{"C:\\Src", true}}));
    EXPECT_EQ(Entries(again->DelphiList),
              (std::vector<ListEntry>{{"C:\\Off", false}, {"C:\\Lib", true}, {"C:\\Old", true}}));
}

// An edit is made first, so that Cancel has something to discard. The results must be nullopt,
// meaning the value or key was never created; a key created without values would read as an empty
// list and fail.
TEST_F(ConfigFormTest, CancelWritesNothing) {
    RegisterAddIn();
    auto form = NewForm();
    EXPECT_EQ(Run(*form,
                  [&](ScriptedUser& user) {
                      TypeInto(user, form->eExt, ".X");
                      Click(user, form->btCancel);
                  }),
              mrCancel);
    EXPECT_EQ(ReadSetting(ValueExtensions), std::nullopt);
    EXPECT_EQ(ReadList(SubKeyCustomPaths), std::nullopt);
    EXPECT_EQ(ReadList(SubKeyDisabledPaths), std::nullopt);
}

// OK saves without asking whether anything changed. The empty extension list also shows that a
// stored empty text is loaded as it is, as replacing it with the default would have saved the
// default here.
TEST_F(ConfigFormTest, SavingAnUnchangedFormStillRewritesTheListsAndTheBackup) {
    RegisterAddIn();
    ide::WriteLibraryPath("C:\\A;C:\\a;C:\\B");
    WriteSetting(ValueExtensions, "");
    auto form = NewForm();
    EXPECT_EQ(Run(*form, [&](ScriptedUser& user) { Click(user, form->btOK); }), mrOk);
    EXPECT_EQ(ReadSetting(ValueExtensions), "") << "stored as typed, also empty";
    // An empty vector, not nullopt: the key is created even when the custom list has no entries.
    EXPECT_EQ(ReadList(SubKeyCustomPaths), std::vector<ListEntry>{});
    // Registry value names ignore case, so writing C:\a lands on the value C:\A, which keeps its
    // first spelling: three entries become two values. The backup is a single string and keeps all
    // three.
    EXPECT_EQ(ReadList(SubKeyDisabledPaths),
              (std::vector<ListEntry>{{"C:\\A", true}, {"C:\\B", true}}))
        << "entries differing in case share one value";
    EXPECT_EQ(ReadSetting(ValuePathBackup), "C:\\A;C:\\a;C:\\B");
}

} // namespace
} // namespace config_test
