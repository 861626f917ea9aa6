#pragma once
// The active window, keyboard focus and mouse capture of the thread.
//
// Activating a window first calls the WH_CBT hooks with HCBT_ACTIVATE; when
// they let it proceed, the window losing activation gets WM_ACTIVATE with
// WA_INACTIVE, the new one comes to the top of the z-order and gets
// WM_ACTIVATE with WA_ACTIVE (whose default handling gives it the focus).

#include "platform/win32/WindowTypes.h"

HWND GetActiveWindow();
HWND SetActiveWindow(HWND window); // answers the previously active window

// Sends WM_KILLFOCUS to the window losing the focus and WM_SETFOCUS to the
// one getting it; answers the previous focus window. A window that is
// disabled, hidden or not a window is refused (answers null, no change).
// SetFocus(nullptr) removes the focus.
HWND SetFocus(HWND window);
HWND GetFocus();

// Mouse messages go to the capture window while there is one.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

namespace win32 {

// Another application takes over (the active window gets WA_INACTIVE and the
// top-level windows WM_ACTIVATEAPP FALSE) and later hands back (the windows
// get WM_ACTIVATEAPP TRUE and the window active before is activated again,
// through the CBT hooks).
void SwitchToOtherApplication();
void SwitchBackToApplication();

} // namespace win32
