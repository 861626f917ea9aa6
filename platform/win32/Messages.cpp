/*
 * Keeps the thread's message queue, its timers and the registered message names in one shared
 * state. Posted messages, input and WM_QUIT enter through Enqueue; PeekMessage serves a matching
 * queued message first, then a window that needs painting, then a due timer. GetMessage repeats
 * that peek and asks the input source in between, while SendMessage bypasses the queue. WM_PAINT
 * and WM_TIMER are made during the peek and are not stored.
 */
#include "platform/win32/Messages.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win32/Clock.h"
#include "platform/win32/InputSource.h"
#include "platform/win32/System.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <vector>

using win32::internal::KeyboardState;

namespace {

struct QueuedMessage {
    MSG message;
    // Becomes the thread's keyboard state when the message is removed, so with several keys queued
    // the application sees the state that belongs to the one it handles. Posted messages carry
    // none and leave the state alone.
    std::optional<KeyboardState> keyboard; // input messages carry the state after the event
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC procedure = nullptr;
    std::uint64_t due = 0; // on the clock, in milliseconds
    // The number of fruitless peeks when it last ticked: a timer ticks at
    // most once until a peek finds nothing to do.
    std::uint64_t tickedAtPeek = ~std::uint64_t{0};
};

struct QueueState {
    std::vector<Timer> timers;
    // Incremented before use, so the first id made is 0x7001.
    UINT_PTR nextTimerId = 0x7000;
    std::deque<QueuedMessage> queue;
    std::map<String, UINT> registered; // upper-case name -> id
    UINT nextRegistered = 0xC000;
    // Counts the PM_REMOVE peeks that found nothing. Timers compare it for equality only; their
    // initial value, the largest possible, lets a new timer tick at once when due.
    std::uint64_t fruitlessPeeks = 0;
    DWORD lastTime = 0;
};

QueueState& Queue() {
    static QueueState state;
    return state;
}

// WM_QUIT passes any range, but not the window filter: its window is null, so a peek for one
// particular window leaves it queued.
bool Matches(const MSG& message, HWND window, UINT first, UINT last) {
    if (window && message.hwnd != window) {
        return false;
    }
    if ((first != 0 || last != 0) && message.message != WM_QUIT &&
        (message.message < first || message.message > last)) {
        return false;
    }
    return true;
}

std::deque<QueuedMessage>::iterator FindMatch(HWND window, UINT first, UINT last) {
    auto& queue = Queue().queue;
    return std::find_if(queue.begin(), queue.end(), [&](const QueuedMessage& entry) {
        return Matches(entry.message, window, first, last);
    });
}

void Enqueue(const MSG& message, std::optional<KeyboardState> keyboard, bool atFront = false) {
    QueuedMessage entry{message, std::move(keyboard)};
    if (atFront) {
        Queue().queue.push_front(std::move(entry));
    } else {
        Queue().queue.push_back(std::move(entry));
    }
}

// The cut to 32 bits makes message times wrap to 0 after about 49.7 days of clock time.
DWORD TickCount() {
    return static_cast<DWORD>(win32::NowMilliseconds());
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG made{window, message, wParam, lParam, TickCount(), win32::internal::CursorPosition()};
    return made;
}

String WindowDescription(HWND window) {
    const win32::internal::Window* record =
        window ? win32::internal::FindWindowRecord(window) : nullptr;
    if (!record) {
        return "no window";
    }
    return "window \"" + record->text + "\" (class " + record->windowClass->name + ")";
}

// A window that messages can be posted to: a window, but not the desktop.
bool IsPostTarget(HWND window) {
    return win32::internal::FindWindowRecord(window) != nullptr &&
           window != win32::internal::DesktopHandle();
}

// Asks the input source for the next input; raises when none can come.
void AskForInput(HWND waitingIn) {
    // Success means only that the source did something, not that a message fits the caller's
    // filter, so callers peek again.
    win32::InputSource* source = win32::CurrentInputSource();
    if (source && source->ProvideInput(true)) {
        return;
    }
    String message = "No more input while waiting in " + WindowDescription(waitingIn);
    if (!source) {
        message += ": no input source is installed";
    } else {
        String next = source->Describe();
        if (!next.empty()) {
            message += ": " + next;
        }
    }
    throw win32::EInputExhausted(message);
}

// Gives nothing while the queue holds any message, even one the filter rejects. Among due timers
// the first in the list wins, not the one due longest.
bool TakeDueTimer(MSG* message, HWND window, UINT first, UINT last, UINT options) {
    auto& state = Queue();
    if (!state.queue.empty() || state.timers.empty()) {
        return false;
    }
    const std::uint64_t now = win32::NowMilliseconds();
    for (Timer& timer : state.timers) {
        // A timer that ticked when the count was 5 is passed over until a fruitless peek raises it
        // to 6.
        if (timer.due > now || timer.tickedAtPeek == state.fruitlessPeeks) {
            continue;
        }
        const MSG candidate{timer.window,
                            WM_TIMER,
                            timer.id,
                            reinterpret_cast<LPARAM>(timer.procedure),
                            static_cast<DWORD>(now),
                            win32::internal::CursorPosition()};
        if (!Matches(candidate, window, first, last)) {
            continue;
        }
        if (message) {
            *message = candidate;
        }
        // Without PM_REMOVE nothing changes and the same tick can be seen again. With it, a 50 ms
        // timer due at 100 but taken at 270 is next due at 320.
        if (options & PM_REMOVE) {
            // Due again an interval after this tick: ticks that were missed
            // while the application was busy do not pile up.
            timer.due = now + std::max<UINT>(timer.elapse, USER_TIMER_MINIMUM);
            timer.tickedAtPeek = state.fruitlessPeeks;
        }
        return true;
    }
    return false;
}

} // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
    if (window && !IsPostTarget(window)) {
        return 0;
    }
    auto& state = Queue();
    if (!window) {
        // The caller's id is ignored for a null window, so passing the id of such a timer starts
        // another one instead of restarting it.
        id = ++state.nextTimerId;
    }
    const std::uint64_t due = win32::NowMilliseconds() + std::max<UINT>(elapse, USER_TIMER_MINIMUM);
    // The pair of window and id identifies a timer: setting it again restarts it with the new
    // interval and procedure.
    for (Timer& timer : state.timers) {
        if (timer.window == window && timer.id == id) {
            timer.elapse = elapse;
            timer.procedure = procedure;
            timer.due = due;
            return id;
        }
    }
    state.timers.push_back(Timer{window, id, elapse, procedure, due});
    return window ? (id == 0 ? 1 : id) : id;
}

// Ticks are made only when peeked for, so no WM_TIMER made by this timer is left in the queue
// after it is killed.
BOOL KillTimer(HWND window, UINT_PTR id) {
    auto& timers = Queue().timers;
    const auto before = timers.size();
    timers.erase(std::remove_if(
                     timers.begin(), timers.end(),
                     [&](const Timer& timer) { return timer.window == window && timer.id == id; }),
                 timers.end());
    return timers.size() != before ? TRUE : FALSE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return win32::internal::Send(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !IsPostTarget(window)) {
        return FALSE;
    }
    Enqueue(MakeMessage(window, message, wParam, lParam), std::nullopt);
    return TRUE;
}

// Joins the end of the queue, so an unfiltered loop still gets the messages posted earlier before
// it sees the quit.
void PostQuitMessage(int exitCode) {
    Enqueue(MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0), std::nullopt);
}

BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT options) {
    auto& state = Queue();
    // Only a removing peek on an empty queue pulls in input; PM_NOREMOVE looks at what is already
    // there.
    if (state.queue.empty() && (options & PM_REMOVE)) {
        if (win32::InputSource* source = win32::CurrentInputSource()) {
            source->ProvideInput(false);
        }
    }
    // Searched only after the source has run, since adding to the deque invalidates its iterators.
    const auto found = state.queue.empty() ? state.queue.end() : FindMatch(window, first, last);
    if (found == state.queue.end()) {
        // With nothing else to do, a window that needs painting gets WM_PAINT;
        // the message stays until the window is painted.
        if ((first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last)) {
            if (HWND paint = win32::internal::NextWindowToPaint(window)) {
                if (message) {
                    *message = MakeMessage(paint, WM_PAINT, 0, 0);
                }
                return TRUE;
            }
        }
        // Painting comes before timers, so a window that stays unpainted holds back the timers of
        // any peek that accepts its WM_PAINT.
        if (TakeDueTimer(message, window, first, last, options)) {
            return TRUE;
        }
        // Lets the timers that have ticked tick again once they are due.
        if (options & PM_REMOVE) {
            ++state.fruitlessPeeks;
        }
        return FALSE;
    }
    if (message) {
        *message = found->message;
    }
    if (options & PM_REMOVE) {
        if (found->keyboard) {
            win32::internal::ThreadKeyboardState() = *found->keyboard;
        }
        // The erase comes last because it invalidates `found`.
        state.lastTime = found->message.time;
        state.queue.erase(found);
    }
    return TRUE;
}

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last) {
    // A local copy lets the WM_QUIT test below work even when the caller passes a null message.
    MSG taken{};
    // A source that keeps answering without giving this loop a message
    // cannot keep it waiting for ever.
    int fruitlessAsks = 0;
    while (!PeekMessage(&taken, window, first, last, PM_REMOVE)) {
        if (++fruitlessAsks > 10000) {
            throw win32::EInputExhausted("No message came while waiting in " +
                                         WindowDescription(win32::internal::ActiveWindow()) +
                                         ": the input source gives nothing for this loop");
        }
        AskForInput(win32::internal::ActiveWindow());
    }
    if (message) {
        *message = taken;
    }
    return taken.message == WM_QUIT ? FALSE : TRUE;
}

UINT RegisterWindowMessage(const char* name) {
    if (!name || !*name) {
        return 0;
    }
    auto& state = Queue();
    // Names that differ only in case share one key and so one id.
    const String key = UpperCase(name);
    auto found = state.registered.find(key);
    if (found != state.registered.end()) {
        return found->second;
    }
    const UINT id = state.nextRegistered++;
    state.registered.emplace(key, id);
    return id;
}

// Changes only when a queued message is removed; a WM_PAINT or WM_TIMER made during a peek leaves
// it as it was.
DWORD GetMessageTime() {
    return Queue().lastTime;
}

namespace win32 {

// Looks at the queue only, not at pending paints or due timers, so a loop should peek first and
// wait only when that finds nothing.
void WaitForInput(HWND window) {
    if (!Queue().queue.empty()) {
        return;
    }
    AskForInput(window);
}

std::size_t QueuedMessageCount() {
    return Queue().queue.size();
}

std::size_t TimerCount() {
    return Queue().timers.size();
}

// The time may already have passed when a timer is overdue.
std::optional<std::uint64_t> NextTimerDue() {
    std::optional<std::uint64_t> next;
    for (const Timer& timer : Queue().timers) {
        if (!next || timer.due < *next) {
            next = timer.due;
        }
    }
    return next;
}

} // namespace win32

namespace win32::internal {

void PostInput(const MSG& message, const KeyboardState& state) {
    Enqueue(message, state);
}

// Goes to the front so that the character follows its key-down ahead of keys already queued.
// Several posted in a row come out reversed: A then B is read as B, A.
void PostTranslated(const MSG& message) {
    Enqueue(message, std::nullopt, true);
}

// Keeps later peeks from delivering anything for this window. A null window would match thread
// messages, WM_QUIT among them, and the timers set without a window.
void PurgeMessagesOf(HWND window) {
    auto& timers = Queue().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& timer) { return timer.window == window; }),
                 timers.end());
    auto& queue = Queue().queue;
    queue.erase(
        std::remove_if(queue.begin(), queue.end(),
                       [&](const QueuedMessage& entry) { return entry.message.hwnd == window; }),
        queue.end());
}

// Registered names and the id counters stay, so ids handed out earlier remain valid.
void ClearQueue() {
    Queue().queue.clear();
    Queue().timers.clear();
}

DWORD NextMessageTime() {
    return TickCount();
}

// Reads the clock now, unlike GetMessageTime, which answers a stored time.
DWORD CurrentMessageTime() {
    return TickCount();
}

} // namespace win32::internal
