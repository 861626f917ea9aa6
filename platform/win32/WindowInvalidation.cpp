// What needs painting: invalidating and validating windows, the order in
// which the queue paints them, and sending WM_PAINT now (UpdateWindow,
// RedrawWindow).

#include "platform/win32/WindowManager.h"

#include "platform/win32/Messages.h"
#include "platform/win32/ScrollBars.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>
#include <vector>

namespace win32::internal {

namespace {

// Tracks which windows need painting and delivers WM_PAINT to them. Invalidating only marks a
// window's record, merging rectangles and raising counters; the painting comes later, when
// NextWindowToPaint picks a window and SendPaint paints it, or at once through UpdateWindow and
// RedrawWindow. The search tests a window before its children and skips a hidden window with its
// whole subtree, whose marks stay until it is shown. Handlers run during SendPaint may destroy
// windows or invalidate them again, so records are looked up anew after each message.
HWND FindPaintable(HWND window, HWND filter) {
    Window* record = FindWindowRecord(window);
    if (!record || !(record->style & WS_VISIBLE)) {
        return nullptr;
    }
    if (record->needsPaint && (!filter || filter == window)) {
        return window;
    }
    // Nothing here sends a message, so the children cannot change meanwhile.
    for (HWND child : record->children) {
        if (HWND found = FindPaintable(child, filter)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

} // namespace win32::internal

namespace win32::internal {

HWND NextWindowToPaint(HWND filter) {
    // The counts when a search of all windows last found none to paint.
    static std::uint64_t cleanWindows = ~std::uint64_t{0};
    static std::uint64_t cleanPaints = ~std::uint64_t{0};
    // While both counters stand where the last fruitless search left them, no window can have
    // become paintable, and the walk over all windows is spared. Whatever makes a window paintable
    // must therefore move one of them.
    if (!filter && cleanWindows == WindowChangeCounter() && cleanPaints == PaintChangeCounter()) {
        return nullptr;
    }
    for (HWND top : FindWindowRecord(DesktopHandle())->children) {
        if (HWND found = FindPaintable(top, filter)) {
            return found;
        }
    }
    // A search with a filter says nothing about the other windows, so only a full one may be
    // remembered.
    if (!filter) {
        cleanWindows = WindowChangeCounter();
        cleanPaints = PaintChangeCounter();
    }
    return nullptr;
}

// Marks hidden descendants too; they are painted once they become visible. The desktop itself is
// never marked.
void InvalidateTree(HWND window) {
    Window* record = FindWindowRecord(window);
    if (!record || window == DesktopHandle()) {
        return;
    }
    InvalidateRect(window, nullptr, TRUE);
    for (HWND child : std::vector<HWND>(record->children)) {
        InvalidateTree(child);
    }
}

// With sent, WM_PAINT goes through SendMessage; otherwise the window's procedure is called
// directly, or DefWindowProc when it has none.
void SendPaint(HWND window, bool sent) {
    Window* record = FindWindowRecord(window);
    if (!record) {
        return;
    }
    // Remembered to tell, after the handlers have run, whether one of them invalidated the window
    // again.
    const unsigned before = record->invalidations;
    // The non-client area first, when it was marked: it is painted anew as
    // a whole.
    if (record->frameDirty) {
        // Cleared before WM_NCPAINT, so that a frame marked anew by the handler stays marked for
        // the next round.
        record->frameDirty = false;
        record->nonClientPicture.clear();
        if (HasNonClientArea(*record)) {
            SendMessage(window, WM_NCPAINT, 1, 0);
        }
        record = FindWindowRecord(window);
        if (!record) {
            return;
        }
    }
    if (sent) {
        SendMessage(window, WM_PAINT, 0, 0);
    } else if (record->procedure) {
        record->procedure(window, WM_PAINT, 0, 0);
    } else {
        DefWindowProc(window, WM_PAINT, 0, 0);
    }
    record = FindWindowRecord(window);
    // A handler that doesn't validate would otherwise be sent WM_PAINT without end, so the mark is
    // removed for it. If the count went from 4 to 5 meanwhile, the new request is kept and painted
    // next time.
    if (record && record->needsPaint && record->invalidations == before) {
        NotePaintChange();
        record->needsPaint = false;
        record->updateWhole = false;
        record->update = RECT{0, 0, 0, 0};
    }
}

} // namespace win32::internal

using namespace win32::internal;

namespace {

// A null rectangle marks the whole client area and the frame; a real one only widens the update
// rectangle. Windows with redraw off or under destruction are left unmarked.
void MarkForPaint(Window& record, const RECT* rect = nullptr) {
    if (!record.redraw || record.destroying) {
        return;
    }
    if (!rect) {
        record.updateWhole = true;
        record.frameDirty = true;
    } else if (rect->left < rect->right && rect->top < rect->bottom) {
        // The update area is one bounding box: (0, 0, 10, 10) and then (50, 50, 60, 60) give (0,
        // 0, 60, 60). An empty box, as after a whole invalidation, is replaced instead, so its
        // zeros don't stretch the result to the origin.
        const bool first = !record.needsPaint || record.update.left >= record.update.right;
        record.update = first ? *rect
                              : RECT{std::min(record.update.left, rect->left),
                                     std::min(record.update.top, rect->top),
                                     std::max(record.update.right, rect->right),
                                     std::max(record.update.bottom, rect->bottom)};
    } else {
        return; // an empty rectangle needs no painting
    }
    record.needsPaint = true;
    // Two counts for two readers: this one lets SendPaint notice a new request for this window,
    // the next one ends NextWindowToPaint's shortcut.
    ++record.invalidations;
    NotePaintChange();
}

void Validate(Window& record) {
    NotePaintChange();
    record.needsPaint = false;
    record.updateWhole = false;
    record.update = RECT{0, 0, 0, 0};
}

} // namespace

// Only marks and sends nothing. A null window marks every window but the desktop.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL) {
    if (!window) {
        for (auto& entry : Table().windows) {
            if (entry.first != DesktopHandle()) {
                MarkForPaint(*entry.second);
            }
        }
        return TRUE;
    }
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    MarkForPaint(*record, rect);
    return TRUE;
}

BOOL DrawMenuBar(HWND window) {
    Window* record = Usable(window);
    if (!record || !record->redraw || record->destroying) {
        return FALSE;
    }
    record->frameDirty = true;
    record->needsPaint = true;
    ++record->invalidations;
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*) {
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    Validate(*record);
    return TRUE;
}

BOOL UpdateWindow(HWND window) {
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    // A hidden window keeps its mark and is painted after it is shown.
    if (record->needsPaint && IsWindowVisible(window)) {
        SendPaint(window, true);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, void*, UINT flags) {
    if (!Usable(window)) {
        return FALSE;
    }
    if (flags & RDW_INVALIDATE) {
        InvalidateRect(window, rect, TRUE);
    }
    if (flags & RDW_FRAME) {
        DrawMenuBar(window);
    }
    if (flags & RDW_ALLCHILDREN) {
        if (flags & RDW_INVALIDATE) {
            InvalidateTree(window);
        }
        if (flags & RDW_UPDATENOW) {
            // The handles are gathered before any painting, because a paint handler may create or
            // destroy windows. Each is looked up again by UpdateWindow, which passes over those
            // that are gone.
            std::vector<HWND> pending;
            EnumChildWindows(
                window,
                [](HWND child, LPARAM data) {
                    reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&pending));
            // Parents before their children.
            UpdateWindow(window);
            for (HWND child : pending) {
                UpdateWindow(child);
            }
        }
        return TRUE;
    }
    if (flags & RDW_UPDATENOW) {
        UpdateWindow(window);
    }
    return TRUE;
}

namespace win32 {

bool NeedsPaint(HWND window) {
    Window* record = FindWindowRecord(window);
    return record && record->needsPaint;
}

} // namespace win32
