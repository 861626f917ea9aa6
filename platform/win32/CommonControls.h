#pragma once
// The common controls' drag list: a list box made a drag list reports a drag
// of its entries to its parent window with the registered message
// DRAGLISTMSGSTRING, whose lParam points to a DRAGLISTINFO.
//
// A left press on the list sends DL_BEGINDRAG; when the parent answers
// nonzero the press is taken by the drag (the list does not see it), the
// list gets the focus as a press gives it, and captures the mouse. Each move sends DL_DRAGGING,
// whose answer picks the cursor (DL_STOPCURSOR the system's "no" cursor, DL_MOVECURSOR and
// DL_COPYCURSOR the drag list's own, DL_CURSORSET leaves it to the parent);
// the release sends DL_DROPPED; Escape, a right press or a lost capture send
// DL_CANCELDRAG. When the drag ends the arrow cursor comes back. From the
// press to the release the drag list runs a message loop of its own, which
// keeps the keyboard from every window: Escape is the drag's wherever the
// focus is.
// The list box answers the list-box messages of ControlMessages.h
// (LB_ITEMFROMPOINT and LB_GETTOPINDEX / LB_SETTOPINDEX for scrolling).

#include "platform/win32/ControlMessages.h"
#include "platform/win32/WindowTypes.h"

inline constexpr const char* DRAGLISTMSGSTRING = "commctrl_DragListMsg";

inline constexpr UINT DL_BEGINDRAG = 0x0400 + 133;
inline constexpr UINT DL_DRAGGING = 0x0400 + 134;
inline constexpr UINT DL_DROPPED = 0x0400 + 135;
inline constexpr UINT DL_CANCELDRAG = 0x0400 + 136;

inline constexpr LRESULT DL_CURSORSET = 0;
inline constexpr LRESULT DL_STOPCURSOR = 1;
inline constexpr LRESULT DL_COPYCURSOR = 2;
inline constexpr LRESULT DL_MOVECURSOR = 3;

struct DRAGLISTINFO {
    UINT uNotification;
    HWND hWnd;
    POINT ptCursor; // screen coordinates
};

// Makes the list box a drag list (subclasses its window). FALSE for a
// handle that is no window or a list that already is one.
BOOL MakeDragList(HWND listBox);
// The index of the entry under a screen point, -1 when there is none. With
// auto-scroll a point above or below the list scrolls it by one entry.
int LBItemFromPt(HWND listBox, POINT screenPoint, BOOL autoScroll);
// Draws the insertion arrow in `parent` before entry `item` of the list: in
// the parent's client area just left of the list, pointing at the top edge of
// the entry. A null list or an item of -1 removes it. The parent paints over
// the old arrow at once; the new one is drawn onto what the parent shows.
void DrawInsert(HWND parent, HWND listBox, int item);

namespace win32 {

// The size of the insertion arrow.
inline constexpr int kInsertArrowWidth = 8;
inline constexpr int kInsertArrowHeight = 9;
// Where DrawInsert last put the insertion arrow in the parent: the entry
// index, -1 when none is drawn, and its rectangle in the parent's client
// area (empty when none).
int DragInsertMark(HWND parent);
RECT DragInsertArrow(HWND parent);
bool IsDragList(HWND listBox);

} // namespace win32
