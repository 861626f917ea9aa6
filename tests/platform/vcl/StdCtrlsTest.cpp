/*
 * Checks the edit, combo box, check box, button and label controls as a program and as a user
 * would drive them. Some tests send window messages straight to a control's handle and compare the
 * outcome with its properties and events. Others queue key presses and clicks on a ScriptedUser
 * and then call ShowModal, whose result tells which button ended the form. Each test builds its
 * own form, and the base fixture resets the application and window manager around it.
 */
#include "VclTestSupport.h"

#include "platform/vcl/StdCtrls.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/ScriptedUser.h"

#include <utility>
#include <vector>

using namespace vcltest;

namespace {

class StdCtrls : public VclTest {};

// Asks through the window message instead of the method. A start of -1 travels as the largest
// WPARAM value and has to be read back as -1.
LRESULT FindString(TComboBox& combo, Integer start, const char* text) {
    return SendMessage(combo.Handle(), CB_FINDSTRING, static_cast<WPARAM>(start),
                       reinterpret_cast<LPARAM>(text));
}

} // namespace

TEST_F(StdCtrls, ComboBoxFindStringStartsAfterTheGivenItemAndWrapsRound) {
    // The form has no owner and ends with the test; as owner of the combo box it frees that too.
    TForm form(nullptr);
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    for (const char* item : {"Unit1", "Unit10", "Beta", "alpha"}) {
        combo->Items()->Add(item);
    }
    struct Case {
        Integer start;
        const char* text;
        LRESULT expected;
    };
    // With start 0 the candidates run 1, 2, 3, 0, so "U" finds "Unit10" at 1; with start 1 they
    // run 2, 3, 0, 1, so it finds "Unit1" at 0.
    const Case cases[] = {
        {0, "U", 1},      // the first item is the last candidate
        {1, "U", 0},      // wraps round
        {-1, "U", 0},     // -1 searches from the first
        {0, "unit1", 1},  // case-blind; "Unit10" begins with it too
        {1, "UNIT10", 1}, // the start item itself comes last
        {0, "b", 2},      {2, "B", 2}, {3, "ALP", 3}, {0, "x", CB_ERR}, {0, "Unit100", CB_ERR},
        {99, "a", 3}, // a start out of range searches from the first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindString(*combo, c.start, c.text), c.expected)
            << "start " << c.start << ", text " << c.text;
        // The method and the message have to agree on each case.
        EXPECT_EQ(combo->FindString(c.start, c.text), c.expected);
    }
    combo->Items()->Clear();
    // Without items there is nothing to match, whatever the text.
    EXPECT_EQ(FindString(*combo, 0, ""), CB_ERR);
}

TEST_F(StdCtrls, TheEditAndTheComboBoxSetAndAnswerTheirSelectionByMessage) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetText("abcdef");
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetText("abcdef");
    // EM_SETSEL has a whole parameter for each end, while CB_SETEDITSEL packs both into the 16-bit
    // halves of one, so there -1 arrives as 0xFFFF and must be taken as signed.
    const auto setEdit = [&](Integer start, Integer end) {
        SendMessage(edit->Handle(), EM_SETSEL, static_cast<WPARAM>(start),
                    static_cast<LPARAM>(end));
    };
    const auto setCombo = [&](Integer start, Integer end) {
        SendMessage(combo->Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, end));
    };
    struct Case {
        Integer start;
        Integer end;
        Integer selStart;
        Integer selLength;
    };
    // The cases run in turn on the same two controls, so their order matters: the last one expects
    // 0 because the case before it left the selection starting there.
    const Case cases[] = {
        {1, 3, 1, 2},  {3, 1, 1, 2}, // either order
        {2, -1, 2, 4},               // -1 ends at the end of the text
        {0, 99, 0, 6},               // kept to the text
        {-1, 4, 0, 0},               // a negative start leaves the caret where it is
    };
    for (const Case& c : cases) {
        setEdit(c.start, c.end);
        setCombo(c.start, c.end);
        for (auto [control, getMessage] : {std::pair<TWinControl*, UINT>{edit, EM_GETSEL},
                                           std::pair<TWinControl*, UINT>{combo, CB_GETEDITSEL}}) {
            // 99 lies outside the six-character text, so a value the message fails to write is
            // noticed.
            DWORD start = 99;
            DWORD end = 99;
            const LRESULT answer =
                SendMessage(control->Handle(), getMessage, reinterpret_cast<WPARAM>(&start),
                            reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, static_cast<DWORD>(c.selStart)) << c.start << ".." << c.end;
            EXPECT_EQ(end, static_cast<DWORD>(c.selStart + c.selLength))
                << c.start << ".." << c.end;
            // The answer carries the start in the low word and the end in the high word: 3, 1
            // comes back as 1 and 3.
            EXPECT_EQ(answer, MAKELPARAM(c.selStart, c.selStart + c.selLength));
        }
    }
    setEdit(2, 4);
    setCombo(2, 4);
    // The end is exclusive: 2 to 4 covers the characters at 2 and 3.
    EXPECT_EQ(edit->SelText(), "cd");
    EXPECT_EQ(combo->SelText(), "cd");
    // A negative start drops the selection but keeps its start, here 2, whatever the end says.
    setEdit(-1, 0);
    setCombo(-1, 0);
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(combo->SelStart(), 2);
    EXPECT_EQ(combo->SelLength(), 0);
}

TEST_F(StdCtrls, ComboBoxKeyPressRunsBeforeTheCharacterIsTypedAndMayConsumeIt) {
    TForm form(nullptr);
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->Items()->Add("Beta");
    std::vector<String> seen;
    combo->OnKeyPress = [&](TObject*, char& key) {
        // Records the text as it stands before the key takes effect; the first entry, "|b", shows
        // it still empty.
        seen.push_back(combo->Text() + "|" + key);
        if (key == 'b') {
            // Completion: the whole item, the rest selected, the key consumed.
            combo->SetText("Beta");
            // Set after the text, because the positions refer to the new text: 1 and length 3
            // select "eta".
            combo->SetSelStart(1);
            combo->SetSelLength(3);
            key = 0;
        }
    };
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };

    SendMessage(combo->Handle(), WM_CHAR, 'b', 0);
    EXPECT_EQ(combo->Text(), "Beta");
    EXPECT_EQ(combo->SelText(), "eta");
    SendMessage(combo->Handle(), WM_CHAR, 'x', 0); // replaces the selection
    EXPECT_EQ(combo->Text(), "Bx");
    EXPECT_EQ(combo->SelStart(), 2);
    // Backspace comes as a character too; VK_BACK has the same value as '\b', which is what the
    // handler records.
    SendMessage(combo->Handle(), WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(combo->Text(), "B");
    EXPECT_EQ(seen, (std::vector<String>{"|b", "Beta|x", "Bx|\b"}));
    // The 'x' and the backspace count; the 'b' was consumed and typed nothing.
    EXPECT_EQ(changes, 2); // typed changes only, not the handler's SetText

    char buffer[16] = {};
    // The returned length leaves out the terminating null.
    EXPECT_EQ(GetWindowText(combo->Handle(), buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "B");
    EXPECT_FALSE(combo->DroppedDown());
    SendMessage(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(combo->DroppedDown());
}

TEST_F(StdCtrls, SettingACheckBoxRaisesOnClickAndAClickToggles) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    std::vector<bool> clicks;
    // Reads the state inside the handler, so the list also shows that the box has already changed
    // when OnClick runs.
    box->OnClick = [&](TObject*) { clicks.push_back(box->Checked()); };

    box->SetChecked(true);
    box->SetChecked(true); // no change, no event
    box->SetChecked(false);
    EXPECT_EQ(clicks, (std::vector<bool>{true, false}));

    // A press and release over the window: BN_CLICKED, reflected by the form.
    SendMessage(box->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessage(box->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, (std::vector<bool>{true, false, true}));
    // Released outside: no click.
    SendMessage(box->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // x 500 is beyond the form's width of 200. The press alone toggles nothing; the place of the
    // release decides.
    SendMessage(box->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(StdCtrls, TheSpaceBarClicksACheckBoxOnlyWhenItWentDownOnIt) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };

    // A space released that went down elsewhere does nothing.
    SendMessage(box->Handle(), WM_KEYUP, VK_SPACE, 0);
    EXPECT_FALSE(box->Checked());
    // Down and up on the box toggles it once.
    SendMessage(box->Handle(), WM_KEYDOWN, VK_SPACE, 0);
    SendMessage(box->Handle(), WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(box->Checked());
    // Losing the focus in between lets go of the press.
    SendMessage(box->Handle(), WM_KEYDOWN, VK_SPACE, 0);
    SendMessage(box->Handle(), WM_KILLFOCUS, 0, 0);
    SendMessage(box->Handle(), WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(box->Checked());
    // Counting the clicks also catches a toggle that was undone again, which the checked state
    // alone would hide.
    EXPECT_EQ(clicks, 1);
}

TEST_F(StdCtrls, AButtonClickedByTheUserClosesTheModalFormWithItsModalResult) {
    auto* form = new TForm(Application);
    form->SetCaption("Question");
    form->SetBounds(100, 100, 300, 120);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    auto* ok = new TButton(form);
    ok->SetCaption("OK");
    ok->SetModalResult(mrOk);
    ok->SetBounds(10, 60, 75, 25);
    ok->SetParent(form);
    auto* cancel = new TButton(form);
    cancel->SetCaption("Cancel");
    // Makes Escape click this button, which the second run below relies on.
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    cancel->SetBounds(100, 60, 75, 25);
    cancel->SetParent(form);
    std::vector<String> log;
    ok->OnClick = [&](TObject*) {
        log.push_back("ok, result " + std::to_string(form->ModalResult()));
    };
    // The typed text goes to the control with the focus.
    form->SetActiveControl(edit);
    {
        // The steps are queued first, because ShowModal returns only once the form has closed.
        win32::ScriptedUser user;
        // No key types the last one: it goes in with Alt and its code.
        user.Type("ab\xE4").Click(win32::WindowQuery::ControlCaptioned("Question", "OK"));
        EXPECT_EQ(form->ShowModal(), mrOk);
        // The form must not have closed before the script was played to its end.
        EXPECT_TRUE(user.Finished());
    }
    // The modal result is set before OnClick runs, so a handler can change it.
    EXPECT_EQ(log, std::vector<String>{"ok, result 1"});
    EXPECT_EQ(edit->Text(), "ab\xE4");
    {
        win32::ScriptedUser user;
        user.Press(VK_ESCAPE);
        // The same form is shown again; the mrOk of the first run must not carry over.
        EXPECT_EQ(form->ShowModal(), mrCancel);
    }
    delete form;
}

TEST_F(StdCtrls, TheDefaultButtonTakesEnterUnlessAnotherButtonHasTheFocus) {
    auto* form = new TForm(Application);
    form->SetCaption("Defaults");
    form->SetBounds(100, 100, 300, 120);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    auto* first = new TButton(form);
    first->SetCaption("First");
    first->SetModalResult(mrOk);
    first->SetDefault(true);
    first->SetParent(form);
    auto* second = new TButton(form);
    second->SetCaption("&Second");
    // Differs from the first button's result, so ShowModal's answer tells which of the two was
    // clicked.
    second->SetModalResult(mrRetry);
    second->SetLeft(100);
    second->SetParent(form);
    form->SetActiveControl(edit);
    {
        win32::ScriptedUser user;
        user.Press(VK_RETURN);
        EXPECT_EQ(form->ShowModal(), mrOk);
    }
    // With the focus on the second button, Enter clicks that one and not the default.
    form->SetActiveControl(second);
    {
        win32::ScriptedUser user;
        user.Press(VK_RETURN);
        EXPECT_EQ(form->ShowModal(), mrRetry);
    }
    // Moves the focus off the second button, so that only the accelerator can pick it.
    form->SetActiveControl(edit);
    {
        win32::ScriptedUser user;
        user.Press('S', win32::AltModifier); // the accelerator
        EXPECT_EQ(form->ShowModal(), mrRetry);
    }
    delete form;
}

TEST_F(StdCtrls, ALabelAcceleratorFocusesItsFocusControl) {
    auto* form = new TForm(Application);
    form->SetCaption("Labels");
    form->SetBounds(100, 100, 300, 120);
    auto* first = new TEdit(form);
    first->SetParent(form);
    auto* second = new TEdit(form);
    second->SetTop(40);
    second->SetParent(form);
    auto* label = new TLabel(form);
    label->SetCaption("Enter &name:");
    label->SetFocusControl(second);
    label->SetParent(form);
    auto* ok = new TButton(form);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    ok->SetTop(80);
    ok->SetParent(form);
    // The focus starts in the other edit; "x" landing in the second shows that Alt+N moved it.
    form->SetActiveControl(first);
    win32::ScriptedUser user;
    user.Press('N', win32::AltModifier).Type("x").Press(VK_RETURN);
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(first->Text(), "");
    EXPECT_EQ(second->Text(), "x");
    // A single mark is removed, while a doubled one stands for a literal ampersand.
    EXPECT_EQ(vcl::StripAccelerator("&Clear && go"), "Clear & go");
    delete form;
}
