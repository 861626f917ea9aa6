// The window tree as callers see it: parents, owners, ancestors, siblings in
// z-order, finding windows by class and caption, enumeration, dialog items.

#include "platform/win32/WindowManager.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>

using namespace win32::internal;

// IsDescendantOrSelf accepts the window itself, hence the separate test for equality. Usable rules
// out the desktop on both sides, and a descendant without WS_CHILD does not count.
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

// The desktop is never given as a parent: a top-level popup answers its owner, which may be null,
// and another top-level window answers null.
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

HWND SetParent(HWND window, HWND newParent) {
    Window* record = Usable(window);
    if (!record) {
        return nullptr;
    }
    if (!newParent) {
        newParent = DesktopHandle();
    }
    // Moving a window below itself or one of its descendants would close a loop in the tree, cut
    // off from the desktop, and the climbs through parents would not end.
    if (!FindWindowRecord(newParent) || IsDescendantOrSelf(window, newParent)) {
        return nullptr;
    }
    HWND previous = record->parent;
    if (previous == newParent) {
        return previous;
    }
    NotePaintChange();
    if (Window* old = FindWindowRecord(previous)) {
        old->children.erase(std::remove(old->children.begin(), old->children.end(), window),
                            old->children.end());
    }
    Window* target = FindWindowRecord(newParent);
    // A window that becomes top-level goes to the top of the z-order and loses its owner. Under
    // any other parent it goes last, below its new siblings.
    if (newParent == DesktopHandle()) {
        InsertFirst(target->children, window);
        record->owner = nullptr;
    } else {
        target->children.push_back(window);
    }
    // The position is not converted: x and y now count from the new parent's client area, so the
    // window moves on screen when the two areas start at different points.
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
    // Goes from owner to owner until a window has none: for a dialog owned by a form that the main
    // window owns, the answer is the main window.
    case GA_ROOTOWNER: {
        HWND root = TopLevelOf(window);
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

HWND GetWindow(HWND window, UINT command) {
    Window* record = FindWindowRecord(window);
    if (!record) {
        return nullptr;
    }
    // Children and owner need no siblings, so they are answered before the parent lookup and work
    // for the desktop too.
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
    // The window is expected in its parent's list, which therefore is not empty; first and last
    // depend on that. Next means further down the z-order, previous further up.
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

namespace {

// A null name matches anything. The class is compared without regard to case, the caption exactly;
// an empty caption is not null and matches only windows without text.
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

// Looks at direct children only, not deeper. Passing the last answer as `childAfter` goes on to
// the next match; a `childAfter` that is no child of the parent gives null.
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

BOOL EnumWindows(WNDENUMPROC callback, LPARAM data) {
    if (!callback) {
        return FALSE;
    }
    // Works on a copy, because the callback may create, destroy or reorder windows. IsWindow then
    // skips those destroyed in the meantime. The answer is TRUE even when the callback ends the
    // enumeration early.
    std::vector<HWND> windows = FindWindowRecord(DesktopHandle())->children;
    for (HWND window : windows) {
        if (IsWindow(window) && !callback(window, data)) {
            break;
        }
    }
    return TRUE;
}

namespace {

// Lists each window before its own children: A with children A1 and A2, followed by B, gives A,
// A1, A2, B.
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
    // The whole subtree is collected before the first callback, so windows made during the
    // enumeration are not visited. A null parent covers every level below the desktop.
    std::vector<HWND> windows;
    CollectDescendants(parent ? parent : DesktopHandle(), windows);
    for (HWND window : windows) {
        if (IsWindow(window) && !callback(window, data)) {
            break;
        }
    }
    return TRUE;
}

// Checks direct children only; when several share an id, the topmost in z-order is answered.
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

// 0 is the answer for an id of 0 as well as for the desktop or an unknown handle.
int GetDlgCtrlID(HWND window) {
    Window* record = Usable(window);
    return record ? static_cast<int>(record->id) : 0;
}
