#include "WindowTestSupport.h"

#include <string>
#include <vector>

namespace {

class Paint : public WindowTest {
protected:
    // Takes and dispatches what the queue gives until it is empty; answers
    // the windows that got WM_PAINT, in order.
    std::vector<HWND> Pump() {
        std::vector<HWND> painted;
        MSG message;
        int guard = 0;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE) && ++guard < 100) {
            if (message.message == WM_PAINT) {
                painted.push_back(message.hwnd);
            }
            DispatchMessage(&message);
        }
        EXPECT_LT(guard, 100) << "the queue never ran dry";
        return painted;
    }
};

} // namespace

TEST_F(Paint, WmPaintComesWhenNothingElseIsQueuedAndOnlyForInvalidVisibleWindows) {
    HWND top = Make("Top");
    HWND child = Make("Child", WS_CHILD | WS_VISIBLE, top, 1);
    HWND hidden = Make("Hidden", WS_CHILD, top, 2);
    PostMessage(top, WM_USER, 0, 0);
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER) << "posted messages come before painting";
    // New windows need painting; parents come before their children; the
    // hidden one waits.
    EXPECT_EQ(Pump(), (std::vector<HWND>{top, child}));
    EXPECT_TRUE(win32::NeedsPaint(hidden));
    EXPECT_EQ(win32::PaintCount(top), 1);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<HWND> painted;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, {}},
        {"the child invalidated twice paints once",
         [&] {
             InvalidateRect(child, nullptr, TRUE);
             InvalidateRect(child, nullptr, TRUE);
         },
         {child}},
        {"moving a child repaints its parent",
         [&] { MoveWindow(child, 5, 5, 50, 20, TRUE); },
         {top, child}},
        {"showing the hidden child", [&] { ShowWindow(hidden, SW_SHOWNA); }, {top, hidden}},
        {"redrawing off keeps it from being marked",
         [&] {
             SendMessage(child, WM_SETREDRAW, FALSE, 0);
             InvalidateRect(child, nullptr, TRUE);
             SendMessage(child, WM_SETREDRAW, TRUE, 0);
         },
         {}},
        {"validated before the queue ran dry",
         [&] {
             InvalidateRect(top, nullptr, TRUE);
             ValidateRect(top, nullptr);
         },
         {}},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(Pump(), c.painted) << c.what;
    }
    // UpdateWindow paints at once, and only a marked window.
    InvalidateRect(child, nullptr, TRUE);
    ClearLog();
    UpdateWindow(child);
    UpdateWindow(child);
    EXPECT_EQ(MessagesOf(child, WM_PAINT).size(), 1u);
    EXPECT_TRUE(Pump().empty());
}

TEST_F(Paint, AProcedureThatNeverValidatesIsNotAskedForEver) {
    HWND top = Make("Top");
    int asked = 0;
    handlers[{top, WM_PAINT}] = [&](WPARAM, LPARAM) -> LRESULT {
        ++asked;
        return 0;
    };
    EXPECT_EQ(Pump().size(), 1u);
    EXPECT_EQ(asked, 1);
    // Invalidated while painting: asked again.
    handlers[{top, WM_PAINT}] = [&](WPARAM, LPARAM) -> LRESULT {
        if (++asked == 2) {
            InvalidateRect(top, nullptr, TRUE);
        }
        return 0;
    };
    InvalidateRect(top, nullptr, TRUE);
    EXPECT_EQ(Pump().size(), 2u);
}

TEST_F(Paint, DrawingIsClippedToTheWindowAndComposedWithItsChildren) {
    HWND top = Make("Top", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, RECT{0, 0, 100, 60});
    HWND child = Make("Child", WS_CHILD | WS_VISIBLE, top, 1, 0, RECT{10, 20, 60, 40});
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(child, &paint);
    EXPECT_FALSE(win32::NeedsPaint(child));
    HBRUSH red = CreateSolidBrush(RGBColor(255, 0, 0));
    const RECT beyond{-5, -5, 500, 500};
    FillRect(dc, &beyond, red);
    SetViewportOrgEx(dc, 4, 2, nullptr);
    IntersectClipRect(dc, 0, 0, 30, 100);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 0, 0, "abcdefghij", 10); // "abcde" is 29 pixels wide, "f" 3 more
    EndPaint(child, &paint);
    DeleteObject(red);

    const auto& own = win32::WindowPicture(child);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].rect.right, 50);
    EXPECT_EQ(own[0].rect.bottom, 20);
    EXPECT_EQ(own[1].text, "abcde");
    EXPECT_EQ(own[1].rect.left, 4);
    EXPECT_EQ(own[1].rect.top, 2);

    // The composed picture has the child's drawing at its place in the top
    // window; a new paint starts the child's picture afresh.
    win32::Picture picture = win32::ComposeWindow(top);
    ASSERT_FALSE(picture.operations.empty());
    EXPECT_EQ(picture.operations.back().text, "abcde");
    EXPECT_EQ(picture.operations.back().rect.left, 14);
    EXPECT_EQ(picture.operations.back().rect.top, 22);
    BeginPaint(child, &paint);
    EndPaint(child, &paint);
    EXPECT_TRUE(win32::WindowPicture(child).empty());
}

TEST_F(Paint, APaintCoversTheInvalidatedAreaAndWhatLiesBeyondItStaysShown) {
    HWND top = Make("Top", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, RECT{0, 0, 100, 60});
    // Each paint fills the whole client area in the next colour; the device
    // context lets only the area to paint through.
    const COLORREF colours[] = {RGBColor(192, 192, 192), RGBColor(255, 0, 0), RGBColor(0, 255, 0),
                                RGBColor(0, 0, 255)};
    std::vector<RECT> areas;
    handlers[{top, WM_PAINT}] = [&](WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(top, &paint);
        areas.push_back(paint.rcPaint);
        HBRUSH brush = CreateSolidBrush(colours[(areas.size() - 1) % 4]);
        const RECT all{0, 0, 100, 60};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        EndPaint(top, &paint);
        return 0;
    };
    Pump();
    // Drawn onto the window outside a paint: shown until painted over.
    HDC dc = GetDC(top);
    const RECT mark{50, 40, 60, 50};
    FillRect(dc, &mark, GetStockObject(BLACK_BRUSH));
    ReleaseDC(top, dc);

    struct Fill {
        RECT rect;
        COLORREF colour;
    };
    const auto shows = [&](const std::vector<Fill>& expected) {
        const auto& picture = win32::WindowPicture(top);
        ASSERT_EQ(picture.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(picture[i].color, expected[i].colour) << i;
            EXPECT_EQ(picture[i].rect.left, expected[i].rect.left) << i;
            EXPECT_EQ(picture[i].rect.top, expected[i].rect.top) << i;
            EXPECT_EQ(picture[i].rect.right, expected[i].rect.right) << i;
            EXPECT_EQ(picture[i].rect.bottom, expected[i].rect.bottom) << i;
        }
    };
    // Two rectangles invalidated: one paint of their bounds.
    const RECT first{10, 10, 20, 20};
    const RECT second{30, 5, 40, 15};
    InvalidateRect(top, &first, TRUE);
    InvalidateRect(top, &second, TRUE);
    EXPECT_EQ(Pump().size(), 1u);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[1].left, 10);
    EXPECT_EQ(areas[1].top, 5);
    EXPECT_EQ(areas[1].right, 40);
    EXPECT_EQ(areas[1].bottom, 20);
    const Fill grey{RECT{0, 0, 100, 60}, colours[0]};
    const Fill black{mark, RGBColor(0, 0, 0)};
    shows({grey, black, Fill{areas[1], colours[1]}});
    // An area over the black mark paints it over; one reaching past the
    // client area is cut to it.
    const RECT over{45, 35, 65, 70};
    InvalidateRect(top, &over, TRUE);
    Pump();
    shows({grey, Fill{areas[1], colours[1]}, Fill{RECT{45, 35, 65, 60}, colours[2]}});
    // The whole window invalidated: one fill is all it shows.
    InvalidateRect(top, nullptr, TRUE);
    Pump();
    shows({Fill{RECT{0, 0, 100, 60}, colours[3]}});
}

TEST_F(Paint, DrawTextPlacesTheLineAndUnderlinesTheAccelerator) {
    HWND top = Make("Top", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, RECT{0, 0, 200, 60});
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(top, &paint);
    SetBkMode(dc, TRANSPARENT);
    RECT area{10, 10, 110, 31};
    DrawText(dc, "E&xt && more", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(top, &paint);
    const auto& drawn = win32::WindowPicture(top);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "Ext & more");
    EXPECT_EQ(drawn[0].rect.right - drawn[0].rect.left, 52);
    EXPECT_EQ(drawn[0].rect.left, 10 + (100 - 52) / 2);
    EXPECT_EQ(drawn[0].rect.top, 10 + (21 - 13) / 2);
    // The underline: under the second character ('E' is 7 wide, 'x' 5), one
    // pixel below the baseline.
    EXPECT_EQ(drawn[1].kind, win32::PaintOperation::Fill);
    EXPECT_EQ(drawn[1].rect.left, drawn[0].rect.left + 7);
    EXPECT_EQ(drawn[1].rect.right - drawn[1].rect.left, 5);
    EXPECT_EQ(drawn[1].rect.top, drawn[0].rect.top + 12);
}
