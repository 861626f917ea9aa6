#pragma once
// The CBT hook that watches the IDE's window activations for its
// Environment Options dialog. Installed for the IDE's thread while the
// configuration page is to show up in that dialog ("ShowDialog").

#include "platform/win32/WindowTypes.h"

// The installed CBT hook; null when none.
extern HHOOK DialogHookHandle;

// Installs the CBT hook for the calling thread unless it is installed.
void DoHookDialog();
// Removes the CBT hook when it is installed; DialogHookHandle is null after.
void DoUnhookDialog();

// The CBT hook procedure: passes every call on and lets every activation
// proceed.
LRESULT DialogActivateHook(int Code, WPARAM wParam, LPARAM lParam);
