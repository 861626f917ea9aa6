// Coordinates: mapping points between a window's client area and the screen,
// finding the window at a point, and the screen's size.

#include "platform/win32/WindowManager.h"

#include "platform/win32/internal/WindowManagerState.h"

using namespace win32::internal;

// Converts points by adding or subtracting the screen position of a window's client origin, and
// finds windows by testing screen points against window rectangles. Child lists are searched from
// the front, which is the topmost window, and hidden windows are skipped together with all they
// contain. WindowFromPoint descends to the deepest window, while ChildWindowFromPoint stops after
// one level. The desktop window's record stands for the screen, both as the origin for a null
// handle and as the source of its size.
BOOL ClientToScreen(HWND window, POINT* point) {
    if (!FindWindowRecord(window) || !point) {
        return FALSE;
    }
    POINT origin = ClientOrigin(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!FindWindowRecord(window) || !point) {
        return FALSE;
    }
    POINT origin = ClientOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// A null handle means the screen. From a client origin of (110, 130) to one of (100, 100) each
// point moves by (10, 30), and the result is 0x001E000A: dx in the low word, dy in the high one.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT fromOrigin = ClientOrigin(from ? from : DesktopHandle());
    POINT toOrigin = ClientOrigin(to ? to : DesktopHandle());
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Each shift is cut to 16 bits first, so a negative dx can't spill into the high word: dx -5
    // and dy 3 give 0x0003FFFB.
    return static_cast<int>(static_cast<WORD>(dx) |
                            (static_cast<DWORD>(static_cast<WORD>(dy)) << 16));
}

// Left and top belong to the rectangle, right and bottom don't: from 0 to 10 the points 0 to 9 are
// inside. Adjoining windows therefore never both hold a point, and an empty rectangle holds none.
BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                   point.y < rect->bottom
               ? TRUE
               : FALSE;
}

namespace {

// The first (topmost) visible window of the list whose window rectangle holds
// the screen point; null when none does.
HWND VisibleWindowAt(const std::vector<HWND>& windows, POINT screenPoint) {
    for (HWND window : windows) {
        Window* record = FindWindowRecord(window);
        if (!record || !(record->style & WS_VISIBLE)) {
            continue;
        }
        RECT rect;
        GetWindowRect(window, &rect);
        if (PtInRect(&rect, screenPoint)) {
            return window;
        }
    }
    return nullptr;
}

// Children lie in the client area: a point in the non-client area is the
// window's own.
HWND DeepestAt(HWND window, POINT screenPoint) {
    Window* record = FindWindowRecord(window);
    const POINT origin = ClientOrigin(window);
    const RECT client{origin.x, origin.y, origin.x + ClientWidth(*record),
                      origin.y + ClientHeight(*record)};
    if (!PtInRect(&client, screenPoint)) {
        return window;
    }
    HWND child = VisibleWindowAt(record->children, screenPoint);
    return child ? DeepestAt(child, screenPoint) : window;
}

} // namespace

HWND WindowFromPoint(POINT point) {
    HWND top = VisibleWindowAt(FindWindowRecord(DesktopHandle())->children, point);
    return top ? DeepestAt(top, point) : nullptr;
}

// The point is in the parent's client coordinates. Outside the client area the result is null;
// inside it, where no visible child lies, it is the parent itself.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* record = FindWindowRecord(parent);
    if (!record) {
        return nullptr;
    }
    RECT client{0, 0, ClientWidth(*record), ClientHeight(*record)};
    if (!PtInRect(&client, point)) {
        return nullptr;
    }
    POINT screen = point;
    ClientToScreen(parent, &screen);
    HWND child = VisibleWindowAt(record->children, screen);
    return child ? child : parent;
}

int GetSystemMetrics(int index) {
    Window* desktop = FindWindowRecord(DesktopHandle());
    switch (index) {
    case SM_CXSCREEN:
        return desktop->width;
    case SM_CYSCREEN:
        return desktop->height;
    default:
        return 0;
    }
}
