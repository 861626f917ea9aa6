#pragma once
// The CBT hook that watches the IDE's window activations for its
// Environment Options dialog and embeds the configuration page into it.
// Installed for the IDE's thread while the configuration page is to show up
// in that dialog ("ShowDialog").

#include "platform/win32/WindowTypes.h"

// The installed CBT hook; null when none.
extern HHOOK DialogHookHandle;

// Installs the CBT hook for the calling thread unless it is installed.
void DoHookDialog();
// Removes the CBT hook when it is installed; DialogHookHandle is null after.
void DoUnhookDialog();

// The CBT hook procedure: passes every call on; on the activation of an
// Environment Options dialog, unless a hand-off is under way, has the hook
// expert embed the configuration page. Lets every activation proceed.
LRESULT DialogActivateHook(int Code, WPARAM wParam, LPARAM lParam);
