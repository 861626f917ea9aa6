#pragma once
// The non-client area and the standard scroll bars.
//
// A window's non-client area is what lies between its window rectangle and
// its client area: WM_NCCALCSIZE (wParam FALSE, lParam a RECT holding the
// window's rectangle in its own coordinates) asks the window procedure to
// narrow the rectangle to the client area, when the window is created, when
// it changes size and on SWP_FRAMECHANGED. The default handling takes off
// the scroll bars the window shows (WS_VSCROLL at the right, WS_HSCROLL at
// the bottom, ScrollBarSize wide, inside the two-pixel sunken edge of a
// WS_EX_CLIENTEDGE window). Children lie in their parent's client area.
//
// Mouse input over the non-client area becomes WM_NCHITTEST (lParam the
// screen point) and then, for an answer other than HTCLIENT, the WM_NC*
// mouse messages with the answer in wParam and the screen point in lParam.
// A window that is painted gets WM_NCPAINT first when it has a non-client
// area; GetWindowDC draws there (its origin the window's top left corner).
//
// A scroll bar shows while its range is larger than its page (SetScrollInfo
// then sets or clears WS_VSCROLL / WS_HSCROLL and the client area follows).
// DefWindowProc paints it and works it: a click on an arrow scrolls a line
// (WM_VSCROLL / WM_HSCROLL with SB_LINEUP / SB_LINEDOWN), on the track a page,
// and a drag of the thumb sends SB_THUMBTRACK with the position under the
// mouse, then SB_THUMBPOSITION (the 16-bit position in wParam's high word,
// the whole one as SIF_TRACKPOS); every gesture ends with SB_ENDSCROLL. The
// position itself changes only when the window sets it.

#include "platform/win32/WindowTypes.h"

// Hit-test answers.
inline constexpr LRESULT HTERROR = -2;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTMENU = 5;
inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;
inline constexpr LRESULT HTBORDER = 18;

// Scroll bars.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_BOTH = 3;

// WM_VSCROLL / WM_HSCROLL requests (the low word of wParam; the high word
// carries the position with SB_THUMBTRACK and SB_THUMBPOSITION).
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGELEFT = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_PAGERIGHT = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_ENDSCROLL = 8;

// SCROLLINFO masks.
inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// Sets what the mask names (the position is kept within the range less the
// page); answers the new position. Shows or hides the bar as its range
// calls for; `redraw` repaints it.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
int SetScrollPos(HWND window, int bar, int position, BOOL redraw); // answers the old one
int GetScrollPos(HWND window, int bar);
// Marks the non-client area (a menu bar, the scroll bars) for painting anew.
BOOL DrawMenuBar(HWND window);
// Draws into the whole window, the non-client area included.
using HDC = struct HDC__*;
HDC GetWindowDC(HWND window);

namespace win32 {

// The width of a vertical scroll bar, the height of a horizontal one, and
// the length of its arrow buttons.
inline constexpr int ScrollBarSize = 16;

// The parts of a shown scroll bar in the window's client coordinates (the
// bar lies outside the client area): its whole rectangle, the two arrows
// and the thumb. False when the bar is not shown.
struct ScrollBarParts {
    RECT bar{};
    RECT lineUp{};   // the left arrow of a horizontal bar
    RECT lineDown{}; // the right arrow
    RECT thumb{};
};
bool GetScrollBarParts(HWND window, int bar, ScrollBarParts& parts);

// The non-client area's width on each side (0 for a window without one).
RECT NonClientInsets(HWND window);

} // namespace win32
