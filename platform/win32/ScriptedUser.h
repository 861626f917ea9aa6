#pragma once
// The scripted user: an input source that plays a list of gestures and
// reacts to the windows on screen, as a person at the keyboard would. Tests
// and the command line drive the IDE with it.
//
//     win32::ScriptedUser user;               // installs itself
//     user.WhenShown(win32::WindowQuery::Caption("Open File"),
//                    [](win32::ScriptedUser& u, HWND) {
//                        u.Type("Unit1").Press(VK_RETURN);
//                    });
//     user.Press(VK_RETURN, win32::ControlModifier | win32::ShiftModifier);
//
// Each time the message loop finds its queue empty, the user plays the next
// gesture that is ready. A gesture is ready when what it needs is there:
// a click its target window (visible), a key press a window to receive it,
// a WaitUntil its condition. When the next gesture is not ready the
// reactions are tried (WhenShown, Watch); a reaction's gestures are played
// before the rest of the list. When nothing is ready and the loop must wait,
// the loop fails with EInputExhausted instead of hanging.
//
// A loop that only peeks (ProcessMessages) asks often. When such an ask found
// nothing to do, and neither the windows (win32::WindowChangeCount) nor the
// list of gestures have changed since, the next one answers at once without
// looking at the windows again, unless what the user waits for may depend on
// more than the windows (WaitUntil, Watch).

#include "platform/rtl/SysTypes.h"
#include "platform/win32/Input.h"
#include "platform/win32/WindowTypes.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <vector>

namespace win32 {

// Which window a gesture means. Empty fields match anything.
struct WindowQuery {
    String caption;         // exact
    String className;       // without regard to case
    int controlId = 0;      // GWL_ID; 0 matches any
    String topLevelCaption; // the caption of the window's top-level window
    bool topLevelOnly = false;
    bool visibleOnly = true;

    static WindowQuery Caption(String caption);
    static WindowQuery Class(String className);
    static WindowQuery TopLevel(String caption, String className = String());
    // The control with this id inside the top-level window of that caption.
    static WindowQuery Control(String topLevelCaption, int controlId);
    // The control with this caption inside the top-level window of that caption.
    static WindowQuery ControlCaptioned(String topLevelCaption, String caption);

    bool Matches(HWND window) const;
    String Describe() const;
};

// The first window matching the query: top-level windows in z-order, each
// followed by its descendants depth first. Null when none.
HWND FindWindowMatching(const WindowQuery& query);
// Every top-level window, visible or not (z-order).
std::vector<HWND> TopLevelWindows();

class ScriptedUser : public InputSource {
public:
    // Installs itself as the input source; the destructor puts the previous
    // source back.
    ScriptedUser();
    ~ScriptedUser() override;
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // Gestures, appended to the list (or, inside a reaction, played next).
    // One key stroke per character of the UTF-8 text: a key of the layout,
    // or a VK_PACKET for any other character; a byte outside any UTF-8
    // sequence goes in with Alt and its code. Control characters are keys
    // (Press), never typed: Exception, and nothing is typed.
    ScriptedUser& Type(const String& text);
    ScriptedUser& Press(WORD virtualKey, unsigned modifiers = NoModifiers);
    ScriptedUser& KeyDown(WORD virtualKey);
    ScriptedUser& Click(const WindowQuery& target, unsigned modifiers = NoModifiers);
    ScriptedUser& RightClick(const WindowQuery& target);
    ScriptedUser& DoubleClick(const WindowQuery& target);
    ScriptedUser& ClickAt(POINT screenPoint, unsigned modifiers = NoModifiers);
    ScriptedUser& DoubleClickAt(POINT screenPoint);
    // Turns the mouse wheel with the mouse at the point (away from the user
    // for a positive number of notches).
    ScriptedUser& Wheel(POINT screenPoint, int notches);
    // Press at `from`, move in `steps` steps, release at `to`; each step is a
    // gesture of its own.
    ScriptedUser& Drag(POINT from, POINT to, int steps = 4);
    ScriptedUser& MoveMouse(POINT screenPoint);
    // Waits (as a gesture) until the condition holds.
    ScriptedUser& WaitUntil(std::function<bool()> condition, String description);
    ScriptedUser& WaitForWindow(const WindowQuery& window);
    // Waits until the application waits for input (a loop found nothing to
    // do), as a user waits for the screen to settle before going on.
    ScriptedUser& WaitForIdle();
    // Anything else a user does (switch applications, ...), as one gesture.
    ScriptedUser& Do(std::function<void()> action, String description);

    // Reactions. WhenShown acts once for each window that matches (visible);
    // Watch is asked every time and answers whether it did something.
    ScriptedUser& WhenShown(const WindowQuery& window,
                            std::function<void(ScriptedUser&, HWND)> action);
    ScriptedUser& Watch(std::function<bool(ScriptedUser&)> reaction);
    // A Watch whose answer depends on the windows only (what they show,
    // enabled and visible state, focus): asked again only once they changed.
    ScriptedUser& WatchWindows(std::function<bool(ScriptedUser&)> reaction);

    bool ProvideInput(bool mustWait) override;
    String Describe() const override;

    bool Finished() const { return FGestures.empty(); }
    std::size_t PendingGestures() const { return FGestures.size(); }
    // What has been played, one line per gesture.
    const std::vector<String>& Played() const { return FPlayed; }
    // Gestures given at most (guards against reactions that never stop).
    void SetGestureLimit(std::size_t limit) { FGestureLimit = limit; }

private:
    struct Gesture {
        String description;
        std::function<bool()> ready;
        std::function<void()> play;   // empty: a wait that posts nothing
        bool readyFromWindows = true; // `ready` depends on the windows only
    };
    struct Watcher {
        std::function<bool(ScriptedUser&)> reaction;
        bool fromWindows = false;
    };
    struct WindowReaction {
        WindowQuery query;
        std::function<void(ScriptedUser&, HWND)> action;
        std::set<HWND> seen;
    };

    ScriptedUser& Add(Gesture gesture);
    bool TryReactions();
    bool PlayReadyGestures();

    InputSource* FPrevious = nullptr;
    std::deque<Gesture> FGestures;
    std::vector<Gesture>* FReactionGestures = nullptr;
    std::vector<WindowReaction> FWindowReactions;
    std::vector<Watcher> FWatchers;
    std::vector<String> FPlayed;
    std::size_t FGiven = 0;
    std::size_t FGestureLimit = 100000;
    bool FLoopWaits = false;
    // A peek that found nothing, and the state it saw: the window changes and
    // the generation of the gesture list.
    bool AnswerFromWindows() const;
    std::uint64_t FGeneration = 0;
    bool FQuiet = false;
    std::uint64_t FQuietWindowChanges = 0;
    std::uint64_t FQuietGeneration = 0;
};

} // namespace win32
