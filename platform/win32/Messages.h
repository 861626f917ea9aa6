#pragma once
// Window messages: their numbers, sending, posting and the thread's queue.
//
// One UI thread, one queue. SendMessage calls the window procedure at once,
// after the WH_CALLWNDPROC hooks have seen the message; PostMessage queues.
// When the queue is empty, PeekMessage (PM_REMOVE) asks the installed input
// source for input that is due now; GetMessage asks it for the next input
// and fails with win32::EInputExhausted when none can come.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WindowTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_GETICON = 0x007F;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_KEYLAST = 0x0108;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSELAST = 0x0209;
// The wheel: to the focus window, wParam's high word the signed distance
// (WHEEL_DELTA a notch, away from the user positive), its low word the MK_*
// flags, lParam the screen point. Unhandled, it goes on to the parent.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr int WHEEL_DELTA = 120;
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// WM_ACTIVATE wParam (low word).
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;

// WM_SIZE wParam.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_SYSCOMMAND wParam.
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_RESTORE = 0xF120;
// The menu bar from the keyboard: lParam 0 for Alt or F10 alone, else the
// character typed with Alt.
inline constexpr WPARAM SC_KEYMENU = 0xF100;

// PeekMessage options.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// Sends the message to the window procedure at once and answers its result.
// The WH_CALLWNDPROC hooks see the message first. A message to a window that
// does not exist (never did, or was destroyed) is dropped and answers 0.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message. A null window queues a thread message. Answers FALSE
// (and queues nothing) for a window that does not exist.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Looks at the queue (messages for `window` only when it is not null, within
// [first, last] when not both 0). With PM_REMOVE a queue that is empty
// first takes the input source's input that is due now. Answers FALSE when
// nothing is there; never waits.
BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT options);
// Takes the next message, waiting for input when the queue is empty. Answers
// 0 for WM_QUIT, nonzero otherwise. Raises win32::EInputExhausted when it must
// wait and no input can come.
BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last);
// Posts WM_CHAR (WM_SYSCHAR) for a WM_KEYDOWN (WM_SYSKEYDOWN) of a key that
// types a character: printable keys, Enter, Escape, Backspace, Tab and
// Ctrl+letter. A code typed on the numeric keypad while Alt is held types,
// when Alt is released, the character of that code (WM_CHAR). A VK_PACKET
// key-down types the UTF-8 bytes of the code point it carries, one WM_CHAR
// each. The character message is taken before any other queued one.
BOOL TranslateMessage(const MSG* message);
// Hands a retrieved message to its window's procedure and answers its
// result. Posted messages do not pass the WH_CALLWNDPROC hooks.
LRESULT DispatchMessage(const MSG* message);
// The same id for the same name (compared without regard to case); ids are
// taken from 0xC000 on. Answers 0 for an empty name.
UINT RegisterWindowMessage(const char* name);

// Timers run on the clock of Clock.h: real time unless a test installed a
// clock of its own. A timer is due ELAPSE milliseconds (at least
// USER_TIMER_MINIMUM) after it was set or last ticked; a due timer gives
// WM_TIMER (lParam its procedure, when it has one) only when the queue is
// empty and no input is due, and ticks at most once until a peek finds
// nothing to do, so a loop that takes what is due always ends. Ticks missed
// while the application was busy do not pile up. Timers are not input: a
// loop waiting for input with only timers running still fails.
// SetTimer with a null window makes a new id; answers the id, 0 on failure.
inline constexpr UINT USER_TIMER_MINIMUM = 10;
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);

// Time of the message last retrieved, and the cursor position then.
DWORD GetMessageTime();

namespace win32 {

// Waits for input as a modal loop running in `window` does: returns at once
// when the queue holds a message; otherwise asks the input source for the
// next input and raises EInputExhausted, naming the window's caption and
// class, when none can come.
void WaitForInput(HWND window);

// The number of messages waiting in the queue (tests).
std::size_t QueuedMessageCount();
// The number of timers running (tests).
std::size_t TimerCount();
// When the next timer is due, on the clock of Clock.h; none when no timer
// runs. A front end that waits for input itself waits no longer than that.
std::optional<std::uint64_t> NextTimerDue();

} // namespace win32
