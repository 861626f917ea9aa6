#include "WindowTestSupport.h"

#include "platform/win32/ScriptedUser.h"

#include <algorithm>

namespace {

class DragLists : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        panel = Make("pDelphi", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, RECT{0, 0, 300, 300});
        list = Make("DelphiList", WS_CHILD | WS_VISIBLE, panel, 5, 0, RECT{12, 0, 212, 100});
        // Ten entries of 20 pixels, the list shows five from its top index.
        handlers[{list, LB_GETCOUNT}] = [](WPARAM, LPARAM) -> LRESULT { return 10; };
        handlers[{list, LB_GETTOPINDEX}] = [this](WPARAM, LPARAM) -> LRESULT { return top; };
        handlers[{list, LB_SETTOPINDEX}] = [this](WPARAM index, LPARAM) -> LRESULT {
            top = static_cast<int>(index);
            return 0;
        };
        handlers[{list, LB_ITEMFROMPOINT}] = [this](WPARAM, LPARAM point) -> LRESULT {
            const int index = top + GET_Y_LPARAM(point) / 20;
            return index < 10 ? index : MAKELPARAM(9, 1);
        };
        handlers[{list, LB_GETITEMRECT}] = [this](WPARAM index, LPARAM rect) -> LRESULT {
            const int rowTop = (static_cast<int>(index) - top) * 20;
            *reinterpret_cast<RECT*>(rect) = RECT{0, rowTop, 200, rowTop + 20};
            return 1;
        };
        dragMessage = RegisterWindowMessage(DRAGLISTMSGSTRING);
        handlers[{panel, dragMessage}] = [this](WPARAM id, LPARAM lParam) -> LRESULT {
            const auto* info = reinterpret_cast<const DRAGLISTINFO*>(lParam);
            EXPECT_EQ(id, 5u);
            EXPECT_EQ(info->hWnd, list);
            const int item =
                LBItemFromPt(info->hWnd, info->ptCursor, info->uNotification == DL_DRAGGING);
            notices.emplace_back(info->uNotification, item);
            if (info->uNotification == DL_DRAGGING) {
                DrawInsert(panel, item == -1 ? nullptr : list, item);
                return item == -1 ? DL_STOPCURSOR : DL_MOVECURSOR;
            }
            return info->uNotification == DL_BEGINDRAG ? 1 : 0;
        };
        ASSERT_TRUE(MakeDragList(list));
    }

    POINT Entry(int index) const { return POINT{50, index * 20 + 10}; }
    // The bounds of what the window shows of its own painting, in black.
    static RECT PaintedArea(HWND window) {
        RECT area{0, 0, 0, 0};
        for (const win32::PaintOperation& operation : win32::WindowPicture(window)) {
            EXPECT_EQ(operation.color, RGBColor(0, 0, 0));
            const RECT& part = operation.rect;
            area = area.right == 0
                       ? part
                       : RECT{std::min(area.left, part.left), std::min(area.top, part.top),
                              std::max(area.right, part.right), std::max(area.bottom, part.bottom)};
        }
        return area;
    }
    static void Pump() {
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&message);
        }
    }

    HWND panel = nullptr;
    HWND list = nullptr;
    UINT dragMessage = 0;
    int top = 0;
    std::vector<std::pair<UINT, int>> notices;
};

TEST_F(DragLists, DragReportsBeginMovesAndDropToTheParent) {
    win32::ScriptedUser user;
    user.Drag(Entry(1), Entry(3), 2).Do([] { PostQuitMessage(0); }, "stop");
    MSG message;
    while (GetMessage(&message, nullptr, 0, 0)) {
        DispatchMessage(&message);
    }
    const std::vector<std::pair<UINT, int>> expected{
        {DL_BEGINDRAG, 1}, {DL_DRAGGING, 2}, {DL_DRAGGING, 3}, {DL_DROPPED, 3}};
    EXPECT_EQ(notices, expected);
    EXPECT_EQ(win32::DragInsertMark(panel), 3);
    EXPECT_TRUE(MessagesOf(list, WM_LBUTTONDOWN).empty()); // the drag took the press
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragLists, EscapeCancelsAndLeavingTheListScrollsIt) {
    // The focus is elsewhere: Escape belongs to the drag all the same.
    HWND other = Make("Other", WS_CHILD | WS_VISIBLE, panel, 6, 0, RECT{220, 0, 290, 20});
    SetFocus(other);
    win32::ScriptedUser user;
    user.Do([this] { win32::PostMouseDown(win32::MouseButton::Left, Entry(2)); }, "press");
    user.MoveMouse(POINT{50, 150}); // below the list
    user.Press(VK_ESCAPE);
    user.Do([this] { win32::PostMouseUp(win32::MouseButton::Left, Entry(2)); }, "release");
    while (!user.Finished()) {
        Pump();
    }
    Pump();
    const std::vector<std::pair<UINT, int>> expected{
        {DL_BEGINDRAG, 2}, {DL_DRAGGING, -1}, {DL_CANCELDRAG, -1}};
    EXPECT_EQ(notices, expected);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(win32::DragInsertMark(panel), -1);
    EXPECT_EQ(MessagesOf(list, WM_LBUTTONUP).size(), 1u); // after the drag, the list's own
    EXPECT_TRUE(MessagesOf(other, WM_KEYDOWN).empty());
    DestroyWindow(list);
    EXPECT_FALSE(win32::IsDragList(list));
}

TEST_F(DragLists, TheParentsAnswerPicksTheCursorAndTheArrowStandsLeftOfTheEntry) {
    struct Step {
        POINT to;
        const char* cursor;
        int mark;
        RECT arrow; // in the panel
    };
    // The list stands at x 12 of the panel: the arrow ends a pixel left of it,
    // centred on the entry's top edge.
    const Step steps[] = {
        {Entry(3), "move", 3, RECT{3, 56, 11, 65}},
        {Entry(2), "move", 2, RECT{3, 36, 11, 45}},     // straight from one entry to another
        {POINT{50, 130}, "stop", -1, RECT{0, 0, 0, 0}}, // below the list
        {Entry(0), "move", 1, RECT{3, -4, 11, 5}},      // the list scrolled by one
    };
    UpdateWindow(panel); // on the screen before the drag begins
    win32::ScriptedUser user;
    user.Do([this] { win32::PostMouseDown(win32::MouseButton::Left, Entry(1)); }, "press");
    for (const Step& step : steps) {
        user.MoveMouse(step.to);
        user.Do(
            [this, &step] {
                EXPECT_EQ(win32::CursorName(GetCursor()), step.cursor);
                EXPECT_EQ(win32::DragInsertMark(panel), step.mark);
                const RECT arrow = win32::DragInsertArrow(panel);
                EXPECT_EQ(arrow.left, step.arrow.left);
                EXPECT_EQ(arrow.top, step.arrow.top);
                EXPECT_EQ(arrow.right, step.arrow.right);
                EXPECT_EQ(arrow.bottom, step.arrow.bottom);
                // The panel paints nothing of its own: what it shows is the
                // arrow (cut at its top edge), where it stands now and nowhere
                // it stood before.
                const RECT shown = PaintedArea(panel);
                EXPECT_EQ(shown.left, step.arrow.left);
                EXPECT_EQ(shown.top, std::max(step.arrow.top, LONG{0}));
                EXPECT_EQ(shown.right, step.arrow.right);
                EXPECT_EQ(shown.bottom, step.arrow.bottom);
            },
            "look at the screen");
    }
    user.Do([this] { win32::PostMouseUp(win32::MouseButton::Left, Entry(0)); }, "release");
    while (!user.Finished()) {
        Pump();
    }
    Pump();
    EXPECT_EQ(notices.back().first, DL_DROPPED);
    EXPECT_EQ(win32::CursorName(GetCursor()), "arrow");
}

} // namespace
