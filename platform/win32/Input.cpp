/*
 * Turns simulated keyboard and mouse gestures into queued window messages, and key-down messages
 * into character messages. One process-wide state holds two key tables and the cursor: posting an
 * event changes the `async` table at once, while GetKeyState reads the `thread` table. Key events
 * pass through PostKey and mouse events other than the wheel through PostMouse; both pick a target
 * window, then hand the message and the `async` table to PostInput. TranslateMessage works at the
 * other end, on messages a loop hands it, and queues characters through PostTranslated. Mouse
 * gestures must change a button's bit before calling PostMouse, which reads the message flags from
 * the table.
 */
#include "platform/win32/Input.h"

#include "platform/win32/Activation.h"
#include "platform/win32/Messages.h"
#include "platform/win32/ScrollBars.h"
#include "platform/win32/System.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>
#include <cstdint>

namespace {

using win32::internal::KeyboardState;

// Each table has one byte per virtual key: 0x80 is set while the key is down, and 0x01 flips with
// each new key press. `async` runs ahead of `thread` while posted events still wait in the queue.
struct InputState {
    KeyboardState async{};
    KeyboardState thread{};
    POINT cursor{0, 0};
};

InputState& Input() {
    static InputState state;
    return state;
}

bool Down(const KeyboardState& state, WORD key) {
    return (state[key & 0xFF] & 0x80) != 0;
}

// The US keyboard layout's printable characters: unshifted and shifted.
struct KeyCharacters {
    WORD key;
    char plain;
    char shifted;
};

// Order matters to KeyForCharacter, which takes the first match. Letters are absent because both
// lookups compute them from the key code.
constexpr KeyCharacters kLayout[] = {
    {VK_SPACE, ' ', ' '},      {'0', '0', ')'},          {'1', '1', '!'},
    {'2', '2', '@'},           {'3', '3', '#'},          {'4', '4', '$'},
    {'5', '5', '%'},           {'6', '6', '^'},          {'7', '7', '&'},
    {'8', '8', '*'},           {'9', '9', '('},          {VK_OEM_1, ';', ':'},
    {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},     {VK_OEM_3, '`', '~'},
    {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},
    {VK_OEM_7, '\'', '"'},     {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},
    {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},   {VK_DIVIDE, '/', '/'},
};

// Builds the low 32 bits of a key message's lParam. A fresh press of A (0x41) gives 0x00410001;
// its release gives 0xC0410001, as a release sets bit 30 whatever `wasDown` says.
LPARAM KeyParameter(WORD key, bool release, bool wasDown, bool alt) {
    DWORD value = 1;
    value |= static_cast<DWORD>(key & 0xFF) << 16; // stands in for the scan code
    if (alt) {
        value |= 1u << 29;
    }
    if (wasDown || release) {
        value |= 1u << 30;
    }
    if (release) {
        value |= 1u << 31;
    }
    // Going through an unsigned DWORD keeps bit 31 from spreading into the upper half of a 64-bit
    // LPARAM, where a VK_PACKET message carries its code point.
    return static_cast<LPARAM>(value);
}

// Alt went down and nothing else was pressed since.
bool& AltAlone() {
    static bool alone = false;
    return alone;
}

// Updates the `async` table first and derives the message from the result, so the state changes
// even when no window takes the key.
void PostKey(WORD key, bool release, LPARAM extra = 0) {
    auto& state = Input();
    const bool wasDown = Down(state.async, key);
    // Only a fresh press counts: the repeat of a held key changes nothing, and neither does a
    // release, so the flag still holds when Alt comes up.
    if (!release && !wasDown) {
        AltAlone() = key == VK_MENU;
    }
    if (release) {
        state.async[key & 0xFF] &= static_cast<BYTE>(~0x80);
    } else {
        state.async[key & 0xFF] |= 0x80;
        // Repeats leave the toggle bit alone; otherwise holding a key would flip it again and
        // again.
        if (!wasDown) {
            state.async[key & 0xFF] ^= 0x01;
        }
    }
    // Read after the update, so at Alt's own release `alt` is already false; the test on `key`
    // keeps that release a WM_SYSKEYUP. Control held together with Alt makes other keys plain
    // ones, F10 excepted.
    const bool alt = Down(state.async, VK_MENU);
    const bool control = Down(state.async, VK_CONTROL);
    const bool system = (alt && !control) || key == VK_MENU || key == VK_F10;
    const UINT message =
        release ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
    const DWORD time = win32::internal::NextMessageTime();
    HWND target = win32::KeyboardTarget();
    if (!target) {
        return; // no window takes keys: the key goes nowhere
    }
    // A fresh press of Alt yields 0x20120001, and its release 0xC0120001 with bit 29 clear.
    MSG posted{
        target, message,
        key,    KeyParameter(key, release, wasDown, alt || (key == VK_MENU && !release)) | extra,
        time,   state.cursor};
    win32::internal::PostInput(posted, state.async);
}

WORD ButtonKey(win32::MouseButton button) {
    switch (button) {
    case win32::MouseButton::Right:
        return VK_RBUTTON;
    case win32::MouseButton::Middle:
        return VK_MBUTTON;
    default:
        return VK_LBUTTON;
    }
}

// Relies on the up and double-click ids following the down id of each button: WM_LBUTTONDOWN is
// 0x0201, so kind 2 gives 0x0203, WM_LBUTTONDBLCLK.
UINT ButtonMessage(win32::MouseButton button, int kind) { // 0 down, 1 up, 2 double
    const UINT base = button == win32::MouseButton::Right    ? WM_RBUTTONDOWN
                      : button == win32::MouseButton::Middle ? WM_MBUTTONDOWN
                                                             : WM_LBUTTONDOWN;
    return base + static_cast<UINT>(kind);
}

// Reads the posted state, so a button's own press message includes its flag and its release
// message does not. Control with the left button gives 0x0009.
WPARAM MouseFlags() {
    const auto& state = Input().async;
    WPARAM flags = 0;
    if (Down(state, VK_LBUTTON)) {
        flags |= MK_LBUTTON;
    }
    if (Down(state, VK_RBUTTON)) {
        flags |= MK_RBUTTON;
    }
    if (Down(state, VK_MBUTTON)) {
        flags |= MK_MBUTTON;
    }
    if (Down(state, VK_SHIFT)) {
        flags |= MK_SHIFT;
    }
    if (Down(state, VK_CONTROL)) {
        flags |= MK_CONTROL;
    }
    return flags;
}

// The non-client message of a client mouse message (0: none is sent).
UINT NonClientMessage(UINT message) {
    switch (message) {
    case WM_MOUSEMOVE:
        return WM_NCMOUSEMOVE;
    case WM_LBUTTONDOWN:
        return WM_NCLBUTTONDOWN;
    case WM_LBUTTONUP:
        return WM_NCLBUTTONUP;
    case WM_LBUTTONDBLCLK:
        return WM_NCLBUTTONDBLCLK;
    // Right and middle button messages end here, so PostMouse drops them outside the client area.
    default:
        return 0;
    }
}

// Posts one mouse message at the screen point; `press` also activates.
void PostMouse(UINT message, POINT screen, bool press) {
    auto& state = Input();
    // Set before any early return, so GetCursorPos reports the point even when the event is
    // dropped.
    state.cursor = screen;
    const DWORD time = win32::internal::NextMessageTime();
    if (press) {
        AltAlone() = false;
    }
    HWND target = win32::MouseTarget(screen);
    if (!target) {
        return;
    }
    // Capture bypasses the enabled check, the activation and the hit test: the capturing window
    // gets client messages wherever the point lies.
    const bool captured = GetCapture() == target;
    if (!captured && !win32::internal::IsEnabledWithAncestors(target)) {
        return; // a disabled window takes no mouse input
    }
    if (press && !captured) {
        HWND top = win32::internal::TopLevelOf(target);
        if (top && GetActiveWindow() != top &&
            !(GetWindowLongPtr(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE)) {
            SetActiveWindow(top);
            // Activation can run window procedures that destroy the target, so the handle is
            // tested again.
            if (!IsWindow(target)) {
                return;
            }
        }
    }
    // Over the non-client area (a menu bar, a scroll bar) the window says
    // what lies there, and gets the non-client message of the gesture.
    const auto* record = win32::internal::FindWindowRecord(target);
    // The record is looked up after activation and not used after SendMessage, since either call
    // can run code that destroys the window.
    if (!captured && record && win32::internal::HasNonClientArea(*record)) {
        const LRESULT hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        if (!IsWindow(target)) {
            return;
        }
        // Here wParam is the hit code and the point stays in screen coordinates. Any answer other
        // than HTCLIENT means that no client message is sent.
        if (hit != HTCLIENT) {
            const UINT nonClient = NonClientMessage(message);
            if (nonClient != 0 && hit != HTNOWHERE && hit != HTERROR) {
                MSG posted{
                    target, nonClient, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y),
                    time,   screen};
                win32::internal::PostInput(posted, state.async);
            }
            return;
        }
    }
    POINT client = screen;
    ScreenToClient(target, &client);
    MSG posted{target, message, MouseFlags(), MAKELPARAM(client.x, client.y), time, screen};
    win32::internal::PostInput(posted, state.async);
}

void PressModifiers(unsigned modifiers) {
    if (modifiers & win32::ControlModifier) {
        win32::PostKeyDown(VK_CONTROL);
    }
    if (modifiers & win32::ShiftModifier) {
        win32::PostKeyDown(VK_SHIFT);
    }
    if (modifiers & win32::AltModifier) {
        win32::PostKeyDown(VK_MENU);
    }
}

// Reverses the order of PressModifiers, so that the keys nest: Control goes down first and comes
// up last.
void ReleaseModifiers(unsigned modifiers) {
    if (modifiers & win32::AltModifier) {
        win32::PostKeyUp(VK_MENU);
    }
    if (modifiers & win32::ShiftModifier) {
        win32::PostKeyUp(VK_SHIFT);
    }
    if (modifiers & win32::ControlModifier) {
        win32::PostKeyUp(VK_CONTROL);
    }
}

} // namespace

BOOL GetCursorPos(POINT* point) {
    if (!point) {
        return FALSE;
    }
    *point = Input().cursor;
    return TRUE;
}

namespace {

// The code typed on the numeric keypad while Alt is held; -1 when none.
int& AltCode() {
    static int code = -1;
    return code;
}

// Alt held and a code typed on the numeric keypad: releasing Alt types the
// character of that code in the ANSI code page. True for the messages that
// make up such a code.
bool TranslateAltCode(const MSG& message) {
    const bool altDown = GetKeyState(VK_MENU) < 0;
    if (message.message == WM_SYSKEYDOWN && altDown && message.wParam >= VK_NUMPAD0 &&
        message.wParam <= VK_NUMPAD0 + 9) {
        const int digit = static_cast<int>(message.wParam - VK_NUMPAD0);
        // The modulo keeps the last three digits: typing 0, 2, 3, 3 steps through 0, 2, 23 and
        // 233. The max turns the -1 of an empty code into 0 for the first digit.
        AltCode() = (std::max(AltCode(), 0) * 10 + digit) % 1000;
        return true;
    }
    if ((message.message == WM_KEYUP || message.message == WM_SYSKEYUP) &&
        message.wParam == VK_MENU && AltCode() >= 0) {
        MSG typed = message;
        typed.message = WM_CHAR;
        // Codes above 255 keep their low byte: 300 types character 44.
        typed.wParam = static_cast<WPARAM>(AltCode() & 0xFF);
        typed.lParam = 1;
        // Cleared so that the next release of Alt without digits types nothing.
        AltCode() = -1;
        win32::internal::PostTranslated(typed);
        return true;
    }
    return false;
}

// The character message of a key down, to the front of the queue.
void PostCharacter(const MSG& keyDown, unsigned char character, LPARAM lParam) {
    MSG translated = keyDown;
    translated.message = keyDown.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    translated.wParam = static_cast<WPARAM>(character);
    translated.lParam = lParam;
    win32::internal::PostTranslated(translated);
}

// VK_PACKET carries a character of its own: it types its UTF-8 bytes.
BOOL TranslatePacket(const MSG& message) {
    const String bytes = win32::Utf8Encode(win32::PacketCharacter(message.lParam));
    // Each goes to the front of the queue: the last byte first.
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) {
        // The mask strips the code point from the upper half, leaving the ordinary key bits. For
        // U+00E9 the bytes are C3 A9: A9 is posted, then C3 in front of it.
        PostCharacter(message, static_cast<unsigned char>(*byte), message.lParam & 0xFFFFFFFF);
    }
    return bytes.empty() ? FALSE : TRUE;
}

} // namespace

BOOL TranslateMessage(const MSG* message) {
    if (!message) {
        return FALSE;
    }
    // Runs first because it also handles the release of Alt, which the next test would turn away.
    if (TranslateAltCode(*message)) {
        return TRUE;
    }
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) {
        return FALSE;
    }
    // Another key-down cancels a half-typed keypad code; Alt is excepted so that its repeats do
    // not lose the digits.
    if (message->wParam != VK_MENU) {
        AltCode() = -1;
    }
    if (message->wParam == VK_PACKET) {
        return TranslatePacket(*message);
    }
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const char character =
        win32::CharacterForKey(static_cast<WORD>(message->wParam), shift, control);
    if (character == 0) {
        return FALSE;
    }
    PostCharacter(*message, static_cast<unsigned char>(character), message->lParam);
    return TRUE;
}

namespace win32 {

void PostKeyDown(WORD virtualKey) {
    PostKey(virtualKey, false);
}

void PostKeyUp(WORD virtualKey) {
    PostKey(virtualKey, true);
}

void PostKeyStroke(WORD virtualKey, unsigned modifiers) {
    PressModifiers(modifiers);
    PostKeyDown(virtualKey);
    PostKeyUp(virtualKey);
    ReleaseModifiers(modifiers);
}

void PostCharacterStroke(char character) {
    WORD key = 0;
    bool shift = false;
    if (!KeyForCharacter(character, key, shift)) {
        throw Exception("No key types the character " +
                        std::to_string(static_cast<int>(static_cast<unsigned char>(character))));
    }
    PostKeyStroke(key, shift ? ShiftModifier : NoModifiers);
}

void PostCharacterPacket(char32_t codePoint) {
    // The code point sits from bit 32 up, clear of the key bits that PostKey adds; this needs a
    // 64-bit LPARAM. U+20AC becomes 0x000020AC00000000.
    const LPARAM carried = static_cast<LPARAM>(static_cast<std::uint64_t>(codePoint) << 32);
    PostKey(VK_PACKET, false, carried);
    PostKey(VK_PACKET, true, carried);
}

char32_t PacketCharacter(LPARAM lParam) {
    return static_cast<char32_t>((static_cast<std::uint64_t>(lParam) >> 32) & 0x1FFFFF);
}

// Picks the shortest form by range, with six payload bits in each trailing byte: U+20AC gives E2
// 82 AC. The surrogate test must come before the three-byte branch, which would otherwise encode
// those values.
String Utf8Encode(char32_t codePoint) {
    String bytes;
    auto byte = [&bytes](std::uint32_t value) { bytes += static_cast<char>(value); };
    if (codePoint < 0x80) {
        byte(codePoint);
    } else if (codePoint < 0x800) {
        byte(0xC0 | (codePoint >> 6));
        byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
        return String();
    } else if (codePoint < 0x10000) {
        byte(0xE0 | (codePoint >> 12));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint <= 0x10FFFF) {
        byte(0xF0 | (codePoint >> 18));
        byte(0x80 | ((codePoint >> 12) & 0x3F));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
    return bytes;
}

// Appends to `codePoints` without clearing it; on failure the characters decoded before the fault
// remain.
bool Utf8Decode(const String& text, std::vector<char32_t>& codePoints) {
    std::size_t index = 0;
    while (index < text.size()) {
        const auto lead = static_cast<unsigned char>(text[index]);
        std::size_t length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (index + length > text.size()) {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[index + i]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
        if (Utf8Encode(value).size() != length) {
            return false;
        }
        codePoints.push_back(value);
        index += length;
    }
    return true;
}

void PostAltCodeStroke(unsigned char code) {
    PostKeyDown(VK_MENU);
    // The leading 0 is typed as a digit too but adds nothing: code 65 sends 0, 6, 5 and reads back
    // as 65. The character appears when TranslateMessage sees Alt released.
    for (const char digit : "0" + std::to_string(code)) {
        const auto key = static_cast<WORD>(VK_NUMPAD0 + (digit - '0'));
        PostKeyDown(key);
        PostKeyUp(key);
    }
    PostKeyUp(VK_MENU);
}

void PostMouseMove(POINT screenPoint) {
    PostMouse(WM_MOUSEMOVE, screenPoint, false);
}

void PostMouseDown(MouseButton button, POINT screenPoint, unsigned modifiers) {
    PressModifiers(modifiers);
    // Set before PostMouse so that the message carries the button's own MK flag.
    Input().async[ButtonKey(button)] |= 0x80;
    PostMouse(ButtonMessage(button, 0), screenPoint, true);
}

void PostMouseUp(MouseButton button, POINT screenPoint, unsigned modifiers) {
    Input().async[ButtonKey(button)] &= static_cast<BYTE>(~0x80);
    PostMouse(ButtonMessage(button, 1), screenPoint, false);
    // Modifiers come up after the button, so the up message still carries MK_SHIFT and MK_CONTROL.
    ReleaseModifiers(modifiers);
}

void PostDoubleClick(MouseButton button, POINT screenPoint, unsigned modifiers) {
    PressModifiers(modifiers);
    auto& async = Input().async;
    async[ButtonKey(button)] |= 0x80;
    PostMouse(ButtonMessage(button, 0), screenPoint, true);
    async[ButtonKey(button)] &= static_cast<BYTE>(~0x80);
    PostMouse(ButtonMessage(button, 1), screenPoint, false);
    // Looked up again because the first press may have activated a window and changed what lies
    // under the point.
    HWND target = MouseTarget(screenPoint);
    const bool doubleClicks = target && (GetClassLongPtr(target, GCL_STYLE) & CS_DBLCLKS);
    async[ButtonKey(button)] |= 0x80;
    // A double-click message does not count as a press, so it activates nothing; without
    // CS_DBLCLKS the second press is an ordinary one.
    PostMouse(ButtonMessage(button, doubleClicks ? 2 : 0), screenPoint, !doubleClicks);
    async[ButtonKey(button)] &= static_cast<BYTE>(~0x80);
    PostMouse(ButtonMessage(button, 1), screenPoint, false);
    ReleaseModifiers(modifiers);
}

// Leaves the button and the modifiers down; a PostMouseUp with the same arguments has to follow.
void PostMouseSecondPress(MouseButton button, POINT screenPoint, unsigned modifiers) {
    PressModifiers(modifiers);
    HWND target = MouseTarget(screenPoint);
    const bool doubleClicks = target && (GetClassLongPtr(target, GCL_STYLE) & CS_DBLCLKS);
    Input().async[ButtonKey(button)] |= 0x80;
    PostMouse(ButtonMessage(button, doubleClicks ? 2 : 0), screenPoint, !doubleClicks);
}

void PostMouseWheel(POINT screenPoint, int notches) {
    auto& state = Input();
    state.cursor = screenPoint;
    HWND target = KeyboardTarget();
    if (!target) {
        return;
    }
    // The distance must fit the signed high word of wParam: 273 notches of 120 make 32760, while
    // 274 would make 32880, past 32767.
    const int distance = std::clamp(notches, -273, 273) * WHEEL_DELTA;
    MSG posted{target,
               WM_MOUSEWHEEL,
               MAKEWPARAM(static_cast<int>(MouseFlags()), distance),
               MAKELPARAM(screenPoint.x, screenPoint.y),
               win32::internal::NextMessageTime(),
               screenPoint};
    win32::internal::PostInput(posted, state.async);
}

void PostClick(POINT screenPoint, unsigned modifiers) {
    PostMouseDown(MouseButton::Left, screenPoint, modifiers);
    PostMouseUp(MouseButton::Left, screenPoint, modifiers);
}

// Leaves both results untouched when it returns false. A line feed maps to VK_RETURN as well,
// which types a carriage return.
bool KeyForCharacter(char character, WORD& virtualKey, bool& shift) {
    if (character >= 'a' && character <= 'z') {
        virtualKey = static_cast<WORD>(character - 'a' + 'A');
        shift = false;
        return true;
    }
    if (character >= 'A' && character <= 'Z') {
        virtualKey = static_cast<WORD>(character);
        shift = true;
        return true;
    }
    switch (character) {
    case '\r':
    case '\n':
        virtualKey = VK_RETURN;
        shift = false;
        return true;
    case '\t':
        virtualKey = VK_TAB;
        shift = false;
        return true;
    case '\b':
        virtualKey = VK_BACK;
        shift = false;
        return true;
    case 27:
        virtualKey = VK_ESCAPE;
        shift = false;
        return true;
    default:
        break;
    }
    for (const auto& entry : kLayout) {
        if (entry.key >= VK_NUMPAD0 && entry.key <= VK_DIVIDE) {
            continue; // typed with the main keys
        }
        if (entry.plain == character) {
            virtualKey = entry.key;
            shift = false;
            return true;
        }
        if (entry.shifted == character) {
            virtualKey = entry.key;
            shift = true;
            return true;
        }
    }
    return false;
}

// Control maps a letter to its place in the alphabet: Ctrl+C gives 3. Shift makes no difference
// then, and Caps Lock is not consulted.
char CharacterForKey(WORD virtualKey, bool shift, bool control) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        if (control) {
            return static_cast<char>(virtualKey - 'A' + 1);
        }
        return static_cast<char>(shift ? virtualKey : virtualKey - 'A' + 'a');
    }
    switch (virtualKey) {
    case VK_RETURN:
        return control ? '\n' : '\r';
    case VK_ESCAPE:
        return 27;
    case VK_BACK:
        return control ? 127 : '\b';
    case VK_TAB:
        return control ? 0 : '\t';
    default:
        break;
    }
    // From here on Control leaves a key without a character, so Ctrl+1 types nothing.
    if (control) {
        return 0;
    }
    for (const auto& entry : kLayout) {
        if (entry.key == virtualKey) {
            return shift ? entry.shifted : entry.plain;
        }
    }
    return 0;
}

// A focus handle whose window is gone falls through to the active window.
HWND KeyboardTarget() {
    HWND focus = GetFocus();
    if (focus && IsWindow(focus)) {
        return focus;
    }
    HWND active = GetActiveWindow();
    return active && IsWindow(active) ? active : nullptr;
}

HWND MouseTarget(POINT screenPoint) {
    HWND capture = GetCapture();
    if (capture && IsWindow(capture)) {
        return capture;
    }
    return WindowFromPoint(screenPoint);
}

POINT WindowCentre(HWND window) {
    RECT rect{0, 0, 0, 0};
    GetWindowRect(window, &rect);
    // Adds half the width to the left edge: edges 10 and 31 give 10 + 21 / 2 = 20.
    return POINT{rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2};
}

} // namespace win32

namespace win32::internal {

bool MenuKeyAlone() {
    return AltAlone();
}

KeyboardState& ThreadKeyboardState() {
    return Input().thread;
}

POINT& CursorPosition() {
    return Input().cursor;
}

// Also removes the installed input source, so a source must be installed after the reset, not
// before it.
void ResetInput() {
    auto& state = Input();
    state.async.fill(0);
    state.thread.fill(0);
    state.cursor = POINT{0, 0};
    AltAlone() = false;
    SetInputSource(nullptr);
}

} // namespace win32::internal
