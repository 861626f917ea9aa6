#pragma once
// What the screen has shown: while a recorder lives, every placement of a
// visible top-level window (shown, moved or resized) is noted with the
// window's class name, caption and rectangle, as someone looking at the
// screen would have seen it. The notes outlive the windows.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WindowTypes.h"

#include <vector>

namespace win32 {

struct ScreenPlacement {
    HWND window = nullptr;
    String className;
    String caption;
    RECT rect{};
};

// Whether a placement covers any pixel at all.
inline bool HasArea(const ScreenPlacement& placement) {
    return placement.rect.right > placement.rect.left && placement.rect.bottom > placement.rect.top;
}

class ScreenRecorder {
public:
    ScreenRecorder();
    ~ScreenRecorder();
    ScreenRecorder(const ScreenRecorder&) = delete;
    ScreenRecorder& operator=(const ScreenRecorder&) = delete;

    const std::vector<ScreenPlacement>& Placements() const { return FPlacements; }
    // The placements of windows of one class (compared without regard to case).
    std::vector<ScreenPlacement> PlacementsOf(const String& className) const;

    // Called by the window manager.
    void Note(const ScreenPlacement& placement) { FPlacements.push_back(placement); }

private:
    std::vector<ScreenPlacement> FPlacements;
};

} // namespace win32
