/*
 * Keeps one current cursor for the process and hands out fixed handles to choose from. A handle is
 * just a number cast to a pointer type and is not dereferenced here, so loading a cursor means
 * comparing ids, and showing one means swapping a static variable.
 */
#include "platform/win32/Cursors.h"

#include <cstdint>
#include <initializer_list>

namespace {

HCURSOR Shared(std::uintptr_t id) {
    return reinterpret_cast<HCURSOR>(id);
}

const HCURSOR kArrow = Shared(32512);
const HCURSOR kWait = Shared(32514);
const HCURSOR kStop = Shared(32648);
// These two lie above 0xFFFF, outside the range of system ids, and LoadCursor does not search for
// them.
const HCURSOR kMove = Shared(0x10001);
const HCURSOR kCopy = Shared(0x10002);

HCURSOR& Current() {
    static HCURSOR cursor = kArrow;
    return cursor;
}

} // namespace

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    if (instance) {
        return nullptr;
    }
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    for (HCURSOR cursor : {kArrow, kWait, kStop}) {
        if (reinterpret_cast<std::uintptr_t>(cursor) == id) {
            return cursor;
        }
    }
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = Current();
    Current() = cursor;
    return previous;
}

HCURSOR GetCursor() {
    return Current();
}

namespace win32 {

HCURSOR DragListMoveCursor() {
    return kMove;
}

HCURSOR DragListCopyCursor() {
    return kCopy;
}

String CursorName(HCURSOR cursor) {
    if (cursor == kArrow) {
        return "arrow";
    }
    if (cursor == kStop) {
        return "stop";
    }
    if (cursor == kMove) {
        return "move";
    }
    if (cursor == kCopy) {
        return "copy";
    }
    if (cursor == kWait) {
        return "wait";
    }
    return String();
}

} // namespace win32

namespace win32::internal {

// Puts the arrow back without reporting the cursor it replaces.
void ResetCursor() {
    Current() = kArrow;
}

} // namespace win32::internal
