#pragma once
// User input: virtual keys, the keyboard state, input events posted to the
// window that would receive them, and the input source that the message loop
// consults whenever it finds the queue empty.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysTypes.h"
#include "platform/win32/InputSource.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/WindowTypes.h"

#include <vector>

BOOL GetCursorPos(POINT* point);

namespace win32 {

// Modifier keys of a gesture.
enum Modifiers : unsigned {
    NoModifiers = 0,
    ShiftModifier = 1,
    ControlModifier = 2,
    AltModifier = 4,
};

enum class MouseButton { Left, Right, Middle };

// Input events, as the keyboard and mouse would deliver them. Key messages
// go to the focus window, else to the active window (WM_SYSKEYDOWN /
// WM_SYSKEYUP while Alt is down or for Alt itself); lParam holds repeat
// count 1, the scan code, bit 29 for Alt, bit 30 for a key that was down and
// bit 31 for a release. Mouse events are hit-tested at the screen point to
// the deepest visible window under it (or go to the capture window), with
// the point in its client coordinates and MK_* flags in wParam; a press on a
// disabled window is dropped, and a press activates its top-level window
// (unless that one is WS_EX_NOACTIVATE, as a drop-down list is).
void PostKeyDown(WORD virtualKey);
void PostKeyUp(WORD virtualKey);
// Modifiers down, key down and up, modifiers up.
void PostKeyStroke(WORD virtualKey, unsigned modifiers = NoModifiers);
// The key stroke that types the character (US layout); raises Exception for
// a character no key types.
void PostCharacterStroke(char character);
// A VK_PACKET key-down and key-up carrying the code point.
void PostCharacterPacket(char32_t codePoint);
// The code point a VK_PACKET key message carries.
char32_t PacketCharacter(LPARAM lParam);
// The UTF-8 form of a code point; empty for one beyond U+10FFFF or a
// surrogate.
String Utf8Encode(char32_t codePoint);
// Splits UTF-8 text into its code points; false (and nothing in `codePoints`
// past the fault) when the text is not well-formed UTF-8.
bool Utf8Decode(const String& text, std::vector<char32_t>& codePoints);
// Types a character by its code in the ANSI code page: Alt held, 0 and the
// code's digits on the numeric keypad, Alt released.
void PostAltCodeStroke(unsigned char code);
void PostMouseMove(POINT screenPoint);
void PostMouseDown(MouseButton button, POINT screenPoint, unsigned modifiers = NoModifiers);
void PostMouseUp(MouseButton button, POINT screenPoint, unsigned modifiers = NoModifiers);
void PostDoubleClick(MouseButton button, POINT screenPoint, unsigned modifiers = NoModifiers);
void PostClick(POINT screenPoint, unsigned modifiers = NoModifiers); // left down + up
// The second press of a double click (a person's, timed by whoever saw it):
// WM_xBUTTONDBLCLK where the window's class takes double clicks
// (CS_DBLCLKS), else a plain press.
void PostMouseSecondPress(MouseButton button, POINT screenPoint, unsigned modifiers = NoModifiers);
// Turns the wheel by `notches` (away from the user positive) with the mouse
// at the screen point: WM_MOUSEWHEEL to the focus window, else the active one.
void PostMouseWheel(POINT screenPoint, int notches);

// The key and shift state that types a character; false when none does.
bool KeyForCharacter(char character, WORD& virtualKey, bool& shift);
// The character a key types with the given state; 0 when none.
char CharacterForKey(WORD virtualKey, bool shift, bool control);

// The window that key input goes to now (focus, else active), null when none.
HWND KeyboardTarget();
// A screen point's target for mouse input (capture window or hit test).
HWND MouseTarget(POINT screenPoint);
// The centre of a window in screen coordinates.
POINT WindowCentre(HWND window);

} // namespace win32
