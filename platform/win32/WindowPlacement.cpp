// Showing, hiding, moving, sizing and stacking windows: ShowWindow and
// SetWindowPos with WM_SHOWWINDOW and WM_WINDOWPOSCHANGING/CHANGED, and the
// normal, minimized and maximized placements.

#include "platform/win32/WindowManager.h"

#include "platform/win32/Activation.h"
#include "platform/win32/Messages.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>

using namespace win32::internal;

namespace {

// Changes nothing but the style bit. Sending messages, marking for painting and activating are
// left to SetWindowPos, which compares the bit before and after this call to decide what to
// repaint.
void ApplyShowState(Window& record, bool visible) {
    NotePaintChange();
    if (visible) {
        record.style |= WS_VISIBLE;
    } else {
        record.style &= ~WS_VISIBLE;
    }
}

} // namespace

// Works out a placement from the command, records the minimized and maximized flags, then lets
// SetWindowPos apply it. Visibility is read at entry, before any message can change it, because
// that earlier state is the answer; FALSE therefore does not mean failure.
BOOL ShowWindow(HWND window, int command) {
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    const bool wasVisible = (record->style & WS_VISIBLE) != 0;
    const bool topLevel = IsTopLevel(*record);
    if (command == SW_HIDE) {
        // A window that is already hidden gets no WM_SHOWWINDOW and no position messages.
        if (!wasVisible) {
            return FALSE;
        }
        SendMessage(window, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        return TRUE;
    }
    bool activate = false;
    UINT extra = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool placeNormal = false, placeMaximized = false;
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        // Minimizing is just a flag here: the rectangle stays as it is, because neither placement
        // is chosen and SWP_NOMOVE and SWP_NOSIZE are passed below.
        record->minimized = true;
        record->maximized = false;
        activate = command == SW_SHOWMINIMIZED;
        break;
    case SW_SHOWMAXIMIZED:
        placeMaximized = true;
        activate = true;
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        // A window in its normal state keeps its present rectangle; the remembered one is needed
        // when coming back from minimized or maximized.
        placeNormal = record->minimized || record->maximized;
        activate = true;
        break;
    case SW_SHOW:
        activate = true;
        break;
    default: // SW_SHOWNA, SW_SHOWNOACTIVATE
        break;
    }
    if (placeMaximized) {
        Window* parent = FindWindowRecord(record->parent);
        // The flags must be set before SetWindowPos runs, since it saves the rectangle as the
        // normal one when both are false. A 300 by 200 window at 50, 40 maximized in a 1024 by 768
        // parent goes to 0, 0 with the parent's size, while 50, 40, 300, 200 stays remembered for
        // SW_RESTORE.
        record->minimized = false;
        record->maximized = true;
        width = parent->width;
        height = parent->height;
    } else if (placeNormal) {
        record->minimized = false;
        record->maximized = false;
        x = record->normalX;
        y = record->normalY;
        width = record->normalWidth;
        height = record->normalHeight;
    } else {
        extra = SWP_NOMOVE | SWP_NOSIZE;
    }
    if (!wasVisible) {
        SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
    }
    // The WM_SHOWWINDOW handler may have destroyed the window, so the handle is checked again here
    // and once more before activation.
    if (IsWindow(window)) {
        // SWP_NOACTIVATE keeps activation out of this step, so that commands such as SW_SHOWNA can
        // show a window without activating it; the others activate it below.
        SetWindowPos(window, nullptr, x, y, width, height,
                     extra | SWP_NOZORDER | SWP_NOACTIVATE | (wasVisible ? 0 : SWP_SHOWWINDOW));
    }
    if (activate && topLevel && IsWindow(window) && GetActiveWindow() != window) {
        SetActiveWindow(window);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    if (!Usable(window)) {
        return FALSE;
    }
    // The walk stops at the desktop without testing its style. A child of a hidden parent counts
    // as invisible although its own WS_VISIBLE bit is still set.
    for (Window* record = FindWindowRecord(window); record && record->handle != DesktopHandle();
         record = FindWindowRecord(record->parent)) {
        if (!(record->style & WS_VISIBLE)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    WINDOWPOS position{window, insertAfter, x, y, width, height, flags};
    // Puts the present values in place of ignored arguments, so the WM_WINDOWPOSCHANGING handler
    // sees real coordinates instead of the zeros callers often pass.
    if (flags & SWP_NOMOVE) {
        position.x = record->x;
        position.y = record->y;
    }
    if (flags & SWP_NOSIZE) {
        position.cx = record->width;
        position.cy = record->height;
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessage(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    }
    // The handler may have destroyed the window, so the earlier pointer cannot be trusted. From
    // here on the flags also come from the record, as the handler may have changed them.
    record = FindWindowRecord(window);
    if (!record) {
        return FALSE;
    }
    const UINT applied = position.flags;
    bool moved = false, sized = false;
    if (!(applied & SWP_NOMOVE) && (position.x != record->x || position.y != record->y)) {
        record->x = position.x;
        record->y = position.y;
        moved = true;
    }
    // Negative sizes become 0: a width of -5 is stored as 0.
    const int newWidth = std::max(0, position.cx);
    const int newHeight = std::max(0, position.cy);
    if (!(applied & SWP_NOSIZE) && (newWidth != record->width || newHeight != record->height)) {
        record->width = newWidth;
        record->height = newHeight;
        sized = true;
    }
    if (sized || (applied & SWP_FRAMECHANGED)) {
        RecalculateNonClient(window, false);
        record = FindWindowRecord(window);
        if (!record) {
            return FALSE;
        }
        // A changed frame counts as a new size even when width and height are equal, so the window
        // is marked for painting below.
        sized = sized || (applied & SWP_FRAMECHANGED) != 0;
    }
    // Remembers the rectangle for a later restore, but not while minimized or maximized, which
    // would overwrite it.
    if (!record->minimized && !record->maximized) {
        record->normalX = record->x;
        record->normalY = record->y;
        record->normalWidth = record->width;
        record->normalHeight = record->height;
    }
    if (!(applied & SWP_NOZORDER)) {
        Window* parent = FindWindowRecord(record->parent);
        auto& siblings = parent->children;
        HWND after = position.hwndInsertAfter;
        // Placing a window after itself leaves the order alone. HWND_TOP, both topmost values and
        // a handle that is not a sibling all lead to the front.
        if (after != window) {
            siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
            auto place = siblings.begin();
            if (after == HWND_BOTTOM) {
                place = siblings.end();
            } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
                auto found = std::find(siblings.begin(), siblings.end(), after);
                place = found == siblings.end() ? siblings.begin() : found + 1;
            }
            // An index is kept because push_back may invalidate iterators. Moving C after A in A,
            // B, C: erasing gives A, B, the index is 1, appending gives A, B, C, and the rotation
            // gives A, C, B.
            const auto index = place - siblings.begin();
            siblings.push_back(window);
            std::rotate(siblings.begin() + index, siblings.end() - 1, siblings.end());
        }
    }
    bool wasHidden = false;
    const bool visibleBefore = (record->style & WS_VISIBLE) != 0;
    if (applied & SWP_SHOWWINDOW) {
        ApplyShowState(*record, true);
    }
    // Comes after the show step, so hiding wins when both flags are given.
    if (applied & SWP_HIDEWINDOW) {
        wasHidden = true;
        ApplyShowState(*record, false);
    }
    if (moved || sized || (applied & SWP_SHOWWINDOW)) {
        NoteScreenPlacement(*record);
    }
    const bool topLevel = IsTopLevel(*record);
    const bool visibleAfter = (record->style & WS_VISIBLE) != 0;
    // A window that has just appeared needs its descendants painted too; a resize marks the window
    // alone.
    if (visibleAfter && !visibleBefore) {
        InvalidateTree(window);
    } else if (sized) {
        InvalidateRect(window, nullptr, TRUE);
    }
    if (!topLevel && (moved || sized || visibleAfter != visibleBefore)) {
        InvalidateRect(record->parent, nullptr, TRUE);
    }
    WINDOWPOS changed = position;
    changed.x = record->x;
    changed.y = record->y;
    changed.cx = record->width;
    changed.cy = record->height;
    // Adds the "no" flags for what stayed the same, so default handling skips the needless
    // message. Moving a 100 by 50 window from 10, 10 to 30, 10 adds SWP_NOSIZE, and WM_MOVE goes
    // out without WM_SIZE.
    changed.flags = applied | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    if (wasHidden) {
        WindowGoingAway(window);
    }
    SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
    if (topLevel && !(applied & SWP_NOACTIVATE) && !wasHidden && IsWindowVisible(window) &&
        GetActiveWindow() != window) {
        SetActiveWindow(window);
    }
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// SWP_NOACTIVATE is not passed, so a visible top-level window also becomes the active one.
BOOL BringWindowToTop(HWND window) {
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    Window* record = FindWindowRecord(window);
    if (!record || !rect) {
        return FALSE;
    }
    // The stored x and y are relative to the parent, hence the separate origin. An origin of 120,
    // 80 and a size of 300 by 200 give 120, 80, 420, 280.
    POINT origin = WindowOrigin(window);
    *rect = RECT{origin.x, origin.y, origin.x + record->width, origin.y + record->height};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    Window* record = FindWindowRecord(window);
    if (!record || !rect) {
        return FALSE;
    }
    *rect = RECT{0, 0, ClientWidth(*record), ClientHeight(*record)};
    return TRUE;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    Window* record = Usable(window);
    if (!record || !placement) {
        return FALSE;
    }
    placement->flags = 0;
    // Hidden takes precedence over minimized, and minimized over maximized.
    placement->showCmd = !(record->style & WS_VISIBLE) ? SW_HIDE
                         : record->minimized           ? SW_SHOWMINIMIZED
                         : record->maximized           ? SW_SHOWMAXIMIZED
                                                       : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // This is the remembered rectangle, not the present one, so a maximized window reports where
    // it would be restored to.
    placement->rcNormalPosition =
        RECT{record->normalX, record->normalY, record->normalX + record->normalWidth,
             record->normalY + record->normalHeight};
    return TRUE;
}
