#pragma once
// Dragging one control onto another, as the class library does it (not the
// shell's file drops). BeginDrag captures the mouse with a hidden window of
// its own. Each move over a control asks that control's DragOver whether it
// accepts the source there (dsDragEnter when the mouse comes onto it,
// dsDragMove while it moves, dsDragLeave when it goes); the cursor shows
// crDrag over a control that accepts and crNoDrop elsewhere. Releasing the
// button over a control that accepts calls its DragDrop; then the source's
// DoEndDrag hears where the drag ended. Escape, or losing the capture,
// cancels the drag; so does a release that reaches the source itself (the
// press was a click). Nothing of this changes the window manager's state
// beyond the capture.

#include "platform/vcl/Controls.h"
#include "platform/win32/WindowTypes.h"

namespace vcl {

// The control being dragged, null when no drag runs.
TControl* DragSource();
// The cursor the running drag shows: crDrag, crNoDrop, or crDefault when no
// drag has begun moving.
Integer DragCursor();
// A key message taken from the queue during a drag: Escape cancels it.
// Answers whether the drag took the message. A drag that has not moved yet
// ends at any key, which goes on to its control.
bool DragKeyMessage(const MSG& message);

} // namespace vcl
