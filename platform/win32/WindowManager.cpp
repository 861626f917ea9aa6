/*
 * Implements the Win32 window calls over an in-memory table of window and class records, with no
 * real screen behind them. Handles are looked up in one shared table, and because a sent message
 * runs a window procedure that may destroy windows, records are looked up again after sending.
 * Each record's child list is also its z-order, front first. Moves, resizes and shows pass through
 * SetWindowPos, whose WM_WINDOWPOSCHANGED DefWindowProc turns into WM_MOVE and WM_SIZE.
 * Destruction sends WM_DESTROY from the top down, then removes records from the bottom up.
 * Invalidation marks records, which NextWindowToPaint finds and SendPaint serves.
 */
#include "platform/win32/WindowManager.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win32/Activation.h"
#include "platform/win32/Hooks.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WindowManagerInternals.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <unordered_map>

namespace win32::internal {

namespace {

// Owns the window records. They sit behind unique_ptr, so a Window pointer stays good while other
// windows are added to the map, until its own entry is erased.
struct WindowTable {
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::map<String, std::shared_ptr<WindowClass>> classes; // by upper-case name
    // Raised by 4 before each use, so the desktop becomes 0x10004 and the next window 0x10008.
    // Starting this high keeps handles apart from small special values such as HWND_TOP (0) and
    // HWND_BOTTOM (1).
    std::uintptr_t nextHandle = 0x10000;
    ATOM nextClassAtom = 0xC000;
    HWND desktop = nullptr;
};

HWND NewHandle(WindowTable& table) {
    table.nextHandle += 4;
    return reinterpret_cast<HWND>(table.nextHandle);
}

WindowTable& Table() {
    // The desktop is built inside the initializer, so that every other function can rely on its
    // record. The lambda works on its local table, because calling Table() from here would
    // re-enter the unfinished initialization.
    static WindowTable table = [] {
        WindowTable made;
        auto desktop = std::make_unique<Window>();
        desktop->handle = NewHandle(made);
        // This class is not entered in the class map, so FindClass does not find it through the
        // desktop's record.
        desktop->windowClass = std::make_shared<WindowClass>();
        desktop->windowClass->name = "#32769";
        desktop->style = WS_VISIBLE | WS_POPUP;
        // This size serves as the screen size in GetSystemMetrics and as the size of a maximized
        // top-level window.
        desktop->width = desktop->normalWidth = 1024;
        desktop->height = desktop->normalHeight = 768;
        made.desktop = desktop->handle;
        made.windows.emplace(desktop->handle, std::move(desktop));
        return made;
    }();
    return table;
}

std::uint64_t windowChanges = 0;

} // namespace

// Raised by Send for each message to a live window and by code that alters records directly. A
// higher count therefore means that something may have changed, not that it did.
void NoteWindowChange() {
    ++windowChanges;
}

std::uint64_t WindowChangeCounter() {
    return windowChanges;
}

// Gives null for a null or dead handle, and does find the desktop. The pointer dies with the
// window, so it must not be kept across anything that can run a window procedure.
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

// Goes by the parent link alone: an owned popup is top-level too, while the desktop itself is not.
bool IsTopLevel(const Window& window) {
    return window.parent == DesktopHandle();
}

// Climbs parent links until the parent is the desktop. The loop does not test for null, so it
// depends on a live window having a live parent; RemoveWindow keeps to that by removing children
// before their parent.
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

bool IsDescendantOrSelf(HWND ancestor, HWND window) {
    for (Window* record = FindWindowRecord(window); record;
         record = FindWindowRecord(record->parent)) {
        // Compared before the desktop test below, so the desktop itself counts as an ancestor of
        // the windows under it.
        if (record->handle == ancestor) {
            return true;
        }
        if (record->handle == DesktopHandle()) {
            break;
        }
    }
    return false;
}

bool IsEnabledWithAncestors(HWND window) {
    for (Window* record = FindWindowRecord(window); record && record->handle != DesktopHandle();
         record = FindWindowRecord(record->parent)) {
        if (record->style & WS_DISABLED) {
            return false;
        }
    }
    return window != nullptr;
}

// Changes the z-order without sending a message, unlike BringWindowToTop, which goes through
// SetWindowPos. The desktop has no parent record, so the call leaves it alone.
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

// Appends and then rotates the last element to the front: [A, B] with C becomes [A, B, C] and then
// [C, A, B], the others keeping their order.
void InsertFirst(std::vector<HWND>& siblings, HWND window) {
    siblings.push_back(window);
    std::rotate(siblings.begin(), siblings.end() - 1, siblings.end());
}

// Runs the WH_CALLWNDPROC hooks first and the window's procedure after them. A dead handle or the
// desktop gets 0, with neither hooks nor a change noted.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!FindWindowRecord(window) || window == DesktopHandle()) {
        return 0;
    }
    NoteWindowChange();
    if (HasHooks(WH_CALLWNDPROC)) {
        // CWPSTRUCT lists lParam before wParam and the message before the window, the reverse of
        // this function's parameters.
        CWPSTRUCT record{lParam, wParam, message, window};
        CallHooks(WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&record));
    }
    // The hooks may have replaced the procedure, or destroyed the window.
    Window* record = FindWindowRecord(window);
    if (!record) {
        return 0;
    }
    WNDPROC procedure = record->procedure;
    return procedure ? procedure(window, message, wParam, lParam)
                     : DefWindowProc(window, message, wParam, lParam);
}

// Takes the front top-level window until none is left. The list is read anew in each round because
// destroying one window can take others with it, such as those it owns.
void DestroyAllWindows() {
    auto& table = Table();
    while (true) {
        Window* desktop = FindWindowRecord(table.desktop);
        if (desktop->children.empty()) {
            break;
        }
        HWND first = desktop->children.front();
        // An exception from one window's procedure must not keep the remaining windows from being
        // destroyed.
        try {
            DestroyWindow(first);
        } catch (...) {
        }
        if (FindWindowRecord(first)) {
            // A window that cannot be destroyed cleanly is dropped outright.
            auto& siblings = desktop->children;
            // The handle must leave the list together with its record. Otherwise the list would
            // keep starting with a handle that DestroyWindow rejects, and the loop would not end.
            siblings.erase(std::remove(siblings.begin(), siblings.end(), first), siblings.end());
            NoteWindowChange();
            table.windows.erase(first);
        }
    }
}

namespace {

// Searches depth first, a window before its children and the front ones first. A hidden window
// ends the search of its whole subtree, and a filter accepts that one window, not its children.
HWND FindPaintable(HWND window, HWND filter) {
    Window* record = FindWindowRecord(window);
    if (!record || !(record->style & WS_VISIBLE)) {
        return nullptr;
    }
    if (record->needsPaint && (!filter || filter == window)) {
        return window;
    }
    // Nothing here sends a message, so the children cannot change meanwhile.
    for (HWND child : record->children) {
        if (HWND found = FindPaintable(child, filter)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

HWND NextWindowToPaint(HWND filter) {
    for (HWND top : FindWindowRecord(DesktopHandle())->children) {
        if (HWND found = FindPaintable(top, filter)) {
            return found;
        }
    }
    return nullptr;
}

// Marks the window and its descendants, hidden ones included, as wholly in need of painting.
void InvalidateTree(HWND window) {
    Window* record = FindWindowRecord(window);
    if (!record || window == DesktopHandle()) {
        return;
    }
    InvalidateRect(window, nullptr, TRUE);
    for (HWND child : std::vector<HWND>(record->children)) {
        InvalidateTree(child);
    }
}

// With sent, WM_PAINT goes through SendMessage, as UpdateWindow needs it; without, the procedure
// is called directly, as for a message taken from the queue.
void SendPaint(HWND window, bool sent) {
    Window* record = FindWindowRecord(window);
    if (!record) {
        return;
    }
    // Remembered to tell an old paint request from one made while painting. If the count goes from
    // 5 to 6 during WM_PAINT, the window was invalidated again and must stay marked.
    const unsigned before = record->invalidations;
    if (sent) {
        SendMessage(window, WM_PAINT, 0, 0);
    } else if (record->procedure) {
        record->procedure(window, WM_PAINT, 0, 0);
    } else {
        DefWindowProc(window, WM_PAINT, 0, 0);
    }
    record = FindWindowRecord(window);
    // A procedure that neither validated nor invalidated anything would leave the mark set, and
    // NextWindowToPaint would hand out the same window again and again. The request is therefore
    // taken as served.
    if (record && record->needsPaint && record->invalidations == before) {
        record->needsPaint = false;
        record->updateWhole = false;
        record->update = RECT{0, 0, 0, 0};
    }
}

// Cuts the text to leave room for the terminator and returns the length without it: "hello" with
// maxCount 4 stores "hel" and returns 3. With maxCount 1 the buffer becomes an empty string and
// the result is 0.
int CopyToBuffer(const String& text, char* buffer, int maxCount) {
    if (!buffer || maxCount <= 0) {
        return 0;
    }
    int count = std::min(static_cast<int>(text.size()), maxCount - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

} // namespace win32::internal

using namespace win32::internal;

namespace {

// Class names are matched without regard to case, since both the map's keys and the name asked for
// are put in upper case.
std::shared_ptr<WindowClass> FindClass(const char* name) {
    if (!name) {
        return nullptr;
    }
    auto& classes = Table().classes;
    auto found = classes.find(UpperCase(name));
    return found == classes.end() ? nullptr : found->second;
}

// A window record that calls may act on: a real window, not the desktop.
Window* Usable(HWND window) {
    return window == DesktopHandle() ? nullptr : FindWindowRecord(window);
}

// Adds up the positions along the parent chain, each being relative to its parent: a child at (10,
// 20) in a top-level window at (100, 100) gives (110, 120). The desktop and dead handles give (0,
// 0).
POINT ClientOrigin(HWND window) {
    POINT origin{0, 0};
    for (Window* record = FindWindowRecord(window); record && record->handle != DesktopHandle();
         record = FindWindowRecord(record->parent)) {
        origin.x += record->x;
        origin.y += record->y;
    }
    return origin;
}

// Sends WM_PARENTNOTIFY to one ancestor after another, with the id and handle of the original
// child throughout. The climb ends at a window that is top-level, lacks WS_CHILD or has
// WS_EX_NOPARENTNOTIFY.
void NotifyAncestors(HWND child, WORD event) {
    HWND current = child;
    while (Window* record = FindWindowRecord(current)) {
        if (!(record->style & WS_CHILD) || (record->exStyle & WS_EX_NOPARENTNOTIFY) ||
            IsTopLevel(*record)) {
            break;
        }
        HWND parent = record->parent;
        // Looked up in each round, because an ancestor's handler may have destroyed the child; its
        // id is then reported as 0.
        Window* childRecord = FindWindowRecord(child);
        WORD id = childRecord ? static_cast<WORD>(childRecord->id) : 0;
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id),
                    reinterpret_cast<LPARAM>(child));
        current = parent;
    }
}

// Sends no message, so the child lists can be walked directly. On a marked window DestroyWindow
// returns at once and MarkForPaint does nothing.
void MarkDestroying(HWND window) {
    if (Window* record = FindWindowRecord(window)) {
        record->destroying = true;
        for (HWND child : record->children) {
            MarkDestroying(child);
        }
    }
}

// Sends WM_DESTROY to the window first and then to its descendants. An exception is kept in first,
// so that the rest of the teardown still runs and DestroyWindow can rethrow it at the end.
void SendDestroyMessages(HWND window, std::exception_ptr& first) {
    Window* record = FindWindowRecord(window);
    if (!record || record->destroySent) {
        return;
    }
    // Set before sending, so that a second visit, from the handler itself or later from
    // RemoveWindow, does not send WM_DESTROY twice.
    record->destroySent = true;
    Guarded(first, [&] { SendMessage(window, WM_DESTROY, 0, 0); });
    record = FindWindowRecord(window);
    if (!record) {
        return;
    }
    std::vector<HWND> children = record->children;
    for (HWND child : children) {
        // The handlers may have destroyed a child of the copied list or moved it to another
        // parent; such a child is no longer part of this teardown.
        if (IsDescendantOrSelf(window, child)) {
            SendDestroyMessages(child, first);
        }
    }
}

// Removes the children first, then sends WM_NCDESTROY and erases the record, so a window gets its
// last message when its children are already gone.
void RemoveWindow(HWND window, std::exception_ptr& first) {
    Window* record = FindWindowRecord(window);
    if (!record) {
        return;
    }
    // Takes the front child until the list is empty instead of walking it, because the handlers
    // can add or remove children while this runs.
    while (!record->children.empty()) {
        HWND child = record->children.front();
        Window* childRecord = FindWindowRecord(child);
        if (childRecord) {
            // A child created after MarkDestroying ran has neither the mark nor its WM_DESTROY
            // yet; both are made up for here. For the others these two steps change nothing.
            childRecord->destroying = true;
            SendDestroyMessages(child, first);
            RemoveWindow(child, first);
        }
        record = FindWindowRecord(window);
        if (!record) {
            return;
        }
        auto& children = record->children;
        // Also drops a handle whose record was already gone, without which the loop would meet the
        // same front entry for ever.
        children.erase(std::remove(children.begin(), children.end(), child), children.end());
    }
    WindowGoingAway(window);
    Guarded(first, [&] { SendMessage(window, WM_NCDESTROY, 0, 0); });
    record = FindWindowRecord(window);
    if (!record) {
        return;
    }
    // The parent is looked up through the current record, since the WM_NCDESTROY handler may have
    // changed it. The handle leaves the list before the record is erased, so that the list does
    // not name a missing window.
    if (Window* parent = FindWindowRecord(record->parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    PurgeMessagesOf(window);
    NoteWindowChange();
    Table().windows.erase(window);
}

void ApplyShowState(Window& record, bool visible) {
    if (visible) {
        record.style |= WS_VISIBLE;
    } else {
        record.style &= ~WS_VISIBLE;
    }
}

} // namespace

// Gives 0 for a missing or empty name and for a name already registered in any mix of cases. The
// record keeps the name as written, for GetClassName, while the map's key is in upper case.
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
    record->menuName = windowClass->lpszMenuName ? windowClass->lpszMenuName : "";
    record->atom = table.nextClassAtom++;
    table.classes.emplace(UpperCase(record->name), record);
    return record->atom;
}

// Refuses while any window record still refers to the class. The instance is ignored, as classes
// are told apart by name alone.
BOOL UnregisterClass(const char* className, HINSTANCE) {
    auto found = FindClass(className);
    if (!found) {
        return FALSE;
    }
    for (auto& entry : Table().windows) {
        if (entry.second->windowClass == found) {
            return FALSE; // still in use
        }
    }
    Table().classes.erase(UpperCase(className));
    return TRUE;
}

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
    // The names point into the class record instead of being copied, so the caller must not use
    // them after the class is gone.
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

// Changes the class record that all windows of the class share. A new GCL_WNDPROC reaches windows
// created afterwards, since CreateWindowEx copies the procedure into each window.
LONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value) {
    Window* record = Usable(window);
    if (!record) {
        return 0;
    }
    WindowClass& windowClass = *record->windowClass;
    // Read before the switch overwrites it; the previous value is the result.
    LONG_PTR previous = GetClassLongPtr(window, index);
    switch (index) {
    case GCL_HICON:
        windowClass.icon = reinterpret_cast<HICON>(value);
        break;
    case GCL_WNDPROC:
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

// Enters the record in the table first and sends WM_CREATE after, so that the handler can already
// use the handle. The result is null for an unknown class, an unusable parent, a WM_CREATE answer
// of -1, or a window destroyed by a handler meanwhile.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, LPVOID param) {
    auto windowClass = FindClass(className);
    if (!windowClass) {
        return nullptr;
    }
    const bool child = (style & WS_CHILD) != 0;
    // A child needs a real window as its parent; the desktop does not count, because Usable
    // rejects it. For other windows the parent is optional and names the owner.
    if (child && !Usable(parent)) {
        return nullptr;
    }
    if (!child && parent && !Usable(parent)) {
        return nullptr;
    }
    auto& table = Table();
    auto record = std::make_unique<Window>();
    HWND handle = NewHandle(table);
    record->handle = handle;
    record->windowClass = windowClass;
    record->text = windowName ? windowName : "";
    // WS_VISIBLE is held back until WM_CREATE has succeeded. ShowWindow at the end then sees a
    // hidden window and goes through the full change to visible, with WM_SHOWWINDOW and the
    // repaint.
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    record->needsPaint = true;
    record->updateWhole = true;
    // A default x settles y as well, and a default width the height, whatever was passed for them.
    // This holds for windows without WS_CHILD.
    if (!child && x == CW_USEDEFAULT) {
        x = 100;
        y = 100;
    }
    if (!child && width == CW_USEDEFAULT) {
        width = 400;
        height = 300;
    }
    // What is still CW_USEDEFAULT here, such as a child's position or size, becomes 0, and a
    // negative size is raised to 0.
    record->x = record->normalX = x == CW_USEDEFAULT ? 0 : x;
    record->y = record->normalY = y == CW_USEDEFAULT ? 0 : y;
    record->width = record->normalWidth = std::max(0, width == CW_USEDEFAULT ? 0 : width);
    record->height = record->normalHeight = std::max(0, height == CW_USEDEFAULT ? 0 : height);
    // Each window has its own copy, so SetWindowLongPtr with GWL_WNDPROC replaces the procedure of
    // one window and leaves the others of its class alone.
    record->procedure = windowClass->procedure;
    record->instance = instance;
    if (child) {
        record->parent = parent;
        // For a child the menu argument carries the control id that GetDlgItem searches for.
        record->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
        record->parent = table.desktop;
        // The owner is a top-level window: when a nested child is passed as the parent, the window
        // above it that is top-level becomes the owner.
        record->owner = parent ? TopLevelOf(parent) : nullptr;
    }
    Window* parentRecord = FindWindowRecord(record->parent);
    // A new child goes behind its siblings, while a new top-level window goes in front of the
    // others.
    if (child) {
        parentRecord->children.push_back(handle);
    } else {
        InsertFirst(parentRecord->children, handle);
    }
    NoteWindowChange();
    // The record has moved into the table and the local pointer is empty from here on; the steps
    // below go by the handle.
    table.windows.emplace(handle, std::move(record));

    // CREATESTRUCT wants height before width and y before x. The style is the one the caller
    // passed, WS_VISIBLE included, although the record does not carry that bit yet.
    CREATESTRUCT create{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    // A failure anywhere in the creation takes the half-made window away again.
    auto undo = [handle] {
        try {
            DestroyWindow(handle);
        } catch (...) {
        }
    };
    try {
        if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
            undo();
            return nullptr;
        }
        // The checks with IsWindow are needed because the handlers of WM_CREATE and of
        // WM_PARENTNOTIFY may destroy the new window.
        if (child && IsWindow(handle)) {
            NotifyAncestors(handle, static_cast<WORD>(WM_CREATE));
        }
        if ((style & WS_VISIBLE) && IsWindow(handle)) {
            // A child is shown without being activated; a top-level window becomes the active one.
            ShowWindow(handle, child ? SW_SHOWNA : SW_SHOW);
        }
    } catch (...) {
        undo();
        throw;
    }
    return IsWindow(handle) ? handle : nullptr;
}

// Destroys owned windows, tells the ancestors, then takes the subtree apart. For W with children A
// and B, the messages are WM_DESTROY to W, A, B and then WM_NCDESTROY to A, B, W. The first
// exception is rethrown when the work is done.
BOOL DestroyWindow(HWND window) {
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    // The teardown is already under way, for example when a WM_DESTROY handler calls DestroyWindow
    // on its own window. Returning here keeps it from starting again.
    if (record->destroying) {
        return TRUE;
    }
    std::exception_ptr first;
    // Owned windows go first.
    std::vector<HWND> owned;
    // Collected before the first one is destroyed, since destroying them changes the desktop's
    // child list.
    for (HWND top : FindWindowRecord(DesktopHandle())->children) {
        Window* candidate = FindWindowRecord(top);
        if (candidate && candidate->owner == window) {
            owned.push_back(top);
        }
    }
    for (HWND top : owned) {
        Guarded(first, [&] { DestroyWindow(top); });
    }
    // The handlers of the owned windows may have destroyed this one or begun to, so the rest is
    // left to that call.
    record = FindWindowRecord(window);
    if (!record || record->destroying) {
        if (first) {
            std::rethrow_exception(first);
        }
        return TRUE;
    }
    // Sent before anything is marked or hidden, so the ancestors are told while the window is
    // still intact.
    Guarded(first, [&] { NotifyAncestors(window, static_cast<WORD>(WM_DESTROY)); });
    if (!FindWindowRecord(window)) {
        if (first) {
            std::rethrow_exception(first);
        }
        return TRUE;
    }
    MarkDestroying(window);
    // Clears the bit directly, so no WM_SHOWWINDOW and no position messages are sent for a window
    // that is going away.
    FindWindowRecord(window)->style &= ~WS_VISIBLE;
    Guarded(first, [&] { WindowGoingAway(window); });
    SendDestroyMessages(window, first);
    RemoveWindow(window, first);
    if (first) {
        std::rethrow_exception(first);
    }
    return TRUE;
}

BOOL IsWindow(HWND window) {
    return FindWindowRecord(window) ? TRUE : FALSE;
}

// Besides lying below the parent at any depth, the window itself must have WS_CHILD. A window is
// not its own child, and the desktop is not accepted as parent.
BOOL IsChild(HWND parent, HWND window) {
    return parent != window && Usable(parent) && Usable(window) &&
                   IsDescendantOrSelf(parent, window) &&
                   (FindWindowRecord(window)->style & WS_CHILD)
               ? TRUE
               : FALSE;
}

HWND GetDesktopWindow() {
    return DesktopHandle();
}

// A top-level window with WS_POPUP gives its owner, other top-level windows give null. The desktop
// is not returned, whereas GetAncestor with GA_PARENT does return it.
HWND GetParent(HWND window) {
    Window* record = Usable(window);
    if (!record) {
        return nullptr;
    }
    if (!IsTopLevel(*record)) {
        return record->parent;
    }
    return (record->style & WS_POPUP) ? record->owner : nullptr;
}

// Moves the window in the child lists and returns the former parent. The style bits stay as they
// are, and so do x and y, which from now on count from the new parent's origin.
HWND SetParent(HWND window, HWND newParent) {
    Window* record = Usable(window);
    if (!record) {
        return nullptr;
    }
    if (!newParent) {
        newParent = DesktopHandle();
    }
    // Putting a window below itself or one of its descendants would close the parent chain into a
    // ring, and the loops that climb it would not end.
    if (!FindWindowRecord(newParent) || IsDescendantOrSelf(window, newParent)) {
        return nullptr;
    }
    HWND previous = record->parent;
    if (previous == newParent) {
        return previous;
    }
    if (Window* old = FindWindowRecord(previous)) {
        old->children.erase(std::remove(old->children.begin(), old->children.end(), window),
                            old->children.end());
    }
    Window* target = FindWindowRecord(newParent);
    // On the desktop the window comes to the front and loses its owner; under another window it
    // goes behind its new siblings.
    if (newParent == DesktopHandle()) {
        InsertFirst(target->children, window);
        record->owner = nullptr;
    } else {
        target->children.push_back(window);
    }
    record->parent = newParent;
    return previous;
}

HWND GetAncestor(HWND window, UINT flags) {
    Window* record = Usable(window);
    if (!record) {
        return nullptr;
    }
    switch (flags) {
    case GA_PARENT:
        return record->parent;
    case GA_ROOT:
        return TopLevelOf(window);
    case GA_ROOTOWNER: {
        HWND root = TopLevelOf(window);
        // Follows owners from one top-level window to the next until one has none, so a dialog
        // opened from a dialog leads to the main window.
        while (Window* top = FindWindowRecord(root)) {
            if (!top->owner) {
                break;
            }
            root = top->owner;
        }
        return root;
    }
    default:
        return nullptr;
    }
}

// Works on the z-order, so GW_HWNDNEXT is the sibling just behind and GW_HWNDPREV the one just in
// front; both give null at the ends of the list.
HWND GetWindow(HWND window, UINT command) {
    Window* record = FindWindowRecord(window);
    if (!record) {
        return nullptr;
    }
    if (command == GW_CHILD) {
        return record->children.empty() ? nullptr : record->children.front();
    }
    if (command == GW_OWNER) {
        return record->owner;
    }
    Window* parent = FindWindowRecord(record->parent);
    if (!parent) {
        return nullptr; // the desktop has no siblings
    }
    const auto& siblings = parent->children;
    auto position = std::find(siblings.begin(), siblings.end(), window);
    switch (command) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return position + 1 < siblings.end() ? *(position + 1) : nullptr;
    case GW_HWNDPREV:
        return position > siblings.begin() ? *(position - 1) : nullptr;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND window) {
    return GetWindow(window ? window : DesktopHandle(), GW_CHILD);
}

HWND GetNextWindow(HWND window, UINT command) {
    return GetWindow(window, command);
}

namespace {

// A null name matches any window. The class is compared without regard to case, the text exactly
// and straight from the record, so no message is sent.
bool MatchesNames(HWND window, const char* className, const char* windowName) {
    Window* record = FindWindowRecord(window);
    if (!record) {
        return false;
    }
    if (className && UpperCase(className) != UpperCase(record->windowClass->name)) {
        return false;
    }
    return !windowName || record->text == windowName;
}

} // namespace

HWND FindWindow(const char* className, const char* windowName) {
    return FindWindowEx(nullptr, nullptr, className, windowName);
}

// Looks through direct children, starting right behind childAfter, so passing the last result back
// finds the next match. A childAfter that is not among the children gives null.
HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName) {
    Window* record = FindWindowRecord(parent ? parent : DesktopHandle());
    if (!record) {
        return nullptr;
    }
    std::vector<HWND> children = record->children;
    auto start = children.begin();
    if (childAfter) {
        start = std::find(children.begin(), children.end(), childAfter);
        if (start == children.end()) {
            return nullptr;
        }
        ++start;
    }
    for (auto it = start; it != children.end(); ++it) {
        if (MatchesNames(*it, className, windowName)) {
            return *it;
        }
    }
    return nullptr;
}

// Walks a copy, so the callback may create or destroy windows; destroyed ones are skipped and new
// ones not visited. A callback that stops the walk still leaves the result TRUE.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM data) {
    if (!callback) {
        return FALSE;
    }
    std::vector<HWND> windows = FindWindowRecord(DesktopHandle())->children;
    for (HWND window : windows) {
        if (IsWindow(window) && !callback(window, data)) {
            break;
        }
    }
    return TRUE;
}

namespace {

// Lists a child directly before its own descendants, the order in which EnumChildWindows visits
// them.
void CollectDescendants(HWND window, std::vector<HWND>& into) {
    if (Window* record = FindWindowRecord(window)) {
        for (HWND child : record->children) {
            into.push_back(child);
            CollectDescendants(child, into);
        }
    }
}

} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM data) {
    if (!callback || !FindWindowRecord(parent ? parent : DesktopHandle())) {
        return FALSE;
    }
    // The whole subtree is listed before the first callback runs, so the callback may change the
    // tree without upsetting the walk.
    std::vector<HWND> windows;
    CollectDescendants(parent ? parent : DesktopHandle(), windows);
    for (HWND window : windows) {
        if (IsWindow(window) && !callback(window, data)) {
            break;
        }
    }
    return TRUE;
}

int GetClassName(HWND window, char* buffer, int maxCount) {
    Window* record = FindWindowRecord(window);
    if (!record) {
        return 0;
    }
    return CopyToBuffer(record->windowClass->name, buffer, maxCount);
}

int GetWindowText(HWND window, char* buffer, int maxCount) {
    if (!Usable(window) || !buffer || maxCount <= 0) {
        return 0;
    }
    // Leaves a valid empty string when the window's procedure answers WM_GETTEXT without writing
    // anything.
    buffer[0] = '\0';
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                        reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) {
    if (!Usable(window)) {
        return 0;
    }
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

// Goes through WM_SETTEXT, so the window's procedure can handle the text itself; DefWindowProc
// stores it in the record. A null text counts as empty.
BOOL SetWindowText(HWND window, const char* text) {
    if (!Usable(window)) {
        return FALSE;
    }
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                          : FALSE;
}

// Returns whether the window was disabled before, not whether the call worked.
BOOL EnableWindow(HWND window, BOOL enable) {
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    const bool wasDisabled = (record->style & WS_DISABLED) != 0;
    // Already in the wanted state: no WM_ENABLE is sent. Negating enable makes any nonzero value
    // count as TRUE in the comparison.
    if (wasDisabled == !enable) {
        return wasDisabled ? TRUE : FALSE;
    }
    if (enable) {
        record->style &= ~WS_DISABLED;
    } else {
        record->style |= WS_DISABLED;
        // A disabled window must not keep the keyboard or the mouse, so focus and capture are
        // given up if they lie in it or in one of its descendants.
        if (GetFocus() && IsDescendantOrSelf(window, GetFocus())) {
            SetFocus(nullptr);
        }
        if (GetCapture() && IsDescendantOrSelf(window, GetCapture())) {
            ReleaseCapture();
        }
    }
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    Window* record = Usable(window);
    return record && !(record->style & WS_DISABLED) ? TRUE : FALSE;
}

// Turns the command into flags and a rectangle for SetWindowPos and activates afterwards if the
// command asks for it. The result tells whether the window was visible before.
BOOL ShowWindow(HWND window, int command) {
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    const bool wasVisible = (record->style & WS_VISIBLE) != 0;
    const bool topLevel = IsTopLevel(*record);
    if (command == SW_HIDE) {
        if (!wasVisible) {
            return FALSE;
        }
        SendMessage(window, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        return TRUE;
    }
    bool activate = false;
    UINT extra = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool placeNormal = false, placeMaximized = false;
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        // Minimizing sets the state and leaves position and size alone, since neither placement
        // below applies.
        record->minimized = true;
        record->maximized = false;
        activate = command == SW_SHOWMINIMIZED;
        break;
    case SW_SHOWMAXIMIZED:
        placeMaximized = true;
        activate = true;
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        // Restoring puts the window back to its normal place if it was minimized or maximized;
        // otherwise it stays where it is.
        placeNormal = record->minimized || record->maximized;
        activate = true;
        break;
    case SW_SHOW:
        activate = true;
        break;
    default: // SW_SHOWNA, SW_SHOWNOACTIVATE
        break;
    }
    if (placeMaximized) {
        Window* parent = FindWindowRecord(record->parent);
        record->minimized = false;
        // Set before SetWindowPos, which records the normal place for windows in neither state. A
        // 400 by 300 window at (100, 100) thus becomes 1024 by 768 at (0, 0) on the desktop and
        // still knows where to return.
        record->maximized = true;
        width = parent->width;
        height = parent->height;
    } else if (placeNormal) {
        record->minimized = false;
        record->maximized = false;
        x = record->normalX;
        y = record->normalY;
        width = record->normalWidth;
        height = record->normalHeight;
    } else {
        extra = SWP_NOMOVE | SWP_NOSIZE;
    }
    if (!wasVisible) {
        SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
    }
    if (IsWindow(window)) {
        // Passes SWP_NOACTIVATE because activation is decided below, by the command.
        // SWP_SHOWWINDOW is added for a window that was hidden.
        SetWindowPos(window, nullptr, x, y, width, height,
                     extra | SWP_NOZORDER | SWP_NOACTIVATE | (wasVisible ? 0 : SWP_SHOWWINDOW));
    }
    if (activate && topLevel && IsWindow(window) && GetActiveWindow() != window) {
        SetActiveWindow(window);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    if (!Usable(window)) {
        return FALSE;
    }
    // The window and each ancestor below the desktop must have WS_VISIBLE; a hidden parent hides
    // its children without changing their own bit.
    for (Window* record = FindWindowRecord(window); record && record->handle != DesktopHandle();
         record = FindWindowRecord(record->parent)) {
        if (!(record->style & WS_VISIBLE)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL IsIconic(HWND window) {
    Window* record = Usable(window);
    return record && record->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    Window* record = Usable(window);
    return record && record->maximized ? TRUE : FALSE;
}

// Lets the window adjust the request through WM_WINDOWPOSCHANGING, updates place, z-order and
// visibility in the record, marks what needs painting, and reports the outcome with
// WM_WINDOWPOSCHANGED. Activation comes last, when the record is complete.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    WINDOWPOS position{window, insertAfter, x, y, width, height, flags};
    // Values the caller told us to ignore are filled with the current ones, so that the handler
    // sees the window's real place.
    if (flags & SWP_NOMOVE) {
        position.x = record->x;
        position.y = record->y;
    }
    if (flags & SWP_NOSIZE) {
        position.cx = record->width;
        position.cy = record->height;
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessage(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    }
    record = FindWindowRecord(window);
    if (!record) {
        return FALSE;
    }
    // Taken from the structure and not from the parameter, because the handler may have changed
    // the flags as well as the numbers.
    const UINT applied = position.flags;
    bool moved = false, sized = false;
    if (!(applied & SWP_NOMOVE) && (position.x != record->x || position.y != record->y)) {
        record->x = position.x;
        record->y = position.y;
        moved = true;
    }
    const int newWidth = std::max(0, position.cx);
    const int newHeight = std::max(0, position.cy);
    if (!(applied & SWP_NOSIZE) && (newWidth != record->width || newHeight != record->height)) {
        record->width = newWidth;
        record->height = newHeight;
        sized = true;
    }
    // The normal place follows the window while it is neither minimized nor maximized, and is kept
    // untouched in those states for a later restore.
    if (!record->minimized && !record->maximized) {
        record->normalX = record->x;
        record->normalY = record->y;
        record->normalWidth = record->width;
        record->normalHeight = record->height;
    }
    if (!(applied & SWP_NOZORDER)) {
        Window* parent = FindWindowRecord(record->parent);
        auto& siblings = parent->children;
        HWND after = position.hwndInsertAfter;
        // A window cannot be placed behind itself; its order then stays as it is.
        if (after != window) {
            siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
            auto place = siblings.begin();
            if (after == HWND_BOTTOM) {
                place = siblings.end();
            } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
                auto found = std::find(siblings.begin(), siblings.end(), after);
                // An insertAfter that is not a sibling puts the window in front, as HWND_TOP does.
                place = found == siblings.end() ? siblings.begin() : found + 1;
            }
            // Kept as an index because push_back may move the vector's storage. With [A, B, C] and
            // A going behind B: the list is [B, C], the index 1, and [B, C, A] rotates to [B, A,
            // C].
            const auto index = place - siblings.begin();
            siblings.push_back(window);
            std::rotate(siblings.begin() + index, siblings.end() - 1, siblings.end());
        }
    }
    bool wasHidden = false;
    const bool visibleBefore = (record->style & WS_VISIBLE) != 0;
    if (applied & SWP_SHOWWINDOW) {
        ApplyShowState(*record, true);
    }
    // Applied after showing, so hiding wins when both flags are given.
    if (applied & SWP_HIDEWINDOW) {
        wasHidden = true;
        ApplyShowState(*record, false);
    }
    if (moved || sized || (applied & SWP_SHOWWINDOW)) {
        NoteScreenPlacement(*record);
    }
    const bool topLevel = IsTopLevel(*record);
    const bool visibleAfter = (record->style & WS_VISIBLE) != 0;
    // A window that becomes visible needs painting with all its descendants; one that was resized
    // needs it for itself.
    if (visibleAfter && !visibleBefore) {
        InvalidateTree(window);
    } else if (sized) {
        InvalidateRect(window, nullptr, TRUE);
    }
    // The parent must repaint what the child uncovered, or now covers, when the child moved,
    // changed size, appeared or vanished.
    if (!topLevel && (moved || sized || visibleAfter != visibleBefore)) {
        InvalidateRect(record->parent, nullptr, TRUE);
    }
    WINDOWPOS changed = position;
    changed.x = record->x;
    changed.y = record->y;
    changed.cx = record->width;
    changed.cy = record->height;
    // Marks as unmoved or unsized what did not really change, so a call with the same rectangle
    // makes PositionChanged send neither WM_MOVE nor WM_SIZE.
    changed.flags = applied | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    if (wasHidden) {
        WindowGoingAway(window);
    }
    SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
    // IsWindowVisible also fails for a window that the handler of WM_WINDOWPOSCHANGED has
    // destroyed.
    if (topLevel && !(applied & SWP_NOACTIVATE) && !wasHidden && IsWindowVisible(window) &&
        GetActiveWindow() != window) {
        SetActiveWindow(window);
    }
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Without SWP_NOACTIVATE, a visible top-level window also becomes active.
BOOL BringWindowToTop(HWND window) {
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    Window* record = FindWindowRecord(window);
    if (!record || !rect) {
        return FALSE;
    }
    POINT origin = ClientOrigin(window);
    *rect = RECT{origin.x, origin.y, origin.x + record->width, origin.y + record->height};
    return TRUE;
}

// Windows have no border or caption here: the client area is as large as the window, and client
// coordinates start at its top left corner.
BOOL GetClientRect(HWND window, RECT* rect) {
    Window* record = FindWindowRecord(window);
    if (!record || !rect) {
        return FALSE;
    }
    *rect = RECT{0, 0, record->width, record->height};
    return TRUE;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    Window* record = Usable(window);
    if (!record || !placement) {
        return FALSE;
    }
    placement->flags = 0;
    // Hidden comes first, so a minimized or maximized window that is hidden is reported as
    // SW_HIDE.
    placement->showCmd = !(record->style & WS_VISIBLE) ? SW_HIDE
                         : record->minimized           ? SW_SHOWMINIMIZED
                         : record->maximized           ? SW_SHOWMAXIMIZED
                                                       : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition =
        RECT{record->normalX, record->normalY, record->normalX + record->normalWidth,
             record->normalY + record->normalHeight};
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    Window* record = Usable(window);
    if (!record || !placement) {
        return FALSE;
    }
    const RECT& normal = placement->rcNormalPosition;
    // Stored even when the window is minimized or maximized, so the next restore uses the new
    // rectangle; {50, 60, 450, 360} gives 400 by 300 at (50, 60).
    record->normalX = normal.left;
    record->normalY = normal.top;
    record->normalWidth = normal.right - normal.left;
    record->normalHeight = normal.bottom - normal.top;
    if (!record->minimized && !record->maximized) {
        SetWindowPos(window, nullptr, normal.left, normal.top, record->normalWidth,
                     record->normalHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Comes after the normal place is set, because a command that restores the window reads it
    // from the record.
    ShowWindow(window, static_cast<int>(placement->showCmd));
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    if (!FindWindowRecord(window) || !point) {
        return FALSE;
    }
    POINT origin = ClientOrigin(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!FindWindowRecord(window) || !point) {
        return FALSE;
    }
    POINT origin = ClientOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Shifts the points by the distance between the two origins, null standing for the screen, and
// returns that distance packed. From an origin at (110, 120) to the screen, the low word is 110
// and the high word 120.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT fromOrigin = ClientOrigin(from ? from : DesktopHandle());
    POINT toOrigin = ClientOrigin(to ? to : DesktopHandle());
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The casts to WORD keep a negative dx from spreading its sign bits into the half that holds
    // dy.
    return static_cast<int>(static_cast<WORD>(dx) |
                            (static_cast<DWORD>(static_cast<WORD>(dy)) << 16));
}

// The right and bottom edges are outside: {0, 0, 10, 10} holds (9, 9) but not (10, 10).
// Neighbouring rectangles therefore do not share a point.
BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                   point.y < rect->bottom
               ? TRUE
               : FALSE;
}

namespace {

// The first (topmost) visible window of the list whose window rectangle holds
// the screen point; null when none does.
HWND VisibleWindowAt(const std::vector<HWND>& windows, POINT screenPoint) {
    for (HWND window : windows) {
        Window* record = FindWindowRecord(window);
        if (!record || !(record->style & WS_VISIBLE)) {
            continue;
        }
        RECT rect;
        GetWindowRect(window, &rect);
        if (PtInRect(&rect, screenPoint)) {
            return window;
        }
    }
    return nullptr;
}

// Descends as long as a visible child holds the point. A child that reaches beyond its parent is
// not found out there, because its parent has to hold the point first.
HWND DeepestAt(HWND window, POINT screenPoint) {
    HWND child = VisibleWindowAt(FindWindowRecord(window)->children, screenPoint);
    return child ? DeepestAt(child, screenPoint) : window;
}

} // namespace

HWND WindowFromPoint(POINT point) {
    HWND top = VisibleWindowAt(FindWindowRecord(DesktopHandle())->children, point);
    return top ? DeepestAt(top, point) : nullptr;
}

// Takes a point in the parent's client coordinates and looks one level down, not to the deepest
// window. Without a child there the parent is the answer, and outside the parent it is null.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* record = FindWindowRecord(parent);
    if (!record) {
        return nullptr;
    }
    RECT client{0, 0, record->width, record->height};
    if (!PtInRect(&client, point)) {
        return nullptr;
    }
    POINT screen = point;
    ClientToScreen(parent, &screen);
    HWND child = VisibleWindowAt(record->children, screen);
    return child ? child : parent;
}

int GetSystemMetrics(int index) {
    Window* desktop = FindWindowRecord(DesktopHandle());
    switch (index) {
    case SM_CXSCREEN:
        return desktop->width;
    case SM_CYSCREEN:
        return desktop->height;
    default:
        return 0;
    }
}

namespace {

// Adds the rectangle to the area waiting to be painted, or marks the whole window when it is null.
// Requests are dropped, not saved up, while redrawing is off or the window is being destroyed.
void MarkForPaint(Window& record, const RECT* rect = nullptr) {
    if (!record.redraw || record.destroying) {
        return;
    }
    if (!rect) {
        record.updateWhole = true;
    } else if (rect->left < rect->right && rect->top < rect->bottom) {
        // With nothing pending, or with an empty pending rectangle, the new one is taken as it is;
        // merging would stretch it to (0, 0). Otherwise both are enclosed: {0, 0, 10, 10} and {20,
        // 5, 30, 15} give {0, 0, 30, 15}.
        const bool first = !record.needsPaint || record.update.left >= record.update.right;
        record.update = first ? *rect
                              : RECT{std::min(record.update.left, rect->left),
                                     std::min(record.update.top, rect->top),
                                     std::max(record.update.right, rect->right),
                                     std::max(record.update.bottom, rect->bottom)};
    } else {
        return; // an empty rectangle needs no painting
    }
    record.needsPaint = true;
    // Tells SendPaint that a request came in during WM_PAINT.
    ++record.invalidations;
}

// Leaves the count of invalidations alone, because SendPaint compares it before and after
// painting.
void Validate(Window& record) {
    record.needsPaint = false;
    record.updateWhole = false;
    record.update = RECT{0, 0, 0, 0};
}

} // namespace

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL) {
    // A null window means all windows except the desktop, each marked as a whole even if a
    // rectangle was given.
    if (!window) {
        for (auto& entry : Table().windows) {
            if (entry.first != DesktopHandle()) {
                MarkForPaint(*entry.second);
            }
        }
        return TRUE;
    }
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    MarkForPaint(*record, rect);
    return TRUE;
}

// Validates the whole window; the rectangle is not taken into account.
BOOL ValidateRect(HWND window, const RECT*) {
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    Validate(*record);
    return TRUE;
}

// Sends WM_PAINT right away instead of waiting for the queue, provided that the window is marked
// and it and its ancestors are visible.
BOOL UpdateWindow(HWND window) {
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    if (record->needsPaint && IsWindowVisible(window)) {
        SendPaint(window, true);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, void*, UINT flags) {
    if (!Usable(window)) {
        return FALSE;
    }
    if (flags & RDW_INVALIDATE) {
        InvalidateRect(window, rect, TRUE);
    }
    if (flags & RDW_ALLCHILDREN) {
        // The rectangle counts for the window alone; with RDW_ALLCHILDREN, the window and its
        // descendants are then marked as a whole.
        if (flags & RDW_INVALIDATE) {
            InvalidateTree(window);
        }
        if (flags & RDW_UPDATENOW) {
            // The descendants are listed before anything is painted, since a WM_PAINT handler may
            // change the tree; UpdateWindow ignores those that are gone by their turn.
            std::vector<HWND> pending;
            EnumChildWindows(
                window,
                [](HWND child, LPARAM data) {
                    reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&pending));
            // Parents before their children.
            UpdateWindow(window);
            for (HWND child : pending) {
                UpdateWindow(child);
            }
        }
        return TRUE;
    }
    if (flags & RDW_UPDATENOW) {
        UpdateWindow(window);
    }
    return TRUE;
}

// Searches the direct children from the front, so the foremost one wins when two share an id.
HWND GetDlgItem(HWND dialog, int id) {
    Window* record = FindWindowRecord(dialog);
    if (!record) {
        return nullptr;
    }
    for (HWND child : record->children) {
        Window* childRecord = FindWindowRecord(child);
        if (childRecord && childRecord->id == id) {
            return child;
        }
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    Window* record = Usable(window);
    return record ? static_cast<int>(record->id) : 0;
}

LONG_PTR GetWindowLongPtr(HWND window, int index) {
    Window* record = Usable(window);
    if (!record) {
        return 0;
    }
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWL_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(record->instance);
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(IsTopLevel(*record) ? record->owner : record->parent);
    case GWL_ID:
        return record->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(record->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(record->exStyle);
    case GWL_USERDATA:
        return record->userData;
    default:
        return 0;
    }
}

// Writes straight into the record and sends no message. Setting WS_VISIBLE through GWL_STYLE
// therefore neither repaints nor notifies, unlike ShowWindow.
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
    Window* record = Usable(window);
    if (!record) {
        return 0;
    }
    const LONG_PTR previous = GetWindowLongPtr(window, index);
    NoteWindowChange();
    switch (index) {
    case GWL_WNDPROC:
        record->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_HINSTANCE:
        record->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWL_HWNDPARENT:
        // Sets the owner of a top-level window, resolved to a top-level window itself. For a child
        // nothing changes here; SetParent is the call that moves it.
        if (IsTopLevel(*record)) {
            record->owner = TopLevelOf(reinterpret_cast<HWND>(value));
        }
        break;
    case GWL_ID:
        record->id = value;
        break;
    case GWL_STYLE:
        record->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        record->exStyle = static_cast<DWORD>(value);
        break;
    case GWL_USERDATA:
        record->userData = value;
        break;
    default:
        return 0;
    }
    return previous;
}

// Calls the given procedure directly, so a replacement procedure can pass a message on to the one
// it replaced without coming back to itself.
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

namespace {

void AskForContextMenu(HWND window) {
    // The -1 stands where the mouse position would be and tells the handler that the keyboard
    // asked for the menu.
    SendMessage(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), -1);
}

// The keys a window does something with by default: Alt+F4 closes its
// top-level window; Shift+F10 and the context-menu key ask for the context
// menu, which goes up to the parent when the window does not handle it.
LRESULT DefaultKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // GetKeyState gives a negative value while the key is held down.
    const bool shiftF10 = wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0;
    switch (message) {
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set while Alt is down; WM_SYSKEYDOWN can also arrive without it,
        // when no window has the focus.
        if (wParam == 0x73 /* F4 */ && (lParam & (1 << 29))) {
            SendMessage(TopLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (shiftF10) {
            AskForContextMenu(window);
        }
        return 0;
    case WM_KEYDOWN:
        if (shiftF10) {
            AskForContextMenu(window);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_APPS) {
            AskForContextMenu(window);
        }
        return 0;
    case WM_CONTEXTMENU:
        // GetParent gives the owner for a popup, so WS_CHILD is tested too; the request climbs
        // through children and stops at the top-level window. wParam stays the window where it
        // began.
        if (HWND parent = GetParent(window);
            parent && (GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD)) {
            return SendMessage(parent, WM_CONTEXTMENU, wParam, lParam);
        }
        return 0;
    default:
        return 0;
    }
}

// WM_WINDOWPOSCHANGED: WM_MOVE and WM_SIZE for what changed.
void PositionChanged(HWND window, const WINDOWPOS* position) {
    if (!position) {
        return;
    }
    if (!(position->flags & SWP_NOMOVE)) {
        SendMessage(window, WM_MOVE, 0, MAKELPARAM(position->x, position->y));
    }
    // The WM_MOVE handler may have destroyed the window, and the record is needed for the kind of
    // size.
    if (!(position->flags & SWP_NOSIZE) && IsWindow(window)) {
        Window* current = FindWindowRecord(window);
        WPARAM kind = current->minimized   ? SIZE_MINIMIZED
                      : current->maximized ? SIZE_MAXIMIZED
                                           : SIZE_RESTORED;
        SendMessage(window, WM_SIZE, kind, MAKELPARAM(position->cx, position->cy));
    }
}

} // namespace

// Supplies the standard behaviour for messages that a procedure passes on, and for windows without
// a procedure. Text, focus and the redraw flag act on the record, while closing and position
// changes lead to further messages.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* record = Usable(window);
    if (!record) {
        return 0;
    }
    switch (message) {
    case WM_SETTEXT:
        record->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
    case WM_GETTEXT:
        return CopyToBuffer(record->text, reinterpret_cast<char*>(lParam),
                            static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(record->text.size());
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system and must be masked off
        // before comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            // Goes through WM_CLOSE, so that the window's procedure can refuse or ask first; the
            // default answer destroys the window.
            SendMessage(window, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CONTEXTMENU:
        return DefaultKeyMessage(window, message, wParam, lParam);
    case WM_WINDOWPOSCHANGED:
        PositionChanged(window, reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_ACTIVATE:
        // The low word holds the kind of activation. A minimized window is activated without
        // getting the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !record->minimized) {
            SetFocus(window);
        }
        return 0;
    case WM_PAINT:
        PaintNothing(window);
        return 0;
    case WM_SETREDRAW:
        // Takes effect in MarkForPaint. Switching redrawing on again does not mark the window, so
        // the caller has to invalidate it.
        record->redraw = wParam != 0;
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    default:
        return 0;
    }
}

// Hands a message taken from the queue to its window's procedure (a timer
// message with a procedure to that procedure).
LRESULT DispatchMessage(const MSG* message) {
    // A timer's tick is the application's own periodic work: what it changes
    // of the windows counts by itself. Any other message may stand for input.
    if (message && message->message != WM_TIMER) {
        win32::internal::NoteWindowChange();
    }
    // A timer without a window carries its procedure in lParam, so it must be served before the
    // test below, which drops messages without a window.
    if (message && !message->hwnd && message->message == WM_TIMER && message->lParam) {
        reinterpret_cast<TIMERPROC>(message->lParam)(
            nullptr, WM_TIMER, static_cast<UINT_PTR>(message->wParam), message->time);
        return 0;
    }
    // A message may outlive its window in the queue; it is then dropped.
    if (!message || !message->hwnd || !IsWindow(message->hwnd) ||
        message->hwnd == GetDesktopWindow()) {
        return 0;
    }
    if (message->message == WM_TIMER && message->lParam) {
        reinterpret_cast<TIMERPROC>(message->lParam)(
            message->hwnd, WM_TIMER, static_cast<UINT_PTR>(message->wParam), message->time);
        return 0;
    }
    if (message->message == WM_PAINT) {
        // SendPaint clears the paint mark if the procedure leaves it, so the same request does not
        // come back.
        win32::internal::SendPaint(message->hwnd, false);
        return 0;
    }
    // Read at the time of dispatch, so a procedure replaced after the message was queued is the
    // one that gets called.
    auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtr(message->hwnd, GWL_WNDPROC));
    return procedure
               ? procedure(message->hwnd, message->message, message->wParam, message->lParam)
               : DefWindowProc(message->hwnd, message->message, message->wParam, message->lParam);
}

namespace win32 {

std::uint64_t WindowChangeCount() {
    return internal::WindowChangeCounter();
}

// Reports the window's own mark, which a hidden window can have too; NextWindowToPaint passes over
// those.
bool NeedsPaint(HWND window) {
    Window* record = FindWindowRecord(window);
    return record && record->needsPaint;
}

// Reads the stored text without sending WM_GETTEXT, so no window procedure runs and the change
// count stays the same.
String ScreenCaption(HWND window) {
    Window* record = FindWindowRecord(window);
    return record ? record->text : String();
}

String WindowClassName(HWND window) {
    Window* record = FindWindowRecord(window);
    return record ? record->windowClass->name : String();
}

} // namespace win32
