#include "environment/internal/DialogHooks.h"

#include "environment/HookExpert.h"
#include "platform/win32/Hooks.h"
#include "platform/win32/System.h"
#include "platform/win32/WindowManager.h"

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
    // The next hook runs before any work here, so an exception below cannot keep the call from it.
    const LRESULT next = CallNextHookEx(DialogHookHandle, Code, wParam, lParam);
    if (Code < 0) {
        return next;
    }
    try {
        // During a hand-off the dialog stays hidden and is closed by code, so it gets no page.
        if (Code == HCBT_ACTIVATE && !DoSubClass) {
            char className[24] = {};
            GetClassName(reinterpret_cast<HWND>(wParam), className, sizeof className);
            if (String(className) == "TPasEnvironmentDialog" && HookExpert != nullptr) {
                HookExpert->AddToDialog();
            }
        }
    } catch (...) {
        // A failed embedding only leaves the dialog without the page.
    }
    // Whatever the next hook answered, the activation proceeds.
    return 0;
}
