/*
 * Plays a script of gestures as an input source. Builder calls such as Type, Click and WaitUntil
 * queue gestures, and ProvideInput plays the front one once its condition holds. While it is not
 * ready, window reactions and watchers get a turn, and the gestures they add go ahead of the
 * queue. A count of script changes, together with the window change count, lets a peek that found
 * nothing be answered again without work. Building a user installs it as the input source and
 * destroying it brings the previous one back, so nested users must end in reverse order.
 */
#include "platform/win32/ScriptedUser.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/Activation.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Shell.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <utility>

namespace win32 {

namespace {

String TextOf(HWND window) {
    return ScreenCaption(window);
}

String ClassOf(HWND window) {
    return WindowClassName(window);
}

// Lists descendants depth first, each child directly before its own descendants, which fixes which
// of several matching windows FindWindowMatching returns.
void Collect(HWND window, std::vector<HWND>& into) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        into.push_back(child);
        Collect(child, into);
    }
}

String KeyName(WORD key, unsigned modifiers) {
    String name;
    if (modifiers & ControlModifier) {
        name += "Ctrl+";
    }
    if (modifiers & ShiftModifier) {
        name += "Shift+";
    }
    if (modifiers & AltModifier) {
        name += "Alt+";
    }
    switch (key) {
    case VK_RETURN:
        return name + "Enter";
    case VK_ESCAPE:
        return name + "Escape";
    case VK_TAB:
        return name + "Tab";
    case VK_BACK:
        return name + "Backspace";
    case VK_DELETE:
        return name + "Delete";
    case VK_UP:
        return name + "Up";
    case VK_DOWN:
        return name + "Down";
    case VK_SPACE:
        return name + "Space";
    default:
        break;
    }
    // Virtual key codes of letters and digits equal their ASCII capitals and digits, so the code
    // serves as the name.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        return name + static_cast<char>(key);
    }
    if (key >= VK_F1 && key <= VK_F12) {
        // VK_F5 lies 4 above VK_F1 and gives "F5".
        return name + "F" + std::to_string(key - VK_F1 + 1);
    }
    return name + "key " + std::to_string(key);
}

String PointText(POINT point) {
    String text = "(";
    text += std::to_string(point.x);
    text += ", ";
    text += std::to_string(point.y);
    text += ")";
    return text;
}

// The condition of the key gestures: a script's keystrokes wait in the queue until some window
// would receive them.
bool KeysHaveATarget() {
    return KeyboardTarget() != nullptr;
}

} // namespace

WindowQuery WindowQuery::Caption(String caption) {
    WindowQuery query;
    query.caption = std::move(caption);
    return query;
}

WindowQuery WindowQuery::Class(String className) {
    WindowQuery query;
    query.className = std::move(className);
    return query;
}

WindowQuery WindowQuery::TopLevel(String caption, String className) {
    WindowQuery query;
    query.caption = std::move(caption);
    query.className = std::move(className);
    query.topLevelOnly = true;
    return query;
}

WindowQuery WindowQuery::Control(String topLevelCaption, int controlId) {
    WindowQuery query;
    query.topLevelCaption = std::move(topLevelCaption);
    query.controlId = controlId;
    return query;
}

WindowQuery WindowQuery::ControlCaptioned(String topLevelCaption, String caption) {
    WindowQuery query;
    query.topLevelCaption = std::move(topLevelCaption);
    query.caption = std::move(caption);
    return query;
}

// Every condition set must hold. An empty string, or a control id of 0, sets no condition, so a
// query cannot ask for a window without a caption.
bool WindowQuery::Matches(HWND window) const {
    if (!IsWindow(window) || window == GetDesktopWindow()) {
        return false;
    }
    const bool topLevel = GetAncestor(window, GA_ROOT) == window;
    if (topLevelOnly && !topLevel) {
        return false;
    }
    if (visibleOnly && !IsWindowVisible(window)) {
        return false;
    }
    if (!caption.empty() && TextOf(window) != caption) {
        return false;
    }
    // Class names are compared without regard to case, captions exactly.
    if (!className.empty() && !SameText(ClassOf(window), className)) {
        return false;
    }
    if (controlId != 0 && GetDlgCtrlID(window) != controlId) {
        return false;
    }
    // A top-level window is its own root, so it passes this test too when its caption fits.
    if (!topLevelCaption.empty() && TextOf(GetAncestor(window, GA_ROOT)) != topLevelCaption) {
        return false;
    }
    return true;
}

String WindowQuery::Describe() const {
    String text = topLevelOnly ? "top-level window" : "window";
    if (!caption.empty()) {
        text += " \"" + caption + "\"";
    }
    if (!className.empty()) {
        text += " of class " + className;
    }
    if (controlId != 0) {
        text += " with id " + std::to_string(controlId);
    }
    if (!topLevelCaption.empty()) {
        text += " in \"" + topLevelCaption + "\"";
    }
    return text;
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top;
         top = GetWindow(top, GW_HWNDNEXT)) {
        windows.push_back(top);
    }
    return windows;
}

// Returns the first match from the top of the z-order down, testing each top-level window before
// its descendants.
HWND FindWindowMatching(const WindowQuery& query) {
    for (HWND top : TopLevelWindows()) {
        if (query.Matches(top)) {
            return top;
        }
        if (query.topLevelOnly) {
            continue;
        }
        std::vector<HWND> descendants;
        Collect(top, descendants);
        for (HWND window : descendants) {
            if (query.Matches(window)) {
                return window;
            }
        }
    }
    return nullptr;
}

ScriptedUser::ScriptedUser() : FPrevious(SetInputSource(this)) {}

ScriptedUser::~ScriptedUser() {
    // Only a user that is still current puts the previous source back; a source installed later
    // stays in place.
    if (CurrentInputSource() == this) {
        SetInputSource(FPrevious);
    }
}

// While TryReactions runs a reaction, new gestures go to that reaction's own list instead of the
// end of the script. The generation moves on either way, so a remembered "nothing to do" no longer
// holds.
ScriptedUser& ScriptedUser::Add(Gesture gesture) {
    ++FGeneration;
    if (FReactionGestures) {
        FReactionGestures->push_back(std::move(gesture));
    } else {
        FGestures.push_back(std::move(gesture));
    }
    return *this;
}

ScriptedUser& ScriptedUser::Type(const String& text) {
    // Each well-formed UTF-8 sequence is one character; a byte outside any
    // is a character of the ANSI code page, typed by its code.
    struct Character {
        char32_t codePoint;
        bool ansiByte;
    };
    std::vector<Character> characters;
    for (std::size_t index = 0; index < text.size();) {
        std::vector<char32_t> decoded;
        std::size_t length = 1;
        // Tries one to four bytes until they decode. For "é", the bytes C3 A9, length 1 fails and
        // length 2 gives U+00E9; a lone E9 decodes at no length and becomes an ANSI character of
        // one byte.
        while (length <= 4 && index + length <= text.size() &&
               !Utf8Decode(text.substr(index, length), decoded)) {
            decoded.clear();
            ++length;
        }
        if (decoded.size() == 1) {
            characters.push_back({decoded.front(), false});
            index += length;
        } else {
            characters.push_back({static_cast<unsigned char>(text[index]), true});
            ++index;
        }
    }
    // Checked whole first, so that a text that cannot be typed types nothing.
    for (const Character& character : characters) {
        // Tab, for example, is refused here and has to be given as Press(VK_TAB).
        if (character.codePoint < 0x20 || character.codePoint == 0x7F) {
            throw Exception("The scripted user types no control character (" +
                            std::to_string(static_cast<unsigned>(character.codePoint)) +
                            "); it presses that key instead");
        }
    }
    for (const Character& character : characters) {
        const char32_t codePoint = character.codePoint;
        // The gestures play after this call has returned, so the lambdas capture key, shift and
        // code by value. Each character is a gesture of its own, and the keyboard target is
        // checked anew before each.
        WORD key = 0;
        bool shift = false;
        if (character.ansiByte) {
            const auto code = static_cast<unsigned char>(codePoint);
            Add(Gesture{"type character " + std::to_string(code) + " with Alt and its code",
                        KeysHaveATarget, [code] { PostAltCodeStroke(code); }});
        } else if (codePoint < 0x80 && KeyForCharacter(static_cast<char>(codePoint), key, shift)) {
            Add(Gesture{"type '" + Utf8Encode(codePoint) + "'", KeysHaveATarget,
                        [key, shift] { PostKeyStroke(key, shift ? ShiftModifier : NoModifiers); }});
        } else {
            // No key of the layout types it: the code point in a VK_PACKET.
            Add(Gesture{"type '" + Utf8Encode(codePoint) + "'", KeysHaveATarget,
                        [codePoint] { PostCharacterPacket(codePoint); }});
        }
    }
    return *this;
}

ScriptedUser& ScriptedUser::Press(WORD virtualKey, unsigned modifiers) {
    return Add(Gesture{"press " + KeyName(virtualKey, modifiers), KeysHaveATarget,
                       [virtualKey, modifiers] { PostKeyStroke(virtualKey, modifiers); }});
}

ScriptedUser& ScriptedUser::KeyDown(WORD virtualKey) {
    return Add(Gesture{"hold down " + KeyName(virtualKey, 0), KeysHaveATarget,
                       [virtualKey] { PostKeyDown(virtualKey); }});
}

// The query is stored, not a window, so the target need not exist yet. It is looked up once to see
// whether the gesture is ready and again when it plays, which gives the window's position at that
// moment.
ScriptedUser& ScriptedUser::Click(const WindowQuery& target, unsigned modifiers) {
    return Add(Gesture{
        "click the " + target.Describe(),
        [target] { return FindWindowMatching(target) != nullptr; },
        [target, modifiers] { PostClick(WindowCentre(FindWindowMatching(target)), modifiers); }});
}

ScriptedUser& ScriptedUser::RightClick(const WindowQuery& target) {
    return Add(Gesture{"right-click the " + target.Describe(),
                       [target] { return FindWindowMatching(target) != nullptr; },
                       [target] {
                           POINT centre = WindowCentre(FindWindowMatching(target));
                           PostMouseDown(MouseButton::Right, centre);
                           PostMouseUp(MouseButton::Right, centre);
                       }});
}

ScriptedUser& ScriptedUser::DoubleClick(const WindowQuery& target) {
    return Add(Gesture{"double-click the " + target.Describe(),
                       [target] { return FindWindowMatching(target) != nullptr; },
                       [target] {
                           PostDoubleClick(MouseButton::Left,
                                           WindowCentre(FindWindowMatching(target)));
                       }});
}

// A point is always ready, so this gesture does not wait for a window; a script that needs one
// there puts WaitForWindow before it.
ScriptedUser& ScriptedUser::ClickAt(POINT screenPoint, unsigned modifiers) {
    return Add(Gesture{"click at " + PointText(screenPoint), [] { return true; },
                       [screenPoint, modifiers] { PostClick(screenPoint, modifiers); }});
}

ScriptedUser& ScriptedUser::DoubleClickAt(POINT screenPoint) {
    return Add(Gesture{"double-click at " + PointText(screenPoint), [] { return true; },
                       [screenPoint] { PostDoubleClick(MouseButton::Left, screenPoint); }});
}

ScriptedUser& ScriptedUser::Wheel(POINT screenPoint, int notches) {
    return Add(Gesture{
        "turn the wheel by " + std::to_string(notches) + " at " + PointText(screenPoint),
        [] { return true; }, [screenPoint, notches] { PostMouseWheel(screenPoint, notches); }});
}

ScriptedUser& ScriptedUser::Drag(POINT from, POINT to, int steps) {
    Add(Gesture{"press the mouse at " + PointText(from), [] { return true; },
                [from] { PostMouseDown(MouseButton::Left, from); }});
    // At least one move is made, so the pointer reaches the end point before the button is
    // released.
    steps = std::max(1, steps);
    for (int step = 1; step <= steps; ++step) {
        // Multiplying before dividing keeps the rounding from adding up and lands the last step
        // exactly on the end. From (0, 0) to (10, 5) in 4 steps gives (2, 1), (5, 2), (7, 3) and
        // (10, 5).
        POINT at{from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps};
        MoveMouse(at);
    }
    return Add(Gesture{"release the mouse at " + PointText(to), [] { return true; },
                       [to] { PostMouseUp(MouseButton::Left, to); }});
}

ScriptedUser& ScriptedUser::MoveMouse(POINT screenPoint) {
    return Add(Gesture{"move the mouse to " + PointText(screenPoint), [] { return true; },
                       [screenPoint] { PostMouseMove(screenPoint); }});
}

ScriptedUser& ScriptedUser::WaitUntil(std::function<bool()> condition, String description) {
    // The condition may depend on anything, not just on windows. The final false tells
    // AnswerFromWindows so, and the condition is then asked again at every peek.
    return Add(Gesture{"wait until " + description, std::move(condition), nullptr, false});
}

ScriptedUser& ScriptedUser::WaitForWindow(const WindowQuery& window) {
    return Add(Gesture{"wait for the " + window.Describe(),
                       [window] { return FindWindowMatching(window) != nullptr; }, nullptr});
}

ScriptedUser& ScriptedUser::WaitForIdle() {
    // FLoopWaits holds the mustWait of the ProvideInput call in progress, so this gesture passes
    // only when the loop would otherwise block.
    return Add(Gesture{"wait until the application waits for input", [this] { return FLoopWaits; },
                       nullptr});
}

ScriptedUser& ScriptedUser::Do(std::function<void()> action, String description) {
    // An action counts as a gesture given, even one that posts no message.
    return Add(Gesture{std::move(description), [] { return true; }, std::move(action)});
}

// The action runs once for each window found, as the reaction remembers the windows it has seen,
// and it stays in force for later ones.
ScriptedUser& ScriptedUser::WhenShown(const WindowQuery& window,
                                      std::function<void(ScriptedUser&, HWND)> action) {
    ++FGeneration;
    FWindowReactions.push_back(WindowReaction{window, std::move(action), {}});
    return *this;
}

// The reaction is asked whenever the next gesture is not ready, and returns true if it acted. As
// it may look at anything, one such watcher keeps ProvideInput from remembering a quiet peek.
ScriptedUser& ScriptedUser::Watch(std::function<bool(ScriptedUser&)> reaction) {
    ++FGeneration;
    FWatchers.push_back(Watcher{std::move(reaction), false});
    return *this;
}

// The reaction's answer must depend on windows alone: after a quiet peek it is not asked again at
// peeks until a window or the script changes.
ScriptedUser& ScriptedUser::WatchWindows(std::function<bool(ScriptedUser&)> reaction) {
    ++FGeneration;
    FWatchers.push_back(Watcher{std::move(reaction), true});
    return *this;
}

// Runs at most one reaction, window reactions before watchers, and tells whether one acted.
bool ScriptedUser::TryReactions() {
    std::vector<Gesture> reactionGestures;
    bool acted = false;
    auto previous = FReactionGestures;
    FReactionGestures = &reactionGestures;
    {
        // A reaction may run a loop that comes back here, so the outer list is put back rather
        // than null. The guard also does this when a reaction throws, which would otherwise leave
        // a pointer to a dead local list.
        ScopeGuard restoreGestures([this, previous] { FReactionGestures = previous; });
        for (std::size_t i = 0; i < FWindowReactions.size() && !acted; ++i) {
            HWND shown = FindWindowMatching(FWindowReactions[i].query);
            // insert reports true only for a window not seen before, so an open window does not
            // set off the same reaction again.
            if (shown && FWindowReactions[i].seen.insert(shown).second) {
                FPlayed.push_back("react to the " + FWindowReactions[i].query.Describe());
                // A copy is called because the action may itself call WhenShown, and a growing
                // vector would move the function away while it runs. The loops go by index for the
                // same reason.
                auto action = FWindowReactions[i].action;
                action(*this, shown);
                acted = true;
            }
        }
        for (std::size_t i = 0; i < FWatchers.size() && !acted; ++i) {
            auto watcher = FWatchers[i].reaction;
            acted = watcher(*this);
        }
    }
    if (!reactionGestures.empty()) {
        ++FGeneration;
    }
    // Pushed to the front in reverse to keep their order: A and B added before a waiting X give A,
    // B, X.
    for (auto it = reactionGestures.rbegin(); it != reactionGestures.rend(); ++it) {
        FGestures.push_front(std::move(*it));
    }
    return acted;
}

// Passes over any ready waits, which have nothing to play, and stops after the first gesture that
// does something.
bool ScriptedUser::PlayReadyGestures() {
    while (!FGestures.empty() && FGestures.front().ready()) {
        Gesture gesture = std::move(FGestures.front());
        // The gesture leaves the queue before it plays, because playing may run a loop that asks
        // for input again and would find it still at the front.
        FGestures.pop_front();
        ++FGeneration;
        FPlayed.push_back(gesture.description);
        if (gesture.play) {
            ++FGiven;
            gesture.play();
            return true;
        }
    }
    return false;
}

// Tells whether a "nothing to do" can change only through windows or the script. Just the front
// gesture counts, as none behind it can play first.
bool ScriptedUser::AnswerFromWindows() const {
    if (!FGestures.empty() && !FGestures.front().readyFromWindows) {
        return false;
    }
    for (const Watcher& watcher : FWatchers) {
        if (!watcher.fromWindows) {
            return false;
        }
    }
    return true;
}

bool ScriptedUser::ProvideInput(bool mustWait) {
    // Nothing has changed since the last peek found nothing to do.
    if (!mustWait && FQuiet && FQuietWindowChanges == WindowChangeCount() &&
        FQuietGeneration == FGeneration) {
        return false;
    }
    FQuiet = false;
    // Gestures may run loops that consult the user again; each call keeps its own view.
    ScopeGuard restoreWaits([this, saved = FLoopWaits] { FLoopWaits = saved; });
    FLoopWaits = mustWait;
    // Due now or waited for, the user acts the same (only WaitForIdle tells
    // the two apart): the next gesture that is ready, else a reaction whose
    // window or condition is there.
    for (int round = 0; round < 64; ++round) {
        // Checked in every round, so reactions that keep setting each other off end at the limit
        // as well.
        if (FGiven >= FGestureLimit) {
            return false;
        }
        if (PlayReadyGestures()) {
            return true;
        }
        if (!TryReactions()) {
            // Only a peek is remembered: a call that must wait can find WaitForIdle ready where a
            // peek does not.
            if (!mustWait && AnswerFromWindows()) {
                FQuiet = true;
                FQuietWindowChanges = WindowChangeCount();
                FQuietGeneration = FGeneration;
            }
            return false;
        }
        ++FGiven;
        // The reaction put input in the queue itself. Otherwise another round tries the gestures
        // it added, which are now at the front.
        if (QueuedMessageCount() > 0) {
            return true;
        }
    }
    // After 64 reactions in a row without a queued message the call still reports input; each has
    // counted towards FGestureLimit, which ends the repetition.
    return true;
}

String ScriptedUser::Describe() const {
    // The limit comes first, since ProvideInput then refuses whatever gestures are left.
    if (FGiven >= FGestureLimit) {
        return "the scripted user gave its limit of " + std::to_string(FGestureLimit) + " gestures";
    }
    if (FGestures.empty()) {
        return "the scripted user has no gestures left";
    }
    return "the scripted user's next gesture is not possible: " + FGestures.front().description;
}

} // namespace win32
