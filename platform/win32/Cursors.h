#pragma once
// Mouse cursors: the system's shared cursors by id, the common controls'
// drag-list cursors, and the cursor the screen shows now.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WindowTypes.h"

using HCURSOR = struct HCURSOR__*;

// System cursor ids (LoadCursor with a null instance).
inline const char* const IDC_ARROW = reinterpret_cast<const char*>(32512);
inline const char* const IDC_WAIT = reinterpret_cast<const char*>(32514);
inline const char* const IDC_NO = reinterpret_cast<const char*>(32648);

// The shared cursor of a system id; null for an instance of its own or an
// unknown id.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// Shows the cursor and answers the one shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

namespace win32 {

// The drag list's own cursors: the arrow with a box (move) and with a plus
// sign (copy).
HCURSOR DragListMoveCursor();
HCURSOR DragListCopyCursor();
// A name for a cursor, for messages and the command line: "arrow", "stop",
// "move", "copy", "wait", "" for none.
String CursorName(HCURSOR cursor);

} // namespace win32
