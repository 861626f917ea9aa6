/*
 * Checks the layout, window handling, text, hints and ownership of controls, using small test
 * controls on forms. The parent decides where a window lives, how the control is aligned and which
 * hint setting it inherits, and it frees its children; the owner keeps the component list. Several
 * tests ask for Handle() early, because its window's destruction can be seen only if the window
 * existed.
 */
#include "VclTestSupport.h"

#include <memory>

using namespace vcltest;

namespace {

class Controls : public VclTest {};

} // namespace

TEST_F(Controls, AlignedChildrenFillTheirEdgesAndFollowAResize) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* bottom = new TTestPanel(&form);
    bottom->SetHeight(50);
    bottom->SetAlign(alBottom);
    bottom->SetParent(&form);
    auto* top = new TTestPanel(&form);
    top->SetHeight(20);
    top->SetAlign(alTop);
    top->SetParent(&form);
    auto* right = new TTestPanel(&form);
    right->SetWidth(35);
    right->SetAlign(alRight);
    right->SetParent(&form);
    auto* client = new TTestPanel(&form);
    client->SetAlign(alClient);
    client->SetParent(&form);
    int clientResizes = 0;
    client->OnResize = [&](TObject*) { ++clientResizes; };

    // Top and bottom take the full width, right takes its 35 pixels from the height between them
    // (400 - 35 = 365, from 20 to 250), and the client panel gets what remains.
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 400, 20));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 250, 400, 300));
    EXPECT_EQ(right->BoundsRect(), Rect(365, 20, 400, 250));
    EXPECT_EQ(client->BoundsRect(), Rect(0, 20, 365, 250));

    form.SetBounds(0, 0, 500, 400);
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 350, 500, 400));
    EXPECT_EQ(right->BoundsRect(), Rect(465, 20, 500, 350));
    EXPECT_EQ(client->BoundsRect(), Rect(0, 20, 465, 350));
    // Counted from after the first layout: the change of the form's size must reach the client
    // panel as one resize, without steps in between.
    EXPECT_EQ(clientResizes, 1);

    // A hidden aligned control gives its room to the others.
    bottom->SetVisible(false);
    EXPECT_EQ(client->BoundsRect(), Rect(0, 20, 465, 400));
}

TEST_F(Controls, MovingAControlToAnotherParentRecreatesItsWindowAndItsChildren) {
    TForm first(nullptr);
    TForm second(nullptr);
    auto* page = new TTestPanel(&first);
    page->SetParent(&first);
    auto* list = new TTestPanel(&first);
    list->SetParent(page);
    HWND oldPage = page->Handle();
    HWND oldList = list->Handle();
    ASSERT_TRUE(IsWindow(oldList));
    EXPECT_EQ(GetParent(oldList), oldPage);
    EXPECT_EQ(GetParent(oldPage), first.Handle());

    char className[32] = {};
    GetClassName(oldList, className, sizeof className);
    EXPECT_STREQ(className, "TTestPanel");
    EXPECT_EQ(TWinControl::FindControl(oldList), list);

    // The new parent needs a window first, so that the move makes the child windows at once.
    // HandleAllocated() can then check this without creating them, as Handle() would.
    second.HandleNeeded();
    page->SetParent(&second);
    EXPECT_FALSE(IsWindow(oldPage));
    EXPECT_FALSE(IsWindow(oldList));
    ASSERT_TRUE(page->HandleAllocated());
    ASSERT_TRUE(list->HandleAllocated());
    EXPECT_NE(list->Handle(), oldList);
    EXPECT_EQ(GetParent(page->Handle()), second.Handle());
    EXPECT_EQ(GetParent(list->Handle()), page->Handle());
    EXPECT_EQ(TWinControl::FindControl(list->Handle()), list);
    EXPECT_EQ(TWinControl::FindControl(oldList), nullptr);
}

TEST_F(Controls, TextLivesInTheWindowOnceThereIsOne) {
    TForm form(nullptr);
    auto* edit = new TTestEdit(&form);
    edit->SetText("before");
    edit->SetParent(&form);
    HWND window = edit->Handle();
    char buffer[32] = {};
    GetWindowText(window, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "before");
    // Bypasses the control, so Text() has to ask the window and not a copy kept from SetText.
    SetWindowText(window, "from outside");
    EXPECT_EQ(edit->Text(), "from outside");
    // The text survives the re-creation of the window.
    edit->SetParent(nullptr);
    EXPECT_EQ(edit->Text(), "from outside");
}

TEST_F(Controls, APageShowsItsControlsHintsWhateverItsParentSays) {
    TForm form(nullptr);
    form.SetShowHint(false);
    auto* page = new TTestPanel(&form);
    page->SetShowHint(true);
    page->SetParent(&form);
    auto* field = new TTestEdit(&form);
    field->SetParent(page);
    EXPECT_TRUE(field->ShowHint());
    auto* other = new TTestEdit(&form);
    other->SetParent(&form);
    EXPECT_FALSE(other->ShowHint());

    TForm dialog(nullptr);
    dialog.SetShowHint(false);
    // The page was given its own value, so a parent without hints does not change it; the field
    // was given none and takes the page's.
    page->SetParent(&dialog);
    EXPECT_TRUE(page->ShowHint());
    EXPECT_TRUE(field->ShowHint());
    form.SetShowHint(true);
    EXPECT_TRUE(other->ShowHint());
}

TEST_F(Controls, DestroyingAParentFreesItsChildControlsWhoeverOwnsThem) {
    auto form = std::make_unique<TForm>(nullptr);
    auto* panel = new TTestPanel(form.get());
    panel->SetParent(form.get());
    auto* button = new TTestButton(form.get());
    button->SetName("btOK");
    button->SetParent(panel);
    HWND buttonWindow = button->Handle();
    // The form owns both, yet deleting the panel takes the button with it; both must leave the
    // form's list, or the form would free them a second time.
    delete panel;
    EXPECT_EQ(form->FindComponent("btOK"), nullptr);
    EXPECT_EQ(form->ComponentCount(), 0);
    EXPECT_FALSE(IsWindow(buttonWindow));
}

namespace {
// Watches the token captured by the handler without keeping it alive, so it expires when the last
// copy of that handler is gone.
std::weak_ptr<int> runningHandlerToken;
}

TEST_F(Controls, AClickHandlerThatPutsAnotherInItsPlaceRunsToItsEnd) {
    TForm form(nullptr);
    auto* panel = new TTestPanel(&form);
    auto token = std::make_shared<int>(0);
    runningHandlerToken = token;
    bool handlerAliveAfterReplacing = false;
    int replacementRuns = 0;
    panel->OnClick = [token, panel, &handlerAliveAfterReplacing, &replacementRuns](TObject*) {
        panel->OnClick = [&replacementRuns](TObject*) { ++replacementRuns; };
        // Nothing of this handler's own state is touched from here on.
        handlerAliveAfterReplacing = !runningHandlerToken.expired();
    };
    // Drops the test's own reference; otherwise the token would outlive the handler and the check
    // would pass whatever happened.
    token.reset();
    panel->Click();
    EXPECT_TRUE(handlerAliveAfterReplacing);
    EXPECT_EQ(replacementRuns, 0);
    panel->Click();
    EXPECT_EQ(replacementRuns, 1);
}
