/*
 * Keeps the names and point of dropped files in one table for the whole process and hands out
 * made-up handles to its entries. PostFileDrop picks the receiving window, stores an entry and
 * posts its handle with WM_DROPFILES; the receiver then reads the entry through the query
 * functions. An entry lives until DragFinish or RemoveAllDrops erases it, and a handle that is not
 * in the table reads as no names and no point.
 */
#include "platform/win32/Shell.h"

#include "platform/win32/Messages.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <map>

namespace {

struct Drop {
    std::vector<String> names;
    POINT point{0, 0}; // in the client coordinates of the receiving window
    bool inClient = false;
};

struct DropTable {
    std::map<HDROP, Drop> drops;
    // Raised by 4 before each use, so the first handle is 0x30004. RemoveAllDrops leaves it alone,
    // so a handle from before a clear does not come to name a later drop.
    std::uintptr_t nextHandle = 0x30000;
};

DropTable& Drops() {
    static DropTable table;
    return table;
}

// The pointer goes into the map: adding other drops leaves it valid, erasing this one does not.
Drop* FindDrop(HDROP drop) {
    auto& drops = Drops().drops;
    auto found = drops.find(drop);
    return found == drops.end() ? nullptr : &found->second;
}

} // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
    if (!IsWindow(window)) {
        return;
    }
    LONG_PTR style = GetWindowLongPtr(window, GWL_EXSTYLE);
    style =
        accept ? (style | WS_EX_ACCEPTFILES) : (style & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES));
    SetWindowLongPtr(window, GWL_EXSTYLE, style);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    Drop* record = FindDrop(drop);
    if (!record) {
        return 0;
    }
    if (index == 0xFFFFFFFFu) {
        return static_cast<UINT>(record->names.size());
    }
    if (index >= record->names.size()) {
        return 0;
    }
    const String& name = record->names[index];
    if (!buffer) {
        return static_cast<UINT>(name.size());
    }
    return static_cast<UINT>(win32::internal::CopyToBuffer(name, buffer, static_cast<int>(size)));
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    Drop* record = FindDrop(drop);
    if (!record || !point) {
        return FALSE;
    }
    *point = record->point;
    return record->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
    Drops().drops.erase(drop);
}

namespace win32 {

bool PostFileDrop(POINT screenPoint, const std::vector<String>& names) {
    HWND target = WindowFromPoint(screenPoint);
    while (target && !(GetWindowLongPtr(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) {
        // The search climbs only through child windows. GetParent of a popup answers its owner,
        // which does not contain the point, so a window without WS_CHILD ends the walk.
        if (!(GetWindowLongPtr(target, GWL_STYLE) & WS_CHILD)) {
            target = nullptr;
            break;
        }
        target = GetParent(target);
    }
    if (!target) {
        return false;
    }
    auto& table = Drops();
    table.nextHandle += 4;
    auto handle = reinterpret_cast<HDROP>(table.nextHandle);
    Drop drop;
    drop.names = names;
    drop.point = screenPoint;
    ScreenToClient(target, &drop.point);
    RECT client;
    GetClientRect(target, &client);
    drop.inClient = PtInRect(&client, drop.point) != FALSE;
    table.drops.emplace(handle, std::move(drop));
    PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
    return true;
}

int OpenDropCount() {
    return static_cast<int>(Drops().drops.size());
}

} // namespace win32

namespace win32::internal {

void RemoveAllDrops() {
    Drops().drops.clear();
}

} // namespace win32::internal
