#pragma once
// The window manager's own state, shared by its pieces (windows, messages,
// hooks, activation, input). Not for use outside platform/win32.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/Picture.h"
#include "platform/win32/WindowTypes.h"

#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace win32::internal {

struct WindowClass {
    String name;
    WNDPROC procedure = nullptr;
    HICON icon = nullptr;
    UINT style = 0;
    HINSTANCE instance = nullptr;
    ATOM atom = 0;
    String menuName;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    String text;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0; // in the parent's client area
    int normalX = 0, normalY = 0, normalWidth = 0, normalHeight = 0;
    bool minimized = false;
    bool maximized = false;
    HWND parent = nullptr; // the desktop for a top-level window
    HWND owner = nullptr;
    std::vector<HWND> children; // z-order, top first
    WNDPROC procedure = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    bool needsPaint = false;
    // What needs painting: the whole client area, or the bounds of the
    // rectangles invalidated since it was last painted.
    bool updateWhole = false;
    RECT update{0, 0, 0, 0};
    unsigned invalidations = 0; // counts InvalidateRect calls that marked it
    bool redraw = true;         // WM_SETREDRAW
    int paintCount = 0;
    std::vector<win32::PaintOperation> picture; // what it shows
    // The non-client area (WM_NCCALCSIZE): how far the client area lies
    // inside the window's rectangle on each side, and what WM_NCPAINT drew
    // there (in client coordinates, so mostly negative or beyond the size).
    RECT inset{0, 0, 0, 0};
    std::vector<win32::PaintOperation> nonClientPicture;
    bool frameDirty = true; // the non-client area needs WM_NCPAINT
    struct ScrollBar {
        int min = 0;
        int max = 0;
        unsigned page = 0;
        int pos = 0;
        int trackPos = 0;
    };
    ScrollBar scrollBars[2]; // SB_HORZ, SB_VERT
    bool destroying = false;
    bool destroySent = false;
};

using KeyboardState = std::array<BYTE, 256>;

// Every window by handle and every registered class (WindowTable.cpp).
struct WindowTable {
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::map<String, std::shared_ptr<WindowClass>> classes; // by upper-case name
    std::uintptr_t nextHandle = 0x10000;
    ATOM nextClassAtom = 0xC000;
    HWND desktop = nullptr;
};

// The one table, made with the desktop window in it on first use.
WindowTable& Table();
// A handle no window has had yet.
HWND NewHandle(WindowTable& table);

// Counts every change that can alter what a user sees of the windows.
void NoteWindowChange();
std::uint64_t WindowChangeCounter();
// Counts every change of what needs painting that the window change count
// may miss: a window marked for painting or painted, shown or hidden, moved
// to another parent. While neither count moves, a search for a window to
// paint that found none finds none again.
void NotePaintChange();
std::uint64_t PaintChangeCounter();

// Windows.
Window* FindWindowRecord(HWND window); // null for a handle that is no window
HWND DesktopHandle();
// A window record that calls may act on: a real window, not the desktop.
Window* Usable(HWND window);
bool IsTopLevel(const Window& window);
HWND TopLevelOf(HWND window);
bool IsDescendantOrSelf(HWND ancestor, HWND window);
bool IsEnabledWithAncestors(HWND window);
// Where the window's client area starts, in screen coordinates.
POINT ClientOrigin(HWND window);
// Where the window's rectangle starts, in screen coordinates.
POINT WindowOrigin(HWND window);
// The client area's size (the window's less its non-client area).
int ClientWidth(const Window& window);
int ClientHeight(const Window& window);
bool HasNonClientArea(const Window& window);
// Asks the window for its client area (WM_NCCALCSIZE) and keeps the
// non-client insets; with `notify`, a changed client size is reported with
// WM_SIZE and the window is repainted.
void RecalculateNonClient(HWND window, bool notify);
// DefWindowProc's handling of the non-client messages and the scroll bars;
// `handled` false for another message.
LRESULT DefaultNonClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
// Whether the Alt key last released had no other key pressed while it was
// down (it then opens the menu bar).
bool MenuKeyAlone();
// The registered class of that name (compared without regard to case), or null.
std::shared_ptr<WindowClass> FindClass(const char* name);
// Brings a top-level window to the top of the z-order (no messages).
void BringToTop(HWND window);
void DestroyAllWindows();
// Puts a window first in a list of siblings.
void InsertFirst(std::vector<HWND>& siblings, HWND window);

// Runs a step of a sequence whose later steps must run even when it raises:
// its exception is kept in `first` unless an earlier one is kept already.
// The caller raises `first` again once every step has run.
template <typename Step> void Guarded(std::exception_ptr& first, Step step) {
    try {
        step();
    } catch (...) {
        if (!first) {
            first = std::current_exception();
        }
    }
}

// Sends a message as SendMessage does: hooks first, then the procedure.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Hooks.
bool HasHooks(int kind);
LRESULT CallHooks(int kind, int code, WPARAM wParam, LPARAM lParam);
void RemoveAllHooks();

// Painting: the next visible window that needs painting (parents before
// their children, top-level windows in z-order), or null.
HWND NextWindowToPaint(HWND filter);
// Marks the window and its descendants for painting.
void InvalidateTree(HWND window);
// Hands the window WM_PAINT, sent (through the hooks) or as the queue
// delivers it; a procedure that leaves the window marked without its having
// been invalidated again meanwhile is not asked again.
void SendPaint(HWND window, bool sent);
// WM_PAINT's default: a paint cycle that draws nothing, after which the
// window counts as painted (defined with the painting, in Gdi.cpp).
void PaintNothing(HWND window);

// Queue.
void PostInput(const MSG& message, const KeyboardState& state);
// Queues a character message made from the key message being translated,
// ahead of everything else.
void PostTranslated(const MSG& message);
void PurgeMessagesOf(HWND window);
void ClearQueue();
DWORD NextMessageTime();
DWORD CurrentMessageTime();

// Activation and focus.
void WindowGoingAway(HWND window); // activation / focus / capture leave it
HWND ActiveWindow();
void ResetActivation();

// Keyboard and cursor.
KeyboardState& ThreadKeyboardState();
POINT& CursorPosition();
void ResetInput();

// Screen record: a visible top-level window was shown, moved or resized.
void NoteScreenPlacement(const Window& window);

// Atoms, drops and debug output.
void RemoveAllAtoms();
void RemoveAllDrops();
void ResetCursor();
void RemoveAllInsertMarks();

// Copies text into a caller's buffer of maxCount characters, truncated and
// terminated; answers the number copied.
int CopyToBuffer(const String& text, char* buffer, int maxCount);

} // namespace win32::internal
