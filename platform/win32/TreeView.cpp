/*
 * Implements the tree-view control: a window class whose state, one Tree per window, lives in a
 * map from window creation to WM_NCDESTROY. TreeProcedure first offers a message to ItemMessage,
 * which handles the item requests, and then deals with input, scrolling, sizing and painting
 * itself. Scrolling, hit testing and painting work on the flat list of rows that Rows builds from
 * the expanded branches. Expand and Select notify the parent window synchronously, so its handler
 * can change the tree or destroy the window before they go on. After changes, UpdateBars brings
 * the scroll offsets back into range.
 */
#include "platform/win32/TreeView.h"

#include "platform/win32/ScrollBars.h"

#include "platform/win32/Activation.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Input.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/internal/SystemLook.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

// A node owned by its parent's kids. Each item is allocated separately, so its address stays the
// same when siblings are inserted or removed, and that address serves as its HTREEITEM.
struct Item {
    String text;
    LPARAM param = 0;
    int children = 0; // the cChildren flag: 1 shows a button before children exist
    // Kept when an ancestor is collapsed, so reopening the ancestor shows this branch as it was.
    bool expanded = false;
    Item* parent = nullptr;
    std::vector<std::unique_ptr<Item>> kids;
};

// The state of one control. Both scroll offsets are kept at 0 or above; top counts rows, not
// pixels.
struct Tree {
    Item root; // hidden; its kids are the top-level items
    Item* caret = nullptr;
    int top = 0;  // the first row shown
    int left = 0; // how far the rows are scrolled to the left, in pixels
    int edge = 0; // the sunken edge of a tree with WS_BORDER, inside its client area
    // Set while UpdateBars runs: changing a scroll bar can resize the client area and bring a
    // WM_SIZE back into it.
    bool updatingBars = false;
    // The items that exist now, without the hidden root. Handles from outside are checked against
    // it, and its size is the item count.
    std::set<const Item*> live;
};

std::map<HWND, std::unique_ptr<Tree>>& Trees() {
    static std::map<HWND, std::unique_ptr<Tree>> trees;
    return trees;
}

Tree* TreeOf(HWND window) {
    auto found = Trees().find(window);
    return found == Trees().end() ? nullptr : found->second.get();
}

HTREEITEM HandleOf(const Item* item) {
    return reinterpret_cast<HTREEITEM>(const_cast<Item*>(item));
}

// Compares the address without reading through it, so null, TVI_ROOT and the handle of a deleted
// item all give null.
Item* ItemOf(Tree& tree, HTREEITEM handle) {
    auto* item = reinterpret_cast<Item*>(handle);
    return tree.live.count(item) ? item : nullptr;
}

// The hidden root does not count: a top-level item has level 0, its child level 1.
int LevelOf(const Item& item) {
    int level = 0;
    for (const Item* up = item.parent; up && up->parent; up = up->parent) {
        ++level;
    }
    return level;
}

// Depth first, parent before kids, leaving out what lies below a collapsed item. The position in
// this list is the row number used throughout.
void Flatten(const Item& parent, std::vector<Item*>& rows) {
    for (const auto& kid : parent.kids) {
        rows.push_back(kid.get());
        if (kid->expanded) {
            Flatten(*kid, rows);
        }
    }
}

std::vector<Item*> Rows(const Tree& tree) {
    std::vector<Item*> rows;
    Flatten(tree.root, rows);
    return rows;
}

// Gives -1 for an item below a collapsed branch as well as for null.
int RowOf(const Tree& tree, const Item* item) {
    const auto rows = Rows(tree);
    const auto found = std::find(rows.begin(), rows.end(), item);
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

// Counts whole rows; a partly shown last row is left out. With rows 16 high, a client height of
// 100 and an edge of 2, it is 96 / 16 = 6. The minimum of 1 keeps the page size usable in a tiny
// window.
int VisibleRowCount(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    const Tree* tree = TreeOf(window);
    const int edges = tree ? 2 * tree->edge : 0;
    return std::max(1,
                    static_cast<int>((client.bottom - client.top - edges) / win32::kTreeRowHeight));
}

// A row: the button of its branch, its icon, its text.
RECT TextRect(const Tree& tree, const Item& item, int row) {
    // From the left: one indent per level, one more for the button column, then the icon's room. A
    // row above the first one shown gets a top above the client area.
    const int left =
        tree.edge + (LevelOf(item) + 1) * win32::kTreeIndent + win32::kTreeIconRoom - tree.left;
    const int top = tree.edge + (row - tree.top) * win32::kTreeRowHeight;
    // The extra 4 pixels leave 2 on each side of the text, which Paint draws at left + 2.
    return RECT{left, top, left + win32::FontTextWidth(LOGFONT{}, item.text) + 4,
                top + win32::kTreeRowHeight};
}

// A null item gives an all-zero record, which is how "no selection" appears in a notification.
TVITEM Describe(const Tree& tree, const Item* item) {
    TVITEM described{};
    if (item) {
        described.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        described.hItem = HandleOf(item);
        described.lParam = item->param;
        described.state =
            (item == tree.caret ? TVIS_SELECTED : 0) | (item->expanded ? TVIS_EXPANDED : 0);
    }
    return described;
}

// SendMessage returns after the parent has handled the record, so the record can live on the
// stack. By then the parent may have inserted or deleted items, or destroyed the window.
LRESULT Notify(HWND window, UINT code, UINT action, const TVITEM& oldItem, const TVITEM& newItem) {
    NMTREEVIEW record{};
    record.hdr = NMHDR{window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), code};
    record.action = action;
    record.itemOld = oldItem;
    record.itemNew = newItem;
    return SendMessage(GetParent(window), WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(window)),
                       reinterpret_cast<LPARAM>(&record));
}

void EnsureVisible(HWND window, Tree& tree, const Item* item);

// Returns true when the state really changed. An action other than TVE_EXPAND or TVE_TOGGLE
// collapses the item.
bool Expand(HWND window, Tree& tree, Item* item, WPARAM action) {
    const bool expand = action == TVE_EXPAND || (action == TVE_TOGGLE && !item->expanded);
    if (expand == item->expanded) {
        return false;
    }
    if (expand) {
        // The parent can refuse with a nonzero answer, or use this moment to insert the kids,
        // which is why they are looked at after the call.
        if (Notify(window, TVN_ITEMEXPANDING, TVE_EXPAND, TVITEM{}, Describe(tree, item)) != 0) {
            return false;
        }
        // The handler may have destroyed the window or deleted the item. The window is checked
        // first, because without it the tree reference is no longer valid.
        if (!TreeOf(window) || !tree.live.count(item)) {
            return false;
        }
        if (item->kids.empty()) {
            item->children = 0; // nothing below: the button goes
            return false;
        }
        item->expanded = true;
    } else {
        // Collapsing does not ask the parent, unlike expanding.
        item->expanded = false;
        // A selection inside the collapsed branch moves up to it.
        for (const Item* up = tree.caret ? tree.caret->parent : nullptr; up; up = up->parent) {
            if (up == item) {
                const TVITEM oldItem = Describe(tree, tree.caret);
                // The caret moves before the notification, so a handler that asks for the
                // selection already gets the new one; the old record had to be taken before that.
                tree.caret = item;
                Notify(window, TVN_SELCHANGED, TVC_UNKNOWN, oldItem, Describe(tree, item));
                break;
            }
        }
    }
    InvalidateRect(window, nullptr, TRUE);
    return true;
}

// A null item clears the selection. Selecting the current item again does nothing and sends no
// notification.
void Select(HWND window, Tree& tree, Item* item, UINT action) {
    if (item == tree.caret) {
        return;
    }
    // Opens the closed ancestors so that the item gets a row; the loop ends at the hidden root,
    // which has no parent. If the parent window refuses an expansion, the item is still selected
    // but EnsureVisible finds no row to scroll to.
    for (Item* up = item ? item->parent : nullptr; up && up->parent; up = up->parent) {
        if (!up->expanded) {
            Expand(window, tree, up, TVE_EXPAND);
        }
    }
    const TVITEM oldItem = Describe(tree, tree.caret);
    tree.caret = item;
    EnsureVisible(window, tree, item);
    InvalidateRect(window, nullptr, TRUE);
    // Sent last, when caret and scroll position are already up to date.
    Notify(window, TVN_SELCHANGED, action, oldItem, Describe(tree, item));
}

// Scrolls as little as possible: with top 3 and 5 rows visible, row 9 makes top 5, so rows 5 to 9
// show. An item without a row changes nothing.
void EnsureVisible(HWND window, Tree& tree, const Item* item) {
    const int row = item ? RowOf(tree, item) : -1;
    if (row < 0) {
        return;
    }
    const int rows = VisibleRowCount(window);
    if (row < tree.top) {
        tree.top = row;
    } else if (row >= tree.top + rows) {
        tree.top = row - rows + 1;
    }
}

// Withdraws the handles of a whole subtree and clears the caret if it lies inside, without a
// notification. It walks the kids, so it has to run before they are destroyed.
void Forget(Tree& tree, Item& item) {
    for (auto& kid : item.kids) {
        Forget(tree, *kid);
    }
    tree.live.erase(&item);
    if (tree.caret == &item) {
        tree.caret = nullptr;
    }
}

// A null parent handle means the top level; an unknown one inserts nothing and returns null. The
// text is copied, so the caller keeps its buffer.
HTREEITEM Insert(Tree& tree, const TVINSERTSTRUCT& insert) {
    Item* parent =
        insert.hParent == TVI_ROOT || !insert.hParent ? &tree.root : ItemOf(tree, insert.hParent);
    if (!parent) {
        return nullptr;
    }
    auto item = std::make_unique<Item>();
    item->parent = parent;
    if ((insert.item.mask & TVIF_TEXT) && insert.item.pszText) {
        item->text = insert.item.pszText;
    }
    if (insert.item.mask & TVIF_PARAM) {
        item->param = insert.item.lParam;
    }
    if (insert.item.mask & TVIF_CHILDREN) {
        item->children = insert.item.cChildren;
    }
    // Taken now because the unique_ptr is empty once it has been moved into the list.
    Item* made = item.get();
    auto position = parent->kids.end();
    if (insert.hInsertAfter == TVI_FIRST) {
        position = parent->kids.begin();
    } else if (insert.hInsertAfter != TVI_LAST && insert.hInsertAfter) {
        // A handle that is not among this parent's kids leaves the position at the end.
        Item* after = ItemOf(tree, insert.hInsertAfter);
        auto found = std::find_if(parent->kids.begin(), parent->kids.end(),
                                  [after](const auto& kid) { return kid.get() == after; });
        if (found != parent->kids.end()) {
            position = found + 1;
        }
    }
    parent->kids.insert(position, std::move(item));
    // A parent with a kid shows a button even if it was inserted without the flag.
    parent->children = 1;
    tree.live.insert(made);
    return HandleOf(made);
}

// TVI_ROOT or null empties the whole tree; an unknown handle is ignored.
void Delete(Tree& tree, HTREEITEM handle) {
    if (handle == TVI_ROOT || !handle) {
        Forget(tree, tree.root);
        tree.root.kids.clear();
        tree.top = 0;
        return;
    }
    Item* item = ItemOf(tree, handle);
    if (!item) {
        return;
    }
    Forget(tree, *item);
    auto& siblings = item->parent->kids;
    // Destroys the item and everything below it, so item must not be used afterwards. The siblings
    // list belongs to the parent and stays valid.
    siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                [item](const auto& kid) { return kid.get() == item; }));
}

// Answers a TVGN_ relation, with null when there is no such item. The hidden root is never
// returned.
Item* Next(Tree& tree, WPARAM relation, Item* item) {
    const auto siblingAt = [](Item* of, int step) -> Item* {
        if (!of || !of->parent) {
            return nullptr;
        }
        auto& siblings = of->parent->kids;
        auto found = std::find_if(siblings.begin(), siblings.end(),
                                  [of](const auto& kid) { return kid.get() == of; });
        const auto index = (found - siblings.begin()) + step;
        return index < 0 || index >= static_cast<long>(siblings.size())
                   ? nullptr
                   : siblings[static_cast<std::size_t>(index)].get();
    };
    // Steps through the rows of the expanded branches, whether or not they are scrolled into the
    // window; an item below a collapsed branch has no neighbours here.
    const auto rowAt = [&tree](Item* of, int step) -> Item* {
        const auto rows = Rows(tree);
        const int row = RowOf(tree, of);
        const int index = row + step;
        return row < 0 || index < 0 || index >= static_cast<int>(rows.size())
                   ? nullptr
                   : rows[static_cast<std::size_t>(index)];
    };
    switch (relation) {
    case TVGN_ROOT:
        return tree.root.kids.empty() ? nullptr : tree.root.kids.front().get();
    case TVGN_NEXT:
        return siblingAt(item, 1);
    case TVGN_PREVIOUS:
        return siblingAt(item, -1);
    case TVGN_PARENT:
        // The parent of a top-level item is the hidden root, reported as null.
        return item && item->parent != &tree.root ? item->parent : nullptr;
    case TVGN_CHILD: {
        // Without an item, the first child is the first top-level item.
        Item* of = item ? item : &tree.root;
        return of->kids.empty() ? nullptr : of->kids.front().get();
    }
    case TVGN_FIRSTVISIBLE: {
        const auto rows = Rows(tree);
        return tree.top < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(tree.top)]
                                                        : nullptr;
    }
    case TVGN_NEXTVISIBLE:
        return rowAt(item, 1);
    case TVGN_PREVIOUSVISIBLE:
        return rowAt(item, -1);
    case TVGN_CARET:
        return tree.caret;
    default:
        return nullptr;
    }
}

void KeyDown(HWND window, Tree& tree, WPARAM key) {
    const auto rows = Rows(tree);
    if (rows.empty()) {
        return;
    }
    Item* caret = tree.caret;
    switch (key) {
    case VK_UP:
        // With nothing selected, up and down both start at the first row.
        if (Item* previous = caret ? Next(tree, TVGN_PREVIOUSVISIBLE, caret) : rows.front()) {
            Select(window, tree, previous, TVC_BYKEYBOARD);
        }
        break;
    case VK_DOWN:
        if (Item* next = caret ? Next(tree, TVGN_NEXTVISIBLE, caret) : rows.front()) {
            Select(window, tree, next, TVC_BYKEYBOARD);
        }
        break;
    case VK_HOME:
        Select(window, tree, rows.front(), TVC_BYKEYBOARD);
        break;
    case VK_END:
        Select(window, tree, rows.back(), TVC_BYKEYBOARD);
        break;
    case VK_LEFT:
        // The first press closes an open branch; on a closed item or a leaf the key moves to the
        // parent, except at the top level.
        if (caret && caret->expanded) {
            Expand(window, tree, caret, TVE_COLLAPSE);
        } else if (caret && caret->parent != &tree.root) {
            Select(window, tree, caret->parent, TVC_BYKEYBOARD);
        }
        break;
    case VK_RIGHT:
        // The children flag is enough to try opening, since the parent window may supply the kids
        // while being notified. Once the branch is open, the next press goes to its first kid.
        if (caret && !caret->expanded && caret->children) {
            Expand(window, tree, caret, TVE_EXPAND);
        } else if (caret && caret->expanded && !caret->kids.empty()) {
            Select(window, tree, caret->kids.front().get(), TVC_BYKEYBOARD);
        }
        break;
    case VK_ADD:
        if (caret) {
            Expand(window, tree, caret, TVE_EXPAND);
        }
        break;
    case VK_SUBTRACT:
        if (caret) {
            Expand(window, tree, caret, TVE_COLLAPSE);
        }
        break;
    default:
        break;
    }
}

// The row under a client point and whether the point is on its button.
Item* HitTest(const Tree& tree, POINT point, bool& onButton) {
    onButton = false;
    // The division below rounds towards zero, so a point just above the first row would otherwise
    // count as being on it.
    if (point.y < tree.edge) {
        return nullptr;
    }
    const auto rows = Rows(tree);
    const int row = tree.top + static_cast<int>((point.y - tree.edge) / win32::kTreeRowHeight);
    if (row >= static_cast<int>(rows.size())) {
        return nullptr;
    }
    Item* item = rows[static_cast<std::size_t>(row)];
    const RECT text = TextRect(tree, *item, row);
    // Left of the icon lies the button column, one indent wide. It counts as a hit when the item
    // has a button; further left there is nothing. The icon itself counts as part of the row.
    if (point.x < text.left - win32::kTreeIconRoom) {
        onButton =
            point.x >= text.left - win32::kTreeIconRoom - win32::kTreeIndent && item->children;
        return onButton ? item : nullptr;
    }
    return point.x < text.right ? item : nullptr;
}

// TVM_GETITEMRECT: the rectangle of the row (the text's alone when asked),
// FALSE when the item is out of view.
LRESULT ItemRectAnswer(HWND window, Tree& tree, bool textOnly, RECT* rect) {
    // On entry the start of the caller's rectangle holds the item handle, so it has to be read
    // before the answer overwrites it.
    Item* item = rect ? ItemOf(tree, *reinterpret_cast<HTREEITEM*>(rect)) : nullptr;
    const int row = item ? RowOf(tree, item) : -1;
    // An item without a row has row -1, which is below any top and fails here too.
    if (row < tree.top || row >= tree.top + VisibleRowCount(window)) {
        return FALSE;
    }
    *rect = TextRect(tree, *item, row);
    if (!textOnly) {
        RECT client;
        GetClientRect(window, &client);
        // The whole-row answer spans the client width and keeps the top and bottom of the text.
        rect->left = 0;
        rect->right = client.right;
    }
    return TRUE;
}

// TVM_GETITEM: fills in what the record's mask asks for.
LRESULT ItemAnswer(Tree& tree, TVITEM* asked) {
    Item* item = asked ? ItemOf(tree, asked->hItem) : nullptr;
    if (!item) {
        return FALSE;
    }
    if ((asked->mask & TVIF_TEXT) && asked->pszText) {
        win32::internal::CopyToBuffer(item->text, asked->pszText, asked->cchTextMax);
    }
    if (asked->mask & TVIF_PARAM) {
        asked->lParam = item->param;
    }
    if (asked->mask & TVIF_STATE) {
        // Both state bits, selected and expanded, are reported whatever else the record asks for.
        asked->state = Describe(tree, item).state;
    }
    if (asked->mask & TVIF_CHILDREN) {
        asked->cChildren = item->children;
    }
    return TRUE;
}

// The TVM_ messages that change or ask about the items; none for any other.
std::optional<LRESULT> ItemMessage(HWND window, Tree& tree, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
    // For some messages lParam points to a record rather than being a handle. ItemOf merely looks
    // the address up, so such a pointer gives null here and the cases below cast lParam
    // themselves.
    Item* item = ItemOf(tree, reinterpret_cast<HTREEITEM>(lParam));
    switch (message) {
    case TVM_INSERTITEM:
        return lParam ? reinterpret_cast<LRESULT>(
                            Insert(tree, *reinterpret_cast<const TVINSERTSTRUCT*>(lParam)))
                      : 0;
    case TVM_DELETEITEM:
        Delete(tree, reinterpret_cast<HTREEITEM>(lParam));
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case TVM_EXPAND:
        // TRUE means that the branch changed; expanding an open one answers FALSE.
        return item && Expand(window, tree, item, wParam) ? TRUE : FALSE;
    case TVM_GETITEMRECT:
        return ItemRectAnswer(window, tree, wParam != 0, reinterpret_cast<RECT*>(lParam));
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(tree.live.size());
    case TVM_GETNEXTITEM: {
        Item* next = Next(tree, wParam, item);
        return reinterpret_cast<LRESULT>(next ? HandleOf(next) : nullptr);
    }
    case TVM_SELECTITEM:
        // A zero lParam clears the selection, while a handle that is not zero but unknown is
        // refused.
        if (wParam == TVGN_CARET && (item || !lParam)) {
            Select(window, tree, item, TVC_UNKNOWN);
            return TRUE;
        }
        return FALSE;
    case TVM_GETITEM:
        return ItemAnswer(tree, reinterpret_cast<TVITEM*>(lParam));
    case TVM_ENSUREVISIBLE:
        // Opens the ancestors as Select does, but leaves the selection where it is.
        for (Item* up = item ? item->parent : nullptr; up && up->parent; up = up->parent) {
            Expand(window, tree, up, TVE_EXPAND);
        }
        EnsureVisible(window, tree, item);
        return item ? TRUE : FALSE;
    default:
        return std::nullopt;
    }
}

// A press selects the row under it or, on its button, opens or closes it.
void MouseDown(HWND window, Tree& tree, LPARAM lParam) {
    // The focus comes first, so the selection is already drawn in its focused colours when the row
    // is picked.
    SetFocus(window);
    bool onButton = false;
    Item* item = HitTest(tree, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, onButton);
    if (item && onButton) {
        Expand(window, tree, item, TVE_TOGGLE);
    } else if (item) {
        Select(window, tree, item, TVC_BYMOUSE);
    }
}

// A double click on a row opens or closes it.
void DoubleClick(HWND window, Tree& tree, LPARAM lParam) {
    bool onButton = false;
    Item* item = HitTest(tree, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, onButton);
    // The first press on a button has already toggled the branch; acting on the second click as
    // well would undo it.
    if (item && !onButton) {
        Expand(window, tree, item, TVE_TOGGLE);
    }
}

// The scroll bars from the rows: the vertical one while they do not all fit,
// the horizontal one while the widest does not; the offsets stay in range.
void UpdateBars(HWND window, Tree& tree) {
    if (tree.updatingBars) {
        return;
    }
    tree.updatingBars = true;
    // Showing or hiding one bar changes the room for the other, so the second pass measures again
    // with the client area the first one left.
    for (int pass = 0; pass < 2; ++pass) {
        const auto rows = Rows(tree);
        const int visible = VisibleRowCount(window);
        // The last page stays full: with 20 rows and 8 visible, top is at most 12.
        tree.top = std::clamp(tree.top, 0, std::max(static_cast<int>(rows.size()) - visible, 0));
        RECT client{};
        GetClientRect(window, &client);
        const int inside = std::max(1, static_cast<int>(client.right) - 2 * tree.edge);
        int widest = 0;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const RECT text = TextRect(tree, *rows[row], static_cast<int>(row));
            // TextRect includes the scroll offset and the edge; taking both out gives a width that
            // does not depend on the current scrolling.
            widest = std::max(widest, static_cast<int>(text.right) + tree.left - tree.edge);
        }
        tree.left = std::clamp(tree.left, 0, std::max(widest - inside, 0));
        SCROLLINFO vertical;
        vertical.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // nMax is the last row, not the count: 8 rows with a page of 8 give a range of 0 to 7,
        // which the page covers, so the bar is not needed.
        vertical.nMax = std::max(static_cast<int>(rows.size()) - 1, 0);
        vertical.nPage = static_cast<UINT>(visible);
        vertical.nPos = tree.top;
        SetScrollInfo(window, SB_VERT, &vertical, TRUE);
        SCROLLINFO horizontal;
        horizontal.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        horizontal.nMax = std::max(widest - 1, 0);
        horizontal.nPage = static_cast<UINT>(inside);
        horizontal.nPos = tree.left;
        SetScrollInfo(window, SB_HORZ, &horizontal, TRUE);
    }
    tree.updatingBars = false;
}

void Scroll(HWND window, Tree& tree, UINT message, WPARAM wParam) {
    const bool vertical = message == WM_VSCROLL;
    // A reference to the tree's own offset, so the cases below change the tree directly.
    int& offset = vertical ? tree.top : tree.left;
    const int line = vertical ? 1 : win32::kTreeIndent;
    RECT client{};
    GetClientRect(window, &client);
    // A vertical page is one row less than fits, which keeps one row in sight as a landmark.
    const int page = vertical ? std::max(VisibleRowCount(window) - 1, 1)
                              : std::max(1, static_cast<int>(client.right) - 2 * tree.edge);
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        offset -= line;
        break;
    case SB_LINEDOWN:
        offset += line;
        break;
    case SB_PAGEUP:
        offset -= page;
        break;
    case SB_PAGEDOWN:
        offset += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info;
        // The drag position is read from the scroll bar because the message itself carries just 16
        // bits of it.
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(window, vertical ? SB_VERT : SB_HORZ, &info);
        offset = info.nTrackPos;
        break;
    }
    default:
        break;
    }
    // Sets the lower limit here; UpdateBars applies the upper one and moves the bar to the result.
    offset = std::max(offset, 0);
    UpdateBars(window, tree);
}

// The rows from the top one shown: a branch's button (a boxed plus or
// minus), the folder icon, the text, the selection highlighted (grey
// without the focus) and framed by the focus rectangle.
void Paint(HWND window, const Tree& tree) {
    namespace look = win32::look;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    RECT inside = client;
    if (tree.edge) {
        // Shrinks inside by two pixels on each side, the same amount as tree.edge, so the fill and
        // the clipping start where the rows do.
        look::SunkenEdge(dc, inside);
    }
    look::Fill(dc, inside, look::Window);
    // Keeps sideways-scrolled rows and a partly shown last row from painting over the edge.
    IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
    const bool focused = GetFocus() == window;
    const auto rows = Rows(tree);
    // One more than the whole rows, for the row cut off at the bottom.
    const int shown = VisibleRowCount(window) + 1;
    for (int row = tree.top; row < static_cast<int>(rows.size()) && row < tree.top + shown; ++row) {
        const Item& item = *rows[static_cast<std::size_t>(row)];
        const RECT text = TextRect(tree, item, row);
        const int iconLeft = text.left - win32::kTreeIconRoom;
        if (item.children) {
            const int left = iconLeft - win32::kTreeIndent + 5;
            const int top = text.top + 3;
            // The box is 9 pixels square. The strokes run from 2 to 6 through its middle at 4, and
            // the upright one, drawn while the branch is closed, turns the minus into a plus.
            RECT box{left, top, left + 9, top + 9};
            look::Fill(dc, box, look::Window);
            look::Frame3D(dc, box, look::Shadow, look::Shadow);
            look::Line(dc, left + 2, top + 4, left + 7, top + 4, look::WindowText);
            if (!item.expanded) {
                look::Line(dc, left + 4, top + 2, left + 4, top + 7, look::WindowText);
            }
        }
        look::FolderIcon(dc, iconLeft, text.top);
        const bool selected = &item == tree.caret;
        if (selected) {
            // The highlight goes under the text and does not reach the icon.
            look::Fill(dc, text, focused ? look::Selection : look::Face);
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, selected && focused ? look::SelectionText : look::WindowText);
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        // Centres the text in the row: with rows 16 high and text 13 high it starts 1 pixel down.
        TextOut(dc, text.left + 2, text.top + (win32::kTreeRowHeight - metrics.tmHeight) / 2,
                item.text.c_str(), static_cast<int>(item.text.size()));
        if (selected && focused) {
            DrawFocusRect(dc, &text);
        }
    }
    EndPaint(window, &paint);
}

LRESULT TreeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE || message == WM_CREATE) {
        // WM_CREATE finds the state made at WM_NCCREATE and keeps it; just the edge is read again
        // from the style.
        if (!TreeOf(window)) {
            Trees()[window] = std::make_unique<Tree>();
        }
        TreeOf(window)->edge = (GetWindowLongPtr(window, GWL_STYLE) & WS_BORDER) ? 2 : 0;
        // WM_NCCREATE has to answer TRUE for the creation to go on, WM_CREATE 0.
        return message == WM_NCCREATE ? TRUE : 0;
    }
    Tree* tree = TreeOf(window);
    // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and get the
    // default handling.
    if (!tree) {
        return DefWindowProc(window, message, wParam, lParam);
    }
    // What the tree shows depends on its rows, the selection and the focus:
    // every message but the questions may change one of them and repaints it.
    const bool question =
        message == WM_PAINT || message == WM_GETDLGCODE || message == WM_NCDESTROY ||
        message == TVM_GETITEMRECT || message == TVM_GETCOUNT || message == TVM_GETNEXTITEM ||
        message == TVM_GETITEM || message == WM_GETTEXT || message == WM_GETTEXTLENGTH ||
        message == WM_MOUSEMOVE || message == WM_NCPAINT || message == WM_NCHITTEST ||
        message == WM_NCCALCSIZE || message == WM_NCMOUSEMOVE;
    if (!question) {
        InvalidateRect(window, nullptr, TRUE);
    }
    if (auto answer = ItemMessage(window, *tree, message, wParam, lParam)) {
        // A notification handler may have destroyed the window during the message, so the state is
        // looked up again instead of using the old pointer.
        if (!question && TreeOf(window)) {
            UpdateBars(window, *TreeOf(window));
        }
        return *answer;
    }
    switch (message) {
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(window, *tree, message, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        // Three rows per notch, upwards for a positive delta: 120 * 3 / 120 = 3. The cast to SHORT
        // keeps the sign, and multiplying first lets half a notch still move 180 / 120 = 1 row.
        tree->top = std::max(0, tree->top - static_cast<SHORT>(HIWORD(wParam)) * 3 / WHEEL_DELTA);
        UpdateBars(window, *tree);
        return 0;
    case WM_PAINT:
        Paint(window, *tree);
        return 0;
    case WM_LBUTTONDOWN:
        MouseDown(window, *tree, lParam);
        // Opening or closing a branch changes the number of rows, and with it the bars and the
        // limits of the offsets.
        UpdateBars(window, *tree);
        return 0;
    case WM_LBUTTONDBLCLK:
        DoubleClick(window, *tree, lParam);
        UpdateBars(window, *tree);
        return 0;
    case WM_KEYDOWN:
        KeyDown(window, *tree, wParam);
        UpdateBars(window, *tree);
        return 0;
    case WM_GETDLGCODE:
        // Makes a dialog leave the arrow keys to the tree instead of moving the focus with them.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SIZE:
        // Keeps the selected row in view when the window shrinks, before the bars take over the
        // new position.
        EnsureVisible(window, *tree, tree->caret);
        UpdateBars(window, *tree);
        break;
    case WM_NCDESTROY:
        // Frees the tree and its items; the local pointer is invalid from here on, and just the
        // default handling follows.
        Trees().erase(window);
        break;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

namespace win32 {

void RegisterTreeView() {
    WNDCLASS existing{};
    // Makes repeated calls harmless: an existing class of this name is left as it is.
    if (GetClassInfo(nullptr, WC_TREEVIEW, &existing)) {
        return;
    }
    WNDCLASS windowClass{};
    // Without this style the window would get no WM_LBUTTONDBLCLK, and DoubleClick would never
    // run.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &TreeProcedure;
    windowClass.lpszClassName = WC_TREEVIEW;
    RegisterClass(&windowClass);
}

// Returns copies of the rows that fit whole, with rectangles in client coordinates; the cut-off
// row that Paint adds is left out. A window without a tree gives an empty list.
std::vector<TreeRow> VisibleTreeRows(HWND tree) {
    std::vector<TreeRow> result;
    Tree* state = TreeOf(tree);
    if (!state) {
        return result;
    }
    const auto rows = Rows(*state);
    const int shown = VisibleRowCount(tree);
    for (int row = state->top; row < static_cast<int>(rows.size()) && row < state->top + shown;
         ++row) {
        const Item& item = *rows[static_cast<std::size_t>(row)];
        result.push_back(TreeRow{item.text, LevelOf(item), TextRect(*state, item, row),
                                 &item == state->caret, item.expanded});
    }
    return result;
}

// The path from the top-level item down to the selected one: with "c" selected below "b" below
// "a", it is a, b, c. The walk goes upwards, so each text is put in front, and it ends before the
// hidden root. No selection gives an empty list.
std::vector<String> TreeSelectionTexts(HWND tree) {
    std::vector<String> texts;
    Tree* state = TreeOf(tree);
    for (const Item* item = state ? state->caret : nullptr; item && item->parent;
         item = item->parent) {
        texts.insert(texts.begin(), item->text);
    }
    return texts;
}

} // namespace win32
