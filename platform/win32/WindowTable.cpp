// The window table: every window's record by handle, the registered classes,
// the desktop, and the walks up and across the window tree that the rest of
// the window manager builds on.

#include "platform/win32/WindowManager.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>
#include <cstring>

namespace win32::internal {

// Steps the counter before reading it: from the initial 0x10000 the desktop gets 0x10004 and the
// next window 0x10008. The counter is not wound back here when a window goes, so a stale handle
// does not come to mean a newer window.
HWND NewHandle(WindowTable& table) {
    table.nextHandle += 4;
    return reinterpret_cast<HWND>(table.nextHandle);
}

// The table is built on the first call. The initializer works on `made` and must not call Table(),
// directly or through a helper such as DesktopHandle(), because that would enter the static's
// initialization again.
WindowTable& Table() {
    static WindowTable table = [] {
        WindowTable made;
        auto desktop = std::make_unique<Window>();
        desktop->handle = NewHandle(made);
        desktop->windowClass = std::make_shared<WindowClass>();
        desktop->windowClass->name = "#32769";
        desktop->style = WS_VISIBLE | WS_POPUP;
        desktop->width = desktop->normalWidth = 1024;
        desktop->height = desktop->normalHeight = 768;
        made.desktop = desktop->handle;
        made.windows.emplace(desktop->handle, std::move(desktop));
        return made;
    }();
    return table;
}

} // namespace win32::internal

namespace win32::internal {

namespace {

std::uint64_t windowChanges = 0;
std::uint64_t paintChanges = 0;

} // namespace

} // namespace win32::internal

namespace win32::internal {

void NoteWindowChange() {
    ++windowChanges;
}

std::uint64_t WindowChangeCounter() {
    return windowChanges;
}

void NotePaintChange() {
    ++paintChanges;
}

std::uint64_t PaintChangeCounter() {
    return paintChanges;
}

// The record stays owned by the table. Its address survives the adding of other windows, since the
// map holds pointers, but it dangles once the window is erased; look the handle up again after
// anything that may destroy windows.
Window* FindWindowRecord(HWND window) {
    if (!window) {
        return nullptr;
    }
    auto& table = Table();
    auto found = table.windows.find(window);
    return found == table.windows.end() ? nullptr : found->second.get();
}

HWND DesktopHandle() {
    return Table().desktop;
}

bool IsTopLevel(const Window& window) {
    return window.parent == DesktopHandle();
}

// A window record that calls may act on: a real window, not the desktop.
Window* Usable(HWND window) {
    return window == DesktopHandle() ? nullptr : FindWindowRecord(window);
}

// The climb relies on each parent having a record and each chain ending at the desktop. A
// top-level window answers itself.
HWND TopLevelOf(HWND window) {
    Window* record = FindWindowRecord(window);
    if (!record || window == DesktopHandle()) {
        return nullptr;
    }
    while (!IsTopLevel(*record)) {
        record = FindWindowRecord(record->parent);
    }
    return record->handle;
}

// The ancestor is compared before the loop stops at the desktop, so the desktop counts as an
// ancestor of the windows below it.
bool IsDescendantOrSelf(HWND ancestor, HWND window) {
    for (Window* record = FindWindowRecord(window); record;
         record = FindWindowRecord(record->parent)) {
        if (record->handle == ancestor) {
            return true;
        }
        if (record->handle == DesktopHandle()) {
            break;
        }
    }
    return false;
}

// One disabled ancestor is enough for false, even when the window's own style lacks WS_DISABLED.
// The desktop's style is not consulted.
bool IsEnabledWithAncestors(HWND window) {
    for (Window* record = FindWindowRecord(window); record && record->handle != DesktopHandle();
         record = FindWindowRecord(record->parent)) {
        if (record->style & WS_DISABLED) {
            return false;
        }
    }
    return window != nullptr;
}

// Calls ClientOrigin for the parent, which calls back here, one level up each time until the
// desktop gives (0, 0). With a parent at (100, 50) whose insets are left 4 and top 23, a child at
// (10, 20) starts at (114, 93).
POINT WindowOrigin(HWND window) {
    Window* record = FindWindowRecord(window);
    if (!record || record->handle == DesktopHandle()) {
        return POINT{0, 0};
    }
    POINT origin = ClientOrigin(record->parent);
    return POINT{origin.x + record->x, origin.y + record->y};
}

POINT ClientOrigin(HWND window) {
    Window* record = FindWindowRecord(window);
    if (!record || record->handle == DesktopHandle()) {
        return POINT{0, 0};
    }
    const POINT origin = WindowOrigin(window);
    return POINT{origin.x + record->inset.left, origin.y + record->inset.top};
}

// Insets may exceed a small window: width 6 with 4 on each side gives 0, not -2.
int ClientWidth(const Window& window) {
    return std::max(0, window.width - window.inset.left - window.inset.right);
}

int ClientHeight(const Window& window) {
    return std::max(0, window.height - window.inset.top - window.inset.bottom);
}

bool HasNonClientArea(const Window& window) {
    return window.inset.left != 0 || window.inset.top != 0 || window.inset.right != 0 ||
           window.inset.bottom != 0;
}

void BringToTop(HWND window) {
    Window* record = FindWindowRecord(window);
    Window* parent = record ? FindWindowRecord(record->parent) : nullptr;
    if (!parent) {
        return;
    }
    NoteWindowChange();
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    InsertFirst(siblings, window);
}

// Appends, then rotates the last entry to the front while the others keep their order: A, B with C
// added becomes C, A, B.
void InsertFirst(std::vector<HWND>& siblings, HWND window) {
    siblings.push_back(window);
    std::rotate(siblings.begin(), siblings.end() - 1, siblings.end());
}

void DestroyAllWindows() {
    auto& table = Table();
    // Looks the desktop up and takes its first child anew each round, because destroying one
    // window can remove others from the list. Each round must take its window out of the list, or
    // the loop would not end.
    while (true) {
        Window* desktop = FindWindowRecord(table.desktop);
        if (desktop->children.empty()) {
            break;
        }
        HWND first = desktop->children.front();
        // A failure in one window's destruction must not keep the rest from being destroyed.
        try {
            DestroyWindow(first);
        } catch (...) {
        }
        if (FindWindowRecord(first)) {
            // A window that cannot be destroyed cleanly is dropped outright.
            auto& siblings = desktop->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), first), siblings.end());
            NoteWindowChange();
            table.windows.erase(first);
        }
    }
}

int CopyToBuffer(const String& text, char* buffer, int maxCount) {
    if (!buffer || maxCount <= 0) {
        return 0;
    }
    // Leaves room for the terminator, which the answer does not count: ten characters into a
    // buffer of 5 copies 4 and answers 4.
    int count = std::min(static_cast<int>(text.size()), maxCount - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

} // namespace win32::internal

namespace win32 {

std::uint64_t WindowChangeCount() {
    return internal::WindowChangeCounter();
}

} // namespace win32
