/*
 * Tests tab sheets in page controls, hot key fields and animations by their events and resulting
 * state. Page tests build forms on the stack that own their controls, move or activate sheets, and
 * then look at page order, visibility and window handles. The hot key rules are checked first as a
 * plain function and then through typed keys in a modal form. Event handlers append to local logs
 * or counters, so a missing, repeated or misplaced event fails the comparison.
 */
#include "VclTestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/ScriptedUser.h"

#include <vector>

using namespace vcltest;

namespace {

class ComCtrls : public VclTest {};

// The form owns the new sheet and frees it, so callers do not delete the pointer. Sheets take
// their page index from the order of these calls.
TTabSheet* AddSheet(TForm& form, TPageControl* pages, const String& caption) {
    auto* sheet = new TTabSheet(&form);
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    return sheet;
}

} // namespace

// Moves a sheet, with an edit field on it, between page controls on two different forms, then
// reorders and activates it in its new place.
TEST_F(ComCtrls, ATabSheetMovedToAnotherPageControlBecomesItsLastPageInNewWindows) {
    TForm dialog(nullptr);
    auto* target = new TPageControl(&dialog);
    target->SetBounds(0, 0, 410, 317);
    target->SetParent(&dialog);
    TTabSheet* general = AddSheet(dialog, target, "General");
    TTabSheet* library = AddSheet(dialog, target, "Library");
    AddSheet(dialog, target, "Display");

    TForm config(nullptr);
    auto* source = new TPageControl(&config);
    source->SetParent(&config);
    TTabSheet* page = AddSheet(config, source, "Pathlark 4.1");
    TTabSheet* other = AddSheet(config, source, "Other");
    auto* field = new TEdit(&config);
    field->SetParent(page);
    // The handles are taken before the move, to show afterwards that these very windows were
    // destroyed rather than given a new parent.
    HWND oldPage = page->Handle();
    HWND oldField = field->Handle();
    dialog.HandleNeeded();
    std::vector<String> changes;
    // Logs the caption of the page that is active when the event is raised, so the log tells which
    // page was activated as well as how often.
    target->OnChange = [&](TObject*) { changes.push_back(target->ActivePage()->Caption()); };

    EXPECT_EQ(source->ActivePage(), page);
    // The move is made in two steps, first the window parent and then the page control. The checks
    // after it describe the result of both together.
    page->SetParent(target);
    page->SetPageControl(target);

    EXPECT_EQ(source->PageCount(), 1);
    // The source lost its active page, so its remaining page takes over. The target keeps its own
    // active page, and the newcomer stays hidden until it is activated.
    EXPECT_EQ(source->ActivePage(), other);
    ASSERT_EQ(target->PageCount(), 4);
    EXPECT_EQ(page->PageControl(), target);
    EXPECT_EQ(page->PageIndex(), 3);
    EXPECT_EQ(target->ActivePage(), general);
    EXPECT_FALSE(page->Visible());
    EXPECT_FALSE(IsWindow(oldPage));
    EXPECT_FALSE(IsWindow(oldField));
    // The field moves along with its sheet and gets a new window inside the sheet's new window,
    // without the test asking for it.
    ASSERT_TRUE(field->HandleAllocated());
    EXPECT_EQ(GetParent(field->Handle()), page->Handle());
    EXPECT_EQ(GetParent(page->Handle()), target->Handle());
    // A page fills the 410 by 317 control less 4 pixels at the left, right and bottom and 24 at
    // the top: 410 - 4 = 406 and 317 - 4 = 313.
    EXPECT_EQ(page->BoundsRect(), Rect(4, 24, 406, 313));

    // Library has index 1, so the page goes from 3 to 2 and Display moves back to 3.
    page->SetPageIndex(library->PageIndex() + 1);
    EXPECT_EQ(page->PageIndex(), 2);
    EXPECT_EQ(target->Pages(2), page);
    EXPECT_EQ(target->Pages(3)->Caption(), "Display");

    target->SetActivePage(page);
    EXPECT_TRUE(page->Visible());
    EXPECT_FALSE(general->Visible());
    EXPECT_EQ(target->ActivePageIndex(), 2);
    // A single entry means that neither the move between controls nor the new page index raised
    // OnChange; only the activation did.
    EXPECT_EQ(changes, std::vector<String>{"Pathlark 4.1"});
}

TEST_F(ComCtrls, AClickOnATabChangesThePageUnlessOnChangingRefuses) {
    TForm form(nullptr);
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    TTabSheet* first = AddSheet(form, pages, "Library path");
    TTabSheet* second = AddSheet(form, pages, "Custom search path");
    bool allow = false;
    int changes = 0;
    // Captures allow by reference, so the test can change the handler's answer between two clicks.
    pages->OnChanging = [&](TObject*, bool& allowChange) { allowChange = allow; };
    pages->OnChange = [&](TObject*) { ++changes; };
    const TRect tab = pages->TabRect(1);
    auto click = [&] {
        SendMessage(pages->Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                    MAKELPARAM(tab.Left + 2, tab.Top + 2));
        SendMessage(pages->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(tab.Left + 2, tab.Top + 2));
    };
    click();
    EXPECT_EQ(pages->ActivePage(), first);
    allow = true;
    click();
    EXPECT_EQ(pages->ActivePage(), second);
    // Only the accepted click counts: a refused change must not raise OnChange.
    EXPECT_EQ(changes, 1);
}

// The rules look at the modifiers of a shortcut as one combination. If it is listed as invalid,
// the default modifiers replace it.
TEST_F(ComCtrls, AHotKeyPutsItsModifiersInPlaceOfAnInvalidCombination) {
    const THKInvalidKeys invalid{hcNone, hcShift};
    const THKModifiers modifiers{hkShift, hkCtrl};
    struct Case {
        TShortCut typed;
        TShortCut expected;
    };
    // F5 alone matches hcNone and Shift+F5 matches hcShift, so both become Ctrl+Shift+F5.
    // Shift+Alt+A stays as typed, because Shift together with Alt is a different combination from
    // Shift alone.
    const Case cases[] = {
        {VK_F5, scCtrl | scShift | VK_F5},
        {scShift | VK_F5, scCtrl | scShift | VK_F5},
        {scCtrl | VK_F5, scCtrl | VK_F5},
        {scAlt | 'X', scAlt | 'X'},
        {scCtrl | scShift | VK_RETURN, scCtrl | scShift | VK_RETURN},
        {scShift | scAlt | 'A', scShift | scAlt | 'A'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vcl::ApplyHotKeyRules(c.typed, invalid, modifiers), c.expected)
            << ShortCutToText(c.typed);
    }
    // The replacement removes the old modifier: Ctrl+A turns into Alt+A, not Ctrl+Alt+A.
    EXPECT_EQ(vcl::ApplyHotKeyRules(scCtrl | 'A', {hcCtrl}, {hkAlt}), scAlt | 'A');
}

TEST_F(ComCtrls, TypingIntoAHotKeyFieldSetsItsShortcut) {
    auto* form = new TForm(Application);
    form->SetCaption("Keys");
    form->SetBounds(100, 100, 300, 120);
    auto* hotKey = new THotKey(form);
    hotKey->SetInvalidKeys({hcNone, hcShift});
    hotKey->SetModifiers({hkShift, hkCtrl});
    hotKey->SetParent(form);
    auto* ok = new TButton(form);
    ok->SetCaption("OK");
    ok->SetModalResult(mrOk);
    ok->SetTop(60);
    ok->SetParent(form);
    form->SetActiveControl(hotKey);
    std::vector<TShortCut> seen;
    hotKey->OnChange = [&](TObject*) { seen.push_back(hotKey->HotKey()); };
    // The gestures must be lined up before ShowModal, which returns only when the form is closed.
    // The click on OK, whose modal result is mrOk, ends it.
    win32::ScriptedUser user;
    user.Press(VK_F5, win32::ShiftModifier)
        .Press('K', win32::ControlModifier)
        .Click(win32::WindowQuery::ControlCaptioned("Keys", "OK"));
    EXPECT_EQ(form->ShowModal(), mrOk);
    // Shift+F5 arrives with the replaced modifiers and Ctrl+K unchanged, with one OnChange for
    // each.
    EXPECT_EQ(seen, (std::vector<TShortCut>{static_cast<TShortCut>(scCtrl | scShift | VK_F5),
                                            static_cast<TShortCut>(scCtrl | 'K')}));
    // Application is the owner and outlives the test, so the form is deleted here.
    delete form;
}

// Expects an event only when the state really changes, and in the order in which the changes take
// effect.
TEST_F(ComCtrls, AnAnimationReportsOpeningAndClosing) {
    TForm form(nullptr);
    auto* animate = new TAnimate(&form);
    animate->SetParent(&form);
    std::vector<String> log;
    animate->OnOpen = [&](TObject*) { log.push_back("open"); };
    animate->OnClose = [&](TObject*) { log.push_back("close"); };
    animate->OnStart = [&](TObject*) { log.push_back("start"); };
    animate->OnStop = [&](TObject*) { log.push_back("stop"); };

    animate->SetOpen(true); // no clip: nothing to open
    animate->SetCommonAVI(aviFindFile);
    animate->SetStopFrame(23);
    animate->SetOpen(false);
    // Already closed, so this call adds nothing to the log.
    animate->SetOpen(false);
    animate->SetOpen(true);
    animate->SetActive(true);
    EXPECT_TRUE(animate->Active());
    animate->SetActive(false);
    animate->SetActive(true);
    animate->SetOpen(false); // closing stops it first
    EXPECT_FALSE(animate->Active());
    EXPECT_EQ(log, (std::vector<String>{"open", "close", "open", "start", "stop", "start", "stop",
                                        "close"}));
}
