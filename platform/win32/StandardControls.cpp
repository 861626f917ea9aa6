/*
 * Implements the window procedures of the push button, static text, edit field and dialog classes,
 * and registers them. Messages reach the procedure of the window's class, and what the user does
 * leaves again as WM_COMMAND to the parent. Two tables keyed by window carry state from one
 * message to the next: the buttons being pressed and the handlers given to dialogs. Each drops a
 * window's entry when WM_NCDESTROY arrives.
 */
#include "platform/win32/StandardControls.h"

#include "platform/win32/Activation.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/Input.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WindowManager.h"

#include <map>
#include <set>

namespace {

// Sent rather than posted, so the parent has dealt with the command by the time this returns.
void Notify(HWND control, WORD code) {
    SendMessage(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                reinterpret_cast<LPARAM>(control));
}

// Buttons held down by the mouse or the space bar.
std::set<HWND>& PressedButtons() {
    static std::set<HWND> pressed;
    return pressed;
}

// The mouse released: a press released over the button clicks it.
void ButtonReleased(HWND button, POINT point) {
    // The press ends wherever the mouse is released, so it is erased before the point is tested;
    // otherwise a release outside would leave the button pressed.
    const bool wasPressed = PressedButtons().erase(button) != 0;
    if (GetCapture() == button) {
        ReleaseCapture();
    }
    RECT client;
    GetClientRect(button, &client);
    if (wasPressed && PtInRect(&client, point) && IsWindowEnabled(button)) {
        Notify(button, BN_CLICKED);
    }
}

LRESULT ButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& pressed = PressedButtons();
    switch (message) {
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses arrives as this message; treating it as a
    // press lets two quick clicks notify twice.
    case WM_LBUTTONDBLCLK:
        SetFocus(button);
        pressed.insert(button);
        // The capture brings the release here even when the mouse has left the button by then.
        SetCapture(button);
        return 0;
    case WM_LBUTTONUP:
        ButtonReleased(button, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            pressed.insert(button);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && pressed.erase(button) != 0) {
            Notify(button, BN_CLICKED);
        }
        return 0;
    case WM_KILLFOCUS:
        // Losing the focus cancels the press: a release that follows finds no entry and does not
        // click.
        pressed.erase(button);
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(button)) {
            Notify(button, BN_CLICKED);
        }
        return 0;
    case WM_GETDLGCODE:
        return (GetWindowLongPtr(button, GWL_STYLE) & BS_DEFPUSHBUTTON) ? DLGC_DEFPUSHBUTTON
                                                                        : DLGC_UNDEFPUSHBUTTON;
    case WM_NCDESTROY:
        pressed.erase(button);
        break;
    default:
        break;
    }
    return DefWindowProc(button, message, wParam, lParam);
}

LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) {
        return DLGC_STATIC;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        SetFocus(edit);
        return 0;
    case WM_CHAR: {
        const int length = GetWindowTextLength(edit);
        String text(static_cast<std::size_t>(length) + 1, '\0');
        text.resize(static_cast<std::size_t>(GetWindowText(edit, text.data(), length + 1)));
        const char typed = static_cast<char>(wParam);
        if (typed == '\b') {
            if (text.empty()) {
                return 0;
            }
            text.pop_back();
        } else if (static_cast<unsigned char>(typed) >= 32) {
            // Compared as unsigned so that bytes from 128 up, negative where char is signed, are
            // accepted. Enter (13) and Tab (9) fall through to the branch below, which leaves the
            // text alone and sends no EN_CHANGE.
            text += typed;
        } else {
            return 0;
        }
        // Goes straight to DefWindowProc: a WM_SETTEXT passing through EditProcedure would notify
        // EN_CHANGE a second time.
        DefWindowProc(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        Notify(edit, EN_CHANGE);
        return 0;
    }
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProc(edit, message, wParam, lParam);
        Notify(edit, EN_CHANGE);
        return result;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL;
    default:
        break;
    }
    return DefWindowProc(edit, message, wParam, lParam);
}

std::map<HWND, win32::DialogHandler>& DialogHandlers() {
    static std::map<HWND, win32::DialogHandler> handlers;
    return handlers;
}

LRESULT DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto found = DialogHandlers().find(dialog);
    if (found == DialogHandlers().end() || !found->second) {
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    win32::DialogHandler handler = found->second; // it may remove itself
    if (message == WM_NCDESTROY) {
        // Erased before the call, yet the copy above still lets the handler see WM_NCDESTROY as
        // its last message from here.
        DialogHandlers().erase(dialog);
    }
    return handler(dialog, message, wParam, lParam);
}

void Register(const char* name, WNDPROC procedure) {
    WNDCLASS existing{};
    // A class that exists keeps its procedure, so registering repeatedly changes nothing.
    if (GetClassInfo(nullptr, name, &existing)) {
        return;
    }
    WNDCLASS windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    RegisterClass(&windowClass);
}

} // namespace

namespace win32 {

void RegisterStandardControls() {
    Register("Button", &ButtonProcedure);
    Register("Static", &StaticProcedure);
    Register("Edit", &EditProcedure);
    Register("#32770", &DialogProcedure);
}

void SetDialogHandler(HWND dialog, DialogHandler handler) {
    // An empty handler removes the entry, after which DialogProcedure passes the dialog's messages
    // to DefWindowProc.
    if (handler) {
        DialogHandlers()[dialog] = std::move(handler);
    } else {
        DialogHandlers().erase(dialog);
    }
}

} // namespace win32
