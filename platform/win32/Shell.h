#pragma once
// Files dropped from the shell: a window that accepts them (DragAcceptFiles)
// gets WM_DROPFILES with a drop handle in wParam.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WindowTypes.h"

#include <vector>

// Sets or clears WS_EX_ACCEPTFILES of the window.
void DragAcceptFiles(HWND window, BOOL accept);
// With index 0xFFFFFFFF: the number of names. Otherwise copies the name
// (truncated, always terminated) and answers the characters copied; with a
// null buffer answers the name's length.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
// The drop point in the client coordinates of the window that got the drop;
// answers whether it lies in its client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

namespace win32 {

// Drops the names at a screen point, as the shell does: the window under the
// point, or its nearest ancestor accepting files, gets WM_DROPFILES posted.
// Answers false when no window there accepts files.
bool PostFileDrop(POINT screenPoint, const std::vector<String>& names);
// Drop handles not yet released with DragFinish (tests).
int OpenDropCount();

} // namespace win32
