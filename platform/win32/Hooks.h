#pragma once
// Window hooks of the calling thread. Each kind keeps a chain, newest hook
// first; the window manager calls the first hook and each hook passes the
// call on with CallNextHookEx. The end of a chain answers 0. A hook that
// removes itself or another hook while it runs does not break the chain.
//
// WH_CBT is called with HCBT_ACTIVATE (wParam the window, lParam a
// CBTACTIVATESTRUCT) before a window is activated; a nonzero answer prevents
// the activation. WH_CALLWNDPROC is called with HC_ACTION (lParam a
// CWPSTRUCT) before a sent message reaches its window procedure.

#include "platform/win32/WindowTypes.h"

inline constexpr int WH_CALLWNDPROC = 4;
inline constexpr int WH_CBT = 5;

inline constexpr int HC_ACTION = 0;

inline constexpr int HCBT_MOVESIZE = 0;
inline constexpr int HCBT_MINMAX = 1;
inline constexpr int HCBT_QS = 2;
inline constexpr int HCBT_CREATEWND = 3;
inline constexpr int HCBT_DESTROYWND = 4;
inline constexpr int HCBT_ACTIVATE = 5;
inline constexpr int HCBT_CLICKSKIPPED = 6;
inline constexpr int HCBT_KEYSKIPPED = 7;
inline constexpr int HCBT_SYSCOMMAND = 8;
inline constexpr int HCBT_SETFOCUS = 9;

// Installs a hook for the calling thread; `threadId` must be 0 or
// GetCurrentThreadId(). Answers null for another thread or an unknown kind.
HHOOK SetWindowsHookEx(int kind, HOOKPROC procedure, HINSTANCE instance, DWORD threadId);
// Calls the next hook after the one that is running (the `hook` argument is
// accepted and not needed); answers 0 at the end of the chain.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL UnhookWindowsHookEx(HHOOK hook);

namespace win32 {

// The number of hooks installed of one kind (tests).
int HookCount(int kind);

} // namespace win32
