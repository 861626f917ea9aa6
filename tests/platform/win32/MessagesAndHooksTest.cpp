#include "WindowTestSupport.h"

namespace {

class Messages : public WindowTest {};

TEST_F(Messages, SentMessagesRunAtOncePostedOnesWhenPumped) {
    HWND window = Make("Window");
    ClearLog();
    EXPECT_TRUE(PostMessage(window, WM_USER + 1, 10, 20));
    EXPECT_TRUE(PostMessage(window, WM_USER + 2, 0, 0));
    // Handlers are looked up by window and message. This one answers 4 + 5 = 9, which shows that
    // SendMessage returns the procedure's own result.
    handlers[{window, WM_USER + 3}] = [](WPARAM wParam, LPARAM lParam) -> LRESULT {
        return static_cast<LRESULT>(wParam) + lParam;
    };
    EXPECT_EQ(SendMessage(window, WM_USER + 3, 4, 5), 9);
    // The two posted messages are still queued here, so the log holds just the sent one.
    EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_USER + 3}));

    MSG message;
    // PM_NOREMOVE copies the first message and leaves it queued, which is why the count below is
    // still 2.
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_USER + 1);
    EXPECT_EQ(win32::QueuedMessageCount(), 2u);
    // A range filter takes the later message first.
    ASSERT_TRUE(PeekMessage(&message, window, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 2);
    // The quit request is answered after the message that is still queued: WM_USER + 1 is
    // dispatched first, then GetMessage returns 0 for WM_QUIT and ends the loop with exit code 3
    // in wParam.
    PostQuitMessage(3);
    int dispatched = 0;
    while (GetMessage(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
        ++dispatched;
    }
    EXPECT_EQ(dispatched, 1);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    // WM_USER + 2 was taken out of the queue but never dispatched, so it does not appear here.
    EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_USER + 3, WM_USER + 1}));
    EXPECT_EQ(log.back().wParam, 10u);
    EXPECT_EQ(log.back().lParam, 20);
}

TEST_F(Messages, RegisteredMessagesAndAtoms) {
    // Registered messages get numbers from 0xC000 up, clear of the WM_USER range. The name is
    // compared without regard to case, and an empty name is refused with 0.
    const UINT dragList = RegisterWindowMessage("commctrl_DragListMsg");
    EXPECT_GE(dragList, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("COMMCTRL_DRAGLISTMSG"), dragList);
    EXPECT_NE(RegisterWindowMessage("another message"), dragList);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);

    EXPECT_EQ(FindAtom("Pathlark2Atom"), 0);
    const ATOM atom = AddAtom("Pathlark2Atom");
    EXPECT_GE(atom, 0xC000);
    EXPECT_EQ(FindAtom("PATHLARK2ATOM"), atom);
    EXPECT_EQ(AddAtom("pathlark2atom"), atom);
    // Adding an existing name raises its count instead of making a second atom. Two adds therefore
    // need two deletes before the name disappears.
    EXPECT_EQ(win32::AtomReferenceCount(atom), 2);
    char name[32];
    // The returned length leaves out the terminating zero, though the buffer must have room for
    // it.
    EXPECT_EQ(GetAtomName(atom, name, sizeof name), 13u);
    EXPECT_STREQ(name, "Pathlark2Atom"); // the first spelling is kept
    // DeleteAtom answers 0 on success and the atom itself on failure, the reverse of most calls in
    // this test.
    EXPECT_EQ(DeleteAtom(atom), 0);
    EXPECT_EQ(FindAtom("Pathlark2Atom"), atom);
    EXPECT_EQ(DeleteAtom(atom), 0);
    EXPECT_EQ(FindAtom("Pathlark2Atom"), 0);
    EXPECT_EQ(DeleteAtom(atom), atom); // no longer there
}

TEST_F(Messages, DebugOutputKeepsARingOfTheLatestLines) {
    // By count: the oldest lines go first.
    for (std::size_t i = 0; i < win32::DebugOutputLines + 3; ++i) {
        OutputDebugString(std::to_string(i).c_str());
    }
    std::vector<String> kept = win32::DebugOutput();
    ASSERT_EQ(kept.size(), win32::DebugOutputLines);
    EXPECT_EQ(kept.front(), "3");
    EXPECT_EQ(kept.back(), std::to_string(win32::DebugOutputLines + 2));

    // By size: long lines push the short ones out, and one longer than the
    // whole ring keeps its beginning.
    win32::ClearDebugOutput();
    OutputDebugString("short");
    const String half(win32::DebugOutputBytes / 2, 'h');
    OutputDebugString(half.c_str());
    OutputDebugString(half.c_str());
    kept = win32::DebugOutput();
    EXPECT_EQ(kept, (std::vector<String>{half, half}));
    const String huge = String(win32::DebugOutputBytes, 'x') + "tail";
    OutputDebugString(huge.c_str());
    EXPECT_EQ(win32::DebugOutput(), (std::vector<String>{huge.substr(0, win32::DebugOutputBytes)}));
    win32::ClearDebugOutput();
}

TEST_F(Messages, DebugOutputAndVersions) {
    OutputDebugString("$(DELPHI)");
    OutputDebugString("$(DELPHI)\\Lib");
    EXPECT_EQ(win32::DebugOutput(), (std::vector<String>{"$(DELPHI)", "$(DELPHI)\\Lib"}));
    win32::ClearDebugOutput();
    EXPECT_TRUE(win32::DebugOutput().empty());

    EXPECT_EQ(GetVersion() & 0x80000000u, 0u); // the NT family
    win32::SetWindowsVersion(5, 1, 2600, true);
    // The low word holds the major version in its low byte and the minor in its high byte, so 5.1
    // reads as 0x0105. The high word is the build number on NT.
    EXPECT_EQ(LOWORD(GetVersion()), 0x0105);
    EXPECT_EQ(HIWORD(GetVersion()), 2600);
    win32::SetWindowsVersion(4, 10, 0, false);
    EXPECT_NE(GetVersion() & 0x80000000u, 0u);
    win32::SetWindowsVersion(4, 0, 1381, true);

    DLLVERSIONINFO info{};
    // The structure is zeroed, so cbSize is 0 and the call refuses it. A caller must fill in the
    // size before asking.
    EXPECT_EQ(CommonControlsDllGetVersion(&info), E_INVALIDARG);
    info.cbSize = sizeof info;
    win32::SetCommonControlsVersion(5, 81, 0);
    EXPECT_EQ(CommonControlsDllGetVersion(&info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 81u);
    win32::SetCommonControlsVersion(4, 72, 3110);
}

class Hooks : public WindowTest {};

std::vector<String> hookCalls;
// CallNextHookEx is given the running hook's own handle to find the next one, so each procedure
// needs its handle where it can reach it.
HHOOK hookA = nullptr, hookB = nullptr, hookC = nullptr, hookD = nullptr;

LRESULT HookD(int code, WPARAM wParam, LPARAM lParam) {
    // Other messages are sent to windows too. Recording WM_USER alone keeps the expected lists
    // independent of them.
    if (reinterpret_cast<const CWPSTRUCT*>(lParam)->message == WM_USER) {
        hookCalls.push_back("D");
    }
    return CallNextHookEx(hookD, code, wParam, lParam);
}

LRESULT HookA(int code, WPARAM wParam, LPARAM lParam) {
    const auto* record = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (record->message == WM_USER) {
        hookCalls.push_back("A");
    }
    return CallNextHookEx(hookA, code, wParam, lParam);
}

LRESULT HookB(int code, WPARAM wParam, LPARAM lParam) {
    const auto* record = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (record->message == WM_USER) {
        hookCalls.push_back("B:" + std::to_string(record->wParam) + "," +
                            std::to_string(record->lParam));
        // A wParam of 1 is the test's signal to remove hooks in the middle of a call. A was
        // installed just before B and therefore runs right after it.
        if (record->wParam == 1) {
            // Removes itself and the hook after it while running.
            UnhookWindowsHookEx(hookB);
            UnhookWindowsHookEx(hookA);
        }
    }
    // The handle may already be unhooked at this point, and the chain must still find its way from
    // it to D.
    return CallNextHookEx(hookB, code, wParam, lParam) + 100;
}

LRESULT HookC(int code, WPARAM wParam, LPARAM lParam) {
    const auto* record = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (record->message == WM_USER) {
        hookCalls.push_back("C");
    }
    return CallNextHookEx(hookC, code, wParam, lParam);
}

TEST_F(Hooks, CallWindowProcedureChainRunsNewestFirstAndSurvivesRemoval) {
    HWND window = Make("Window");
    hookCalls.clear();
    // Installed in the order D, A, B, C, the hooks run as C, B, A, D. C is installed for thread 0,
    // meaning all threads, and shares the chain with the hooks of this thread.
    hookD = SetWindowsHookEx(WH_CALLWNDPROC, HookD, nullptr, GetCurrentThreadId());
    hookA = SetWindowsHookEx(WH_CALLWNDPROC, HookA, nullptr, GetCurrentThreadId());
    hookB = SetWindowsHookEx(WH_CALLWNDPROC, HookB, nullptr, GetCurrentThreadId());
    hookC = SetWindowsHookEx(WH_CALLWNDPROC, HookC, nullptr, 0);
    ASSERT_TRUE(hookA && hookB && hookC);
    EXPECT_EQ(win32::HookCount(WH_CALLWNDPROC), 4);
    ClearLog();
    SendMessage(window, WM_USER, 7, 8);
    EXPECT_EQ(hookCalls, (std::vector<String>{"C", "B:7,8", "A", "D"}));
    EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_USER})); // after the hooks

    // Posted messages do not pass the hooks.
    hookCalls.clear();
    PostMessage(window, WM_USER, 0, 0);
    MSG message;
    PeekMessage(&message, nullptr, 0, 0, PM_REMOVE);
    DispatchMessage(&message);
    EXPECT_TRUE(hookCalls.empty());

    hookCalls.clear();
    SendMessage(window, WM_USER, 1, 0);
    // B removed itself and A while running: the chain goes on past them to D.
    EXPECT_EQ(hookCalls, (std::vector<String>{"C", "B:1,0", "D"}));
    EXPECT_EQ(win32::HookCount(WH_CALLWNDPROC), 2);
    hookCalls.clear();
    SendMessage(window, WM_USER, 2, 0);
    EXPECT_EQ(hookCalls, (std::vector<String>{"C", "D"}));
    EXPECT_TRUE(UnhookWindowsHookEx(hookD));
    EXPECT_TRUE(UnhookWindowsHookEx(hookC));
    // A handle that has been removed is refused the second time.
    EXPECT_FALSE(UnhookWindowsHookEx(hookC));
    // A hook for a thread other than the current one is refused with a null handle.
    EXPECT_EQ(SetWindowsHookEx(WH_CBT, HookC, nullptr, GetCurrentThreadId() + 1), nullptr);
}

TEST_F(Hooks, TheChainsEndAnswersZeroAndResultsComeBack) {
    // The lambda must convert to a plain function pointer and so cannot capture. A static variable
    // is reachable without a capture.
    static HHOOK only = nullptr;
    only = SetWindowsHookEx(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // This is the sole hook of its kind, so there is nothing after it and the chain
            // answers 0.
            EXPECT_EQ(CallNextHookEx(only, code, wParam, lParam), 0);
            return code == HCBT_ACTIVATE ? 1 : 0; // prevents every activation
        },
        nullptr, GetCurrentThreadId());
    HWND window = Make("Refused", WS_POPUP);
    // The hook's answer of 1 stops the activation before any WM_ACTIVATE is sent. The same call
    // succeeds below once the hook is gone.
    EXPECT_EQ(SetActiveWindow(window), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_TRUE(MessagesOf(window, WM_ACTIVATE).empty());
    UnhookWindowsHookEx(only);
    SetActiveWindow(window);
    EXPECT_EQ(GetActiveWindow(), window);
}

std::vector<String> activationOrder;

// Writes a "hook" entry for each activation, into the same list as the windows' own "get" and
// "lose" entries, so that one comparison covers the order of all three.
LRESULT RecordActivation(int code, WPARAM wParam, LPARAM lParam) {
    LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
    if (code == HCBT_ACTIVATE) {
        char className[24];
        GetClassName(reinterpret_cast<HWND>(wParam), className, sizeof className);
        char caption[64];
        GetWindowText(reinterpret_cast<HWND>(wParam), caption, sizeof caption);
        activationOrder.push_back(String("hook ") + caption);
        // The window is not active yet while the hook runs.
        EXPECT_NE(GetActiveWindow(), reinterpret_cast<HWND>(wParam));
    }
    // Zero lets the activation go ahead. For a negative code a hook must hand back what the rest
    // of the chain answered.
    return code < 0 ? next : 0;
}

TEST_F(Hooks, CbtHookSeesTheWindowBeforeItIsActivated) {
    activationOrder.clear();
    HHOOK hook = SetWindowsHookEx(WH_CBT, RecordActivation, nullptr, GetCurrentThreadId());
    HWND main = Make("AppBuilder");
    HWND dialog = Make("Environment Options", WS_POPUP, main);
    for (HWND window : {main, dialog}) {
        handlers[{window, WM_ACTIVATE}] = [window](WPARAM wParam, LPARAM) -> LRESULT {
            char caption[64];
            GetWindowText(window, caption, sizeof caption);
            // The low word of wParam tells gaining from losing; the high word carries the
            // minimized state and has to be masked off.
            activationOrder.push_back(String(LOWORD(wParam) == WA_INACTIVE ? "lose " : "get ") +
                                      caption);
            return 0;
        };
    }
    // Drops what creating the windows recorded, so the list starts with the dialog being shown.
    activationOrder.clear();
    ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ(activationOrder, (std::vector<String>{"hook Environment Options", "lose AppBuilder",
                                                    "get Environment Options"}));
    EXPECT_EQ(GetActiveWindow(), dialog);
    // The desktop's first child is the topmost top-level window, so activation has also raised the
    // dialog above its owner.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), dialog);

    // Switching applications and back activates the dialog again, through the hook.
    activationOrder.clear();
    win32::SwitchToOtherApplication();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    win32::SwitchBackToApplication();
    EXPECT_EQ(activationOrder,
              (std::vector<String>{"lose Environment Options", "hook Environment Options",
                                   "get Environment Options"}));
    // Destroying the active dialog hands activation to its owner.
    activationOrder.clear();
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(activationOrder.front(), "hook AppBuilder");
    UnhookWindowsHookEx(hook);
}

// The hand-off of a new path: a call-window-procedure hook subclasses a
// dialog when its first child is created and the dialog keeps itself
// off-screen from then on.
WNDPROC oldDialogProc = nullptr;
// oldDialogProc has two jobs: it is the procedure to pass messages on to, and while it is null it
// means that no dialog has been subclassed yet.
HWND subclassed = nullptr;

LRESULT HiddenDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message arrives before the new position is applied, and the receiver may edit the
    // structure. A request for 100, 100 with size 400 by 300 thus becomes -600, -600 with size 0
    // by 0.
    if (message == WM_WINDOWPOSCHANGING) {
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        position->x = -600;
        position->y = -600;
        position->cx = 0;
        position->cy = 0;
        return 0;
    }
    return CallWindowProc(oldDialogProc, window, message, wParam, lParam);
}

LRESULT DialogCreateHook(int code, WPARAM wParam, LPARAM lParam) {
    LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
    if (code < 0) {
        return next;
    }
    const auto* record = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // A parent gets WM_PARENTNOTIFY with WM_CREATE in the low word and the child's handle in
    // lParam when a child is created. Without the null test a later child would cause another
    // subclassing, which could store HiddenDialogProc as its own old procedure and make it call
    // itself without end.
    if (!oldDialogProc && record->message == WM_PARENTNOTIFY &&
        LOWORD(record->wParam) == WM_CREATE) {
        subclassed = GetParent(reinterpret_cast<HWND>(record->lParam));
        char className[25];
        GetClassName(subclassed, className, sizeof className);
        if (String(className) == "TLoggingWindow") {
            oldDialogProc = reinterpret_cast<WNDPROC>(SetWindowLong(
                subclassed, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&HiddenDialogProc)));
        }
    }
    return 0;
}

TEST_F(Hooks, CreationHookSubclassesTheDialogAtItsFirstChild) {
    // The variable outlives a test run, and a value left over would keep the hook from subclassing
    // anything.
    oldDialogProc = nullptr;
    HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, DialogCreateHook, nullptr, GetCurrentThreadId());
    HWND dialog = Make("Environment Options", WS_POPUP, nullptr, 0, 0, RECT{50, 50, 450, 350});
    HWND page = Make("Library", WS_CHILD | WS_VISIBLE, dialog, 1);
    EXPECT_EQ(subclassed, dialog);
    ASSERT_EQ(oldDialogProc, &WindowTest::LoggingProcedure);
    Make("ecLibraryPath", WS_CHILD | WS_VISIBLE, page, 2); // no second subclassing
    EXPECT_EQ(oldDialogProc, &WindowTest::LoggingProcedure);
    // The dialog positions itself before it shows: it ends up off-screen.
    SetWindowPos(dialog, nullptr, 100, 100, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(dialog, SW_SHOW);
    RECT rect;
    GetWindowRect(dialog, &rect);
    EXPECT_EQ(rect.left, -600);
    EXPECT_EQ(rect.right - rect.left, 0);
    EXPECT_EQ(MessagesOf(dialog, WM_SHOWWINDOW).size(), 1u); // passed on to the old procedure
    UnhookWindowsHookEx(hook);
}

} // namespace
