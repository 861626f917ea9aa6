/*
 * Answers system queries from one state in memory, built on first use: a bounded log of debug
 * lines and the Windows and common controls versions to report. The setters change what later
 * version queries return, starting from 4.0 build 1381 of the NT family. The tick count is the
 * window manager's message time, so the two can be compared.
 */
#include "platform/win32/System.h"

#include "platform/win32/internal/WindowManagerState.h"

#include <deque>
#include <functional>
#include <thread>

namespace {

struct SystemState {
    std::deque<String> debugOutput;
    std::size_t debugOutputBytes = 0;
    DWORD major = 4, minor = 0, build = 1381;
    bool ntFamily = true;
    DWORD controlsMajor = 4, controlsMinor = 72, controlsBuild = 3110;
};

SystemState& System() {
    static SystemState state;
    return state;
}

} // namespace

void OutputDebugString(const char* text) {
    auto& state = System();
    String line = text ? text : "";
    // Cutting a long line to the whole byte budget means it can fit by itself once the older lines
    // are gone.
    if (line.size() > win32::DebugOutputBytes) {
        line.resize(win32::DebugOutputBytes);
    }
    state.debugOutputBytes += line.size();
    state.debugOutput.push_back(std::move(line));
    // The oldest lines go first until both limits hold, and the byte count must shrink with each
    // one.
    while (state.debugOutput.size() > win32::DebugOutputLines ||
           state.debugOutputBytes > win32::DebugOutputBytes) {
        state.debugOutputBytes -= state.debugOutput.front().size();
        state.debugOutput.pop_front();
    }
}

DWORD GetVersion() {
    const auto& state = System();
    // The major version is in the low byte and the minor in the next. The NT family adds the build
    // in the high word, so 4.0 build 1381 gives 0x05650004, while the other family sets the top
    // bit instead.
    DWORD version = (state.major & 0xFF) | ((state.minor & 0xFF) << 8);
    if (state.ntFamily) {
        version |= (state.build & 0x7FFF) << 16;
    } else {
        version |= 0x80000000u;
    }
    return version;
}

HRESULT CommonControlsDllGetVersion(DLLVERSIONINFO* info) {
    // The caller must set cbSize beforehand, and any other size is refused with nothing written.
    if (!info || info->cbSize != sizeof(DLLVERSIONINFO)) {
        return E_INVALIDARG;
    }
    const auto& state = System();
    info->dwMajorVersion = state.controlsMajor;
    info->dwMinorVersion = state.controlsMinor;
    info->dwBuildNumber = state.controlsBuild;
    info->dwPlatformID = state.ntFamily ? DLLVER_PLATFORM_NT : DLLVER_PLATFORM_WINDOWS;
    return S_OK;
}

DWORD GetCurrentThreadId() {
    const std::size_t hash = std::hash<std::thread::id>{}(std::this_thread::get_id());
    const auto id = static_cast<DWORD>(hash ^ (hash >> 32));
    // Zero is not a valid thread id on Windows, so a hash that folds to 0 becomes 1.
    return id == 0 ? 1 : id;
}

DWORD GetTickCount() {
    return win32::internal::CurrentMessageTime();
}

namespace win32 {

std::vector<String> DebugOutput() {
    const auto& output = System().debugOutput;
    return std::vector<String>(output.begin(), output.end());
}

void ClearDebugOutput() {
    // Lines and byte count are reset together, or later output would be trimmed too early.
    System().debugOutput.clear();
    System().debugOutputBytes = 0;
}

void SetWindowsVersion(DWORD major, DWORD minor, DWORD build, bool ntFamily) {
    auto& state = System();
    state.major = major;
    state.minor = minor;
    state.build = build;
    state.ntFamily = ntFamily;
}

void SetCommonControlsVersion(DWORD major, DWORD minor, DWORD build) {
    auto& state = System();
    state.controlsMajor = major;
    state.controlsMinor = minor;
    state.controlsBuild = build;
}

} // namespace win32
