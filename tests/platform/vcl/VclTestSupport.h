#pragma once
// Small controls and a fixture for the class library's own tests.

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

namespace vcltest {

// A push button as dialogs have them: a click sets the form's modal result;
// Enter reaches the default button and Escape the cancel button while they
// can take the focus.
class TTestButton : public TWinControl {
public:
    explicit TTestButton(TComponent* AOwner) : TWinControl(AOwner) {
        SetTabStop(true);
        SetBounds(0, 0, 75, 25);
        SetMessageHandler(CM_DIALOGKEY, [this](TMessage& m) {
            vcl::ClickOnDialogKey(*this, m, Default, Cancel);
        });
    }
    void Click() override {
        if (TCustomForm* form = GetParentForm(this)) {
            form->SetModalResult(ModalResult);
        }
        TWinControl::Click();
    }
    TModalResult ModalResult = mrNone;
    bool Default = false;
    bool Cancel = false;
};

// A windowed container.
class TTestPanel : public TWinControl {
public:
    explicit TTestPanel(TComponent* AOwner) : TWinControl(AOwner) {}
};

// A field that takes every key (like an edit).
class TTestEdit : public TWinControl {
public:
    explicit TTestEdit(TComponent* AOwner) : TWinControl(AOwner) {
        SetTabStop(true);
        SetBounds(0, 0, 100, 21);
    }
    // What the key-press handling lets through is typed.
    void DefaultHandler(TMessage& m) override {
        if (m.Msg == WM_CHAR && m.WParam >= 32) {
            Typed += static_cast<char>(m.WParam);
        }
        TWinControl::DefaultHandler(m);
    }
    String Typed;
};

// Every test starts with an empty window manager and application.
class VclTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcl::ResetApplication();
        win32::ResetWindowManager();
    }
    void TearDown() override {
        vcl::ResetApplication();
        win32::ResetWindowManager();
    }
};

} // namespace vcltest
