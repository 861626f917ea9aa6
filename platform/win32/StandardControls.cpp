/*
 * Runs the window classes that dialogs are built of: push buttons, static texts, edit fields and
 * the dialog window itself. Each class has one procedure that turns a message into a change of
 * state and an invalidation, and the next WM_PAINT draws the window afresh from its style, text,
 * focus and enabled state. Changes reach the parent as WM_COMMAND by way of Notify. Two
 * function-local containers keyed by window handle hold the rest, the pressed buttons and the
 * dialog handlers, and WM_NCDESTROY drops a window's entry. RegisterStandardControls has to run
 * before a window of these classes is created.
 */
#include "platform/win32/StandardControls.h"

#include "platform/win32/Activation.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/Input.h"
#include "platform/win32/Messages.h"
#include "platform/win32/SystemIcons.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/internal/SystemLook.h"

#include <strings.h>

#include <map>
#include <set>

namespace {

// SendMessage returns only after the parent has handled the command, and the parent may well
// destroy the control meanwhile. So the callers finish their own changes first and don't touch the
// control after this call.
void Notify(HWND control, WORD code) {
    SendMessage(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                reinterpret_cast<LPARAM>(control));
}

// Buttons held down by the mouse or the space bar.
std::set<HWND>& PressedButtons() {
    // A set suits repeated key-down messages from a held space bar: inserting the same handle
    // again changes nothing.
    static std::set<HWND> pressed;
    return pressed;
}

bool IsPushButton(HWND window) {
    // A class name too long for the buffer is cut to 15 characters and so cannot equal "Button". A
    // null window, as GetFocus may return, gives false. Case is ignored because window class names
    // are case-insensitive.
    char name[16] = {};
    return window && GetClassName(window, name, sizeof name) > 0 && strcasecmp(name, "Button") == 0;
}

// The black frame of the button that Enter presses: the focused push
// button, else the default one while no other push button has the focus.
bool EnterPresses(HWND button) {
    HWND focus = GetFocus();
    if (focus == button) {
        return true;
    }
    // With a default OK and a plain Cancel in one dialog, focus on Cancel takes the frame from OK,
    // while focus in an edit field leaves it with OK. A push button of another parent doesn't
    // count.
    return (GetWindowLongPtr(button, GWL_STYLE) & BS_DEFPUSHBUTTON) &&
           !(IsPushButton(focus) && GetParent(focus) == GetParent(button));
}

// Where the focus among the buttons moves, the frame of Enter moves too.
void InvalidateButtons(HWND parent) {
    // The enumeration also reaches nested children, and returning TRUE keeps it going to the last
    // one. All the push buttons repaint, since the default button may change its frame without
    // being part of the focus change.
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM) -> BOOL {
            if (IsPushButton(child)) {
                InvalidateRect(child, nullptr, TRUE);
            }
            return TRUE;
        },
        0);
}

void PaintButton(HWND button) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(button, &paint);
    RECT client;
    GetClientRect(button, &client);
    RECT face = client;
    if (EnterPresses(button)) {
        win32::look::Frame3D(dc, face, win32::look::DarkShadow, win32::look::DarkShadow);
    }
    const bool pushed = PressedButtons().count(button) != 0;
    win32::look::ButtonFace(dc, face, pushed);
    const int offset = pushed ? 1 : 0;
    // The caption is centred in the client area rather than in the face, so the black frame
    // doesn't move it. A pressed button shifts it one pixel right and down: a 75 by 23 area
    // becomes 1, 1, 76, 24.
    win32::look::Caption(dc,
                         RECT{client.left + offset, client.top + offset, client.right + offset,
                              client.bottom + offset},
                         win32::look::TextOf(button), DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                         IsWindowEnabled(button) != FALSE);
    if (GetFocus() == button) {
        const RECT focus{client.left + 4, client.top + 4, client.right - 4, client.bottom - 4};
        DrawFocusRect(dc, &focus);
    }
    EndPaint(button, &paint);
}

// The mouse released: a press released over the button clicks it.
void ButtonReleased(HWND button, POINT point) {
    // The erase tells whether a press was still pending. WM_KILLFOCUS may have cancelled it, and
    // then the release clicks nothing.
    const bool wasPressed = PressedButtons().erase(button) != 0;
    // Capture that another window has taken since the press is left alone.
    if (GetCapture() == button) {
        ReleaseCapture();
    }
    RECT client;
    GetClientRect(button, &client);
    // PtInRect leaves out the right and bottom edges: on a button 75 wide, x = 74 clicks and x =
    // 75 doesn't.
    if (wasPressed && PtInRect(&client, point) && IsWindowEnabled(button)) {
        Notify(button, BN_CLICKED);
    }
}

LRESULT ButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& pressed = PressedButtons();
    switch (message) {
    case WM_PAINT:
        PaintButton(button);
        return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double-click.
    // Without this case that press would be lost and fast clicking would count only every other
    // time.
    case WM_LBUTTONDBLCLK:
        SetFocus(button);
        pressed.insert(button);
        // Capture brings the release here even when the pointer has left the button, so the
        // pressed state can't get stuck.
        SetCapture(button);
        InvalidateRect(button, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP:
        InvalidateRect(button, nullptr, TRUE);
        ButtonReleased(button, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            pressed.insert(button);
            InvalidateRect(button, nullptr, TRUE);
        }
        return 0;
    case WM_KEYUP:
        // Only a space bar pressed on this button clicks it. If the focus came here with the key
        // already down, there is no entry to erase and the release does nothing.
        if (wParam == VK_SPACE && pressed.erase(button) != 0) {
            InvalidateRect(button, nullptr, TRUE);
            Notify(button, BN_CLICKED);
        }
        return 0;
    case WM_SETFOCUS:
        InvalidateButtons(GetParent(button));
        return 0;
    case WM_KILLFOCUS:
        // Losing the focus cancels a pending press, so neither a later key release nor a mouse
        // release clicks.
        pressed.erase(button);
        InvalidateButtons(GetParent(button));
        return 0;
    case WM_ENABLE:
    case WM_SETTEXT: {
        // The default procedure takes in the new text or state first, and the repaint then shows
        // it.
        const LRESULT result = DefWindowProc(button, message, wParam, lParam);
        InvalidateRect(button, nullptr, TRUE);
        return result;
    }
    case BM_CLICK:
        if (IsWindowEnabled(button)) {
            Notify(button, BN_CLICKED);
        }
        return 0;
    case WM_GETDLGCODE:
        return (GetWindowLongPtr(button, GWL_STYLE) & BS_DEFPUSHBUTTON) ? DLGC_DEFPUSHBUTTON
                                                                        : DLGC_UNDEFPUSHBUTTON;
    case WM_NCDESTROY:
        // A handle value may be used again for a new window, which must not start out pressed.
        pressed.erase(button);
        break;
    default:
        break;
    }
    return DefWindowProc(button, message, wParam, lParam);
}

// A static with SS_ICON shows the system icon its text names.
void PaintStatic(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    win32::look::Fill(dc, client, win32::look::Face);
    const String text = win32::look::TextOf(window);
    // The low four bits hold one type number, not separate flags. SS_ICON is 3, so testing with a
    // bare & would also match types 1 and 2.
    if ((GetWindowLongPtr(window, GWL_STYLE) & 0x0F) == SS_ICON) {
        static const std::map<String, win32::SystemIcon> icons = {
            {"Hand", win32::SystemIcon::Hand},
            {"Exclamation", win32::SystemIcon::Exclamation},
            {"Question", win32::SystemIcon::Question},
            {"Asterisk", win32::SystemIcon::Asterisk},
        };
        // A text that names none of the four icons leaves just the background.
        if (auto found = icons.find(text); found != icons.end()) {
            win32::DrawSystemIcon(dc, client.left, client.top, found->second);
        }
    } else {
        win32::look::TextLines(dc, client, text,
                               IsWindowEnabled(window) ? win32::look::WindowText
                                                       : win32::look::Shadow);
    }
    EndPaint(window, &paint);
}

LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_PAINT:
        PaintStatic(window);
        return 0;
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProc(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return result;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// A sunken white field (grey when disabled) with its text, and the caret
// after it while it has the focus.
void PaintEdit(HWND edit) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(edit, &paint);
    RECT client;
    GetClientRect(edit, &client);
    RECT inside = client;
    if (GetWindowLongPtr(edit, GWL_STYLE) & WS_BORDER) {
        win32::look::SunkenEdge(dc, inside);
    }
    const bool enabled = IsWindowEnabled(edit) != FALSE;
    win32::look::Fill(dc, inside, enabled ? win32::look::Window : win32::look::Face);
    // Text longer than the field is clipped here, so it can't run over the sunken edge.
    IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
    const String text = win32::look::TextOf(edit);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // The line is centred vertically: in an inner height of 20, a 13 pixel font starts 3 pixels
    // down.
    const int top = inside.top + (inside.bottom - inside.top - metrics.tmHeight) / 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? win32::look::WindowText : win32::look::Shadow);
    if (!text.empty()) {
        TextOut(dc, inside.left + 2, top, text.c_str(), static_cast<int>(text.size()));
    }
    if (GetFocus() == edit) {
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        // The caret always stands after the last character, which matches WM_CHAR, where typing
        // and Backspace work on the end of the text only.
        const int x = inside.left + 2 + size.cx;
        win32::look::Line(dc, x, top, x, top + metrics.tmHeight, win32::look::WindowText);
    }
    EndPaint(edit, &paint);
}

LRESULT EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintEdit(edit);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(edit, nullptr, TRUE);
        return DefWindowProc(edit, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        SetFocus(edit);
        return 0;
    case WM_CHAR: {
        const int length = GetWindowTextLength(edit);
        // One character more than the length leaves room for the terminating null. The resize then
        // cuts the string to the count GetWindowText copied.
        String text(static_cast<std::size_t>(length) + 1, '\0');
        text.resize(static_cast<std::size_t>(GetWindowText(edit, text.data(), length + 1)));
        const char typed = static_cast<char>(wParam);
        if (typed == '\b') {
            if (text.empty()) {
                // Backspace in an empty field changes nothing, so the parent gets no EN_CHANGE.
                return 0;
            }
            text.pop_back();
        } else if (static_cast<unsigned char>(typed) >= 32) {
            // The test above casts to unsigned because characters from 128 up are negative where
            // char is signed, and would be refused as control characters.
            text += typed;
        } else {
            return 0;
        }
        // Calling DefWindowProc directly passes by the WM_SETTEXT case below, which notifies too.
        // Sending the message instead would give the parent two EN_CHANGE for one key.
        DefWindowProc(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        InvalidateRect(edit, nullptr, TRUE);
        Notify(edit, EN_CHANGE);
        return 0;
    }
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProc(edit, message, wParam, lParam);
        InvalidateRect(edit, nullptr, TRUE);
        Notify(edit, EN_CHANGE);
        return result;
    }
    case WM_GETDLGCODE:
        // DLGC_WANTCHARS asks the dialog's keyboard handling to leave typed characters to the
        // field.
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

// A dialog's own area shows the button face colour.
void PaintDialog(HWND dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    RECT client;
    GetClientRect(dialog, &client);
    win32::look::Fill(dc, client, win32::look::Face);
    EndPaint(dialog, &paint);
}

LRESULT DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Painting is settled before the lookup, so a dialog's handler doesn't get WM_PAINT.
    if (message == WM_PAINT) {
        PaintDialog(dialog);
        return 0;
    }
    auto found = DialogHandlers().find(dialog);
    if (found == DialogHandlers().end() || !found->second) {
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    win32::DialogHandler handler = found->second; // it may remove itself
    if (message == WM_NCDESTROY) {
        // The entry goes before the handler sees its last message, which the copy still handles. A
        // later window with the same handle value then starts without a handler.
        DialogHandlers().erase(dialog);
    }
    return handler(dialog, message, wParam, lParam);
}

void Register(const char* name, WNDPROC procedure) {
    WNDCLASS existing{};
    // A class registered earlier under the name stays as it is, which makes repeated registration
    // harmless.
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
    // An empty handler removes the entry, and a new one replaces the handler the dialog had.
    if (handler) {
        DialogHandlers()[dialog] = std::move(handler);
    } else {
        DialogHandlers().erase(dialog);
    }
}

} // namespace win32
