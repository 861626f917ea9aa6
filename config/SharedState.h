#pragma once
// The running add-in's state that its subsystems share: the hot key of the
// hidden Tools menu item and whether "Modify path settings..." is visible
// (the loader expert's menu items), and whether the CBT hook watches for the
// Environment Options dialog (the hook expert's hooks). The configuration
// form changes them when it saves. Each owner sets its callbacks here while
// it lives and the form calls them, so that no subsystem writes another's
// fields, and the configuration form knows neither expert.

#include "platform/vcl/Menus.h"

#include <functional>

struct TSharedState {
    // Set by the loader expert while it holds its menu items: gives the
    // hidden item its shortcut; shows or hides the path-settings item.
    std::function<void(TShortCut HotKey)> SetHotKey;
    std::function<void(bool Visible)> ShowPathSettingsItem;
    // Set by the hook expert while it lives: installs the CBT hook (true) or
    // removes it (false).
    std::function<void(bool Watch)> WatchEnvironmentDialog;
};

extern TSharedState SharedState;

// What a save applies at once, in this order: the hot key, the path-settings
// item's visibility, the CBT hook. A callback that is not set is passed over.
void ApplySavedSettings(TShortCut HotKey, bool ShowInMenu, bool ShowInEnvironment);
