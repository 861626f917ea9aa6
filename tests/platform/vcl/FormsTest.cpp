#include "VclTestSupport.h"

#include "platform/win32/ScriptedUser.h"

#include <functional>
#include <memory>
#include <vector>

using namespace vcltest;

namespace {

// A dialog with an edit field, a default OK and a cancel button.
class Dialog : public VclTest {
protected:
    // No tab order is set, so it follows the order in which the controls join the form. The Tab
    // test relies on the edit field coming before OK, and the key tests on the edit field having
    // the focus at the start.
    void SetUp() override {
        VclTest::SetUp();
        form = new TForm(Application);
        form->SetCaption("Dialog");
        form->SetBounds(100, 100, 300, 120);
        edit = new TTestEdit(form);
        edit->SetParent(form);
        ok = AddButton("OK", mrOk, 10);
        ok->Default = true;
        cancel = AddButton("Cancel", mrCancel, 100);
        cancel->Cancel = true;
        form->SetActiveControl(edit);
    }
    // The form becomes both the owner, which frees the button, and the parent, which shows it. A
    // click on the button hands its ModalResult to the form and so ends the modal loop.
    TTestButton* AddButton(const String& caption, TModalResult result, Integer left) {
        auto* button = new TTestButton(form);
        button->SetCaption(caption);
        button->ModalResult = result;
        button->SetBounds(left, 60, 75, 25);
        button->SetParent(form);
        return button;
    }

    // Application owns the form and the form owns the controls, so the fixture deletes nothing
    // itself.
    TForm* form = nullptr;
    TTestEdit* edit = nullptr;
    TTestButton* ok = nullptr;
    TTestButton* cancel = nullptr;
};

} // namespace

TEST_F(Dialog, ModalResultComesFromButtonsDialogKeysAndTheCloseBox) {
    struct Case {
        const char* gesture;
        std::function<void(win32::ScriptedUser&, TForm*)> play;
        TModalResult expected;
    };
    const std::vector<Case> cases = {
        {"click OK",
         [](win32::ScriptedUser& u, TForm*) {
             u.Click(win32::WindowQuery::ControlCaptioned("Dialog", "OK"));
         },
         mrOk},
        {"click Cancel",
         [](win32::ScriptedUser& u, TForm*) {
             u.Click(win32::WindowQuery::ControlCaptioned("Dialog", "Cancel"));
         },
         mrCancel},
        {"Escape", [](win32::ScriptedUser& u, TForm*) { u.Press(VK_ESCAPE); }, mrCancel},
        {"Enter", [](win32::ScriptedUser& u, TForm*) { u.Press(VK_RETURN); }, mrOk},
        {"close box",
         [](win32::ScriptedUser& u, TForm* f) {
             // Posted, not sent, so that the modal loop fetches the message from the queue as it
             // would for a real click on the close box.
             u.Do([f] { PostMessage(f->Handle(), WM_CLOSE, 0, 0); }, "close box");
         },
         mrCancel},
    };
    // The same form is shown again for each case, so a result left over from one run must not end
    // the next one early: "click OK" leaves mrOk, and the case after it expects mrCancel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        win32::ScriptedUser user;
        c.play(user, form);
        EXPECT_EQ(form->ShowModal(), c.expected);
        EXPECT_TRUE(user.Finished());
        EXPECT_FALSE(form->Visible());
        EXPECT_FALSE(IsWindowVisible(form->Handle()));
    }
}

TEST_F(Dialog, DisabledCancelButtonLetsEscapeThroughToTheFocusedControl) {
    // A disabled Cancel button no longer claims Escape as a dialog key, so the key travels on as
    // an ordinary character. Another step has to end the loop, hence the click on OK.
    cancel->SetEnabled(false);
    std::vector<char> pressed;
    form->SetKeyPreview(true);
    form->OnKeyPress = [&](TObject*, char& key) { pressed.push_back(key); };
    win32::ScriptedUser user;
    user.Press(VK_ESCAPE).Type("a").Click(win32::WindowQuery::ControlCaptioned("Dialog", "OK"));
    EXPECT_EQ(form->ShowModal(), mrOk);
    // Escape arrives at the preview as character 27, yet leaves no mark in the field's Typed text.
    EXPECT_EQ(pressed, (std::vector<char>{27, 'a'}));
    EXPECT_EQ(edit->Typed, "a");
}

TEST_F(Dialog, KeyPreviewSeesKeysFirstAndAConsumedKeyStopsThere) {
    std::vector<String> log;
    form->SetKeyPreview(true);
    form->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        log.push_back("form down " + std::to_string(key));
        // Setting the key to 0 consumes it, so the focused control hears nothing of F3.
        if (key == VK_F3) {
            key = 0;
        }
    };
    form->OnKeyPress = [&](TObject*, char& key) {
        if (key == 'x') {
            key = 0;
        }
    };
    edit->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        log.push_back("edit down " + std::to_string(key));
    };
    edit->OnKeyPress = [&](TObject*, char& key) {
        if (key == 'b') {
            key = 'B'; // a changed key goes on changed
        }
    };
    win32::ScriptedUser user;
    // Traced through the handlers: 'a' passes unchanged, the form zeroes 'x', and the field turns
    // 'b' into 'B', which leaves "aB". Escape then closes the dialog.
    user.Type("axb").Press(VK_F3).Press(VK_ESCAPE);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(edit->Typed, "aB");
    // 'A' down reaches both, F3 only the form; Escape is a dialog key.
    ASSERT_GE(log.size(), 2u);
    // Key-down events carry the virtual key code, 65 for the A key, though the typed character is
    // a lower-case 'a'.
    EXPECT_EQ(log[0], "form down 65");
    EXPECT_EQ(log[1], "edit down 65");
    // Had F3 reached the field, or Escape either handler, another entry would follow this one.
    EXPECT_EQ(log.back(), "form down " + std::to_string(VK_F3));
}

TEST_F(Dialog, MessageHandlersByNumberRunInsideTheModalLoop) {
    std::vector<WPARAM> seen;
    // Makes the inherited SetMessageHandler callable from the test.
    struct TStartForm : TForm {
        using TForm::SetMessageHandler;
        using TForm::TForm;
    };
    auto* starter = new TStartForm(Application);
    starter->SetCaption("Starter");
    starter->SetMessageHandler(WM_USER + 2, [&, starter](TMessage& m) {
        seen.push_back(m.WParam);
        // The first message carries 7 and leaves the loop running; the second carries the window
        // handle and ends it. Both must be seen, which shows that a handled message does not stop
        // the loop by itself.
        if (m.WParam == reinterpret_cast<WPARAM>(starter->Handle())) {
            starter->SetModalResult(mrOk);
        }
    });
    // Posting from OnShow means the window exists and ShowModal is already under way, so the
    // messages wait for the modal loop.
    starter->OnShow = [starter](TObject*) {
        PostMessage(starter->Handle(), WM_USER + 2, 7, 0);
        PostMessage(starter->Handle(), WM_USER + 2, reinterpret_cast<WPARAM>(starter->Handle()), 0);
    };
    EXPECT_EQ(starter->ShowModal(), mrOk);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Dialog, AModalLoopWithoutInputFailsNamingItsWindow) {
    // Nothing is scripted yet, so the loop has to fail with an exception instead of waiting
    // forever.
    win32::ScriptedUser user;
    try {
        form->ShowModal();
        FAIL() << "no input can come";
    } catch (const win32::EInputExhausted& error) {
        EXPECT_NE(error.Message().find("Dialog"), String::npos) << error.Message();
    }
    // The form must be hidden on the way out of the exception too, or it could not be shown again
    // below.
    EXPECT_FALSE(form->Visible());
    // The loop can run again.
    user.Press(VK_ESCAPE);
    EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(Dialog, TabMovesTheFocusInTabOrder) {
    win32::ScriptedUser user;
    TWinControl* focusedAfterTab = nullptr;
    // The look is queued between Tab and Escape so that it reads the focus while the dialog is
    // still up.
    user.Press(VK_TAB)
        .Do([&] { focusedAfterTab = form->ActiveControl(); }, "look")
        .Press(VK_ESCAPE);
    form->ShowModal();
    EXPECT_EQ(focusedAfterTab, ok);
}

namespace {

// Hears when the component it watches goes.
class TWatcher : public TComponent {
public:
    TWatcher() : TComponent(nullptr) {}
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        // The component is on its way out when this is called, so the stored pointers serve for
        // comparison and must not be dereferenced.
        if (operation == opRemove) {
            gone.push_back(component);
        }
    }
    std::vector<TComponent*> gone;
};

} // namespace

TEST_F(Dialog, AFormFreedOnCloseFromItsOwnModalLoopGoesOnlyWhenTheLoopIsDone) {
    TWatcher watcher;
    form->FreeNotification(&watcher);
    form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    win32::ScriptedUser user;
    user.Press(VK_ESCAPE);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    // The form is still alive after ShowModal returns, so the loop could read its result; the free
    // waits for the next round of messages.
    EXPECT_TRUE(watcher.gone.empty());
    Application->ProcessMessages();
    EXPECT_EQ(watcher.gone, std::vector<TComponent*>{form});
    // The form is gone, so the fixture's pointer would dangle.
    form = nullptr;
}

// Nothing here asks for a Handle, so the deferred free cannot depend on a message to the form's
// own window. Reading ModalResult after Release shows that the form is still intact.
TEST_F(Dialog, ReleaseOfAFormWithoutAWindowWaitsForTheMessageLoop) {
    auto* windowless = new TForm(Application);
    TWatcher watcher;
    windowless->FreeNotification(&watcher);
    windowless->Release();
    EXPECT_TRUE(watcher.gone.empty());
    EXPECT_EQ(windowless->ModalResult(), mrNone);
    Application->ProcessMessages();
    EXPECT_EQ(watcher.gone, std::vector<TComponent*>{windowless});
}

// Once a derived part is destroyed, C++ no longer calls its overrides. Both log lines therefore
// appear only if teardown starts while TLoggingForm is still complete.
TEST_F(VclTest, TeardownRunsWhileTheFormIsWholeHoweverItIsFreed) {
    // A form subclass that hears of its own components going and of its
    // window's destruction through its own overrides.
    struct TLoggingForm : TForm {
        explicit TLoggingForm(TComponent* owner, std::vector<String>& log)
            : TForm(owner), FLog(log) {
            SetMessageHandler(WM_DESTROY, [this](TMessage& m) {
                FLog.push_back("window of " + ClassName());
                // Passes the message on, so that logging does not replace the normal handling.
                DefaultHandler(m);
            });
        }
        void Notification(TComponent* component, TOperation operation) override {
            TForm::Notification(component, operation);
            if (operation == opRemove && component->Name() == "Edit") {
                FLog.push_back("edit left " + ClassName());
            }
        }
        std::vector<String>& FLog;
    };
    struct Case {
        const char* way;
        std::function<void(TComponent* owner, TLoggingForm* form)> free;
    };
    // The unique_ptr case deletes through a TForm pointer, so the static type is the base class
    // there.
    const Case cases[] = {
        {"Free", [](TComponent*, TLoggingForm* form) { form->Free(); }},
        {"delete", [](TComponent*, TLoggingForm* form) { delete form; }},
        {"unique_ptr", [](TComponent*, TLoggingForm* form) { std::unique_ptr<TForm> held(form); }},
        {"its owner", [](TComponent* owner, TLoggingForm*) { owner->Free(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        std::vector<String> log;
        auto* owner = new TComponent(nullptr);
        auto* form = new TLoggingForm(owner, log);
        auto* edit = new TTestEdit(form);
        edit->SetName("Edit");
        edit->SetParent(form);
        // Asking for the handle creates the window; without one there would be no WM_DESTROY to
        // log.
        form->Handle();
        c.free(owner, form);
        EXPECT_EQ(log, (std::vector<String>{"window of TLoggingForm", "edit left TLoggingForm"}));
        // Its owner has already gone in that case. In the others the form must have left the
        // owner's list, or this call would free it twice.
        if (String(c.way) != "its owner") {
            owner->Free();
        }
    }
}
