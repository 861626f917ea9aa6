#pragma once
// What a scroll bar's request asks of a control that scrolls by rows or by
// pixels: the lists of the class library share it.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/Windows.h"

#include <optional>

namespace vcl {

// Where a WM_VSCROLL or WM_HSCROLL request asks the bar's position to go
// from `position`, a line or a page at a time or to the thumb; nothing for a
// request that moves nothing (SB_ENDSCROLL).
std::optional<Integer> ScrollTarget(HWND window, int bar, WPARAM request, Integer position,
                                    Integer line, Integer page);

} // namespace vcl
