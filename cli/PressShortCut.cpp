/*
 * Splits a packed shortcut into its key and shift state with ShortCutToKey, then gathers Shift,
 * Ctrl and Alt as bits of one mask for a single key press.
 */
#include "cli/PressShortCut.h"

#include "platform/win32/ScriptedUser.h"

namespace cli {

void PressShortCut(win32::ScriptedUser& user, TShortCut shortCut) {
    Word key = 0;
    TShiftState shift;
    ShortCutToKey(shortCut, key, shift);
    unsigned modifiers = win32::NoModifiers;
    if (shift.Contains(ssShift)) {
        modifiers |= win32::ShiftModifier;
    }
    if (shift.Contains(ssCtrl)) {
        modifiers |= win32::ControlModifier;
    }
    if (shift.Contains(ssAlt)) {
        modifiers |= win32::AltModifier;
    }
    user.Press(key, modifiers);
}

} // namespace cli
