#pragma once
// The common controls' tree view, window class "SysTreeview32": items with a
// text, a value (lParam) and children, shown as rows of kTreeRowHeight pixels
// indented by level (the branch's button, the folder icon, the text), inside
// a sunken edge with WS_BORDER, scrolled so that the selected item is
// visible.
//
// The user selects with a click on a row, expands and collapses with a
// double click or a click left of the text (the button), and with the keys
// Up, Down, Home, End, Left (collapse, else go to the parent), Right (expand,
// else go to the first child), '+' and '-'. Every change of the selection
// notifies the parent with WM_NOTIFY TVN_SELCHANGED; an item about to expand
// first notifies TVN_ITEMEXPANDING, so the parent can insert its children
// then (an item with cChildren 1 and no children yet shows a button).

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WindowTypes.h"

#include <vector>

inline constexpr const char* WC_TREEVIEW = "SysTreeview32";

using HTREEITEM = struct HTREEITEM__*;
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(-0x10000);
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(-0x0FFFF);
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(-0x0FFFE);

// The header of every WM_NOTIFY record.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_CHILDREN = 0x0040;

inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_EXPANDED = 0x0020;

struct TVITEM {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    char* pszText;
    int cchTextMax;
    int cChildren;
    LPARAM lParam;
};

struct TVINSERTSTRUCT {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEM item;
};

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};

inline constexpr UINT TV_FIRST = 0x1100;
inline constexpr UINT TVM_INSERTITEM = TV_FIRST + 0;
inline constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
inline constexpr UINT TVM_EXPAND = TV_FIRST + 2;
inline constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4; // *(HTREEITEM*)lParam in, RECT out
inline constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
inline constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
inline constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
inline constexpr UINT TVM_GETITEM = TV_FIRST + 12;
inline constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;

// TVM_EXPAND actions.
inline constexpr WPARAM TVE_COLLAPSE = 0x0001;
inline constexpr WPARAM TVE_EXPAND = 0x0002;
inline constexpr WPARAM TVE_TOGGLE = 0x0003;

// TVM_GETNEXTITEM relations.
inline constexpr WPARAM TVGN_ROOT = 0x0000;
inline constexpr WPARAM TVGN_NEXT = 0x0001;
inline constexpr WPARAM TVGN_PREVIOUS = 0x0002;
inline constexpr WPARAM TVGN_PARENT = 0x0003;
inline constexpr WPARAM TVGN_CHILD = 0x0004;
inline constexpr WPARAM TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr WPARAM TVGN_NEXTVISIBLE = 0x0006;
inline constexpr WPARAM TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr WPARAM TVGN_CARET = 0x0009;

// Notifications (WM_NOTIFY code).
inline constexpr UINT TVN_FIRST = static_cast<UINT>(0u - 400u);
inline constexpr UINT TVN_SELCHANGED = TVN_FIRST - 2;
inline constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 5;

// TVN_SELCHANGED action: how the selection changed.
inline constexpr UINT TVC_UNKNOWN = 0;
inline constexpr UINT TVC_BYMOUSE = 1;
inline constexpr UINT TVC_BYKEYBOARD = 2;

namespace win32 {

inline constexpr int kTreeRowHeight = 16;
inline constexpr int kTreeIndent = 19;
// The room of a row's icon, between its branch's button and its text.
inline constexpr int kTreeIconRoom = 18;

// Registers the tree view's window class unless it is registered already.
void RegisterTreeView();

// What the tree shows, read as the user sees it (tests, the command line):
// one entry per row from the top of the client area.
struct TreeRow {
    String text;
    int level = 0;
    RECT rect{0, 0, 0, 0}; // the row's text in client coordinates
    bool selected = false;
    bool expanded = false;
};
std::vector<TreeRow> VisibleTreeRows(HWND tree);
// The texts from the top item down to the selected one; empty when none.
std::vector<String> TreeSelectionTexts(HWND tree);

} // namespace win32
