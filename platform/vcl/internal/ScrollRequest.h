#pragma once
// The scroll bars of a control that scrolls by rows or by pixels: what a
// bar shows and what its requests ask. The lists of the class library share
// them.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/Windows.h"

#include <optional>

namespace vcl {

// Where a WM_VSCROLL or WM_HSCROLL request asks the bar's position to go
// from `position`, a line or a page at a time or to the thumb; nothing for a
// request that moves nothing (SB_ENDSCROLL).
std::optional<Integer> ScrollTarget(HWND window, int bar, WPARAM request, Integer position,
                                    Integer line, Integer page);

// Sets the bar to run from 0 to `last`, with `page` of it in view (at least
// one) and its thumb at `position`.
void SetScrollBar(HWND window, int bar, Integer last, Integer page, Integer position);

} // namespace vcl
