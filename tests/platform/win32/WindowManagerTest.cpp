/*
 * Checks how the window manager answers Win32 calls and which messages it sends, in what order. A
 * typical test builds windows with Make, clears the log, makes a call, then compares the logged
 * messages and the window state. Handlers set per window and message let a test change a position
 * record or throw in the middle of an operation. The fixture resets the window manager around a
 * test, so handles and activation do not carry over. The last two tests watch a recorder that
 * notes where visible top-level windows stood.
 */
#include "WindowTestSupport.h"

#include <stdexcept>

namespace {

class Windows : public WindowTest {};

TEST_F(Windows, ChildCreationNotifiesEveryAncestorUnlessNoParentNotify) {
    HWND dialog = Make("Dialog");
    HWND panel = Make("Panel", WS_CHILD | WS_VISIBLE, dialog, 7);
    ClearLog();
    HWND edit = Make("Edit", WS_CHILD, panel, 42);

    // WM_CREATE to the child first, then WM_PARENTNOTIFY up the chain.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].window, edit);
    EXPECT_EQ(log[0].message, WM_CREATE);
    // Collected in log order, so the comparison also proves that the nearer parent hears first.
    std::vector<HWND> notified;
    for (const auto& entry : log) {
        if (entry.message == WM_PARENTNOTIFY) {
            notified.push_back(entry.window);
            EXPECT_EQ(LOWORD(entry.wParam), WM_CREATE);
            EXPECT_EQ(HIWORD(entry.wParam), 42);
            EXPECT_EQ(entry.lParam, reinterpret_cast<LPARAM>(edit));
        }
    }
    EXPECT_EQ(notified, (std::vector<HWND>{panel, dialog}));

    ClearLog();
    Make("Quiet", WS_CHILD, panel, 43, WS_EX_NOPARENTNOTIFY);
    // A null window makes MessagesOf search the whole log, so this covers panel and dialog at
    // once.
    EXPECT_TRUE(MessagesOf(nullptr, WM_PARENTNOTIFY).empty());
    // A window on the way up with the style stops the notice there.
    HWND quietPanel = Make("QuietPanel", WS_CHILD, dialog, 8, WS_EX_NOPARENTNOTIFY);
    ClearLog();
    Make("Inner", WS_CHILD, quietPanel, 44);
    // The style on quietPanel does not keep it from hearing about its own child; it only ends the
    // climb before dialog.
    EXPECT_EQ(MessagesOf(quietPanel, WM_PARENTNOTIFY).size(), 1u);
    EXPECT_TRUE(MessagesOf(dialog, WM_PARENTNOTIFY).empty());
}

TEST_F(Windows, WindowProcedureMayChangeThePositionRecord) {
    HWND window = Make("Hidden dialog");
    // The record is edited before the change is applied, so these values win over the 100, 100,
    // 300, 200 passed below.
    handlers[{window, WM_WINDOWPOSCHANGING}] = [](WPARAM, LPARAM lParam) -> LRESULT {
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        position->x = -600;
        position->y = -600;
        position->cx = 0;
        position->cy = 0;
        return 0;
    };
    ClearLog();
    EXPECT_TRUE(SetWindowPos(window, nullptr, 100, 100, 300, 200, SWP_NOZORDER));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, -600);
    EXPECT_EQ(rect.top, -600);
    // Right is left plus the width: -600 + 0.
    EXPECT_EQ(rect.right, -600);
    EXPECT_EQ(rect.bottom, -600);
    // The window starts at 10, 20 with 100 by 50, so position and size both change and both
    // WM_MOVE and WM_SIZE are due.
    EXPECT_EQ(MessagesOf(window),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    WINDOWPLACEMENT placement{};
    GetWindowPlacement(window, &placement);
    EXPECT_EQ(placement.rcNormalPosition.left, -600);

    // A change the flags exclude is not applied, as on Windows.
    handlers.erase({window, WM_WINDOWPOSCHANGING});
    // With the handler gone the call's own numbers count, which leaves a known start of 5, 5 and
    // 50 by 60.
    SetWindowPos(window, nullptr, 5, 5, 50, 60, SWP_NOZORDER);
    handlers[{window, WM_WINDOWPOSCHANGING}] = [](WPARAM, LPARAM lParam) -> LRESULT {
        reinterpret_cast<WINDOWPOS*>(lParam)->x = 999;
        return 0;
    };
    // SWP_NOMOVE shuts out both the 0, 0 given here and the handler's 999, so left stays 5 while
    // the width becomes 80.
    SetWindowPos(window, nullptr, 0, 0, 80, 90, SWP_NOZORDER | SWP_NOMOVE);
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.right - rect.left, 80);
}

TEST_F(Windows, ShowWindowSendsShowWindowAndPositionMessages) {
    HWND window = Make("Form", WS_POPUP);
    ClearLog();
    // ShowWindow returns whether the window was visible before, and this one was made without
    // WS_VISIBLE.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWNA));
    EXPECT_TRUE(IsWindowVisible(window));
    auto messages = MessagesOf(window);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], WM_SHOWWINDOW);
    EXPECT_EQ(log[0].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(messages[1], WM_WINDOWPOSCHANGING);
    EXPECT_EQ(GetActiveWindow(), nullptr); // SW_SHOWNA does not activate

    HWND child = Make("Child", WS_CHILD | WS_VISIBLE, window);
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child)); // hidden with its parent
    // Hiding the parent leaves the child's own style bit alone; IsWindowVisible also looks at the
    // ancestors, which is why the two answers differ.
    EXPECT_TRUE(GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(Windows, ClassNameAndCaptionAreTruncatedAndTerminated) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &DefWindowProc;
    windowClass.lpszClassName = "TPasEnvironmentDialog";
    RegisterClass(&windowClass);
    // The class is found whatever the case of its name, yet GetClassName below must give the
    // spelling it was registered with.
    HWND window = CreateWindowEx(0, "tpasenvironmentdialog", "Environment Options", WS_POPUP, 0, 0,
                                 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    struct Case {
        int size;
        const char* className;
        const char* caption;
    };
    // The size counts the terminator. The class name has 21 characters, so 22 just holds it, 21
    // cuts it to 20, and 1 leaves room for the terminator alone.
    const Case cases[] = {
        {24, "TPasEnvironmentDialog", "Environment Options"},
        {22, "TPasEnvironmentDialog", "Environment Options"},
        {21, "TPasEnvironmentDialo", "Environment Options"},
        {5, "TPas", "Envi"},
        {1, "", ""},
    };
    for (const auto& c : cases) {
        char buffer[32];
        // Filling with x makes a missing terminator show up in the comparison, where a leftover
        // zero would hide it.
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_EQ(GetClassName(window, buffer, c.size), static_cast<int>(strlen(c.className)));
        EXPECT_STREQ(buffer, c.className) << c.size;
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_EQ(GetWindowText(window, buffer, c.size), static_cast<int>(strlen(c.caption)));
        EXPECT_STREQ(buffer, c.caption) << c.size;
    }
    char untouched[4] = "abc";
    // With size 0 there is no room even for a terminator, so the buffer must stay as it was.
    EXPECT_EQ(GetClassName(window, untouched, 0), 0);
    EXPECT_STREQ(untouched, "abc");
    EXPECT_EQ(GetWindowTextLength(window), 19);
    // The window goes first, because a class that still has windows cannot be unregistered.
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClass("TPasEnvironmentDialog", nullptr));
}

TEST_F(Windows, TopLevelZOrderFollowsActivationAndChildrenKeepCreationOrder) {
    HWND first = Make("First");
    HWND second = Make("Second");
    HWND third = Make("Third");
    // Lists the top-level windows from the top of the z-order down; the walk ends when GetWindow
    // no longer gives a window.
    auto walk = [] {
        std::vector<HWND> order;
        for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); IsWindow(w);
             w = GetWindow(w, GW_HWNDNEXT)) {
            order.push_back(w);
        }
        return order;
    };
    // Make shows these popups by default, and a popup created visible is activated and put on top,
    // so the newest comes first.
    EXPECT_EQ(walk(), (std::vector<HWND>{third, second, first}));
    EXPECT_EQ(GetActiveWindow(), third);
    SetActiveWindow(first);
    // Only the activated window moves; third and second keep their order behind it.
    EXPECT_EQ(walk(), (std::vector<HWND>{first, third, second}));

    HWND a = Make("a", WS_CHILD | WS_VISIBLE, second, 1);
    HWND b = Make("b", WS_CHILD | WS_VISIBLE, second, 2);
    // Children go the other way from top-level windows: a new one is placed behind its siblings,
    // so a stays first.
    EXPECT_EQ(GetWindow(second, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetDlgItem(second, 2), b);
    EXPECT_EQ(GetDlgCtrlID(b), 2);
    EXPECT_EQ(GetParent(b), second);
    EXPECT_EQ(GetParent(second), nullptr);
    // The owner given is b, a child; ownership goes to its top-level ancestor, second.
    HWND owned = Make("Owned", WS_POPUP, b);
    EXPECT_EQ(GetParent(owned), second); // a popup answers its (top-level) owner
}

TEST_F(Windows, GeometryAndHitTesting) {
    HWND form = Make("Form", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, RECT{100, 100, 400, 300});
    // A child's bounds are relative to its parent's client area, so the panel covers 110, 110 to
    // 310, 210 on the screen.
    HWND panel = Make("Panel", WS_CHILD | WS_VISIBLE, form, 1, 0, RECT{10, 10, 210, 110});
    HWND button = Make("Button", WS_CHILD | WS_VISIBLE, panel, 2, 0, RECT{20, 30, 100, 55});
    RECT rect;
    GetWindowRect(button, &rect);
    // Offsets add up along the chain: left is 100 + 10 + 20 = 130, top is 100 + 10 + 30 = 140, and
    // right is 130 plus the width of 80.
    EXPECT_EQ(rect.left, 130);
    EXPECT_EQ(rect.top, 140);
    EXPECT_EQ(rect.right, 210);
    GetClientRect(button, &rect);
    EXPECT_EQ(rect.right, 80);
    EXPECT_EQ(rect.bottom, 25);
    POINT point{0, 0};
    ClientToScreen(button, &point);
    EXPECT_EQ(point.x, 130);
    // The point is now 130, 140 on the screen; less the panel's origin of 110, 110 this gives 20,
    // 30.
    ScreenToClient(panel, &point);
    EXPECT_EQ(point.x, 20);
    EXPECT_EQ(point.y, 30);

    // WindowFromPoint takes screen coordinates and goes down to the deepest visible window: the
    // button starts at 130, 140, while 115, 115 is still on the panel alone.
    EXPECT_EQ(WindowFromPoint(POINT{131, 141}), button);
    EXPECT_EQ(WindowFromPoint(POINT{115, 115}), panel);
    EXPECT_EQ(WindowFromPoint(POINT{390, 290}), form);
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), nullptr);
    // ChildWindowFromPoint takes client coordinates of the form and answers the form itself where
    // no child lies.
    EXPECT_EQ(ChildWindowFromPoint(form, POINT{15, 15}), panel);
    EXPECT_EQ(ChildWindowFromPoint(form, POINT{250, 150}), form);
    ShowWindow(panel, SW_HIDE);
    // Hiding the panel takes the button out of the search as well, so the same point now falls
    // through to the form.
    EXPECT_EQ(WindowFromPoint(POINT{131, 141}), form);
}

TEST_F(Windows, DestroyWindowDestroysTheTreeAndDropsItsMessages) {
    HWND form = Make("Form");
    HWND child = Make("Child", WS_CHILD | WS_VISIBLE, form, 1);
    HWND grandchild = Make("Grandchild", WS_CHILD | WS_VISIBLE, child, 2);
    HWND owned = Make("Owned popup", WS_POPUP | WS_VISIBLE, form);
    // Leaves a message in the queue for a window about to go, for the count at the end to check.
    PostMessage(child, WM_USER, 0, 0);
    ClearLog();
    EXPECT_TRUE(DestroyWindow(form));
    // MessagesOf gives message numbers without their windows, so the pairs are gathered from the
    // log directly.
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& entry : log) {
        if (entry.message == WM_DESTROY || entry.message == WM_NCDESTROY) {
            order.emplace_back(entry.window, entry.message);
        }
    }
    // The owned popup is finished completely before the form begins. Within the tree WM_DESTROY
    // runs from parent to child and WM_NCDESTROY from child back to parent.
    const std::vector<std::pair<HWND, UINT>> expected{
        {owned, WM_DESTROY},   {owned, WM_NCDESTROY},    {form, WM_DESTROY},
        {child, WM_DESTROY},   {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
        {child, WM_NCDESTROY}, {form, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND gone : {form, child, grandchild, owned}) {
        EXPECT_FALSE(IsWindow(gone));
    }
    EXPECT_EQ(win32::QueuedMessageCount(), 0u);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(Windows, HandlesThatAreNoWindowAreRefused) {
    HWND destroyed = Make("Gone");
    DestroyWindow(destroyed);
    // Three kinds of bad handle: one that was valid once, one never given out, and null.
    for (HWND bad : {destroyed, reinterpret_cast<HWND>(0x1234), static_cast<HWND>(nullptr)}) {
        char buffer[8] = "keep";
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_EQ(SendMessage(bad, WM_USER, 1, 2), 0);
        // In Win32 a null window makes PostMessage post to the calling thread, so a refusal is
        // expected only of the other two.
        if (bad) {
            EXPECT_FALSE(PostMessage(bad, WM_USER, 1, 2));
        }
        EXPECT_EQ(GetWindowText(bad, buffer, 8), 0);
        EXPECT_EQ(GetClassName(bad, buffer, 8), 0);
        EXPECT_FALSE(SetWindowText(bad, "x"));
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
        EXPECT_FALSE(EnableWindow(bad, FALSE));
        EXPECT_FALSE(IsWindowEnabled(bad));
        EXPECT_FALSE(SetWindowPos(bad, nullptr, 0, 0, 1, 1, 0));
        EXPECT_EQ(GetWindowLongPtr(bad, GWL_WNDPROC), 0);
        EXPECT_EQ(SetWindowLongPtr(bad, GWL_USERDATA, 5), 0);
        EXPECT_EQ(GetParent(bad), nullptr);
        EXPECT_EQ(GetWindow(bad, GW_CHILD), nullptr);
        EXPECT_EQ(SetActiveWindow(bad), nullptr);
        EXPECT_EQ(SetFocus(bad), nullptr);
        EXPECT_EQ(DefWindowProc(bad, WM_GETTEXTLENGTH, 0, 0), 0);
        RECT rect{};
        EXPECT_FALSE(GetWindowRect(bad, &rect));
    }
    // The refused posts must not have left anything in the queue.
    EXPECT_EQ(win32::QueuedMessageCount(), 0u);
    // The desktop is a window, but not one to act on.
    EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
    EXPECT_EQ(SetWindowLongPtr(GetDesktopWindow(), GWL_WNDPROC, 0), 0);
}

TEST_F(Windows, RaisingWindowProcedureLeavesNothingHalfDone) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam,
                                 LPARAM lParam) -> LRESULT {
        if (message == WM_CREATE) {
            throw std::runtime_error("cannot create");
        }
        return DefWindowProc(window, message, wParam, lParam);
    };
    windowClass.lpszClassName = "TFailingWindow";
    RegisterClass(&windowClass);
    HWND parent = Make("Parent");
    // The exception passes out through CreateWindowEx, and the half-made child must not stay
    // linked to its parent.
    EXPECT_THROW(CreateWindowEx(0, "TFailingWindow", "x", WS_CHILD, 0, 0, 5, 5, parent, nullptr,
                                nullptr, nullptr),
                 std::runtime_error);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);

    HWND window = Make("Thrower");
    handlers[{window, WM_USER}] = [](WPARAM, LPARAM) -> LRESULT { throw Exception("boom"); };
    handlers[{window, WM_DESTROY}] = [](WPARAM, LPARAM) -> LRESULT {
        throw Exception("destroy failed");
    };
    EXPECT_THROW(SendMessage(window, WM_USER, 0, 0), Exception);
    // A throw from an ordinary message leaves the window alone, whereas one from WM_DESTROY
    // reaches the caller only after the window is gone.
    EXPECT_TRUE(IsWindow(window));
    EXPECT_THROW(DestroyWindow(window), Exception);
    EXPECT_FALSE(IsWindow(window)); // destroyed all the same
    // Thrower was created visible and so was active; once it is gone, activation goes to the
    // remaining window, parent.
    EXPECT_EQ(GetActiveWindow(), parent);

    // A parent that fails on the creation notice: the child is taken away again.
    handlers[{parent, WM_PARENTNOTIFY}] = [](WPARAM, LPARAM) -> LRESULT {
        throw Exception("notice failed");
    };
    EXPECT_THROW(CreateWindowEx(0, "TLoggingWindow", "Child", WS_CHILD, 0, 0, 5, 5, parent, nullptr,
                                nullptr, nullptr),
                 Exception);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);

    // A window failing to hear that it loses activation: the other one still gets it.
    HWND other = Make("Other", WS_POPUP);
    // Other is made without WS_VISIBLE, so parent is still active at this point and is the one
    // told to deactivate.
    handlers[{parent, WM_ACTIVATE}] = [](WPARAM, LPARAM) -> LRESULT {
        throw Exception("deactivation failed");
    };
    ClearLog();
    EXPECT_THROW(SetActiveWindow(other), Exception);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(MessagesOf(other, WM_ACTIVATE).size(), 1u);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), other);
}

TEST_F(Windows, EnableAndFocus) {
    HWND form = Make("Form");
    HWND edit = Make("Edit", WS_CHILD | WS_VISIBLE, form, 1);
    HWND other = Make("Other", WS_CHILD | WS_VISIBLE, form, 2);
    EXPECT_EQ(GetFocus(), form); // the default activation handling focuses the form
    ClearLog();
    SetFocus(edit);
    // Focus moves within one form, so the lists hold the focus messages alone, with no activation
    // among them.
    EXPECT_EQ(MessagesOf(form), (std::vector<UINT>{WM_KILLFOCUS}));
    EXPECT_EQ(MessagesOf(edit), (std::vector<UINT>{WM_SETFOCUS}));
    ClearLog();
    // EnableWindow returns whether the window was disabled before: false here, true at the call
    // that enables it again.
    EXPECT_FALSE(EnableWindow(edit, FALSE));
    EXPECT_EQ(GetFocus(), nullptr); // a disabled window loses the focus
    EXPECT_FALSE(IsWindowEnabled(edit));
    EXPECT_EQ(SetFocus(edit), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_TRUE(EnableWindow(edit, TRUE));
    // One WM_ENABLE for each of the two changes of state since the log was cleared.
    EXPECT_EQ(MessagesOf(edit, WM_ENABLE).size(), 2u);
    SetFocus(other);
    DestroyWindow(other);
    // Destroying the focused child leaves no focus at all; it does not fall back to the form.
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Windows, SubclassingAndChainingBack) {
    HWND window = Make("Dialog");
    // A lambda turns into a plain WNDPROC only without captures, so what it uses has to be static.
    // Statics outlive the test, hence the clear.
    static WNDPROC original = nullptr;
    static std::vector<UINT> seen;
    seen.clear();
    WNDPROC replacement = [](HWND w, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        seen.push_back(message);
        if (message == WM_USER + 1234) {
            return 77; // handled here, not passed on
        }
        return CallWindowProc(original, w, message, wParam, lParam);
    };
    // SetWindowLong returns the procedure it replaces, which the replacement needs for chaining.
    // Until the assignment is done, original is null and must not be called.
    original = reinterpret_cast<WNDPROC>(
        SetWindowLong(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(replacement)));
    EXPECT_EQ(original, &WindowTest::LoggingProcedure);
    EXPECT_EQ(GetWindowLong(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(replacement));
    ClearLog();
    EXPECT_EQ(SendMessage(window, WM_USER + 1234, 0, 0), 77);
    SetWindowText(window, "Renamed");
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1234, WM_SETTEXT}));
    // WM_USER + 1234 is missing from this log because the replacement answers it before chaining.
    EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_SETTEXT})); // chained back
    // Posted messages reach the replacement too.
    PostMessage(window, WM_USER + 1234, 0, 0);
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessage(&message), 77);
    SetWindowLong(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    seen.clear();
    SendMessage(window, WM_USER + 1234, 0, 0);
    EXPECT_TRUE(seen.empty());

    SetWindowLongPtr(window, GWL_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtr(window, GWL_USERDATA), 1234);
    auto icon = reinterpret_cast<HICON>(0x99);
    // The icon belongs to the class, which outlives this test, so it is set back to 0 at the end.
    SetClassLong(window, GCL_HICON, reinterpret_cast<LONG_PTR>(icon));
    EXPECT_EQ(GetClassLong(window, GCL_HICON), reinterpret_cast<LONG_PTR>(icon));
    SetClassLong(window, GCL_HICON, 0);
}

TEST_F(Windows, ObjectWindowProceduresAreBoundToTheirObjects) {
    struct Control {
        String name;
        std::vector<UINT> messages;
        WNDPROC procedure = nullptr;
    };
    Control first{"first", {}, nullptr};
    Control second{"second", {}, nullptr};
    // Counts are compared with this start value, so procedures already in use do not upset the
    // test.
    const std::size_t before = win32::ObjectWindowProcsInUse();
    for (Control* control : {&first, &second}) {
        // The lambda captures its control, which a plain function pointer cannot do;
        // MakeObjectWindowProc supplies a separate pointer for each object.
        control->procedure = MakeObjectWindowProc(
            [control](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                control->messages.push_back(message);
                return DefWindowProc(window, message, wParam, lParam);
            });
    }
    EXPECT_NE(first.procedure, second.procedure);
    EXPECT_EQ(win32::ObjectWindowProcsInUse(), before + 2);
    HWND window = Make("Bound");
    SetWindowLong(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(second.procedure));
    SendMessage(window, WM_USER, 0, 0);
    // The window itself has second's procedure. Calling first's directly reaches first alone, so
    // the binding goes with the pointer and not with the window.
    CallWindowProc(first.procedure, window, WM_USER + 1, 0, 0);
    EXPECT_EQ(first.messages, (std::vector<UINT>{WM_USER + 1}));
    EXPECT_EQ(second.messages, (std::vector<UINT>{WM_USER}));
    // The window goes before the procedures are freed, since it still calls second's while being
    // destroyed.
    DestroyWindow(window);
    FreeObjectWindowProc(first.procedure);
    FreeObjectWindowProc(second.procedure);
    EXPECT_EQ(win32::ObjectWindowProcsInUse(), before);

    std::vector<WNDPROC> all;
    // Starts at the number in use, so it takes exactly the slots still free and the next request
    // must fail.
    auto fill = [&] {
        for (std::size_t i = win32::ObjectWindowProcsInUse(); i < win32::ObjectWindowProcCapacity();
             ++i) {
            all.push_back(
                MakeObjectWindowProc([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }));
        }
    };
    fill();
    EXPECT_THROW(MakeObjectWindowProc([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }),
                 Exception);
    for (WNDPROC procedure : all) {
        FreeObjectWindowProc(procedure);
    }
    EXPECT_EQ(win32::ObjectWindowProcsInUse(), before);
}

TEST_F(Windows, FileDropsReachTheWindowThatAcceptsThem) {
    HWND form = Make("Form", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, RECT{0, 0, 300, 300});
    HWND list = Make("List", WS_CHILD | WS_VISIBLE, form, 1, 0, RECT{10, 10, 110, 110});
    HWND label = Make("Label", WS_CHILD | WS_VISIBLE, list, 2, 0, RECT{0, 0, 50, 20});
    EXPECT_FALSE(win32::PostFileDrop(POINT{20, 20}, {"C:\\Src"}));
    DragAcceptFiles(list, TRUE);
    ClearLog();
    // The point lies on the label, which covers 10, 10 to 60, 30 on the screen.
    ASSERT_TRUE(win32::PostFileDrop(POINT{20, 15}, {"C:\\Src", "C:\\Lib\\Sub"}));
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, list); // the label does not accept; its parent does
    EXPECT_EQ(message.message, WM_DROPFILES);
    auto drop = reinterpret_cast<HDROP>(message.wParam);
    // The index 0xFFFFFFFF asks for the number of files; a null buffer with a real index asks for
    // the length of that name.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), 10u);
    char buffer[6];
    // Six bytes hold five characters and the terminator, and the result counts the characters
    // alone.
    EXPECT_EQ(DragQueryFile(drop, 1, buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "C:\\Li");
    POINT point;
    EXPECT_TRUE(DragQueryPoint(drop, &point));
    // The drop point is relative to the list at 10, 10, so 20, 15 becomes 10, 5.
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 5);
    // Only the accepted drop is open; the earlier refused one left nothing behind. The receiver
    // has to release it with DragFinish.
    EXPECT_EQ(win32::OpenDropCount(), 1);
    DragFinish(drop);
    EXPECT_EQ(win32::OpenDropCount(), 0);
    (void)label;
}

} // namespace

namespace {

class ScreenRecord : public WindowTest {};

TEST_F(ScreenRecord, NotesWhereVisibleTopLevelWindowsWereAndNothingElse) {
    // Created before the windows so that it is there for the whole sequence.
    win32::ScreenRecorder recorder;
    HWND hidden = Make("Hidden", WS_POPUP);
    SetWindowPos(hidden, nullptr, 5, 5, 50, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    HWND shown = Make("Shown", WS_POPUP);
    Make("Child", WS_CHILD | WS_VISIBLE, shown, 1);
    ShowWindow(shown, SW_SHOWNA);
    MoveWindow(shown, 30, 40, 200, 100, TRUE);
    SetWindowPos(shown, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); // z-order alone
    ShowWindow(shown, SW_HIDE);
    MoveWindow(shown, 0, 0, 10, 10, TRUE);
    DestroyWindow(shown);

    const auto placements = recorder.Placements();
    // Two entries: the place where Shown first appeared and the one it was moved to. The hidden
    // window, the child, the z-order change and the move after hiding add none.
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0].caption, "Shown");
    EXPECT_EQ(placements[0].rect.left, 10);
    EXPECT_EQ(placements[0].rect.right, 110);
    EXPECT_TRUE(win32::HasArea(placements[0]));
    EXPECT_EQ(placements[1].rect.left, 30);
    // MoveWindow takes a size, so bottom is 40 + 100 = 140.
    EXPECT_EQ(placements[1].rect.bottom, 140);
    EXPECT_EQ(recorder.PlacementsOf(placements[0].className).size(), 2u);
    EXPECT_TRUE(recorder.PlacementsOf("NoSuchClass").empty());
}

TEST_F(ScreenRecord, AZeroSizedPlacementHasNoArea) {
    win32::ScreenRecorder recorder;
    HWND window = Make("Tiny", WS_POPUP, nullptr, 0, 0, RECT{-600, -600, -600, -600});
    ShowWindow(window, SW_SHOWNA);
    // The placement is still recorded although its width and height are 0; HasArea is what tells
    // it apart.
    ASSERT_EQ(recorder.Placements().size(), 1u);
    EXPECT_FALSE(win32::HasArea(recorder.Placements()[0]));
}

} // namespace
