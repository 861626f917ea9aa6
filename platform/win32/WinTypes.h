#pragma once
// Win32 base types as the add-in sees them. Handles are opaque pointers, so a
// null handle means "none" and handles of different kinds do not mix.

#include "platform/rtl/ErrorCodes.h"

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using ATOM = std::uint16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LONG_PTR = std::intptr_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

using HWND = struct HWND__*;
using HKEY = struct HKEY__*;
using HHOOK = struct HHOOK__*;
using HICON = struct HICON__*;
using HINSTANCE = struct HINSTANCE__*;
using HDROP = struct HDROP__*;
using HMODULE = HINSTANCE;

inline constexpr WORD LOWORD(std::uintptr_t value) {
    return static_cast<WORD>(value & 0xFFFF);
}
inline constexpr WORD HIWORD(std::uintptr_t value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
