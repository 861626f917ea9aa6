#pragma once
// The name the Open File dialog proposes: the text selected on one line of
// the current editor, else the identifier at its cursor.

#include "platform/ide/toolsapi/EditIntf.h"
#include "platform/rtl/SysTypes.h"

// The selection on one line, or the identifier containing, ending at or
// starting at the cursor of the view the user works in; empty when there is
// none or no file is open.
String NameAtCursor();

// The index (from 0) of the editor's view the user works in: the only view,
// or the one whose edit window is the active window; -1 when that cannot be
// told.
Integer ActiveViewIndex(TIEditorInterface* Editor);
