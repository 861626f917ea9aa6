// Window classes: registering and unregistering them, their information and
// the values kept per class.

#include "platform/win32/WindowManager.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win32/internal/WindowManagerState.h"

namespace win32::internal {

// Keeps the registered classes in the shared table under their upper-case names, so lookups ignore
// case, while each record keeps the spelling it was registered with. Windows share ownership of
// their class record, and the class functions for a window reach it through that window. The
// procedure is the special case: a window copies it at creation, so a later change in the class
// reaches new windows only, whereas icon and style are read from the shared record.
std::shared_ptr<WindowClass> FindClass(const char* name) {
    if (!name) {
        return nullptr;
    }
    auto& classes = Table().classes;
    auto found = classes.find(UpperCase(name));
    return found == classes.end() ? nullptr : found->second;
}

} // namespace win32::internal

using namespace win32::internal;

// Returns 0 for a missing or empty name and for one already taken in any case: after "Edit",
// "EDIT" is refused and the first class stays as it was.
ATOM RegisterClass(const WNDCLASS* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !*windowClass->lpszClassName ||
        FindClass(windowClass->lpszClassName)) {
        return 0;
    }
    auto& table = Table();
    auto record = std::make_shared<WindowClass>();
    record->name = windowClass->lpszClassName;
    record->procedure = windowClass->lpfnWndProc;
    record->icon = windowClass->hIcon;
    record->style = windowClass->style;
    record->instance = windowClass->hInstance;
    // A null menu name is kept as an empty string, which GetClassInfo turns back into null.
    record->menuName = windowClass->lpszMenuName ? windowClass->lpszMenuName : "";
    record->atom = table.nextClassAtom++;
    table.classes.emplace(UpperCase(record->name), record);
    return record->atom;
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
    auto found = FindClass(className);
    if (!found) {
        return FALSE;
    }
    // A window counts until RemoveWindow erases it from the table, so a class can't be
    // unregistered from within its last window's WM_DESTROY.
    for (auto& entry : Table().windows) {
        if (entry.second->windowClass == found) {
            return FALSE; // still in use
        }
    }
    Table().classes.erase(UpperCase(className));
    return TRUE;
}

// The two names point into the class record's own strings; a caller that needs them beyond the
// class's life must copy them.
BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* windowClass) {
    auto found = FindClass(className);
    if (!found || !windowClass) {
        return FALSE;
    }
    *windowClass = WNDCLASS{};
    windowClass->style = found->style;
    windowClass->lpfnWndProc = found->procedure;
    windowClass->hInstance = found->instance;
    windowClass->hIcon = found->icon;
    windowClass->lpszClassName = found->name.c_str();
    windowClass->lpszMenuName = found->menuName.empty() ? nullptr : found->menuName.c_str();
    return TRUE;
}

LONG_PTR GetClassLongPtr(HWND window, int index) {
    Window* record = Usable(window);
    if (!record) {
        return 0;
    }
    switch (index) {
    case GCL_HICON:
        return reinterpret_cast<LONG_PTR>(record->windowClass->icon);
    case GCL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->windowClass->procedure);
    case GCL_STYLE:
        return static_cast<LONG_PTR>(record->windowClass->style);
    default:
        return 0;
    }
}

// Works on the record shared by all windows of the class, not on this window alone. An unknown
// index changes nothing and returns 0.
LONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value) {
    Window* record = Usable(window);
    if (!record) {
        return 0;
    }
    WindowClass& windowClass = *record->windowClass;
    LONG_PTR previous = GetClassLongPtr(window, index);
    switch (index) {
    case GCL_HICON:
        windowClass.icon = reinterpret_cast<HICON>(value);
        break;
    case GCL_WNDPROC:
        // Existing windows go on with the procedure they copied at creation.
        windowClass.procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GCL_STYLE:
        windowClass.style = static_cast<UINT>(value);
        break;
    default:
        return 0;
    }
    return previous;
}

int GetClassName(HWND window, char* buffer, int maxCount) {
    Window* record = FindWindowRecord(window);
    if (!record) {
        return 0;
    }
    // Gives the spelling used at registration, not the upper-case key.
    return CopyToBuffer(record->windowClass->name, buffer, maxCount);
}

namespace win32 {

String WindowClassName(HWND window) {
    Window* record = FindWindowRecord(window);
    return record ? record->windowClass->name : String();
}

} // namespace win32
