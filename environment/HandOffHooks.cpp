#include "environment/HandOffHooks.h"

#include "config/FindComponentDeep.h"
#include "environment/HookExpert.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Windows.h"

HHOOK MenuHookHandle = nullptr;
WNDPROC OldDialogWndProc = nullptr;
HWND SubclassedDialogWnd = nullptr;

namespace {

const String DialogClassName = "TPasEnvironmentDialog";
const String DialogComponentName = "PasEnvironmentDialog";

// The class name of a window, read into a buffer that takes at most
// `characters` characters.
String ClassNameOf(HWND window, int characters) {
    char buffer[32] = {};
    GetClassName(window, buffer, characters + 1);
    return buffer;
}

void RestoreDialogWndProc() {
    SetWindowLong(SubclassedDialogWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(OldDialogWndProc));
    OldDialogWndProc = nullptr;
}

// The hand-off cannot go on: the dialog, with its own procedure back, is
// closed as its Cancel would close it, so it never stays modal and out of
// sight; the path-settings action reports the failure.
void AbandonHandOff(HWND window) {
    if (OldDialogWndProc != nullptr) {
        RestoreDialogWndProc();
    }
    HandOffFailed = true;
    PostMessage(window, WM_CLOSE, 0, 0);
}

} // namespace

void DoHookMenu() {
    if (MenuHookHandle == nullptr) {
        MenuHookHandle =
            SetWindowsHookEx(WH_CALLWNDPROC, &DialogCreateHook, nullptr, GetCurrentThreadId());
    }
}

void DoUnhookMenu() {
    if (OldDialogWndProc != nullptr) {
        RestoreDialogWndProc();
    }
    if (MenuHookHandle != nullptr) {
        UnhookWindowsHookEx(MenuHookHandle);
    }
    MenuHookHandle = nullptr;
}

LRESULT DialogCreateHook(int code, WPARAM wParam, LPARAM lParam) {
    const LRESULT next = CallNextHookEx(MenuHookHandle, code, wParam, lParam);
    if (code < 0) {
        return next;
    }
    try {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (OldDialogWndProc == nullptr && DoSubClass && message->message == WM_PARENTNOTIFY &&
            LOWORD(message->wParam) == WM_CREATE) {
            HWND child = reinterpret_cast<HWND>(message->lParam);
            SubclassedDialogWnd = GetParent(child);
            if (ClassNameOf(SubclassedDialogWnd, 24) == DialogClassName) {
                OldDialogWndProc = reinterpret_cast<WNDPROC>(
                    SetWindowLong(SubclassedDialogWnd, GWL_WNDPROC,
                                  reinterpret_cast<LONG_PTR>(&HiddenDialogWndProc)));
            }
        }
    } catch (...) {
        // A hook lets the message go on whatever happened here.
    }
    return 0;
}

LRESULT HiddenDialogWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_WINDOWPOSCHANGING: {
        // Every move or resize puts the dialog off-screen with no size.
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        position->x = -600;
        position->y = -600;
        position->cx = 0;
        position->cy = 0;
        return 0;
    }
    case WM_SHOWWINDOW: {
        const LRESULT result = CallWindowProc(OldDialogWndProc, window, message, wParam, lParam);
        TComponent* dialog = Application->FindComponent(DialogComponentName);
        if (dialog == nullptr || HookExpert == nullptr) {
            AbandonHandOff(window);
            return result;
        }
        // Without its field the dialog's OK would apply the old path.
        auto* libraryPath = dynamic_cast<TControl*>(FindComponentDeep(dialog, "ecLibraryPath"));
        if (libraryPath == nullptr) {
            AbandonHandOff(window);
            return result;
        }
        libraryPath->SetText(HookExpert->FNewPath);
        // Posted: the click comes from the dialog's modal loop once the
        // showing is over.
        PostMessage(window, WM_PRESSOK, 0, 0);
        return result;
    }
    case WM_PRESSOK: {
        if (OldDialogWndProc == nullptr) {
            return 0;
        }
        RestoreDialogWndProc();
        TComponent* dialog = Application->FindComponent(DialogComponentName);
        auto* okButton =
            dialog ? dynamic_cast<TButton*>(dialog->FindComponent("OKButton")) : nullptr;
        if (okButton == nullptr) {
            AbandonHandOff(window);
            return 0;
        }
        okButton->Click();
        return 0;
    }
    case WM_NCDESTROY: {
        // The dialog goes before its OK was pressed (closed by someone
        // else): the path was not applied. It goes with its own procedure,
        // and the next hand-off can subclass the next dialog.
        const WNDPROC own = OldDialogWndProc;
        RestoreDialogWndProc();
        HandOffFailed = true;
        return CallWindowProc(own, window, message, wParam, lParam);
    }
    default:
        return CallWindowProc(OldDialogWndProc, window, message, wParam, lParam);
    }
}
