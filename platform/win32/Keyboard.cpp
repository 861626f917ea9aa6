/*
 * Answers key queries from the thread's key table, moving its 0x80 down bit to the sign bit.
 */
#include "platform/win32/Keyboard.h"

#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>

SHORT GetKeyState(int virtualKey) {
    const BYTE value =
        win32::internal::ThreadKeyboardState()[static_cast<std::size_t>(virtualKey & 0xFF)];
    return static_cast<SHORT>(((value & 0x80) ? 0x8000 : 0) | (value & 0x01));
}
