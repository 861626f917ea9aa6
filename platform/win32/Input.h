#pragma once
// User input: virtual keys, the keyboard state, input events posted to the
// window that would receive them, and the input source that the message loop
// consults whenever it finds the queue empty.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysTypes.h"
#include "platform/win32/WindowTypes.h"

#include <vector>

// Virtual keys. Letters are 'A'..'Z' and digits '0'..'9'.
inline constexpr WORD VK_LBUTTON = 0x01;
inline constexpr WORD VK_RBUTTON = 0x02;
inline constexpr WORD VK_CANCEL = 0x03;
inline constexpr WORD VK_MBUTTON = 0x04;
inline constexpr WORD VK_BACK = 0x08;
inline constexpr WORD VK_TAB = 0x09;
inline constexpr WORD VK_CLEAR = 0x0C;
inline constexpr WORD VK_RETURN = 0x0D;
inline constexpr WORD VK_SHIFT = 0x10;
inline constexpr WORD VK_CONTROL = 0x11;
inline constexpr WORD VK_MENU = 0x12;
inline constexpr WORD VK_PAUSE = 0x13;
inline constexpr WORD VK_CAPITAL = 0x14;
inline constexpr WORD VK_ESCAPE = 0x1B;
inline constexpr WORD VK_SPACE = 0x20;
inline constexpr WORD VK_PRIOR = 0x21;
inline constexpr WORD VK_NEXT = 0x22;
inline constexpr WORD VK_END = 0x23;
inline constexpr WORD VK_HOME = 0x24;
inline constexpr WORD VK_LEFT = 0x25;
inline constexpr WORD VK_UP = 0x26;
inline constexpr WORD VK_RIGHT = 0x27;
inline constexpr WORD VK_DOWN = 0x28;
inline constexpr WORD VK_INSERT = 0x2D;
inline constexpr WORD VK_DELETE = 0x2E;
inline constexpr WORD VK_LWIN = 0x5B;
inline constexpr WORD VK_APPS = 0x5D; // the context-menu key
inline constexpr WORD VK_NUMPAD0 = 0x60;
inline constexpr WORD VK_MULTIPLY = 0x6A;
inline constexpr WORD VK_ADD = 0x6B;
inline constexpr WORD VK_SUBTRACT = 0x6D;
inline constexpr WORD VK_DECIMAL = 0x6E;
inline constexpr WORD VK_DIVIDE = 0x6F;
inline constexpr WORD VK_F1 = 0x70;
inline constexpr WORD VK_F2 = 0x71;
inline constexpr WORD VK_F3 = 0x72;
inline constexpr WORD VK_F4 = 0x73;
inline constexpr WORD VK_F5 = 0x74;
inline constexpr WORD VK_F6 = 0x75;
inline constexpr WORD VK_F7 = 0x76;
inline constexpr WORD VK_F8 = 0x77;
inline constexpr WORD VK_F9 = 0x78;
inline constexpr WORD VK_F10 = 0x79;
inline constexpr WORD VK_F11 = 0x7A;
inline constexpr WORD VK_F12 = 0x7B;
inline constexpr WORD VK_NUMLOCK = 0x90;
inline constexpr WORD VK_SCROLL = 0x91;
inline constexpr WORD VK_OEM_1 = 0xBA;      // ;:
inline constexpr WORD VK_OEM_PLUS = 0xBB;   // =+
inline constexpr WORD VK_OEM_COMMA = 0xBC;  // ,<
inline constexpr WORD VK_OEM_MINUS = 0xBD;  // -_
inline constexpr WORD VK_OEM_PERIOD = 0xBE; // .>
inline constexpr WORD VK_OEM_2 = 0xBF;      // /?
inline constexpr WORD VK_OEM_3 = 0xC0;      // `~
inline constexpr WORD VK_OEM_4 = 0xDB;      // [{
inline constexpr WORD VK_OEM_5 = 0xDC;      // \|
inline constexpr WORD VK_OEM_6 = 0xDD;      // ]}
inline constexpr WORD VK_OEM_7 = 0xDE;      // '"
// A character that no key of the layout types, given as input of its own
// (as an input method or a character map gives it). The key messages carry
// the character's code point in lParam from bit 32 on; TranslateMessage
// turns the key-down into one WM_CHAR per byte of the character's UTF-8
// form, the system's code page, as an 8-bit window gets any multibyte
// character.
inline constexpr WORD VK_PACKET = 0xE7;

// Mouse message wParam flags.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// The key's state as of the input message last retrieved from the queue: the
// high bit (a negative answer) when down, the low bit toggled.
SHORT GetKeyState(int virtualKey);
// The key's state as of the newest input event.
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetKeyboardState(BYTE* states); // 256 entries
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

namespace win32 {

// A loop that must wait for input gets none.
PATHLARK_EXCEPTION_CLASS(EInputExhausted, Exception)

// Where input comes from. The message loop asks whenever it finds its queue
// empty; the source answers by posting input events (below) or doing
// whatever a user would do, and tells whether it did anything.
class InputSource {
public:
    virtual ~InputSource();
    // `mustWait` false: only input that is due now (ProcessMessages-style
    // peeking). `mustWait` true: a loop waits; give the next input if any can
    // come. Answers whether any input was given.
    virtual bool ProvideInput(bool mustWait) = 0;
    // What the source would do next, for the message of EInputExhausted.
    virtual String Describe() const;
};

// The installed source (not owned), null when none; returns the previous one.
InputSource* SetInputSource(InputSource* source);
InputSource* CurrentInputSource();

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
// disabled window is dropped, and a press activates its top-level window.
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
