#pragma once
// The records and procedure types that windows, messages and hooks exchange.

#include "platform/win32/WinTypes.h"

using HMENU = struct HMENU__*;
using HRESULT = LONG;
using SHORT = std::int16_t;
using LPVOID = void*;
using UINT_PTR = std::uintptr_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// A window procedure: every message of a window goes through one.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
// A timer's procedure: window, WM_TIMER, timer id, the tick count (Clock.h).
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
// A hook procedure: code, then the two message-like parameters.
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// The position record of WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED. A window
// procedure may change it while handling WM_WINDOWPOSCHANGING and the window
// then takes the changed values.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// The record a WH_CALLWNDPROC hook receives through its lParam.
struct CWPSTRUCT {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};

// The record a WH_CBT hook receives through its lParam with HCBT_ACTIVATE.
struct CBTACTIVATESTRUCT {
    BOOL fMouse;
    HWND hWndActive;
};

// lParam of WM_CREATE points to one of these.
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    void* hCursor;
    void* hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

inline constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(static_cast<DWORD>((static_cast<DWORD>(low) & 0xFFFF) |
                                                  ((static_cast<DWORD>(high) & 0xFFFF) << 16)));
}
inline constexpr WPARAM MAKEWPARAM(int low, int high) {
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELPARAM(low, high)));
}
// Signed coordinates packed into an lParam (mouse messages).
inline constexpr int GET_X_LPARAM(LPARAM value) {
    return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(value)));
}
inline constexpr int GET_Y_LPARAM(LPARAM value) {
    return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(value)));
}
