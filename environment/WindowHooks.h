#pragma once
// Unit dclZVPathlarkCfg: the window hooks of the hook expert, on the IDE's
// user-interface thread. The CBT hook embeds the configuration page when the
// Environment Options dialog is activated; the call-window-procedure hook
// subclasses that dialog during a hand-off, so that it stays off-screen,
// takes the new library path and presses its own OK.

#include "platform/win32/WindowTypes.h"

// Installs the CBT hook for this thread unless it is installed.
void DoHookDialog();
// Removes the CBT hook when installed; DialogHookHandle is 0 afterwards.
void DoUnhookDialog();
// Installs the call-window-procedure hook for this thread unless installed.
void DoHookMenu();
// Gives a subclassed dialog its own window procedure back, then removes the
// call-window-procedure hook when installed; MenuHookHandle is 0 afterwards.
void DoUnhookMenu();

LRESULT DialogActivateHook(int code, WPARAM wParam, LPARAM lParam);
LRESULT DialogCreateHook(int code, WPARAM wParam, LPARAM lParam);
LRESULT HiddenDialogWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
