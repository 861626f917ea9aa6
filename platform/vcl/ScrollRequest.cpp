/*
 * Turns a scroll message into the position it asks for and writes range, page and position to a
 * scroll bar.
 */
#include "platform/vcl/internal/ScrollRequest.h"

#include <algorithm>

namespace vcl {

// The result is not limited to the range: line up from 0 with a line of 3 gives -3. Requests
// without a target, such as SB_ENDSCROLL, give nullopt.
std::optional<Integer> ScrollTarget(HWND window, int bar, WPARAM request, Integer position,
                                    Integer line, Integer page) {
    switch (LOWORD(request)) {
    case SB_LINEUP:
        return position - line;
    case SB_LINEDOWN:
        return position + line;
    case SB_PAGEUP:
        return position - page;
    case SB_PAGEDOWN:
        return position + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The whole position: the message's is only 16 bits wide.
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(window, bar, &info);
        return info.nTrackPos;
    }
    default:
        return std::nullopt;
    }
}

// A negative last counts as 0 and a page below 1 as 1.
void SetScrollBar(HWND window, int bar, Integer last, Integer page, Integer position) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = std::max<Integer>(last, 0);
    info.nPage = static_cast<UINT>(std::max<Integer>(page, 1));
    info.nPos = position;
    SetScrollInfo(window, bar, &info, TRUE);
}

} // namespace vcl
