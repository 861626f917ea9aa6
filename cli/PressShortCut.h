#pragma once

#include "platform/vcl/Menus.h"
#include "platform/win32/ScriptedUser.h"

namespace cli {

// The user presses the key of a shortcut with its Shift, Ctrl and Alt held.
void PressShortCut(win32::ScriptedUser& user, TShortCut shortCut);

} // namespace cli
