#pragma once
// The user at the keyboard for the commands that go through the add-in's
// Open File dialog: presses the hot key that the IDE's hidden Tools menu item
// carries, then works the dialog with keys and clicks, each gesture only
// once the dialog is idle (not searching), as a person would wait for it.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WinTypes.h"

#include <functional>
#include <optional>
#include <vector>

namespace cli {

class Session;

// What the user does once the dialog has started (its start message handled,
// the focus in its field). Each step waits until the dialog is idle again;
// when the dialog closes, the remaining steps are dropped.
struct DialogPlan {
    // Typed into the field first; an item the dialog completes it to is cut
    // back with Delete, so that the field holds exactly this text.
    std::optional<String> TypeName;
    // The buttons clicked, in order, by caption ("Ok", "Cancel", "...",
    // "&Remove", "&Clear history").
    std::vector<String> Buttons;
    // When set and answering true at its turn, Ok is not clicked (a search
    // has run already and is not to be repeated).
    std::function<bool()> SkipOk;
    // At the button "...": the Windows path then typed into the file dialog
    // it opens, which is closed with its Open button; none, and "..." is passed over.
    std::function<std::optional<String>()> PickFile;
    // Told each time the user finds the dialog idle again, or gone.
    std::function<void()> WhenIdle;
};

struct DialogOutcome {
    bool DialogShown = false;
    // The items of the field's drop-down list when the dialog had started.
    std::vector<String> HistoryItems;
    // The field's text when the dialog had started.
    String StartText;
    // The items when the last button of the plan was clicked, after what the
    // buttons before it did.
    std::vector<String> HistoryItemsAtLastClick;
    // The field's text each time Ok was clicked: the name searched.
    std::vector<String> SearchedNames;
};

// The hot key of the add-in's hidden Tools menu item; 0 when the item is
// missing or carries none.
Word HiddenItemHotKey(Session& session);

// Presses the hot key in the window (which must be, or become, the active
// window), plays the plan in the Open File dialog, and returns once every
// message the gestures caused has been handled.
DialogOutcome PressHotKeyAndWorkDialog(Session& session, HWND window, const DialogPlan& plan);

// Shows the IDE's main window and answers it, for a hot key pressed with no
// file open.
HWND ShowMainWindow(Session& session);

} // namespace cli
