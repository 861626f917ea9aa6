#pragma once
// The window hook component: watches the window of one windowed control by
// subclassing it. Every message of that window passes BeforeMessage, then
// (unless BeforeMessage handled it) the control's own window procedure, then
// AfterMessage, which sees the result in the message record and may change
// it: the Result left there is what the sender receives.
//
// The hook follows its control: when the control's window is destroyed and
// made again (a re-parenting, RecreateWnd), the new window is hooked too.
// Unhooking, and freeing the hook, give the window its procedure back; when
// someone else subclassed the window after the hook, the hook's procedure
// stays in that chain and only passes messages on until the window goes.

#include "platform/vcl/Controls.h"

#include <memory>

using THookMessageEvent = std::function<void(TObject* Sender, TMessage& Msg, bool& Handled)>;

namespace rx {
struct HookState;
}

class TRxWindowHook : public TComponent {
public:
    explicit TRxWindowHook(TComponent* AOwner);
    ~TRxWindowHook() override;

    TWinControl* WinControl() const { return FWinControl; }
    // Hooks the control's window at once when it has one, otherwise as soon
    // as it is made (while Active).
    void SetWinControl(TWinControl* value);
    bool Active() const { return FActive; }
    void SetActive(bool value);

    void HookControl();
    void UnhookControl();
    // The window hooked now, null when none.
    HWND HookedWindow() const;

    THookMessageEvent BeforeMessage;
    THookMessageEvent AfterMessage;

    void Notification(TComponent* component, TOperation operation) override;

private:
    LRESULT HookProcedure(const std::shared_ptr<rx::HookState>& state, UINT message, WPARAM wParam,
                          LPARAM lParam);
    void ControlWindowCreated();

    TWinControl* FWinControl = nullptr;
    bool FActive = true;
    std::shared_ptr<rx::HookState> FState;
};
