#pragma once
// Process-wide answers: the debug-output sink, the Windows version, the
// common-controls version and the current thread.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WindowTypes.h"

#include <cstddef>
#include <vector>

// Appends the text to the debug-output sink as one entry.
void OutputDebugString(const char* text);

// The Windows version: major in the low byte, minor in the next; bit 31
// clear for the NT family, the build number in the high word.
DWORD GetVersion();

struct DLLVERSIONINFO {
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
inline constexpr DWORD DLLVER_PLATFORM_WINDOWS = 1;
inline constexpr DWORD DLLVER_PLATFORM_NT = 2;

// The common-controls library's DllGetVersion. E_INVALIDARG unless cbSize is
// sizeof(DLLVERSIONINFO).
HRESULT CommonControlsDllGetVersion(DLLVERSIONINFO* info);

DWORD GetCurrentThreadId();
DWORD GetTickCount(); // milliseconds on the clock of Clock.h (real time by default)

namespace win32 {

// The latest of what OutputDebugString received, one entry per call, oldest
// first. It keeps a ring of at most DebugOutputLines entries and
// DebugOutputBytes bytes, dropping the oldest; a longer line keeps its first
// DebugOutputBytes bytes.
inline constexpr std::size_t DebugOutputLines = 1024;
inline constexpr std::size_t DebugOutputBytes = 64 * 1024;
std::vector<String> DebugOutput();
void ClearDebugOutput();

// Settable answers for tests. The defaults: Windows NT 4.0 build 1381 and
// common controls 4.72.
void SetWindowsVersion(DWORD major, DWORD minor, DWORD build, bool ntFamily);
void SetCommonControlsVersion(DWORD major, DWORD minor, DWORD build);

} // namespace win32
