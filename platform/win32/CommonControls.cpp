#include "platform/win32/CommonControls.h"

#include "platform/win32/Activation.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/Cursors.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Input.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <map>

namespace {

struct DragList {
    WNDPROC original = nullptr;
    WNDPROC own = nullptr;
    bool dragging = false;
};

std::map<HWND, DragList>& DragLists() {
    static std::map<HWND, DragList> lists;
    return lists;
}

struct InsertMark {
    int item = -1;
    RECT arrow{0, 0, 0, 0};
};

std::map<HWND, InsertMark>& InsertMarks() {
    static std::map<HWND, InsertMark> marks;
    return marks;
}

// The arrow points right at its tip, the middle of its right edge: a head
// narrowing by a pixel above and below per column, on a shaft of three rows.
void PaintInsertArrow(HWND parent, const RECT& arrow) {
    HDC dc = GetDC(parent);
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    const int middle = arrow.top + win32::kInsertArrowHeight / 2;
    constexpr int headColumns = win32::kInsertArrowHeight / 2 + 1;
    const RECT shaft{arrow.left, middle - 1, arrow.right - headColumns, middle + 2};
    FillRect(dc, &shaft, black);
    for (int column = 0; column < headColumns; ++column) {
        const int x = arrow.right - headColumns + column;
        const int reach = headColumns - 1 - column;
        const RECT head{x, middle - reach, x + 1, middle + reach + 1};
        FillRect(dc, &head, black);
    }
    ReleaseDC(parent, dc);
}

void ShowDragCursor(LRESULT answer) {
    switch (answer) {
    case DL_STOPCURSOR:
        SetCursor(LoadCursor(nullptr, IDC_NO));
        break;
    case DL_MOVECURSOR:
        SetCursor(win32::DragListMoveCursor());
        break;
    case DL_COPYCURSOR:
        SetCursor(win32::DragListCopyCursor());
        break;
    default:
        break; // DL_CURSORSET: the parent chose it
    }
}

LRESULT Notify(HWND list, UINT notification) {
    DRAGLISTINFO info{notification, list, POINT{0, 0}};
    GetCursorPos(&info.ptCursor);
    return SendMessage(GetParent(list), RegisterWindowMessage(DRAGLISTMSGSTRING),
                       static_cast<WPARAM>(GetDlgCtrlID(list)), reinterpret_cast<LPARAM>(&info));
}

void EndDrag(HWND list, UINT notification) {
    auto found = DragLists().find(list);
    if (found == DragLists().end() || !found->second.dragging) {
        return;
    }
    found->second.dragging = false;
    if (GetCapture() == list) {
        ReleaseCapture(); // its WM_CAPTURECHANGED finds the drag already over
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    Notify(list, notification);
}

bool IsDragging(HWND list) {
    auto found = DragLists().find(list);
    return found != DragLists().end() && found->second.dragging;
}

// The drag runs a loop of its own until the release: the mouse messages go
// to the list as usual, the keyboard is the drag's (Escape cancels it, no
// other key reaches a window meanwhile).
void RunDragLoop(HWND list) {
    try {
        while (IsDragging(list)) {
            MSG message;
            if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
                win32::WaitForInput(list);
                continue;
            }
            if (message.message == WM_QUIT) {
                EndDrag(list, DL_CANCELDRAG);
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
                if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
                    EndDrag(list, DL_CANCELDRAG);
                }
                continue;
            }
            DispatchMessage(&message);
        }
    } catch (...) {
        auto found = DragLists().find(list);
        if (found != DragLists().end()) {
            found->second.dragging = false;
        }
        if (GetCapture() == list) {
            ReleaseCapture();
        }
        throw;
    }
}

// A press asks the parent whether it begins a drag; if so, the drag runs its
// loop until it ends. False when the parent refused.
bool PressBeginsDrag(HWND list) {
    if (Notify(list, DL_BEGINDRAG) == 0) {
        return false;
    }
    auto found = DragLists().find(list);
    if (found != DragLists().end()) {
        found->second.dragging = true;
        SetFocus(list); // as the press would have done
        SetCapture(list);
        RunDragLoop(list);
    }
    return true;
}

// During a drag the mouse moves it, the release drops it, and a right press
// or a lost capture cancels it. False for the messages a drag leaves alone.
bool DraggingMessage(HWND list, UINT message) {
    switch (message) {
    case WM_MOUSEMOVE:
        ShowDragCursor(Notify(list, DL_DRAGGING));
        return true;
    case WM_LBUTTONUP:
        EndDrag(list, DL_DROPPED);
        return true;
    case WM_RBUTTONDOWN:
    case WM_CAPTURECHANGED:
        EndDrag(list, DL_CANCELDRAG);
        return true;
    default:
        return false;
    }
}

LRESULT DragListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    auto found = DragLists().find(list);
    if (found == DragLists().end()) {
        return DefWindowProc(list, message, wParam, lParam);
    }
    const WNDPROC original = found->second.original;
    if (found->second.dragging && DraggingMessage(list, message)) {
        return 0;
    }
    if (message == WM_LBUTTONDOWN && !found->second.dragging && PressBeginsDrag(list)) {
        return 0;
    }
    if (message == WM_NCDESTROY) {
        // The window goes: give it its own procedure back and forget it.
        WNDPROC own = found->second.own;
        DragLists().erase(found);
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(list, GWL_WNDPROC)) == own) {
            SetWindowLongPtr(list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        }
    }
    return CallWindowProc(original, list, message, wParam, lParam);
}

} // namespace

BOOL MakeDragList(HWND listBox) {
    if (!IsWindow(listBox) || listBox == GetDesktopWindow() || DragLists().count(listBox)) {
        return FALSE;
    }
    DragList list;
    list.own = &DragListProcedure;
    list.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(listBox, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DragListProcedure)));
    DragLists()[listBox] = list;
    return TRUE;
}

int LBItemFromPt(HWND listBox, POINT screenPoint, BOOL autoScroll) {
    if (!IsWindow(listBox)) {
        return -1;
    }
    POINT client = screenPoint;
    ScreenToClient(listBox, &client);
    RECT rect;
    GetClientRect(listBox, &rect);
    if (client.x < rect.left || client.x >= rect.right) {
        return -1;
    }
    if (client.y < rect.top || client.y >= rect.bottom) {
        if (autoScroll) {
            const LRESULT top = SendMessage(listBox, LB_GETTOPINDEX, 0, 0);
            const LRESULT count = SendMessage(listBox, LB_GETCOUNT, 0, 0);
            if (client.y < rect.top && top > 0) {
                SendMessage(listBox, LB_SETTOPINDEX, static_cast<WPARAM>(top - 1), 0);
            } else if (client.y >= rect.bottom && top + 1 < count) {
                SendMessage(listBox, LB_SETTOPINDEX, static_cast<WPARAM>(top + 1), 0);
            }
        }
        return -1;
    }
    const auto answer = static_cast<std::uintptr_t>(
        SendMessage(listBox, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y)));
    if (HIWORD(answer) != 0) {
        return -1;
    }
    return LOWORD(answer);
}

void DrawInsert(HWND parent, HWND listBox, int item) {
    if (!IsWindow(parent)) {
        return;
    }
    InsertMark mark;
    RECT row{0, 0, 0, 0};
    if (listBox && IsWindow(listBox) && item >= 0 &&
        SendMessage(listBox, LB_GETITEMRECT, static_cast<WPARAM>(item),
                    reinterpret_cast<LPARAM>(&row)) != LB_ERR) {
        // The tip touches the list's left edge at the entry's top edge.
        POINT tip{row.left, row.top};
        MapWindowPoints(listBox, parent, &tip, 1);
        mark.item = item;
        mark.arrow =
            RECT{tip.x - 1 - win32::kInsertArrowWidth, tip.y - win32::kInsertArrowHeight / 2,
                 tip.x - 1, tip.y + win32::kInsertArrowHeight / 2 + 1};
    }
    InsertMark& old = InsertMarks()[parent];
    if (old.item == mark.item && old.arrow.top == mark.arrow.top &&
        old.arrow.left == mark.arrow.left) {
        return; // already drawn there
    }
    // The parent paints over the old arrow at once; the new one is drawn on
    // what it shows, until it next paints there.
    if (old.item != -1) {
        InvalidateRect(parent, &old.arrow, TRUE);
        UpdateWindow(parent);
    }
    old = mark;
    if (mark.item != -1) {
        PaintInsertArrow(parent, mark.arrow);
    }
}

namespace win32 {

int DragInsertMark(HWND parent) {
    auto found = InsertMarks().find(parent);
    return found == InsertMarks().end() || !IsWindow(parent) ? -1 : found->second.item;
}

RECT DragInsertArrow(HWND parent) {
    auto found = InsertMarks().find(parent);
    return found == InsertMarks().end() || !IsWindow(parent) ? RECT{0, 0, 0, 0}
                                                             : found->second.arrow;
}

bool IsDragList(HWND listBox) {
    return DragLists().count(listBox) != 0;
}

} // namespace win32

namespace win32::internal {

void RemoveAllInsertMarks() {
    InsertMarks().clear();
}

} // namespace win32::internal
