#pragma once
// A window class for tests that logs every message its windows get and lets
// a test take over the handling of chosen messages.

#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

struct LoggedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of the logging class.
    HWND Make(const char* caption, DWORD style = WS_POPUP | WS_VISIBLE, HWND parent = nullptr,
              int id = 0, DWORD exStyle = 0, RECT bounds = RECT{10, 20, 110, 70});
    // The messages logged for one window (or all when null), numbers only.
    std::vector<UINT> MessagesOf(HWND window, UINT only = 0) const;
    void ClearLog();

    static std::vector<LoggedMessage> log;
    // Per window and message: replaces the default handling.
    static std::map<std::pair<HWND, UINT>, std::function<LRESULT(WPARAM, LPARAM)>> handlers;
    static LRESULT LoggingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
