/*
 * Passes messages sent to windows of the creating thread to the newest watch, found through
 * currentWatch because a hook procedure receives no user data; watches must therefore be destroyed
 * in reverse order.
 */
#include "EnvironmentFixture.h"

namespace {
MessageWatch* currentWatch = nullptr;
}

MessageWatch::MessageWatch(std::function<void(const CWPSTRUCT&)> onMessage)
    : FOnMessage(std::move(onMessage)), FPrevious(currentWatch) {
    currentWatch = this;
    FHook = SetWindowsHookEx(WH_CALLWNDPROC, &MessageWatch::Hook, nullptr, GetCurrentThreadId());
}

MessageWatch::~MessageWatch() {
    UnhookWindowsHookEx(FHook);
    currentWatch = FPrevious;
}

LRESULT MessageWatch::Hook(int code, WPARAM wParam, LPARAM lParam) {
    // A negative code must go on to the next hook unprocessed.
    if (code >= 0 && currentWatch) {
        currentWatch->FOnMessage(*reinterpret_cast<const CWPSTRUCT*>(lParam));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
