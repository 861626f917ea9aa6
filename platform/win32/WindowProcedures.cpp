// Window procedures: sending a message through the hooks to the procedure,
// chaining to a replaced one, what DefWindowProc does by default, and
// dispatching a message taken from the queue.

#include "platform/win32/WindowManager.h"

#include "platform/win32/Activation.h"
#include "platform/win32/Hooks.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "platform/win32/internal/WindowManagerState.h"

namespace win32::internal {

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!FindWindowRecord(window) || window == DesktopHandle()) {
        return 0;
    }
    NoteWindowChange();
    if (HasHooks(WH_CALLWNDPROC)) {
        CWPSTRUCT record{lParam, wParam, message, window};
        CallHooks(WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&record));
    }
    // The hooks may have replaced the procedure, or destroyed the window.
    Window* record = FindWindowRecord(window);
    if (!record) {
        return 0;
    }
    WNDPROC procedure = record->procedure;
    return procedure ? procedure(window, message, wParam, lParam)
                     : DefWindowProc(window, message, wParam, lParam);
}

} // namespace win32::internal

using namespace win32::internal;

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

namespace {

void AskForContextMenu(HWND window) {
    SendMessage(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), -1);
}

// The keys a window does something with by default: Alt+F4 closes its
// top-level window; Shift+F10 and the context-menu key ask for the context
// menu, which goes up to the parent when the window does not handle it.
// Alt pressed and released alone, F10, and a character typed with Alt ask
// the top-level window for its menu bar (WM_SYSCOMMAND with SC_KEYMENU).
LRESULT DefaultKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool shiftF10 = wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0;
    const bool plainF10 = wParam == VK_F10 && GetKeyState(VK_SHIFT) >= 0 &&
                          GetKeyState(VK_CONTROL) >= 0 &&
                          (message == WM_KEYDOWN || message == WM_SYSKEYDOWN);
    if (plainF10) {
        SendMessage(TopLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    }
    switch (message) {
    case WM_SYSKEYUP:
        if (wParam == VK_MENU && MenuKeyAlone()) {
            SendMessage(TopLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        SendMessage(TopLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU,
                    static_cast<LPARAM>(static_cast<unsigned char>(wParam)));
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == 0x73 /* F4 */ && (lParam & (1 << 29))) {
            SendMessage(TopLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (shiftF10) {
            AskForContextMenu(window);
        }
        return 0;
    case WM_KEYDOWN:
        if (shiftF10) {
            AskForContextMenu(window);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_APPS) {
            AskForContextMenu(window);
        }
        return 0;
    case WM_CONTEXTMENU:
        if (HWND parent = GetParent(window);
            parent && (GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD)) {
            return SendMessage(parent, WM_CONTEXTMENU, wParam, lParam);
        }
        return 0;
    default:
        return 0;
    }
}

// WM_WINDOWPOSCHANGED: WM_MOVE and WM_SIZE for what changed.
void PositionChanged(HWND window, const WINDOWPOS* position) {
    if (!position) {
        return;
    }
    if (!(position->flags & SWP_NOMOVE)) {
        SendMessage(window, WM_MOVE, 0, MAKELPARAM(position->x, position->y));
    }
    if (!(position->flags & SWP_NOSIZE) && IsWindow(window)) {
        Window* current = FindWindowRecord(window);
        WPARAM kind = current->minimized   ? SIZE_MINIMIZED
                      : current->maximized ? SIZE_MAXIMIZED
                                           : SIZE_RESTORED;
        SendMessage(window, WM_SIZE, kind,
                    MAKELPARAM(ClientWidth(*current), ClientHeight(*current)));
    }
}

} // namespace

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* record = Usable(window);
    if (!record) {
        return 0;
    }
    bool handled = false;
    const LRESULT nonClient = DefaultNonClient(window, message, wParam, lParam, handled);
    if (handled) {
        return nonClient;
    }
    switch (message) {
    case WM_SETTEXT:
        record->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
    case WM_GETTEXT:
        return CopyToBuffer(record->text, reinterpret_cast<char*>(lParam),
                            static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(record->text.size());
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            SendMessage(window, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CONTEXTMENU:
        return DefaultKeyMessage(window, message, wParam, lParam);
    case WM_WINDOWPOSCHANGED:
        PositionChanged(window, reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !record->minimized) {
            SetFocus(window);
        }
        return 0;
    case WM_PAINT:
        PaintNothing(window);
        return 0;
    case WM_SETREDRAW:
        record->redraw = wParam != 0;
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    default:
        return 0;
    }
}

// Hands a message taken from the queue to its window's procedure (a timer
// message with a procedure to that procedure).
LRESULT DispatchMessage(const MSG* message) {
    // A timer's tick is the application's own periodic work: what it changes
    // of the windows counts by itself. Any other message may stand for input.
    if (message && message->message != WM_TIMER) {
        win32::internal::NoteWindowChange();
    }
    if (message && !message->hwnd && message->message == WM_TIMER && message->lParam) {
        reinterpret_cast<TIMERPROC>(message->lParam)(
            nullptr, WM_TIMER, static_cast<UINT_PTR>(message->wParam), message->time);
        return 0;
    }
    if (!message || !message->hwnd || !IsWindow(message->hwnd) ||
        message->hwnd == GetDesktopWindow()) {
        return 0;
    }
    if (message->message == WM_TIMER && message->lParam) {
        reinterpret_cast<TIMERPROC>(message->lParam)(
            message->hwnd, WM_TIMER, static_cast<UINT_PTR>(message->wParam), message->time);
        return 0;
    }
    if (message->message == WM_PAINT) {
        win32::internal::SendPaint(message->hwnd, false);
        return 0;
    }
    auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtr(message->hwnd, GWL_WNDPROC));
    return procedure
               ? procedure(message->hwnd, message->message, message->wParam, message->lParam)
               : DefWindowProc(message->hwnd, message->message, message->wParam, message->lParam);
}
