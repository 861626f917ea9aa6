#pragma once
// The system's own standard controls that system dialogs are built of:
// "Button" (push buttons), "Static" (text) and "Edit" (a single-line field).
// A push button notifies its parent with WM_COMMAND (its id and BN_CLICKED in
// wParam, its window in lParam) when the left button is released over it
// after a press on it, on the space bar while it has the focus, and on
// BM_CLICK. An edit field types the characters it gets and notifies
// EN_CHANGE. Each paints itself in the classic look (a raised face, black
// framed while Enter presses it; the text in lines; a sunken white field)
// and a dialog its area in the button face colour. The classes are
// registered by RegisterStandardControls.

#include "platform/win32/WindowTypes.h"

// Button styles.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;

// Static styles: SS_ICON shows the system icon (SystemIcons.h) that its
// text names: "Hand", "Exclamation", "Question" or "Asterisk".
inline constexpr DWORD SS_ICON = 0x0003;

// Standard dialog command ids.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

#include <functional>

namespace win32 {

// Registers "Button", "Static", "Edit" and the dialog class "#32770" unless
// they are registered already.
void RegisterStandardControls();

// The system's dialogs are windows of class "#32770": each one's messages go
// to the handler given for it, and to DefWindowProc when it has none.
using DialogHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
void SetDialogHandler(HWND dialog, DialogHandler handler);

} // namespace win32
