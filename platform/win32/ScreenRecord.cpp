/*
 * Keeps a list of the living recorders, which each enter when built and leave when destroyed.
 * NoteScreenPlacement takes one snapshot of a window's current state and gives it to every
 * recorder in the list, so recorders with overlapping lives each hold their own notes.
 */
#include "platform/win32/ScreenRecord.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>

namespace win32 {
namespace {

std::vector<ScreenRecorder*>& Recorders() {
    static std::vector<ScreenRecorder*> recorders;
    return recorders;
}

} // namespace

ScreenRecorder::ScreenRecorder() {
    Recorders().push_back(this);
}

ScreenRecorder::~ScreenRecorder() {
    auto& recorders = Recorders();
    recorders.erase(std::remove(recorders.begin(), recorders.end(), this), recorders.end());
}

std::vector<ScreenPlacement> ScreenRecorder::PlacementsOf(const String& className) const {
    std::vector<ScreenPlacement> found;
    for (const ScreenPlacement& placement : FPlacements) {
        if (SameText(placement.className, className)) {
            found.push_back(placement);
        }
    }
    return found;
}

namespace internal {

void NoteScreenPlacement(const Window& window) {
    // With no recorder alive the call ends before any string is copied.
    if (Recorders().empty() || !IsTopLevel(window) || !(window.style & WS_VISIBLE)) {
        return;
    }
    ScreenPlacement placement;
    placement.window = window.handle;
    placement.className = window.windowClass ? window.windowClass->name : String();
    // The strings are copied, which lets a note outlast its window and later caption changes.
    placement.caption = window.text;
    placement.rect = RECT{window.x, window.y, window.x + window.width, window.y + window.height};
    for (ScreenRecorder* recorder : Recorders()) {
        recorder->Note(placement);
    }
}

} // namespace internal
} // namespace win32
