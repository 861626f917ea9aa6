// The non-client area: asking a window for its client area, hit-testing and
// painting what lies around it, and the standard scroll bars that live there.

#include "platform/win32/ScrollBars.h"

#include "platform/win32/Activation.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>

using namespace win32::internal;

namespace {

using ScrollBar = Window::ScrollBar;

// The style bit is the only record of whether a bar shows: SetScrollInfo turns it on and off, and
// layout, painting and hit-testing all read it here.
bool Shown(const Window& record, int bar) {
    return (record.style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

int Edge(const Window& record) {
    return (record.exStyle & WS_EX_CLIENTEDGE) ? 2 : 0;
}

// Whether the range is larger than what a page shows.
bool NeedsBar(const ScrollBar& bar) {
    // A page of 0 means that no page size was given, so two positions are enough to need a bar.
    if (bar.page == 0) {
        return bar.max > bar.min;
    }
    // Both ends of the range count: 0 to 99 is 100 units, so a page of 99 needs a bar and a page
    // of 100 does not. The sum is done in 64 bits because max - min can exceed an int.
    return static_cast<long long>(bar.max) - bar.min + 1 > static_cast<long long>(bar.page);
}

// The largest position: the range less the page.
int MaxPosition(const ScrollBar& bar) {
    // With a range of 0 to 99 and a page of 10 the last position is 99 - 9 = 90, where the page
    // shows 90 to 99. A page of 0 or 1 takes nothing off.
    const long long last = static_cast<long long>(bar.max) -
                           std::max<long long>(static_cast<long long>(bar.page) - 1, 0);
    // A page larger than the range would give a position before the start. The result is never
    // below min, which lets SetScrollInfo use it as the upper bound of a clamp.
    return static_cast<int>(std::max<long long>(last, bar.min));
}

// The rectangles leave out their right and bottom edges. The track runs from one arrow to the
// other and includes the thumb's area; the thumb means something only when hasThumb is set.
struct Geometry {
    RECT bar{};
    RECT lineUp{};
    RECT lineDown{};
    RECT track{};
    RECT thumb{};
    bool hasThumb = false;
};

// A shown bar's parts in client coordinates.
Geometry Measure(const Window& record, int which) {
    // Whether the bar shows is for the caller to check; the result is computed either way. Nothing
    // is cached, so each call reflects the window's present size and scroll state.
    Geometry geometry;
    const int width = ClientWidth(record);
    const int height = ClientHeight(record);
    const int edge = Edge(record);
    const bool vertical = which == SB_VERT;
    const bool other = Shown(record, vertical ? SB_HORZ : SB_VERT);
    const int size = win32::ScrollBarSize;
    if (vertical) {
        // The bar begins where the client area ends, so its client coordinates start at the client
        // width. When the other bar shows too, this one runs to the client height and the square
        // beyond it belongs to neither; alone, it stops short by the edge.
        geometry.bar = RECT{width, edge, width + size, other ? height : height - edge};
    } else {
        geometry.bar = RECT{edge, height, other ? width : width - edge, height + size};
    }
    const RECT& bar = geometry.bar;
    const int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    // A bar too short for two full arrows is split between them: at a length of 20 and a size of
    // 16 each gets 10 and the track is empty. The outer max covers a client area so small that the
    // length is negative.
    const int arrow = std::max(0, std::min(size, length / 2));
    if (vertical) {
        geometry.lineUp = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
        geometry.lineDown = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
        geometry.track = RECT{bar.left, bar.top + arrow, bar.right, bar.bottom - arrow};
    } else {
        geometry.lineUp = RECT{bar.left, bar.top, bar.left + arrow, bar.bottom};
        geometry.lineDown = RECT{bar.right - arrow, bar.top, bar.right, bar.bottom};
        geometry.track = RECT{bar.left + arrow, bar.top, bar.right - arrow, bar.bottom};
    }
    const ScrollBar& state = record.scrollBars[which];
    const RECT& track = geometry.track;
    const int trackLength = vertical ? track.bottom - track.top : track.right - track.left;
    const long long range = static_cast<long long>(state.max) - state.min + 1;
    // The thumb takes the share of the track that the page takes of the range: a track of 100, a
    // range of 0 to 99 and a page of 25 give 25. Without a page it is as long as the bar is wide.
    int thumbLength = state.page == 0
                          ? size
                          : static_cast<int>(trackLength * static_cast<long long>(state.page) /
                                             std::max<long long>(range, 1));
    // A small page in a huge range would otherwise shrink the thumb to nothing and leave no place
    // to grab it.
    thumbLength = std::max(thumbLength, 8);
    // Without room for the thumb, or with a single position, hasThumb stays false and the callers
    // treat the track as empty.
    if (trackLength < thumbLength || range <= 1) {
        return geometry;
    }
    const int last = MaxPosition(state);
    // The free part of the track is spread over the positions. With a track of 100, a thumb of 25
    // and a last position of 75, position 30 gives 75 * 30 / 75 = 30, and position 75 puts the
    // thumb's end exactly at the track's end. The test also avoids dividing by zero when only one
    // position can be reached.
    const int offset = last > state.min
                           ? static_cast<int>(static_cast<long long>(trackLength - thumbLength) *
                                              (state.pos - state.min) / (last - state.min))
                           : 0;
    geometry.hasThumb = true;
    if (vertical) {
        geometry.thumb =
            RECT{track.left, track.top + offset, track.right, track.top + offset + thumbLength};
    } else {
        geometry.thumb =
            RECT{track.left + offset, track.top, track.left + offset + thumbLength, track.bottom};
    }
    return geometry;
}

// Right and bottom are excluded, so a point on the border of two adjoining parts belongs to just
// one of them.
bool Inside(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// --- Painting -------------------------------------------------------------

void Fill(HDC dc, RECT rect, const POINT& shift, COLORREF colour) {
    // The rectangle is a copy, so the caller's stays in client coordinates while this one moves
    // into those of the window's device context.
    rect =
        RECT{rect.left + shift.x, rect.top + shift.y, rect.right + shift.x, rect.bottom + shift.y};
    // The brush belongs to this call and is deleted once the fill is done; without that every
    // painted part would leave one behind.
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// A raised button face in the classic look.
void RaisedFace(HDC dc, const RECT& rect, const POINT& shift) {
    Fill(dc, rect, shift, RGBColor(192, 192, 192));
    // Below two pixels either way there is no room for the bevel, and the plain face is all that
    // is drawn.
    if (rect.right - rect.left < 2 || rect.bottom - rect.top < 2) {
        return;
    }
    Fill(dc, RECT{rect.left, rect.top, rect.right - 1, rect.top + 1}, shift,
         RGBColor(192, 192, 192));
    // The light lines lie one pixel in, as the outermost top and left pixels keep the colour of
    // the face. On the bottom and right the black line is outermost and the dark grey lies inside
    // it.
    Fill(dc, RECT{rect.left + 1, rect.top + 1, rect.right - 2, rect.top + 2}, shift,
         RGBColor(255, 255, 255));
    Fill(dc, RECT{rect.left + 1, rect.top + 1, rect.left + 2, rect.bottom - 2}, shift,
         RGBColor(255, 255, 255));
    Fill(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, shift, RGBColor(0, 0, 0));
    Fill(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, shift, RGBColor(0, 0, 0));
    Fill(dc, RECT{rect.left + 1, rect.bottom - 2, rect.right - 1, rect.bottom - 1}, shift,
         RGBColor(128, 128, 128));
    Fill(dc, RECT{rect.right - 2, rect.top + 1, rect.right - 1, rect.bottom - 1}, shift,
         RGBColor(128, 128, 128));
}

// A small solid triangle in the middle of the arrow button, pointing
// `direction` (0 up, 1 down, 2 left, 3 right).
void Arrow(HDC dc, const RECT& rect, const POINT& shift, int direction, bool enabled) {
    const int centreX = (rect.left + rect.right) / 2;
    const int centreY = (rect.top + rect.bottom) / 2;
    const COLORREF colour = enabled ? RGBColor(0, 0, 0) : RGBColor(128, 128, 128);
    for (int step = 0; step < 4; ++step) {
        // Up and left start at the tip and widen, down and right start at the base and narrow. A
        // step is 2 * half + 1 pixels across, so an up arrow has rows of 1, 3, 5 and 7 pixels.
        const int half = direction == 0 || direction == 2 ? step : 3 - step;
        if (direction < 2) {
            const int y = centreY - 2 + step;
            Fill(dc, RECT{centreX - half, y, centreX + half + 1, y + 1}, shift, colour);
        } else {
            const int x = centreX - 2 + step;
            Fill(dc, RECT{x, centreY - half, x + 1, centreY + half + 1}, shift, colour);
        }
    }
}

void PaintScrollBars(HWND window) {
    Window* record = FindWindowRecord(window);
    // Leaving here, before the device context is taken, means there is nothing to release.
    if (!record || (!Shown(*record, SB_VERT) && !Shown(*record, SB_HORZ))) {
        return;
    }
    HDC dc = GetWindowDC(window);
    // The parts are in client coordinates; the window's device context
    // starts at the window's top left corner.
    const POINT shift{record->inset.left, record->inset.top};
    for (int which : {SB_VERT, SB_HORZ}) {
        if (!Shown(*record, which)) {
            continue;
        }
        const Geometry geometry = Measure(*record, which);
        // A bar can show through its style although its range does not need one. It is then drawn
        // with grey arrows and no thumb, and PressScrollBar ignores presses on it.
        const bool enabled = NeedsBar(record->scrollBars[which]);
        // The track in the classic dither's lighter grey.
        Fill(dc, geometry.track, shift, RGBColor(224, 224, 224));
        RaisedFace(dc, geometry.lineUp, shift);
        RaisedFace(dc, geometry.lineDown, shift);
        Arrow(dc, geometry.lineUp, shift, which == SB_VERT ? 0 : 2, enabled);
        Arrow(dc, geometry.lineDown, shift, which == SB_VERT ? 1 : 3, enabled);
        // Both tests are needed: a range of 0 to 99 with a page of 100 still measures a thumb, one
        // that fills the whole track, but there is nothing to scroll.
        if (geometry.hasThumb && enabled) {
            RaisedFace(dc, geometry.thumb, shift);
        }
    }
    // With both bars shown each stops at the client area's corner, so the square between them has
    // to be filled here.
    if (Shown(*record, SB_VERT) && Shown(*record, SB_HORZ)) {
        const int width = ClientWidth(*record);
        const int height = ClientHeight(*record);
        Fill(dc, RECT{width, height, width + win32::ScrollBarSize, height + win32::ScrollBarSize},
             shift, RGBColor(192, 192, 192));
    }
    ReleaseDC(window, dc);
}

// --- Working the bars -----------------------------------------------------

UINT ScrollMessage(int which) {
    return which == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
}

// A drag of the thumb: the window gets SB_THUMBTRACK with the position
// under the mouse as it moves, SB_THUMBPOSITION when it is released.
void TrackThumb(HWND window, int which, POINT start) {
    // The caller has made sure that the window exists and that the bar has a thumb. This record is
    // used only before the loop, since messages handled there can destroy the window.
    Window* record = FindWindowRecord(window);
    const Geometry geometry = Measure(*record, which);
    const bool vertical = which == SB_VERT;
    const int trackStart = vertical ? geometry.track.top : geometry.track.left;
    const int trackLength = vertical ? geometry.track.bottom - geometry.track.top
                                     : geometry.track.right - geometry.track.left;
    const int thumbStart = vertical ? geometry.thumb.top : geometry.thumb.left;
    const int thumbLength = vertical ? geometry.thumb.bottom - geometry.thumb.top
                                     : geometry.thumb.right - geometry.thumb.left;
    // The drag is measured against this copy and the geometry taken at the start. A handler that
    // moves the real position while tracking therefore does not shift the reference.
    const ScrollBar state = record->scrollBars[which];
    const int last = MaxPosition(state);
    int position = state.pos;
    const auto positionAt = [&](POINT point) {
        const int moved = vertical ? point.y - start.y : point.x - start.x;
        const int room = trackLength - thumbLength;
        // The mouse's travel is added to where the thumb began, so the thumb keeps its place under
        // the mouse wherever it was grabbed. Beyond the track's ends it stops.
        const int thumb = std::clamp(thumbStart + moved - trackStart, 0, std::max(room, 0));
        if (room <= 0) {
            return state.min;
        }
        // The inverse of the offset in Measure, rounded to the nearest position by adding half the
        // room. With a room of 80 and positions 0 to 10, a thumb at 45 gives (450 + 40) / 80 = 6.
        return state.min +
               static_cast<int>((static_cast<long long>(thumb) * (last - state.min) + room / 2) /
                                room);
    };
    // With the capture the window goes on getting the mouse's moves and the release when the
    // pointer leaves it.
    SetCapture(window);
    try {
        for (;;) {
            MSG message{};
            // No window filter is given, so messages for other windows are still taken and
            // dispatched during a drag. An empty queue waits for input instead of spinning.
            if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
                win32::WaitForInput(window);
                continue;
            }
            if (message.message == WM_QUIT) {
                // The quit message has been taken off the queue here, so it is posted again for
                // the outer message loop. The drag ends without SB_THUMBPOSITION.
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            // Input posted before the capture was taken comes as non-client
            // messages with screen points: the same gestures.
            if ((message.message == WM_NCMOUSEMOVE || message.message == WM_NCLBUTTONUP) &&
                message.hwnd == window) {
                POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
                ScreenToClient(window, &point);
                // Rewritten as a client message with a client point, it falls into the same
                // branches below as a captured one.
                message.message = message.message == WM_NCMOUSEMOVE ? WM_MOUSEMOVE : WM_LBUTTONUP;
                message.lParam = MAKELPARAM(point.x, point.y);
            }
            if (message.message == WM_MOUSEMOVE && message.hwnd == window) {
                position =
                    positionAt(POINT{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)});
                // The position is stored before the message goes out, because wParam has only 16
                // bits for it: 70000 arrives as 4464. A handler gets the full value from
                // GetScrollInfo with SIF_TRACKPOS.
                if (Window* current = FindWindowRecord(window)) {
                    current->scrollBars[which].trackPos = position;
                }
                SendMessage(window, ScrollMessage(which), MAKEWPARAM(SB_THUMBTRACK, position), 0);
                continue;
            }
            if (message.message == WM_LBUTTONUP) {
                // A release that belongs to another window still ends the drag, but its point is
                // in that window's coordinates, so the last tracked position is reported.
                if (message.hwnd == window) {
                    position = positionAt(
                        POINT{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)});
                }
                SendMessage(window, ScrollMessage(which), MAKEWPARAM(SB_THUMBPOSITION, position),
                            0);
                break;
            }
            TranslateMessage(&message);
            DispatchMessage(&message);
            // A dispatched message may have destroyed the window, and then there is nobody to tell
            // about the final position.
            if (!IsWindow(window)) {
                return;
            }
        }
    } catch (...) {
        // A handler's exception passes through here, and the mouse must not stay captured by a
        // drag that is over. The capture is given up only if this window still has it, as a
        // handler may have handed it to another.
        if (GetCapture() == window) {
            ReleaseCapture();
        }
        throw;
    }
    if (GetCapture() == window) {
        ReleaseCapture();
    }
}

void PressScrollBar(HWND window, int which, POINT screen) {
    Window* record = FindWindowRecord(window);
    // A bar with nothing to scroll sends no message at all, not even SB_ENDSCROLL.
    if (!record || !Shown(*record, which) || !NeedsBar(record->scrollBars[which])) {
        return;
    }
    POINT point = screen;
    ScreenToClient(window, &point);
    const Geometry geometry = Measure(*record, which);
    const UINT message = ScrollMessage(which);
    if (Inside(geometry.lineUp, point)) {
        SendMessage(window, message, SB_LINEUP, 0);
    } else if (Inside(geometry.lineDown, point)) {
        // One press sends one step; holding the button down on an arrow or the track does not
        // repeat it here.
        SendMessage(window, message, SB_LINEDOWN, 0);
    } else if (geometry.hasThumb && Inside(geometry.thumb, point)) {
        // The thumb is tested before the track, which contains it; the other way round a press on
        // the thumb would page. This call returns only when the drag is over.
        TrackThumb(window, which, point);
    } else if (geometry.hasThumb && Inside(geometry.track, point)) {
        const bool before =
            which == SB_VERT ? point.y < geometry.thumb.top : point.x < geometry.thumb.left;
        SendMessage(window, message, before ? SB_PAGEUP : SB_PAGEDOWN, 0);
    } else {
        // A press on a track without a thumb, or outside the parts, began no scrolling, so no end
        // is reported.
        return;
    }
    // The handler of the scroll message may have closed the window.
    if (IsWindow(window)) {
        SendMessage(window, message, SB_ENDSCROLL, 0);
    }
}

// Takes a screen point and expects a window that exists. The client area is tried first, then the
// shown bars.
LRESULT HitTest(HWND window, POINT screen) {
    Window* record = FindWindowRecord(window);
    RECT windowRect{};
    GetWindowRect(window, &windowRect);
    if (!Inside(windowRect, screen)) {
        return HTNOWHERE;
    }
    POINT point = screen;
    ScreenToClient(window, &point);
    const RECT client{0, 0, ClientWidth(*record), ClientHeight(*record)};
    if (Inside(client, point)) {
        return HTCLIENT;
    }
    for (int which : {SB_VERT, SB_HORZ}) {
        if (Shown(*record, which) && Inside(Measure(*record, which).bar, point)) {
            return which == SB_VERT ? HTVSCROLL : HTHSCROLL;
        }
    }
    // What remains inside the window is the edge and the corner square between two bars.
    return HTBORDER;
}

} // namespace

namespace win32::internal {

// Works out the insets afresh by asking the window through WM_NCCALCSIZE. It has to run after a
// change to anything that answer depends on, such as the scroll bar styles. With notify false no
// WM_SIZE is sent.
void RecalculateNonClient(HWND window, bool notify) {
    Window* record = FindWindowRecord(window);
    if (!record || window == DesktopHandle()) {
        return;
    }
    const int oldWidth = ClientWidth(*record);
    const int oldHeight = ClientHeight(*record);
    const RECT oldInset = record->inset;
    // The rectangle starts as the whole window, in coordinates from its top left corner, and the
    // handler shrinks it to the client area.
    RECT rect{0, 0, record->width, record->height};
    SendMessage(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
    // The handler ran code of the window's own and may have destroyed it, so the earlier pointer
    // cannot be relied on.
    record = FindWindowRecord(window);
    if (!record) {
        return;
    }
    // The client area lies inside the window, never beyond it.
    rect.left = std::clamp<LONG>(rect.left, 0, record->width);
    // Left and top are settled first because they are the lower bounds for right and bottom. A
    // client area squeezed to nothing ends up empty, never inverted.
    rect.top = std::clamp<LONG>(rect.top, 0, record->height);
    rect.right = std::clamp<LONG>(rect.right, rect.left, record->width);
    rect.bottom = std::clamp<LONG>(rect.bottom, rect.top, record->height);
    // The insets are distances from each side, not a rectangle: a client area of (0, 0, 182, 100)
    // in a window of 200 by 100 gives 0, 0, 18, 0.
    record->inset =
        RECT{rect.left, rect.top, record->width - rect.right, record->height - rect.bottom};
    const bool changed = oldInset.left != record->inset.left || oldInset.top != record->inset.top ||
                         oldInset.right != record->inset.right ||
                         oldInset.bottom != record->inset.bottom;
    if (changed) {
        NoteWindowChange();
        InvalidateRect(window, nullptr, TRUE);
    }
    // The insets can change while the client size stays the same, so the sizes are compared on
    // their own.
    if (notify && (ClientWidth(*record) != oldWidth || ClientHeight(*record) != oldHeight)) {
        const WPARAM kind = record->minimized   ? SIZE_MINIMIZED
                            : record->maximized ? SIZE_MAXIMIZED
                                                : SIZE_RESTORED;
        // This comes last because the handler may lay the window out again, change its scroll bars
        // and so re-enter this function, or destroy the window; the record is not touched
        // afterwards.
        SendMessage(window, WM_SIZE, kind, MAKELPARAM(ClientWidth(*record), ClientHeight(*record)));
    }
}

LRESULT DefaultNonClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Only the default case takes this back, so the caller must look at handled and not at the
    // result: 0 is also a proper answer to most of these messages.
    handled = true;
    Window* record = FindWindowRecord(window);
    switch (message) {
    case WM_NCCALCSIZE:
        if (auto* rect = reinterpret_cast<RECT*>(lParam)) {
            const int edge = Edge(*record);
            if (Shown(*record, SB_VERT)) {
                // The bar takes its width off the right side, plus the edge beyond it. Measure
                // relies on this room when it places the bar at the client width.
                rect->right -= win32::ScrollBarSize + edge;
            }
            if (Shown(*record, SB_HORZ)) {
                rect->bottom -= win32::ScrollBarSize + edge;
            }
        }
        return 0;
    case WM_NCHITTEST:
        return HitTest(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
        PaintScrollBars(window);
        return 0;
    case WM_NCLBUTTONDOWN:
    // A double click counts as another press, so quick clicks on an arrow scroll once each.
    case WM_NCLBUTTONDBLCLK:
        if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL)) {
            PressScrollBar(window, wParam == static_cast<WPARAM>(HTVSCROLL) ? SB_VERT : SB_HORZ,
                           POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        }
        // Presses on the rest of the non-client area end here without effect.
        return 0;
    case WM_MOUSEWHEEL:
        // Unhandled, the wheel goes to the parent.
        if (HWND parent = GetParent(window); parent && (record->style & WS_CHILD)) {
            return SendMessage(parent, WM_MOUSEWHEEL, wParam, lParam);
        }
        return 0;
    default:
        handled = false;
        return 0;
    }
}

} // namespace win32::internal

// Stores the fields chosen by fMask, brings the position into range, and shows or hides the bar to
// match. Returns the position that results, which may differ from the one asked for, or 0 on
// failure.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
    Window* record = Usable(window);
    if (!record || !info || (bar != SB_VERT && bar != SB_HORZ)) {
        return 0;
    }
    ScrollBar& state = record->scrollBars[bar];
    const ScrollBar before = state;
    if (info->fMask & SIF_RANGE) {
        state.min = info->nMin;
        // A maximum below the minimum becomes a range of one position, so max >= min holds for the
        // calculations above.
        state.max = std::max(info->nMax, info->nMin);
    }
    if (info->fMask & SIF_PAGE) {
        state.page = info->nPage;
    }
    if (info->fMask & SIF_POS) {
        state.pos = info->nPos;
    }
    // This runs whichever fields were set, since a new range or page can strand the old position.
    // In a range of 0 to 99, position 90 with a page of 10 becomes 50 when the page grows to 50.
    state.pos = std::clamp(state.pos, state.min, MaxPosition(state));
    const DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    const bool show = NeedsBar(state);
    const bool wasShown = (record->style & flag) != 0;
    if (show != wasShown) {
        // The style must change before the recalculation, which reads it to decide how much room
        // the bars take. This happens even when redraw is false, as the client area itself changes
        // size.
        record->style = show ? record->style | flag : record->style & ~flag;
        RecalculateNonClient(window, true);
    } else if (redraw && show &&
               (before.min != state.min || before.max != state.max || before.page != state.page ||
                before.pos != state.pos)) {
        // The bar stays in place here and only its look is out of date, so no new layout is
        // needed. An unchanged state causes no repaint.
        DrawMenuBar(window);
    }
    // The calls above can run window procedures, so the record is looked up again and the
    // reference into the old one is no longer used.
    record = FindWindowRecord(window);
    return record ? record->scrollBars[bar].pos : 0;
}

// Writes only the fields that fMask asks for and leaves the rest of the structure alone; on
// failure nothing is written.
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
    Window* record = Usable(window);
    if (!record || !info || (bar != SB_VERT && bar != SB_HORZ)) {
        return FALSE;
    }
    const ScrollBar& state = record->scrollBars[bar];
    if (info->fMask & SIF_RANGE) {
        info->nMin = state.min;
        info->nMax = state.max;
    }
    if (info->fMask & SIF_PAGE) {
        info->nPage = state.page;
    }
    if (info->fMask & SIF_POS) {
        info->nPos = state.pos;
    }
    if (info->fMask & SIF_TRACKPOS) {
        // This is the position of a thumb drag as TrackThumb last stored it, which can differ from
        // nPos until the window's handler sets the new position.
        info->nTrackPos = state.trackPos;
    }
    return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
    // Read before the change, because this call returns the previous position where SetScrollInfo
    // returns the new one.
    const int old = GetScrollPos(window, bar);
    SCROLLINFO info;
    // With this mask the range and page stay as they are, and SetScrollInfo limits the position to
    // them.
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(window, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND window, int bar) {
    SCROLLINFO info;
    info.fMask = SIF_POS;
    // A result of 0 can mean position 0 or a failed call; GetScrollInfo tells the two apart.
    return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

namespace win32 {

bool GetScrollBarParts(HWND window, int bar, ScrollBarParts& parts) {
    Window* record = internal::Usable(window);
    // For a bar that does not show the result is false and parts is left unchanged.
    if (!record || (bar != SB_VERT && bar != SB_HORZ) || !Shown(*record, bar)) {
        return false;
    }
    const Geometry geometry = Measure(*record, bar);
    parts.bar = geometry.bar;
    parts.lineUp = geometry.lineUp;
    parts.lineDown = geometry.lineDown;
    // An empty rectangle stands for a missing thumb, since the caller does not get hasThumb. All
    // parts are in client coordinates.
    parts.thumb = geometry.hasThumb ? geometry.thumb : RECT{};
    return true;
}

// Gives the widths that RecalculateNonClient stored for the four sides, all zero for an unknown
// window.
RECT NonClientInsets(HWND window) {
    Window* record = internal::FindWindowRecord(window);
    return record ? record->inset : RECT{};
}

} // namespace win32
