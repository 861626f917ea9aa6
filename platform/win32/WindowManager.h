#pragma once
// Windows: classes, creation and destruction, the window tree and z-order,
// text, state, geometry and window procedures.
//
// Top-level windows are the desktop's children, in z-order (the most recently
// activated or created on top). Child windows keep creation order: the first
// created is a parent's first child. A window has no frame: its client area
// is its whole rectangle unless it says otherwise (a menu bar, scroll bars:
// see ScrollBars.h). Every call refuses a handle that is not a window
// (answers 0 / FALSE / nullptr).

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WindowStyles.h"
#include "platform/win32/WindowTypes.h"

#include <cstdint>
#include <functional>

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;

// CreateWindowEx position default.
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// GetWindowLong / SetWindowLong indexes.
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;
inline constexpr int GWLP_WNDPROC = GWL_WNDPROC;
inline constexpr int GWLP_HINSTANCE = GWL_HINSTANCE;
inline constexpr int GWLP_HWNDPARENT = GWL_HWNDPARENT;
inline constexpr int GWLP_ID = GWL_ID;
inline constexpr int GWLP_USERDATA = GWL_USERDATA;

// GetClassLong / SetClassLong indexes.
inline constexpr int GCL_MENUNAME = -8;
inline constexpr int GCL_HICON = -14;
inline constexpr int GCL_STYLE = -26;
inline constexpr int GCL_WNDPROC = -24;
inline constexpr int GCLP_HICON = GCL_HICON;
inline constexpr int GCLP_WNDPROC = GCL_WNDPROC;

// GetWindow commands.
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// GetAncestor flags.
inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;
inline constexpr UINT GA_ROOTOWNER = 3;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;

// SetWindowPos insert-after values.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

// WM_SHOWWINDOW lParam (status).
inline constexpr LPARAM SW_PARENTCLOSING = 1;
inline constexpr LPARAM SW_PARENTOPENING = 3;

// GetSystemMetrics indexes.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;

// Classes.
ATOM RegisterClass(const WNDCLASS* windowClass); // 0 when the name is taken
BOOL UnregisterClass(const char* className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* windowClass);
LONG_PTR GetClassLongPtr(HWND window, int index); // GCL_HICON, GCL_WNDPROC, GCL_STYLE
LONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value); // answers the old value
inline LONG_PTR GetClassLong(HWND window, int index) {
    return GetClassLongPtr(window, index);
}
inline LONG_PTR SetClassLong(HWND window, int index, LONG_PTR value) {
    return SetClassLongPtr(window, index, value);
}

// Creation and destruction. A `parent` without WS_CHILD in `style` is the new
// window's owner. For a child, `menu` is its control id. WM_CREATE (lParam a
// CREATESTRUCT) goes to the new window; a result of -1 fails the creation.
// A child then notifies its ancestors with WM_PARENTNOTIFY unless it (or a
// window on the way up) has WS_EX_NOPARENTNOTIFY. WS_VISIBLE shows it.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, LPVOID param);
// WM_DESTROY goes to the window, then to its descendants; WM_NCDESTROY to the
// descendants first and to the window last. Owned windows are destroyed
// first. Queued messages of the destroyed windows are dropped.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsChild(HWND parent, HWND window);

// The tree and the z-order.
HWND GetDesktopWindow();
HWND GetParent(HWND window);                 // the parent of a child, the owner of a popup
HWND SetParent(HWND window, HWND newParent); // answers the previous parent
HWND GetAncestor(HWND window, UINT flags);
HWND GetWindow(HWND window, UINT command);
// The first top-level window whose class and caption match; a null argument
// matches any. Class names compare without regard to case, captions exactly.
HWND FindWindow(const char* className, const char* windowName);
HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM data);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM data); // all descendants

// Text. Buffers take at most maxCount - 1 characters and are always
// terminated; the answer is the number of characters copied.
int GetClassName(HWND window, char* buffer, int maxCount);
int GetWindowText(HWND window, char* buffer, int maxCount); // sends WM_GETTEXT
int GetWindowTextLength(HWND window);                       // sends WM_GETTEXTLENGTH
BOOL SetWindowText(HWND window, const char* text);          // sends WM_SETTEXT

// State.
BOOL EnableWindow(HWND window, BOOL enable); // nonzero when it was disabled before
BOOL IsWindowEnabled(HWND window);
// Sends WM_SHOWWINDOW, then moves through SetWindowPos with SWP_SHOWWINDOW or
// SWP_HIDEWINDOW. Showing a top-level window with SW_SHOW, SW_SHOWNORMAL,
// SW_RESTORE or SW_SHOWMAXIMIZED also activates it. Answers whether it was
// visible before.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window); // visible and all ancestors visible

// Geometry. Window rectangles are in screen coordinates; a child's position
// is relative to its parent's client area.
// SetWindowPos sends WM_WINDOWPOSCHANGING with a WINDOWPOS record the window
// procedure may change, applies the record, then sends WM_WINDOWPOSCHANGED
// (whose default handling sends WM_MOVE and WM_SIZE).
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND window);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The deepest visible window under a screen point (null when none).
HWND WindowFromPoint(POINT point);
// The visible child of `parent` under a point of its client area; the parent
// itself when no child is there, null when the point lies outside it.
HWND ChildWindowFromPoint(HWND parent, POINT point);
int GetSystemMetrics(int index);
BOOL PtInRect(const RECT* rect, POINT point);

// Painting (drawing itself: Gdi.h). A window is marked for painting when it
// is created, shown, resized or invalidated (not while WM_SETREDRAW turned
// its redrawing off), all of it or, for InvalidateRect with a rectangle, the
// bounds of the rectangles given; moving, resizing, showing or hiding a child
// marks its parent too. A marked visible window gets WM_PAINT when the queue
// holds nothing else for the loop that asks (before timers), or at once from
// UpdateWindow; BeginPaint (the default handling of WM_PAINT) unmarks it. A
// window procedure that leaves it marked is not asked again until it is
// invalidated anew.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL UpdateWindow(HWND window);
BOOL RedrawWindow(HWND window, const RECT* rect, void* region, UINT flags);
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_FRAME = 0x0400; // the non-client area too (ScrollBars.h)
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;

// Dialog items: a child's id is its GWL_ID.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);

// Window procedures and per-window values. This build has 64-bit pointers:
// GetWindowLong and SetWindowLong are the pointer-sized calls.
LONG_PTR GetWindowLongPtr(HWND window, int index);
// Answers the previous value (0 and no change for a bad handle or index).
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
inline LONG_PTR GetWindowLong(HWND window, int index) {
    return GetWindowLongPtr(window, index);
}
inline LONG_PTR SetWindowLong(HWND window, int index, LONG_PTR value) {
    return SetWindowLongPtr(window, index, value);
}
// Calls a window procedure obtained from GetWindowLong(GWL_WNDPROC); a null
// procedure answers 0.
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The default handling: WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH on the
// window's text, WM_CLOSE destroys the window, WM_WINDOWPOSCHANGED sends
// WM_MOVE and WM_SIZE, WM_ACTIVATE gives the activated window the focus,
// WM_PAINT validates; the context-menu key (its release) and Shift+F10 send
// WM_CONTEXTMENU with the point -1, -1, which a child passes on to its
// parent; every other message answers 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A window procedure bound to an object: each call of the returned procedure
// calls `handler`. Made from a fixed pool of procedures (no generated code);
// raises Exception when the pool is used up. Free each one when done.
WNDPROC MakeObjectWindowProc(std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler);
void FreeObjectWindowProc(WNDPROC procedure);

namespace win32 {

// The size of the pool of object window procedures.
std::size_t ObjectWindowProcCapacity();
std::size_t ObjectWindowProcsInUse();

// Test support: destroys every window, empties the queue, removes all hooks,
// atoms, captures, focus, keyboard state, the input source and the debug
// output. Registered classes and message names are kept.
void ResetWindowManager();

// A number that grows with every change to the windows: creation and
// destruction, every message sent, every message dispatched but a timer's
// tick, styles, z-order, activation, focus and capture. Equal numbers mean nothing a user could see
// has changed, so an input source may answer from what it saw last time.
std::uint64_t WindowChangeCount();

// Whether the window has been marked for repainting and not painted since.
bool NeedsPaint(HWND window);

// What the screen shows of a window, read without sending it a message (as
// another process or the user sees it): its caption and class name; empty
// for a handle that is no window.
String ScreenCaption(HWND window);
String WindowClassName(HWND window);

} // namespace win32
