#include "platform/rx/RxHook.h"

#include "platform/vcl/Forms.h"
#include "platform/win32/Windows.h"

namespace rx {

// One subclassing of one window. The window procedure made for it holds the
// state, so a procedure left in someone else's chain keeps passing messages
// on after the hook let go of it.
struct HookState {
    TRxWindowHook* hook = nullptr; // null once the hook let go
    HWND window = nullptr;
    WNDPROC own = nullptr;
    WNDPROC previous = nullptr;
};

} // namespace rx

namespace {

LRESULT CallHandlers(TRxWindowHook& hook, const THookMessageEvent& before,
                     const THookMessageEvent& after, const std::shared_ptr<rx::HookState>& state,
                     TMessage& message) {
    bool handled = false;
    if (before) {
        before(&hook, message, handled);
    }
    if (!handled) {
        message.Result = CallWindowProc(state->previous, state->window, message.Msg, message.WParam,
                                        message.LParam);
    }
    if (after && state->hook == &hook) {
        handled = false;
        after(&hook, message, handled);
    }
    return message.Result;
}

} // namespace

TRxWindowHook::TRxWindowHook(TComponent* AOwner) : TComponent(AOwner) {}

TRxWindowHook::~TRxWindowHook() {
    Destroying();
    UnhookControl();
    if (FWinControl) {
        FWinControl->RemoveWindowCreatedListener(this);
        FWinControl->RemoveFreeNotification(this);
    }
}

void TRxWindowHook::SetWinControl(TWinControl* value) {
    if (value == FWinControl) {
        return;
    }
    UnhookControl();
    if (FWinControl) {
        FWinControl->RemoveWindowCreatedListener(this);
        FWinControl->RemoveFreeNotification(this);
    }
    FWinControl = value;
    if (FWinControl) {
        FWinControl->FreeNotification(this);
        FWinControl->AddWindowCreatedListener(this,
                                              [this](TWinControl*) { ControlWindowCreated(); });
        HookControl();
    }
}

void TRxWindowHook::SetActive(bool value) {
    FActive = value;
    if (FActive) {
        HookControl();
    } else {
        UnhookControl();
    }
}

HWND TRxWindowHook::HookedWindow() const {
    return FState ? FState->window : nullptr;
}

void TRxWindowHook::ControlWindowCreated() {
    if (FActive) {
        HookControl();
    }
}

void TRxWindowHook::HookControl() {
    if (!FActive || !FWinControl || !FWinControl->HandleAllocated()) {
        return;
    }
    HWND window = FWinControl->Handle();
    if (FState && FState->window == window) {
        return;
    }
    UnhookControl();
    auto state = std::make_shared<rx::HookState>();
    state->hook = this;
    state->window = window;
    state->own = MakeObjectWindowProc([state](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // Keeps the state alive while the message runs, whatever it frees.
        const std::shared_ptr<rx::HookState> keep = state;
        LRESULT result = 0;
        if (keep->hook) {
            result = keep->hook->HookProcedure(keep, m, wp, lp);
        } else {
            result = CallWindowProc(keep->previous, w, m, wp, lp);
        }
        if (m == WM_NCDESTROY) {
            // The window is gone: nothing is left to hook or give back.
            if (keep->hook && keep->hook->FState == keep) {
                keep->hook->FState.reset();
            }
            keep->hook = nullptr;
            FreeObjectWindowProc(keep->own);
        }
        return result;
    });
    state->previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(state->own)));
    FState = state;
}

void TRxWindowHook::UnhookControl() {
    if (!FState) {
        return;
    }
    std::shared_ptr<rx::HookState> state = std::move(FState);
    state->hook = nullptr;
    if (IsWindow(state->window) &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtr(state->window, GWL_WNDPROC)) == state->own) {
        SetWindowLongPtr(state->window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(state->previous));
        FreeObjectWindowProc(state->own);
    } else if (!IsWindow(state->window)) {
        FreeObjectWindowProc(state->own);
    }
    // Otherwise a later subclass calls our procedure: it stays and passes on.
}

LRESULT TRxWindowHook::HookProcedure(const std::shared_ptr<rx::HookState>& state, UINT message,
                                     WPARAM wParam, LPARAM lParam) {
    TMessage record{message, wParam, lParam, 0};
    // The handlers run as a control's handler does: the silent abort ends
    // them, other failures go to the application.
    try {
        return CallHandlers(*this, BeforeMessage, AfterMessage, state, record);
    } catch (const EAbort&) {
    } catch (const win32::EInputExhausted&) {
        throw;
    } catch (const Exception& error) {
        if (!Application || !Application->HandleException(this, error)) {
            throw;
        }
    }
    return record.Result;
}

void TRxWindowHook::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FWinControl) {
        UnhookControl();
        FWinControl = nullptr;
    }
}
