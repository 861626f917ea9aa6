/*
 * Backs the window tests with one window class whose procedure logs each message except
 * WM_NCCALCSIZE, then passes it to a handler chosen by the test or to DefWindowProc. The log and
 * the handlers are static because a window procedure has no fixture object to reach, so SetUp and
 * TearDown must empty them between tests.
 */
#include "WindowTestSupport.h"

std::vector<LoggedMessage> WindowTest::log;
std::map<std::pair<HWND, UINT>, std::function<LRESULT(WPARAM, LPARAM)>> WindowTest::handlers;

LRESULT WindowTest::LoggingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The question for the client area comes with every creation and size
    // change; the non-client tests look at it on their own.
    if (message != WM_NCCALCSIZE) {
        log.push_back(LoggedMessage{window, message, wParam, lParam});
    }
    auto found = handlers.find({window, message});
    if (found != handlers.end()) {
        // Copied before the call, so a handler may replace or erase its own entry while it runs.
        auto handler = found->second;
        return handler(wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void WindowTest::SetUp() {
    win32::ResetWindowManager();
    log.clear();
    handlers.clear();
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &LoggingProcedure;
    windowClass.lpszClassName = "TLoggingWindow";
    windowClass.style = CS_DBLCLKS;
    RegisterClass(&windowClass); // kept across tests: a second registration is refused
}

void WindowTest::TearDown() {
    // Cleared before the reset, so that a message sent while windows go away cannot reach a
    // handler whose captured variables have ended with the test.
    handlers.clear();
    win32::ResetWindowManager();
    log.clear();
}

HWND WindowTest::Make(const char* caption, DWORD style, HWND parent, int id, DWORD exStyle,
                      RECT bounds) {
    HWND window =
        CreateWindowEx(exStyle, "TLoggingWindow", caption, style, bounds.left, bounds.top,
                       bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                       reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    return window;
}

std::vector<UINT> WindowTest::MessagesOf(HWND window, UINT only) const {
    std::vector<UINT> messages;
    for (const auto& entry : log) {
        // A null window matches every window, and 0 for the message matches every message.
        if ((!window || entry.window == window) && (only == 0 || entry.message == only)) {
            messages.push_back(entry.message);
        }
    }
    return messages;
}

void WindowTest::ClearLog() {
    log.clear();
}
