#pragma once
// A form's main menu as a menu bar in the form's non-client area, above its
// client area, and the menu loop that works it by mouse and keyboard.

#include "platform/vcl/Graphics.h"

class TCustomForm;
class TMainMenu;
class TMenuItem;

namespace vcl {

inline constexpr Integer MenuBarHeight = 19;

// The menu bar's items that show (visible ones), in order.
std::vector<TMenuItem*> MenuBarItems(const TMainMenu& menu);
// An item's rectangle on the bar, in the form's window coordinates (the bar
// starts at the client area's left, MenuBarHeight above it).
TRect MenuBarItemRect(const TCustomForm& form, Integer index);

// Paints the bar into the form's window device context; `open` is the item
// whose drop-down shows (drawn pushed in), `hot` the one the keyboard is on
// (drawn raised); -1 for none.
void PaintMenuBar(TCustomForm& form, Integer open, Integer hot);

// Runs the menu loop: from a press on bar item `index` (byMouse), or from
// the keyboard (Alt or F10: index -1 highlights the first item; an
// accelerator's item opens). Returns once the menu is closed; the chosen
// item's Click runs after that.
void RunMenuBar(TCustomForm& form, Integer index, bool byMouse, bool openIt);

} // namespace vcl
