#include "environment/DialogHooks.h"

#include "platform/win32/Hooks.h"
#include "platform/win32/System.h"

HHOOK DialogHookHandle = nullptr;

void DoHookDialog() {
    if (DialogHookHandle == nullptr) {
        DialogHookHandle =
            SetWindowsHookEx(WH_CBT, &DialogActivateHook, nullptr, GetCurrentThreadId());
    }
}

void DoUnhookDialog() {
    if (DialogHookHandle != nullptr) {
        UnhookWindowsHookEx(DialogHookHandle);
    }
    DialogHookHandle = nullptr;
}

LRESULT DialogActivateHook(int Code, WPARAM wParam, LPARAM lParam) {
    const LRESULT next = CallNextHookEx(DialogHookHandle, Code, wParam, lParam);
    if (Code < 0) {
        return next;
    }
    // Whatever the next hook answered, the activation proceeds.
    return 0;
}
