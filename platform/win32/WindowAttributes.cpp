// What a window holds: its text (through WM_GETTEXT and WM_SETTEXT), its
// enabled state, and the values GetWindowLongPtr and SetWindowLongPtr reach.

#include "platform/win32/WindowManager.h"

#include "platform/win32/Activation.h"
#include "platform/win32/Messages.h"
#include "platform/win32/internal/WindowManagerState.h"

using namespace win32::internal;

// Reads and changes what one window's record holds. Text goes by message, so the window's own
// procedure decides what its text is; state and numbered values are read from and written to the
// record directly. The message-sending functions and the setters first look the window up with
// Usable and give 0 or FALSE when that yields nothing. ScreenCaption is the exception on both
// counts: it sends no message and uses the plain record lookup.
int GetWindowText(HWND window, char* buffer, int maxCount) {
    if (!Usable(window) || !buffer || maxCount <= 0) {
        return 0;
    }
    // Terminated before the send, so a procedure that doesn't answer WM_GETTEXT leaves an empty
    // string rather than stale bytes.
    buffer[0] = '\0';
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                        reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) {
    if (!Usable(window)) {
        return 0;
    }
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowText(HWND window, const char* text) {
    if (!Usable(window)) {
        return FALSE;
    }
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                          : FALSE;
}

// The result is the earlier state, not success: TRUE means the window was disabled before the
// call, and FALSE also stands for an unusable window.
BOOL EnableWindow(HWND window, BOOL enable) {
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    const bool wasDisabled = (record->style & WS_DISABLED) != 0;
    // Nothing to do when the state already matches, so WM_ENABLE is sent on real changes only.
    // Disabling a disabled window compares true with !FALSE and returns TRUE here.
    if (wasDisabled == !enable) {
        return wasDisabled ? TRUE : FALSE;
    }
    if (enable) {
        record->style &= ~WS_DISABLED;
    } else {
        record->style |= WS_DISABLED;
        // A disabled window must not keep the keyboard or the mouse, nor may a descendant keep
        // them on its behalf. Both are dropped before WM_ENABLE goes out.
        if (GetFocus() && IsDescendantOrSelf(window, GetFocus())) {
            SetFocus(nullptr);
        }
        if (GetCapture() && IsDescendantOrSelf(window, GetCapture())) {
            ReleaseCapture();
        }
    }
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

// Looks at the window's own style only; a disabled parent doesn't count.
BOOL IsWindowEnabled(HWND window) {
    Window* record = Usable(window);
    return record && !(record->style & WS_DISABLED) ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtr(HWND window, int index) {
    Window* record = Usable(window);
    if (!record) {
        return 0;
    }
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWL_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(record->instance);
    case GWL_HWNDPARENT:
        // One index, two relations: a top-level window answers with its owner, which may be null,
        // and a child with its parent.
        return reinterpret_cast<LONG_PTR>(IsTopLevel(*record) ? record->owner : record->parent);
    case GWL_ID:
        return record->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(record->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(record->exStyle);
    case GWL_USERDATA:
        return record->userData;
    default:
        return 0;
    }
}

// Returns the value from before the write. A 0 is ambiguous: no usable window, an unknown index,
// or a previous value of 0.
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
    Window* record = Usable(window);
    if (!record) {
        return 0;
    }
    const LONG_PTR previous = GetWindowLongPtr(window, index);
    NoteWindowChange();
    switch (index) {
    case GWL_WNDPROC:
        // Replaces the procedure of this window alone; the class keeps its own for windows created
        // later.
        record->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_HINSTANCE:
        record->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWL_HWNDPARENT:
        // The owner is stored as a top-level window, whichever window is passed. For a child the
        // value is ignored.
        if (IsTopLevel(*record)) {
            record->owner = TopLevelOf(reinterpret_cast<HWND>(value));
        }
        break;
    case GWL_ID:
        record->id = value;
        break;
    case GWL_STYLE:
        record->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        record->exStyle = static_cast<DWORD>(value);
        break;
    case GWL_USERDATA:
        record->userData = value;
        break;
    default:
        return 0;
    }
    return previous;
}

namespace win32 {

String ScreenCaption(HWND window) {
    Window* record = FindWindowRecord(window);
    return record ? record->text : String();
}

} // namespace win32
