#include "VclTestSupport.h"

#include "platform/win32/ScriptedUser.h"

#include <vector>

using namespace vcltest;

TEST(ShortCuts, TextConversionsBothWays) {
    struct Case {
        TShortCut shortCut;
        const char* text;
    };
    const Case cases[] = {
        {static_cast<TShortCut>(scShift | scCtrl | VK_RETURN), "Shift+Ctrl+Enter"},
        {static_cast<TShortCut>(scCtrl | VK_F5), "Ctrl+F5"},
        {static_cast<TShortCut>(scAlt | 'X'), "Alt+X"},
        {static_cast<TShortCut>(scShift | scCtrl | scAlt | 'Z'), "Shift+Ctrl+Alt+Z"},
        {VK_DELETE, "Del"},
        {VK_INSERT, "Ins"},
        {VK_ESCAPE, "Esc"},
        {static_cast<TShortCut>(scCtrl | VK_UP), "Ctrl+Up"},
        {static_cast<TShortCut>(scCtrl | '0'), "Ctrl+0"},
        {VK_F12, "F12"},
        {VK_BACK, "BkSp"},
        {static_cast<TShortCut>(scShift | VK_TAB), "Shift+Tab"},
    };
    // Each text is checked in both directions, so it must be the exact form ShortCutToText writes:
    // Shift, then Ctrl, then Alt, then the key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
        EXPECT_EQ(TextToShortCut(c.text), c.shortCut);
    }
    // A shortcut is the key code plus modifier bits: Shift 8192 + Ctrl 16384 + Enter 13 = 24589.
    EXPECT_EQ(ShortCut(VK_RETURN, {ssShift, ssCtrl}), 24589);
    EXPECT_EQ(TextToShortCut("ctrl+shift+enter"), 24589); // any order, any case
    // An unknown key name or a modifier without a key makes the whole text invalid and gives 0,
    // the value for no shortcut.
    EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), 0);
    EXPECT_EQ(TextToShortCut(""), 0);
    EXPECT_EQ(TextToShortCut("Ctrl+"), 0);
    EXPECT_EQ(ShortCutToText(0), "");
}

namespace {

class Menus : public VclTest {};

} // namespace

TEST_F(Menus, AShortCutRunsAHiddenItemButNotADisabledOne) {
    TForm* mainForm = new TForm(Application);
    mainForm->SetCaption("Main");
    // The menu is searched for shortcuts because its form is the main form, not because that form
    // is active.
    Application->SetMainForm(mainForm);
    auto* menu = new TMainMenu(mainForm);
    auto* tools = new TMenuItem(mainForm);
    tools->SetCaption("&Tools");
    menu->Items()->Add(tools);
    std::vector<String> clicked;
    auto* hidden = new TMenuItem(mainForm);
    hidden->SetCaption("Hidden Pathlark...");
    hidden->SetVisible(false);
    hidden->SetShortCut(TextToShortCut("Shift+Ctrl+Enter"));
    hidden->OnClick = [&](TObject*) { clicked.push_back("hidden"); };
    tools->Add(hidden);
    auto* disabled = new TMenuItem(mainForm);
    disabled->SetShortCut(TextToShortCut("Ctrl+F5"));
    disabled->SetEnabled(false);
    disabled->OnClick = [&](TObject*) { clicked.push_back("disabled"); };
    tools->Add(disabled);
    mainForm->SetMenu(menu);
    mainForm->Show();

    // Another form is active; the key reaches the main form's menu too.
    TForm* other = new TForm(Application);
    other->SetCaption("Editor");
    auto* edit = new TTestEdit(other);
    edit->SetParent(other);
    other->SetActiveControl(edit);
    other->Show();
    // Makes sure the keys start out at the other form; otherwise the test would prove nothing
    // about reaching the main form's menu.
    ASSERT_EQ(Screen->ActiveForm(), other);

    win32::ScriptedUser user;
    // The first key matches the hidden item, the second the disabled one, and the third, lacking
    // Shift, matches no item. One entry is therefore expected in clicked.
    user.Press(VK_RETURN, win32::ControlModifier | win32::ShiftModifier)
        .Press(VK_F5, win32::ControlModifier)
        .Press(VK_RETURN, win32::ControlModifier);
    // There is no modal loop here to feed the script, so messages are processed until its last
    // step has been played.
    while (!user.Finished()) {
        Application->ProcessMessages();
    }
    EXPECT_EQ(clicked, (std::vector<String>{"hidden"}));
    EXPECT_EQ(edit->Typed, ""); // the shortcut was not typed into the field
    // Find ignores case and also returns items that are not visible.
    EXPECT_EQ(tools->Find("hidden pathlark..."), hidden);
}

TEST_F(Menus, WhileAModalFormIsUpTheMainFormAnswersNoShortCut) {
    // Shown, the main form is disabled by the modal loop; hidden, it is left
    // as it is, and must stay silent all the same.
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "main form shown" : "main form hidden");
        TForm* mainForm = new TForm(Application);
        mainForm->SetCaption("Main");
        Application->SetMainForm(mainForm);
        auto* menu = new TMainMenu(mainForm);
        auto* tools = new TMenuItem(mainForm);
        menu->Items()->Add(tools);
        std::vector<String> clicked;
        auto* hidden = new TMenuItem(mainForm);
        hidden->SetVisible(false);
        hidden->SetShortCut(TextToShortCut("Shift+Ctrl+Enter"));
        hidden->OnClick = [&](TObject*) { clicked.push_back("hidden"); };
        tools->Add(hidden);
        mainForm->SetMenu(menu);
        if (shown) {
            mainForm->Show();
        }
        TForm* modal = new TForm(Application);
        modal->SetCaption("Settings");
        auto* edit = new TTestEdit(modal);
        edit->SetParent(modal);
        modal->SetActiveControl(edit);
        {
            // The inner block ends the scripted user before the form its step has captured is
            // deleted.
            win32::ScriptedUser user;
            // The shortcut should have no effect, so a second step is needed to end the modal
            // loop.
            user.Press(VK_RETURN, win32::ControlModifier | win32::ShiftModifier)
                .Do([modal] { modal->SetModalResult(mrCancel); }, "close the form");
            EXPECT_EQ(modal->ShowModal(), mrCancel);
        }
        EXPECT_EQ(clicked, std::vector<String>{});
        // Each pass builds its own forms. Application lets go of the main form before it is
        // deleted, so it is not left pointing at freed memory for the next pass.
        delete modal;
        Application->SetMainForm(nullptr);
        delete mainForm;
    }
}

TEST_F(Menus, APopupMenuShowsItsItemsAsWindowsTheUserClicks) {
    TForm* form = new TForm(Application);
    form->SetCaption("Lists");
    form->SetBounds(50, 50, 300, 200);
    auto* popup = new TPopupMenu(form);
    std::vector<String> clicked;
    // The caption "-" makes the middle item a separator line.
    for (const char* caption : {"Copy item to edit control", "-", "Restore library path"}) {
        auto* item = new TMenuItem(form);
        item->SetCaption(caption);
        // caption is captured by value because the loop variable changes; the literal it points to
        // lives on.
        item->OnClick = [&clicked, caption](TObject*) { clicked.push_back(caption); };
        popup->Items()->Add(item);
    }
    auto* list = new TTestPanel(form);
    list->SetBounds(10, 10, 100, 100);
    list->SetParent(form);
    list->SetPopupMenu(popup);
    form->Show();

    win32::ScriptedUser user;
    // The item windows do not exist yet when these steps are queued, so each query is looked up
    // when its step is played. The second right click opens the menu again and Escape closes it
    // without a choice, which leaves a single entry in clicked.
    user.RightClick(win32::WindowQuery::Class("TTestPanel"))
        .Click(win32::WindowQuery::Caption("Restore library path"))
        .RightClick(win32::WindowQuery::Class("TTestPanel"))
        .Press(VK_ESCAPE);
    while (!user.Finished()) {
        Application->ProcessMessages();
    }
    EXPECT_EQ(clicked, (std::vector<String>{"Restore library path"}));
    // Still the control that was right-clicked, even after the menu has closed.
    EXPECT_EQ(popup->PopupComponent(), list);
}
