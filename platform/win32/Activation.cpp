#include "platform/win32/Activation.h"

#include "platform/win32/Hooks.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WindowStyles.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <exception>

namespace {

bool IsWindowRecord(HWND window) {
    return win32::internal::FindWindowRecord(window) != nullptr;
}

struct ActivationState {
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    bool applicationActive = true;
    // Remembered only while another application is in front, so that the switch back can activate
    // it again.
    HWND activeBeforeSwitch = nullptr;
};

ActivationState& State() {
    static ActivationState state;
    return state;
}

using win32::internal::FindWindowRecord;

// Besides ruling out the leaving window itself, this refuses one that is being destroyed, hidden,
// disabled or not top-level, so activation never passes to a window that cannot take it.
bool CanBeActivated(HWND window, HWND leaving) {
    auto* record = FindWindowRecord(window);
    return record && window != leaving && !record->destroying && (record->style & WS_VISIBLE) &&
           !(record->style & WS_DISABLED) && win32::internal::IsTopLevel(*record);
}

// The window that takes over when `leaving` loses activation: its owner when
// that can be active, else the topmost window that can.
HWND Successor(HWND leaving) {
    auto* record = FindWindowRecord(leaving);
    if (record && record->owner && CanBeActivated(record->owner, leaving)) {
        return record->owner;
    }
    for (HWND top : FindWindowRecord(win32::internal::DesktopHandle())->children) {
        if (CanBeActivated(top, leaving)) {
            return top;
        }
    }
    return nullptr;
}

// Leaves no window active and then takes the focus away too. The handler of WM_ACTIVATE already
// finds GetActiveWindow answering null. No WH_CBT hook is asked here.
void Deactivate() {
    auto& state = State();
    HWND old = state.active;
    state.active = nullptr;
    win32::internal::NoteWindowChange();
    if (old && IsWindowRecord(old)) {
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    }
    if (state.focus) {
        SetFocus(nullptr);
    }
}

} // namespace

HWND GetActiveWindow() {
    return State().active;
}

HWND SetActiveWindow(HWND window) {
    auto& state = State();
    if (!window) {
        HWND previous = state.active;
        Deactivate();
        return previous;
    }
    if (!FindWindowRecord(window) || window == win32::internal::DesktopHandle()) {
        return nullptr;
    }
    // A child stands for its top-level window: passing a button's handle activates the window
    // around it.
    window = win32::internal::TopLevelOf(window);
    HWND previous = state.active;
    if (window == previous) {
        return previous;
    }
    CBTACTIVATESTRUCT activation{FALSE, previous};
    if (win32::internal::CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(window),
                                   reinterpret_cast<LPARAM>(&activation)) != 0) {
        return nullptr; // a hook prevented it
    }
    // The hook ran foreign code and may have destroyed the window it was asked about.
    if (!IsWindowRecord(window)) {
        return nullptr;
    }
    // Read a second time because the hook may have changed the activation itself; the WA_INACTIVE
    // message and the result must concern the window that is active now.
    previous = state.active;
    state.active = window;
    state.applicationActive = true;
    win32::internal::NoteWindowChange();
    win32::internal::BringToTop(window);
    // Both windows hear of the change even when the first one's handler raises.
    std::exception_ptr failure;
    if (previous && IsWindowRecord(previous)) {
        auto* record = FindWindowRecord(previous);
        win32::internal::Guarded(failure, [&] {
            // The high word tells whether the window is minimized: 0x10000 for a minimized window
            // losing activation, 0 otherwise. lParam names the window on the other side of the
            // change.
            SendMessage(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, record->minimized ? 1 : 0),
                        reinterpret_cast<LPARAM>(window));
        });
    }
    // The handler of the first message may have activated another window or destroyed this one;
    // WA_ACTIVE would then announce something no longer true.
    if (state.active == window && IsWindowRecord(window)) {
        auto* record = FindWindowRecord(window);
        win32::internal::Guarded(failure, [&] {
            SendMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, record->minimized ? 1 : 0),
                        reinterpret_cast<LPARAM>(previous));
        });
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return previous;
}

HWND SetFocus(HWND window) {
    auto& state = State();
    if (window) {
        auto* record = FindWindowRecord(window);
        if (!record || window == win32::internal::DesktopHandle() || record->destroying ||
            !win32::internal::IsEnabledWithAncestors(window)) {
            return nullptr;
        }
        // The hook is asked before anything changes, so a refusal leaves activation as well as
        // focus untouched.
        if (win32::internal::CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(window),
                                       reinterpret_cast<LPARAM>(state.focus)) != 0) {
            return nullptr;
        }
        HWND top = win32::internal::TopLevelOf(window);
        if (state.active != top) {
            SetActiveWindow(top);
            if (!IsWindowRecord(window)) {
                return nullptr;
            }
        }
    }
    // Read only after the activation, whose handlers may have moved the focus. If WM_ACTIVATE gave
    // it to the top-level window, that window is the previous one here and gets WM_KILLFOCUS
    // before its child gets WM_SETFOCUS.
    HWND previous = state.focus;
    if (previous == window) {
        return previous;
    }
    state.focus = window;
    win32::internal::NoteWindowChange();
    std::exception_ptr failure;
    if (previous && IsWindowRecord(previous)) {
        win32::internal::Guarded(failure, [&] {
            SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
        });
    }
    // Skipped when the WM_KILLFOCUS handler moved the focus elsewhere or destroyed the window.
    if (window && state.focus == window && IsWindowRecord(window)) {
        win32::internal::Guarded(failure, [&] {
            SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
        });
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return previous;
}

HWND GetFocus() {
    return State().focus;
}

// Null or an unknown handle changes nothing and answers the current holder; ReleaseCapture is the
// way to give the capture up. Capturing again for the same window sends no WM_CAPTURECHANGED.
HWND SetCapture(HWND window) {
    auto& state = State();
    HWND previous = state.capture;
    if (!FindWindowRecord(window) || window == win32::internal::DesktopHandle()) {
        return previous;
    }
    state.capture = window;
    win32::internal::NoteWindowChange();
    if (previous && previous != window && IsWindowRecord(previous)) {
        SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    return previous;
}

BOOL ReleaseCapture() {
    auto& state = State();
    HWND previous = state.capture;
    // Cleared before the message goes out, so a handler that calls ReleaseCapture again finds no
    // holder and is not notified a second time.
    state.capture = nullptr;
    win32::internal::NoteWindowChange();
    if (previous && IsWindowRecord(previous)) {
        SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    return State().capture;
}

namespace win32 {

void SwitchToOtherApplication() {
    auto& state = State();
    if (!state.applicationActive) {
        return;
    }
    state.applicationActive = false;
    internal::NoteWindowChange();
    // Must come before Deactivate, which sets the active window to null.
    state.activeBeforeSwitch = state.active;
    Deactivate();
    // Iterates over a copy, because handlers may create or destroy top-level windows and so alter
    // the desktop's list.
    std::vector<HWND> tops = FindWindowRecord(internal::DesktopHandle())->children;
    for (HWND top : tops) {
        SendMessage(top, WM_ACTIVATEAPP, FALSE, 0);
    }
}

void SwitchBackToApplication() {
    auto& state = State();
    if (state.applicationActive) {
        return;
    }
    state.applicationActive = true;
    internal::NoteWindowChange();
    std::vector<HWND> tops = FindWindowRecord(internal::DesktopHandle())->children;
    for (HWND top : tops) {
        SendMessage(top, WM_ACTIVATEAPP, TRUE, 0);
    }
    HWND back = state.activeBeforeSwitch;
    // Forgotten before activating, so the handle is used for one switch back only.
    state.activeBeforeSwitch = nullptr;
    if (back && IsWindowRecord(back)) {
        SetActiveWindow(back);
    }
}

} // namespace win32

namespace win32::internal {

// Clears each reference to the window or its descendants. The capture is dropped without a
// message, while activation and focus go through the normal calls and do notify.
void WindowGoingAway(HWND window) {
    auto& state = State();
    NoteWindowChange();
    if (state.capture && IsDescendantOrSelf(window, state.capture)) {
        state.capture = nullptr;
    }
    if (state.activeBeforeSwitch && IsDescendantOrSelf(window, state.activeBeforeSwitch)) {
        state.activeBeforeSwitch = nullptr;
    }
    if (state.active && IsDescendantOrSelf(window, state.active)) {
        HWND next = Successor(state.active);
        if (next) {
            SetActiveWindow(next);
        }
        // Still true when there was no successor or a hook refused it; the leaving window must not
        // stay active in either case.
        if (state.active && IsDescendantOrSelf(window, state.active)) {
            Deactivate();
        }
    }
    // Comes last because the activation change above may already have moved the focus out of the
    // window.
    if (state.focus && IsDescendantOrSelf(window, state.focus)) {
        SetFocus(nullptr);
    }
}

// Starts over with default values and tells no window about it.
void ResetActivation() {
    State() = ActivationState{};
    NoteWindowChange();
}

HWND ActiveWindow() {
    return State().active;
}

} // namespace win32::internal
