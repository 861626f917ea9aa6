// The non-client area: a window that narrows its client area, the scroll
// bars that take their room there, and mouse input over them.

#include "WindowTestSupport.h"

#include "platform/win32/ScriptedUser.h"

namespace {

class NonClient : public WindowTest {};

TEST_F(NonClient, AWindowThatTakesABandOffItsTopHasItsClientAreaAndChildrenBelowIt) {
    HWND window = Make("Framed", WS_POPUP, nullptr, 0, 0, RECT{100, 100, 300, 200});
    handlers[{window, WM_NCCALCSIZE}] = [](WPARAM, LPARAM lParam) -> LRESULT {
        reinterpret_cast<RECT*>(lParam)->top += 20;
        return 0;
    };
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, 80);
    EXPECT_EQ(client.right, 200);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.y, 120);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.top, 100) << "the window's rectangle is unchanged";

    HWND child = Make("Child", WS_CHILD | WS_VISIBLE, window, 1, 0, RECT{0, 0, 50, 30});
    GetWindowRect(child, &rect);
    EXPECT_EQ(rect.top, 120);
    // A point in the band is the window's own, handed over as non-client
    // input with the window's answer.
    handlers[{window, WM_NCHITTEST}] = [](WPARAM, LPARAM lParam) -> LRESULT {
        return GET_Y_LPARAM(lParam) < 120 ? HTMENU : HTCLIENT;
    };
    EXPECT_EQ(WindowFromPoint(POINT{110, 110}), window);
    EXPECT_EQ(WindowFromPoint(POINT{110, 125}), child);
    ClearLog();
    win32::PostClick(POINT{110, 110});
    MSG message{};
    std::vector<UINT> received;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.hwnd == window && message.message >= WM_NCMOUSEMOVE &&
            message.message <= WM_NCLBUTTONDBLCLK) {
            received.push_back(message.message);
            EXPECT_EQ(message.wParam, static_cast<WPARAM>(HTMENU));
            EXPECT_EQ(GET_Y_LPARAM(message.lParam), 110) << "in screen coordinates";
        } else {
            DispatchMessage(&message);
        }
    }
    EXPECT_EQ(received, (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_NCLBUTTONUP}));
}

TEST_F(NonClient, AScrollBarShowsWhileItsRangeExceedsThePageAndItsPartsSendScrollRequests) {
    HWND window = Make("List", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, RECT{0, 0, 100, 100});
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = 9;
    info.nPage = 10;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 100) << "everything fits: no bar";

    ClearLog();
    info.nMax = 29;
    info.nPos = 50;
    EXPECT_EQ(SetScrollInfo(window, SB_VERT, &info, TRUE), 20) << "bounded by the last page";
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 100 - win32::ScrollBarSize);
    EXPECT_EQ(MessagesOf(window, WM_SIZE).size(), 1u) << "the client area changed";

    win32::ScrollBarParts parts;
    ASSERT_TRUE(win32::GetScrollBarParts(window, SB_VERT, parts));
    EXPECT_EQ(parts.thumb.bottom, parts.lineDown.top) << "at the end of the track";
    UpdateWindow(window);
    EXPECT_FALSE(MessagesOf(window, WM_NCPAINT).empty());

    ClearLog();
    win32::ScriptedUser user;
    POINT up{(parts.lineUp.left + parts.lineUp.right) / 2, parts.lineUp.top + 4};
    ClientToScreen(window, &up);
    POINT track{up.x, (parts.lineUp.bottom + parts.thumb.top) / 2};
    ClientToScreen(window, &track);
    track.x = up.x;
    user.ClickAt(up).ClickAt(track);
    MSG message{};
    while (!user.Finished() || PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&message);
        }
    }
    std::vector<WORD> requests;
    for (const LoggedMessage& entry : log) {
        if (entry.window == window && entry.message == WM_VSCROLL) {
            requests.push_back(LOWORD(entry.wParam));
        }
    }
    EXPECT_EQ(requests, (std::vector<WORD>{SB_LINEUP, SB_ENDSCROLL, SB_PAGEUP, SB_ENDSCROLL}));
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 20) << "the window itself moves the position";
}

TEST_F(NonClient, ATreeLongerThanItsWindowScrollsByItsBarAndTheWheel) {
    win32::RegisterTreeView();
    HWND parent = Make("Browse", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, RECT{0, 0, 300, 300});
    HWND tree = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 150,
                               4 + 5 * win32::kTreeRowHeight, parent, nullptr, nullptr, nullptr);
    std::vector<String> names;
    for (int index = 0; index < 12; ++index) {
        names.push_back("Folder" + std::to_string(index));
        TVINSERTSTRUCT insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = names.back().data();
        SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert));
    }
    const auto first = [tree] { return win32::VisibleTreeRows(tree).front().text; };
    win32::ScrollBarParts parts;
    ASSERT_TRUE(win32::GetScrollBarParts(tree, SB_VERT, parts));
    POINT down{(parts.lineDown.left + parts.lineDown.right) / 2, parts.lineDown.top + 4};
    ClientToScreen(tree, &down);
    win32::ScriptedUser user;
    const auto play = [&user] {
        MSG message{};
        while (!user.Finished() || PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessage(&message);
            }
        }
    };
    user.ClickAt(down).ClickAt(down);
    play();
    EXPECT_EQ(first(), "Folder2");
    user.Do([tree] { SetFocus(tree); }, "focus the tree").Wheel(down, -5);
    play();
    EXPECT_EQ(first(), "Folder7") << "the last full page, not beyond";
    EXPECT_EQ(GetScrollPos(tree, SB_VERT), 7);
}

} // namespace
