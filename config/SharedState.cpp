#include "config/SharedState.h"

TSharedState SharedState;

void ApplySavedSettings(TShortCut HotKey, bool ShowInMenu, bool ShowInEnvironment) {
    if (SharedState.SetHotKey) {
        SharedState.SetHotKey(HotKey);
    }
    if (SharedState.ShowPathSettingsItem) {
        SharedState.ShowPathSettingsItem(ShowInMenu);
    }
    if (SharedState.WatchEnvironmentDialog) {
        SharedState.WatchEnvironmentDialog(ShowInEnvironment);
    }
}
