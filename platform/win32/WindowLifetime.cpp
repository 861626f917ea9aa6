// A window's life: creation with WM_CREATE and the ancestors' WM_PARENTNOTIFY,
// and destruction, owned windows first, then WM_DESTROY down the tree and
// WM_NCDESTROY up from the leaves.

#include "platform/win32/WindowManager.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/win32/Activation.h"
#include "platform/win32/Messages.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>
#include <exception>

using namespace win32::internal;

namespace {

// Builds windows and takes them apart, keeping the window table, the parent's child list and the
// messages in step. Creation enters the record in the table before WM_CREATE, so handlers can
// already use the handle, and undoes everything on failure. Destruction marks the tree, sends
// WM_DESTROY downwards, then removes the leaves first with WM_NCDESTROY. Any message may destroy
// windows, so a record pointer is good only until the next send and is fetched again by handle. An
// exception from a handler doesn't stop a destruction: the first is kept and rethrown at the end.
void NotifyAncestors(HWND child, WORD event) {
    HWND current = child;
    while (Window* record = FindWindowRecord(current)) {
        if (!(record->style & WS_CHILD) || (record->exStyle & WS_EX_NOPARENTNOTIFY) ||
            IsTopLevel(*record)) {
            break;
        }
        HWND parent = record->parent;
        // Looked up in each round, as an ancestor's handler may have destroyed the child; its id
        // is then sent as 0.
        Window* childRecord = FindWindowRecord(child);
        WORD id = childRecord ? static_cast<WORD>(childRecord->id) : 0;
        // The event is in the low word and the id in the high one: WM_CREATE (1) for a child with
        // id 5 gives 0x00050001.
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id),
                    reinterpret_cast<LPARAM>(child));
        current = parent;
    }
}

// Marks the whole subtree before the messages go out, so a handler that calls DestroyWindow on any
// part of it returns at once, and invalidations there are ignored.
void MarkDestroying(HWND window) {
    if (Window* record = FindWindowRecord(window)) {
        record->destroying = true;
        for (HWND child : record->children) {
            MarkDestroying(child);
        }
    }
}

void SendDestroyMessages(HWND window, std::exception_ptr& first) {
    Window* record = FindWindowRecord(window);
    if (!record || record->destroySent) {
        return;
    }
    // Set before the send, so a window gets WM_DESTROY once even when its handler leads back here.
    record->destroySent = true;
    Guarded(first, [&] { SendMessage(window, WM_DESTROY, 0, 0); });
    record = FindWindowRecord(window);
    if (!record) {
        return;
    }
    std::vector<HWND> children = record->children;
    for (HWND child : children) {
        // An earlier handler may have destroyed this child or moved it to another parent; then it
        // no longer belongs to this destruction.
        if (IsDescendantOrSelf(window, child)) {
            SendDestroyMessages(child, first);
        }
    }
}

void RemoveWindow(HWND window, std::exception_ptr& first) {
    Window* record = FindWindowRecord(window);
    if (!record) {
        return;
    }
    // Takes the front child until none is left instead of walking the list, since handlers may
    // change it, even by creating new children.
    while (!record->children.empty()) {
        HWND child = record->children.front();
        Window* childRecord = FindWindowRecord(child);
        if (childRecord) {
            childRecord->destroying = true;
            // Does nothing for children that had WM_DESTROY already; it serves those created
            // since.
            SendDestroyMessages(child, first);
            RemoveWindow(child, first);
        }
        record = FindWindowRecord(window);
        if (!record) {
            return;
        }
        auto& children = record->children;
        // Needed although RemoveWindow takes the child out of its parent's list: a handle without
        // a record would otherwise stay in front and the loop would never end.
        children.erase(std::remove(children.begin(), children.end(), child), children.end());
    }
    WindowGoingAway(window);
    Guarded(first, [&] { SendMessage(window, WM_NCDESTROY, 0, 0); });
    record = FindWindowRecord(window);
    if (!record) {
        return;
    }
    if (Window* parent = FindWindowRecord(record->parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    // After the last message to the window, so nothing its handlers posted outlives it. Erasing
    // the entry then frees the record.
    PurgeMessagesOf(window);
    NoteWindowChange();
    Table().windows.erase(window);
}

} // namespace

// Returns null for an unknown class, an unusable parent, a WM_CREATE answered with -1, or a window
// that is gone before the creation ends.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, LPVOID param) {
    auto windowClass = FindClass(className);
    if (!windowClass) {
        return nullptr;
    }
    const bool child = (style & WS_CHILD) != 0;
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
    // Created hidden whatever the style says; ShowWindow makes it visible after WM_CREATE has
    // succeeded. The CREATESTRUCT still carries the requested style.
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    record->needsPaint = true;
    record->updateWhole = true;
    // A default x sets y as well, and a default width the height, whatever was passed for them: a
    // top-level window gets 100, 100 and 400 by 300. For a child each default becomes 0.
    if (!child && x == CW_USEDEFAULT) {
        x = 100;
        y = 100;
    }
    if (!child && width == CW_USEDEFAULT) {
        width = 400;
        height = 300;
    }
    record->x = record->normalX = x == CW_USEDEFAULT ? 0 : x;
    record->y = record->normalY = y == CW_USEDEFAULT ? 0 : y;
    record->width = record->normalWidth = std::max(0, width == CW_USEDEFAULT ? 0 : width);
    record->height = record->normalHeight = std::max(0, height == CW_USEDEFAULT ? 0 : height);
    record->procedure = windowClass->procedure;
    record->instance = instance;
    if (child) {
        record->parent = parent;
        // A child has no menu; the parameter carries its id.
        record->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
        record->parent = table.desktop;
        record->owner = parent ? TopLevelOf(parent) : nullptr;
    }
    Window* parentRecord = FindWindowRecord(record->parent);
    if (child) {
        // At the end of the list, which is below its earlier siblings.
        parentRecord->children.push_back(handle);
    } else {
        InsertFirst(parentRecord->children, handle);
    }
    NoteWindowChange();
    // The table owns the record from here on, and it is reached by handle only.
    table.windows.emplace(handle, std::move(record));

    CREATESTRUCT create{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    // A failure anywhere in the creation takes the half-made window away again.
    ScopeGuard destroyOnFailure([handle] {
        try {
            DestroyWindow(handle);
        } catch (...) {
        }
    });
    RecalculateNonClient(handle, false);
    if (!IsWindow(handle) ||
        SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        return nullptr;
    }
    if (child && IsWindow(handle)) {
        NotifyAncestors(handle, static_cast<WORD>(WM_CREATE));
    }
    if ((style & WS_VISIBLE) && IsWindow(handle)) {
        ShowWindow(handle, child ? SW_SHOWNA : SW_SHOW);
    }
    // Only now, so that an exception from an ancestor's WM_PARENTNOTIFY or from showing the window
    // also destroys it.
    destroyOnFailure.Dismiss();
    return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND window) {
    Window* record = Usable(window);
    if (!record) {
        return FALSE;
    }
    if (record->destroying) {
        return TRUE;
    }
    std::exception_ptr first;
    // Owned windows go first.
    std::vector<HWND> owned;
    // Collected first, because destroying a window changes the desktop's child list. Windows owned
    // by these follow through the nested calls.
    for (HWND top : FindWindowRecord(DesktopHandle())->children) {
        Window* candidate = FindWindowRecord(top);
        if (candidate && candidate->owner == window) {
            owned.push_back(top);
        }
    }
    for (HWND top : owned) {
        Guarded(first, [&] { DestroyWindow(top); });
    }
    record = FindWindowRecord(window);
    // A handler of an owned window may have destroyed this one, or begun to.
    if (!record || record->destroying) {
        if (first) {
            std::rethrow_exception(first);
        }
        return TRUE;
    }
    // Sent while the window is still whole and unmarked, so ancestors can query it.
    Guarded(first, [&] { NotifyAncestors(window, static_cast<WORD>(WM_DESTROY)); });
    if (!FindWindowRecord(window)) {
        if (first) {
            std::rethrow_exception(first);
        }
        return TRUE;
    }
    MarkDestroying(window);
    NotePaintChange();
    FindWindowRecord(window)->style &= ~WS_VISIBLE;
    Guarded(first, [&] { WindowGoingAway(window); });
    SendDestroyMessages(window, first);
    RemoveWindow(window, first);
    // Rethrown last, when the window is already out of the table.
    if (first) {
        std::rethrow_exception(first);
    }
    return TRUE;
}

// Stays TRUE during the destruction, through WM_NCDESTROY, until the record is erased.
BOOL IsWindow(HWND window) {
    return FindWindowRecord(window) ? TRUE : FALSE;
}
