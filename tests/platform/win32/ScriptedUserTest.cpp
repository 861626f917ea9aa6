/*
 * Drives emulated windows with scripted keys, clicks, drags, timers and input sources, and checks
 * which messages come out, in what order and with what parameters. A test makes windows, puts
 * lambdas into the fixture's handlers under a window and message, queues gestures and then pumps.
 * Pumping is what draws input from the script, so expectations about delivered messages come after
 * it. A loop built on GetMessage needs a handler that posts WM_QUIT, or it ends in
 * EInputExhausted; a loop built on PeekMessage returns once nothing is due. Message log, input
 * source, clock and timers are shared state, so tests clear or restore them between phases.
 */
#include "platform/win32/ScriptedUser.h"
#include "WindowTestSupport.h"
#include "platform/win32/Clock.h"

#include <chrono>
#include <optional>
#include <thread>

namespace {

// The two pumps differ in how they end, and tests choose by that. RunLoop blocks in GetMessage,
// which counts as waiting for input; ProcessMessages only peeks, so it can show that something has
// not arrived yet. Both call TranslateMessage, without which key strokes would bring no WM_CHAR.
class Input : public WindowTest {
protected:
    // Runs a message loop until WM_QUIT, as an application's main loop does.
    static void RunLoop() {
        MSG message;
        while (GetMessage(&message, nullptr, 0, 0)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    // Takes what is due now, as ProcessMessages does.
    static void ProcessMessages() {
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
};

TEST_F(Input, KeysCarryTheirParametersAndTheShiftStateOfTheirTime) {
    HWND form = Make("Form");
    HWND edit = Make("Edit", WS_CHILD | WS_VISIBLE, form, 1);
    SetFocus(edit);
    struct Seen {
        UINT message;
        WPARAM key;
        LPARAM lParam;
        bool shift, control, alt;
    };
    std::vector<Seen> seen;
    // One handler per message kind, all appending to the same vector, so the order across kinds is
    // kept. The message is captured by copy because the loop variable changes, while seen is
    // captured by reference.
    for (UINT message : {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP}) {
        handlers[{edit, message}] = [&seen, message](WPARAM wParam, LPARAM lParam) -> LRESULT {
            // GetKeyState sets the high bit of a signed SHORT while a key is down, hence the test
            // for a negative value. It has to be read inside the handler, since the state moves on
            // with each message taken.
            seen.push_back(Seen{message, wParam, lParam, GetKeyState(VK_SHIFT) < 0,
                                GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0});
            return 0;
        };
    }
    // Expected sequence: 0 Ctrl down, 1 Shift down, 2 Enter down, 3 WM_CHAR, 4 Enter up, 5 Shift
    // up, 6 Ctrl up, then 7 A down, 8 WM_CHAR, 9 A up. That makes the ten entries, and the indices
    // below rely on it.
    win32::PostKeyStroke(VK_RETURN, win32::ControlModifier | win32::ShiftModifier);
    win32::PostCharacterStroke('a');
    // The asynchronous state is already up; the thread's follows the messages.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    ProcessMessages();
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen[0].key, VK_CONTROL);
    EXPECT_TRUE(seen[0].control);
    EXPECT_EQ(seen[2].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(seen[2].key, VK_RETURN);
    EXPECT_TRUE(seen[2].shift && seen[2].control && !seen[2].alt);
    EXPECT_EQ(seen[2].lParam & 0xFFFF, 1);                  // repeat count
    EXPECT_EQ(seen[3].message, static_cast<UINT>(WM_CHAR)); // Ctrl+Enter types a line feed
    EXPECT_EQ(seen[3].key, static_cast<WPARAM>('\n'));
    EXPECT_EQ(seen[4].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_NE(static_cast<DWORD>(seen[4].lParam) & 0xC0000000u, 0u); // released, was down
    EXPECT_FALSE(seen[6].control);                                   // Ctrl released last
    // The key message carries the virtual key, which is the capital letter's code even for a small
    // letter; only the WM_CHAR after it tells the case.
    EXPECT_EQ(seen[7].key, static_cast<WPARAM>('A'));
    EXPECT_EQ(seen[8].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(seen[8].key, static_cast<WPARAM>('a'));

    // The handlers still hold a reference to this vector, so emptying it restarts the indices at 0
    // for the Alt stroke.
    seen.clear();
    win32::PostKeyStroke('X', win32::AltModifier);
    ProcessMessages();
    ASSERT_EQ(seen.size(), 4u); // Alt down, X down, X up, Alt up: all system keys
    EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_TRUE(seen[1].alt);
    // Bit 29 of lParam is the context code, set when Alt is held during the key message.
    EXPECT_NE(seen[1].lParam & (1 << 29), 0);
}

TEST_F(Input, ScriptedUserTypesIntoAWindowOnceItIsShown) {
    HWND main = Make("AppBuilder");
    String typed;
    HWND dialog = nullptr;
    // The dialog does not exist until this message is dispatched, so its own handler can only be
    // registered here, once the window handle is known. The captured locals outlive the loop that
    // runs both handlers.
    handlers[{main, WM_USER}] = [&](WPARAM, LPARAM) -> LRESULT {
        dialog = Make("Open File", WS_POPUP | WS_VISIBLE, main);
        handlers[{dialog, WM_CHAR}] = [&](WPARAM character, LPARAM) -> LRESULT {
            // Plain Enter is translated to a carriage return. It ends the loop instead of being
            // appended, which is why typed holds the file name alone.
            if (character == '\r') {
                PostQuitMessage(0);
            } else {
                typed += static_cast<char>(character);
            }
            return 0;
        };
        return 0;
    };
    win32::ScriptedUser user;
    // The reaction queues its gestures only when the window appears, so the script can be written
    // before the dialog is made.
    user.WhenShown(win32::WindowQuery::TopLevel("Open File"),
                   [](win32::ScriptedUser& u, HWND) { u.Type("Unit1.pas").Press(VK_RETURN); });
    PostMessage(main, WM_USER, 0, 0); // the hot key opens the dialog
    RunLoop();
    EXPECT_EQ(typed, "Unit1.pas");
    EXPECT_TRUE(user.Finished());
    EXPECT_TRUE(MessagesOf(nullptr, WM_GETTEXT).empty()); // looking sends no message
    EXPECT_EQ(user.Played().front(), "react to the top-level window \"Open File\"");
}

TEST_F(Input, AnyCharacterCanBeTypedAndNoTextPressesAKey) {
    HWND form = Make("Form");
    HWND edit = Make("Edit", WS_CHILD | WS_VISIBLE, form, 1);
    SetFocus(edit);
    String typed;
    std::vector<WPARAM> keys;
    handlers[{edit, WM_CHAR}] = [&typed](WPARAM character, LPARAM) -> LRESULT {
        // Each WM_CHAR carries one byte, so the cast loses nothing and a character such as C3 A9
        // is put together again from two messages.
        typed += static_cast<char>(character);
        return 0;
    };
    handlers[{edit, WM_KEYDOWN}] = [&keys](WPARAM key, LPARAM) -> LRESULT {
        keys.push_back(key);
        return 0;
    };
    // Characters of the layout are keys, any other one comes as a packet
    // whose UTF-8 bytes arrive one WM_CHAR each, in order; a byte outside
    // any UTF-8 sequence comes by its code, typed with Alt.
    for (const String text : {"caf\xC3\xA9.pas", "\xE6\x97\xA5\xE6\x9C\xAC",
                              "a\xF0\x9F\x98\x80"
                              "b",
                              "~!{}", "bad\xC3", "bad\xC0\xAF", "\xE4\xC3\xA9"}) {
        // The last strings probe broken sequences: C0 AF is not valid UTF-8, so both bytes go
        // singly, and in E4 C3 A9 the E4 has no continuation byte after it, so it goes alone while
        // C3 A9 remains one character.
        SCOPED_TRACE(text);
        typed.clear();
        win32::ScriptedUser user;
        user.Type(text);
        // Input is provided first and dispatched afterwards, round by round, because one request
        // need not bring the whole text.
        while (!user.Finished()) {
            user.ProvideInput(true);
            ProcessMessages();
        }
        EXPECT_EQ(typed, text);
    }
    // Control characters are refused whole: nothing is typed.
    for (const String text : {"zz\t\t ", "new\nline", "esc\x1b", "del\x7f", "\xC3\xA9\n"}) {
        SCOPED_TRACE(text);
        // The strings typed above left key codes in this vector; without the reset the check for
        // no keys would fail at once.
        keys.clear();
        win32::ScriptedUser user;
        // The text is checked before anything is queued. In the first string the two letters
        // precede the tab, so a check made character by character would already have typed them.
        EXPECT_THROW(user.Type(text), Exception);
        EXPECT_TRUE(user.Finished());
        // Asks for input once more, so that a gesture queued in spite of the exception would show
        // up as a key.
        user.ProvideInput(true);
        ProcessMessages();
        EXPECT_TRUE(keys.empty());
    }
}

TEST_F(Input, ClicksAreHitTestedToTheControlUnderThePoint) {
    // Made without WS_VISIBLE, so both clicks have to wait until ShowWindow below.
    HWND form = Make("Form", WS_POPUP, nullptr, 0, 0, RECT{100, 100, 400, 300});
    HWND button = Make("OK", WS_CHILD | WS_VISIBLE, form, 1, 0, RECT{20, 30, 100, 56});
    HWND disabled =
        Make("Cancel", WS_CHILD | WS_VISIBLE | WS_DISABLED, form, 2, 0, RECT{120, 30, 200, 56});
    handlers[{button, WM_LBUTTONUP}] = [](WPARAM, LPARAM) -> LRESULT {
        PostQuitMessage(0);
        return 0;
    };
    win32::ScriptedUser user;
    // The disabled button is clicked first. The loop ends on the second click's release, so by
    // then the first has been played and a missing press on Cancel means something.
    user.Click(win32::WindowQuery::ControlCaptioned("Form", "Cancel"))
        .Click(win32::WindowQuery::Control("Form", 1), win32::ShiftModifier);
    // The form is not shown yet: the clicks wait for it.
    ProcessMessages();
    EXPECT_EQ(user.PendingGestures(), 2u);
    // SW_SHOWNA shows the form without activating it, so the check of the active window at the end
    // can only be met by the click.
    ShowWindow(form, SW_SHOWNA);
    RunLoop();
    EXPECT_TRUE(MessagesOf(disabled, WM_LBUTTONDOWN).empty());
    auto downs = MessagesOf(button, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    for (const auto& entry : log) {
        if (entry.window == button && entry.message == WM_LBUTTONDOWN) {
            // The button spans 20 to 100 across and 30 to 56 down, so it is 80 by 26 and its
            // centre is 40, 13 from its own corner.
            EXPECT_EQ(GET_X_LPARAM(entry.lParam), 40); // the centre, in client coordinates
            EXPECT_EQ(GET_Y_LPARAM(entry.lParam), 13);
            EXPECT_EQ(entry.wParam, MK_LBUTTON | MK_SHIFT);
        }
    }
    EXPECT_EQ(GetActiveWindow(), form); // the press activated it
}

TEST_F(Input, ProcessingTakesOnlyInputThatIsDueNow) {
    HWND dialog = Make("Open File");
    bool searching = false;
    int escapes = 0;
    handlers[{dialog, WM_KEYDOWN}] = [&](WPARAM key, LPARAM) -> LRESULT {
        escapes += key == VK_ESCAPE;
        return 0;
    };
    win32::ScriptedUser user;
    // The condition is captured by reference and asked again while pumping, so setting the flag
    // later releases the Escape queued behind it.
    user.WaitUntil([&] { return searching; }, "the search runs").Press(VK_ESCAPE);
    ProcessMessages();
    EXPECT_EQ(escapes, 0);
    searching = true;
    // Three rounds, yet one Escape is expected: a gesture is used up when played, however often
    // the loop is entered.
    for (int folder = 0; folder < 3; ++folder) {
        ProcessMessages(); // the search lets pending messages through
    }
    EXPECT_EQ(escapes, 1);
    EXPECT_TRUE(user.Finished());
}

TEST_F(Input, WaitForIdleHoldsTheScriptUntilALoopWaits) {
    HWND dialog = Make("Open File");
    int enters = 0;
    handlers[{dialog, WM_KEYDOWN}] = [&](WPARAM key, LPARAM) -> LRESULT {
        enters += key == VK_RETURN;
        if (key == VK_RETURN) {
            PostQuitMessage(0);
        }
        return 0;
    };
    win32::ScriptedUser user;
    user.WaitForIdle().Press(VK_RETURN);
    // Peeking twice must not count as idle, however little there is to do. Only the blocking
    // GetMessage in RunLoop releases the Enter.
    ProcessMessages();
    ProcessMessages();
    EXPECT_EQ(enters, 0);
    RunLoop();
    EXPECT_EQ(enters, 1);
}

TEST_F(Input, WaitingWithoutInputFailsNamingTheWindow) {
    HWND dialog = Make("Customize path settings");
    EXPECT_THROW(
        {
            try {
                // No ScriptedUser exists yet in this test, which is the case the "no input source"
                // text describes.
                win32::WaitForInput(dialog);
            } catch (const win32::EInputExhausted& error) {
                EXPECT_NE(error.Message().find("\"Customize path settings\""), String::npos);
                EXPECT_NE(error.Message().find("TLoggingWindow"), String::npos);
                EXPECT_NE(error.Message().find("no input source"), String::npos);
                // Passed on so that the surrounding EXPECT_THROW sees the exception; the inner
                // catch is there only to inspect its text.
                throw;
            }
        },
        win32::EInputExhausted);

    win32::ScriptedUser user;
    user.Press(VK_RETURN).Click(win32::WindowQuery::TopLevel("Never shown"));
    MSG message;
    // Shows that a source with something to give satisfies the wait. The rest of the key stroke is
    // drained next, leaving only the click that can never be played.
    EXPECT_TRUE(GetMessage(&message, nullptr, 0, 0)); // the key comes
    ProcessMessages();
    try {
        RunLoop();
        FAIL() << "the loop should have run out of input";
    } catch (const win32::EInputExhausted& error) {
        EXPECT_NE(error.Message().find("Customize path settings"), String::npos);
        EXPECT_NE(error.Message().find("click the top-level window \"Never shown\""), String::npos);
    }
    // A reaction that never stops cannot keep a loop alive for ever either.
    user.Watch([](win32::ScriptedUser& u) {
        u.Press(VK_SPACE);
        return true;
    });
    user.SetGestureLimit(50);
    EXPECT_THROW(RunLoop(), win32::EInputExhausted);
}

TEST_F(Input, DragMovesThroughItsStepsWithTheButtonDown) {
    HWND list = Make("List", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, RECT{0, 0, 200, 200});
    std::vector<std::pair<int, WPARAM>> moves;
    handlers[{list, WM_LBUTTONDOWN}] = [list](WPARAM, LPARAM) -> LRESULT {
        // The drag ends at y 250, below the window's bottom at 200. Without the capture the last
        // move and the release would miss the list, and the loop would not be told to quit.
        SetCapture(list);
        return 0;
    };
    handlers[{list, WM_MOUSEMOVE}] = [&](WPARAM flags, LPARAM lParam) -> LRESULT {
        POINT cursor;
        GetCursorPos(&cursor);
        // The window's corner is at 0, 0, so client and screen coordinates agree. Were the moves
        // all posted together, the cursor would already be at the end when the first one is
        // handled.
        EXPECT_EQ(cursor.y, GET_Y_LPARAM(lParam)); // each step is its own gesture
        moves.emplace_back(GET_Y_LPARAM(lParam), flags);
        return 0;
    };
    handlers[{list, WM_LBUTTONUP}] = [](WPARAM, LPARAM) -> LRESULT {
        ReleaseCapture();
        PostQuitMessage(0);
        return 0;
    };
    win32::ScriptedUser user;
    // From 10 to 250 in 3 steps is 80 a step, so the moves come at y 90, 170 and 250; the starting
    // point itself gives no move.
    user.Drag(POINT{10, 10}, POINT{10, 250}, 3); // ends outside: the capture keeps it
    RunLoop();
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].first, 90);
    EXPECT_EQ(moves[2].first, 250);
    EXPECT_EQ(moves[2].second, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace

namespace {

class Timers : public WindowTest {};

// Kept at namespace scope because a timer procedure is a plain function pointer, so the lambda
// passed to SetTimer cannot capture anything.
std::vector<UINT_PTR> timerCalls;

TEST_F(Timers, FireByTheClockOnlyWhenNothingElseIsWaiting) {
    // Declared before the ScopedClock that refers to it, so it is destroyed after it.
    win32::ManualClock clock;
    win32::ScopedClock installed(clock);
    HWND animation = Make("Animate");
    EXPECT_EQ(SetTimer(animation, 5, 20, nullptr), 5u);
    EXPECT_EQ(win32::NextTimerDue(), std::optional<std::uint64_t>(clock.NowMilliseconds() + 20));
    // Leaves out TranslateMessage on purpose of the counts below: a key stroke is then exactly two
    // messages, with no WM_CHAR.
    auto pump = [] {
        int dispatched = 0;
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&message);
            ++dispatched;
        }
        return dispatched;
    };
    pump();
    EXPECT_TRUE(MessagesOf(animation, WM_TIMER).empty()); // no time has passed
    win32::PostKeyStroke(VK_SPACE);                       // input takes no time
    pump();
    EXPECT_TRUE(MessagesOf(animation, WM_TIMER).empty());
    // 19 ms is one short of the 20 ms interval; the further 1 ms below makes the timer due exactly
    // at its limit.
    clock.Advance(19);
    pump();
    EXPECT_TRUE(MessagesOf(animation, WM_TIMER).empty());
    clock.Advance(1);
    win32::PostKeyStroke(VK_SPACE);
    PostMessage(animation, WM_USER, 0, 0);
    ClearLog();
    // Two key messages, WM_USER and WM_TIMER make four. The timer was due before the others were
    // posted and still comes last.
    EXPECT_EQ(pump(), 4); // the queue first, then one WM_TIMER, and the loop ends
    EXPECT_EQ(MessagesOf(animation), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_USER, WM_TIMER}));
    EXPECT_EQ(log.back().wParam, 5u);
    EXPECT_EQ(GetMessageTime(), static_cast<DWORD>(clock.NowMilliseconds()));
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(clock.NowMilliseconds()));

    // Ten intervals missed while busy give one tick, and the next is due an
    // interval later.
    clock.Advance(200);
    ClearLog();
    pump();
    EXPECT_EQ(MessagesOf(animation, WM_TIMER).size(), 1u);
    // Time stands still between these two pumps, so the count stays at 1; the missed intervals are
    // not paid out later.
    pump();
    EXPECT_EQ(MessagesOf(animation, WM_TIMER).size(), 1u);
    clock.Advance(20);
    pump();
    EXPECT_EQ(MessagesOf(animation, WM_TIMER).size(), 2u);
    EXPECT_TRUE(KillTimer(animation, 5));
    EXPECT_EQ(win32::NextTimerDue(), std::nullopt);

    // A thread timer with a procedure; an interval below the minimum counts
    // as the minimum.
    timerCalls.clear();
    // With no window the id passed in is ignored and a new one is returned, so it must be kept for
    // KillTimer.
    const UINT_PTR id = SetTimer(
        nullptr, 0, 1, [](HWND, UINT, UINT_PTR timer, DWORD) { timerCalls.push_back(timer); });
    clock.Advance(USER_TIMER_MINIMUM - 1);
    pump();
    EXPECT_TRUE(timerCalls.empty());
    clock.Advance(1);
    pump();
    EXPECT_EQ(timerCalls, (std::vector<UINT_PTR>{id}));

    // Timers are no input: a waiting loop still fails rather than spinning.
    win32::ScriptedUser user;
    clock.Advance(100);
    MSG message;
    EXPECT_TRUE(GetMessage(&message, nullptr, 0, 0)); // the due WM_TIMER
    EXPECT_EQ(message.message, WM_TIMER);
    // The timer still exists, but the manual clock does not move by itself, so it can never become
    // due during this wait.
    EXPECT_THROW(GetMessage(&message, nullptr, 0, 0), win32::EInputExhausted);
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
    // This timer is left running on purpose: destroying its window must remove it, which the count
    // of 0 confirms.
    SetTimer(animation, 6, 20, nullptr);
    DestroyWindow(animation);
    EXPECT_EQ(win32::TimerCount(), 0u);
}

TEST_F(Timers, RunOnRealTimeUnlessAClockIsInstalled) {
    HWND animation = Make("Animate");
    SetTimer(animation, 1, 20, nullptr);
    // Counts the ticks in the log since the test began, not those of one call, so the results are
    // running totals.
    auto ticks = [this, animation] {
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&message);
        }
        return MessagesOf(animation, WM_TIMER).size();
    };
    EXPECT_EQ(ticks(), 0u);
    const DWORD before = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The unsigned difference stays right even if the tick count wraps around. Asking for 20 after
    // sleeping 30 leaves 10 ms for a coarse clock.
    EXPECT_GE(GetTickCount() - before, 20u)
        << "30 ms, on a clock of a few milliseconds' resolution";
    // A sleep that overruns still gives one tick, since missed intervals are merged.
    EXPECT_EQ(ticks(), 1u);
    DestroyWindow(animation);
}

} // namespace

namespace {

class Sources : public WindowTest {};

TEST_F(Sources, ASourceThatGivesNothingCannotHoldALoop) {
    struct Idle : win32::InputSource {
        int asked = 0;
        bool ProvideInput(bool) override {
            ++asked;
            return true; // claims input and posts none
        }
    } idle;
    // The source is a local object held by pointer, so the previous one has to be put back before
    // the test returns. The checks in between are EXPECTs, which do not leave the test early.
    win32::InputSource* previous = win32::SetInputSource(&idle);
    // A pending WM_PAINT would satisfy GetMessage, and the wait for input would never be reached.
    UpdateWindow(Make("Main")); // painted: only the missing input is left
    MSG message;
    EXPECT_THROW(GetMessage(&message, nullptr, 0, 0), win32::EInputExhausted);
    // Being asked more than once shows that the claim of input was believed and tried again before
    // the loop gave up.
    EXPECT_GT(idle.asked, 1);
    EXPECT_EQ(win32::SetInputSource(previous), &idle);
}

} // namespace

namespace {

TEST_F(Input, AWindowWatcherIsAskedAgainOnlyOnceTheWindowsChanged) {
    HWND form = Make("Form");
    HWND button = Make("Button", WS_CHILD | WS_VISIBLE | WS_DISABLED, form, 1);
    win32::ScriptedUser user;
    int windowAsks = 0;
    int otherAsks = 0;
    bool clicked = false;
    user.WatchWindows([&](win32::ScriptedUser&) {
        ++windowAsks;
        // Each case below sets clicked beforehand, so the watcher reports no action and only the
        // number of times it is asked matters.
        if (IsWindowEnabled(button) && !clicked) {
            clicked = true;
            return true;
        }
        return false;
    });
    const struct {
        const char* what;
        std::function<void()> change; // between two rounds of peeks
        int windowAsks;               // asked again in the second round
    } cases[] = {
        {"nothing", [] {}, 0},
        {"a style", [button] { SetWindowLong(button, GWL_STYLE, WS_CHILD | WS_VISIBLE); }, 1},
        {"the focus", [button] { SetFocus(button); }, 1},
        {"a message", [form] { SendMessage(form, WM_NULL, 0, 0); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicked = true; // nothing to do
        // Settling rounds: they use up the changes left by window creation or the previous case,
        // so the counter starts from a quiet state.
        for (int i = 0; i < 5; ++i) {
            ProcessMessages();
        }
        // Reset after settling and before the change, so the five rounds that follow count only
        // what the change caused: one ask if it matters, none otherwise.
        windowAsks = 0;
        c.change();
        for (int i = 0; i < 5; ++i) {
            ProcessMessages();
        }
        EXPECT_EQ(windowAsks, c.windowAsks);
    }
    // A watcher that may look at more than the windows is asked every time.
    user.Watch([&](win32::ScriptedUser&) {
        ++otherAsks;
        return false;
    });
    for (int i = 0; i < 5; ++i) {
        ProcessMessages();
    }
    // One ask for each ProcessMessages call, although no window changed between them.
    EXPECT_EQ(otherAsks, 5);
}

} // namespace
