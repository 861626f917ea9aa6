#pragma once
// The hand-off of a new library path to the IDE: while a hand-off is under
// way (DoSubClass), the call-window-procedure hook subclasses the
// Environment Options dialog when its first child window is created, so that
// the dialog stays off-screen with no size, takes the new library path when
// it is shown and presses its own OK.

#include "platform/win32/WindowTypes.h"

// The installed call-window-procedure hook; null when none.
extern HHOOK MenuHookHandle;
// The dialog's own window procedure while it is subclassed, else null; the
// window that was (or last would have been) subclassed.
extern WNDPROC OldDialogWndProc;
extern HWND SubclassedDialogWnd;

// Installs the call-window-procedure hook for this thread unless installed.
void DoHookMenu();
// Gives a subclassed dialog its own window procedure back, then removes the
// call-window-procedure hook when installed; MenuHookHandle is 0 afterwards.
void DoUnhookMenu();

LRESULT DialogCreateHook(int code, WPARAM wParam, LPARAM lParam);
LRESULT HiddenDialogWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
