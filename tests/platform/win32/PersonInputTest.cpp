// What a front end needs to turn a person's pointer into the platform's
// input: the second press of a double click, and the caption bar's close
// button, which lies outside the window.
#include "WindowTestSupport.h"

#include "platform/win32/Input.h"
#include "platform/win32/Picture.h"
#include "platform/win32/Screen.h"

namespace {

class PersonInput : public WindowTest {
protected:
    // Delivers what was posted.
    void Deliver() {
        MSG message{};
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&message);
        }
    }
};

TEST_F(PersonInput, TheSecondPressIsADoubleClickOnlyWhereTheClassTakesThem) {
    // A class without CS_DBLCLKS, over the right half of a logging window.
    WNDCLASS plain{};
    plain.lpfnWndProc = &LoggingProcedure;
    plain.lpszClassName = "TPlainWindow";
    RegisterClass(&plain);
    HWND taking =
        Make("takes double clicks", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, RECT{0, 0, 100, 50});
    HWND other = CreateWindowEx(0, "TPlainWindow", "", WS_POPUP | WS_VISIBLE, 100, 0, 100, 50,
                                nullptr, nullptr, nullptr, nullptr);
    const struct {
        HWND window;
        POINT point;
        UINT second;
    } cases[] = {{taking, POINT{20, 20}, WM_LBUTTONDBLCLK},
                 {other, POINT{120, 20}, WM_LBUTTONDOWN}};
    for (const auto& each : cases) {
        ClearLog();
        win32::PostMouseDown(win32::MouseButton::Left, each.point);
        win32::PostMouseUp(win32::MouseButton::Left, each.point);
        win32::PostMouseSecondPress(win32::MouseButton::Left, each.point);
        win32::PostMouseUp(win32::MouseButton::Left, each.point);
        Deliver();
        const std::vector<UINT> presses = MessagesOf(each.window, each.second);
        EXPECT_EQ(presses.size(), each.second == WM_LBUTTONDOWN ? 2u : 1u);
        EXPECT_EQ(MessagesOf(each.window, WM_LBUTTONUP).size(), 2u);
    }
}

TEST_F(PersonInput, TheCloseButtonIsFoundOnTheTopmostCaptionBarUnderThePoint) {
    // Client areas at (100, 100) 200 wide: the button 18 from the right,
    // 2 below the caption bar's top.
    HWND below =
        Make("Below", WS_POPUP | WS_CAPTION | WS_VISIBLE, nullptr, 0, 0, RECT{100, 100, 300, 200});
    const POINT onButton{100 + 200 - 18 + 8, 100 - win32::CaptionHeight + 2 + 7};
    const struct {
        POINT point;
        HWND found;
    } cases[] = {
        {onButton, below},
        {POINT{onButton.x - 20, onButton.y}, nullptr}, // the caption, not the button
        {POINT{onButton.x, 150}, nullptr},             // the client area
        {POINT{20, 20}, nullptr},                      // nothing there
    };
    for (const auto& each : cases) {
        EXPECT_EQ(win32::CloseButtonAt(each.point), each.found)
            << each.point.x << "," << each.point.y;
    }
    // A window on top hides the button below.
    Make("Above", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, RECT{250, 60, 400, 120});
    EXPECT_EQ(win32::CloseButtonAt(onButton), nullptr);
}

} // namespace
