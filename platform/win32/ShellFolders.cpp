/*
 * Models shell items as small heap records and runs the modal folder browser on top of them. A
 * path is turned into the chain of items from the desktop down to it, and the browser uses such
 * chains to find or add the matching tree items. The tree is filled lazily: a folder is read when
 * it is first opened or when a selection leads through it. SHBrowseForFolder builds the window,
 * pumps messages itself until the browser is marked done, and then takes the window down. Window
 * messages, tree notifications and keys work on one Browser record that lives on its stack, so the
 * window must not outlive that call.
 */
#include "platform/win32/ShellFolders.h"

#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win32/Activation.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/Input.h"
#include "platform/win32/Messages.h"
#include "platform/win32/StandardControls.h"
#include "platform/win32/TreeView.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>
#include <map>
#include <memory>

// One record names one item by its full path and holds no parents; ChainOf works those out again
// when they are needed.
struct ITEMIDLIST {
    enum class Kind { Desktop, Computer, Path };
    Kind kind = Kind::Desktop;
    String path; // Kind::Path: the full path, "C:\" for a drive
};

namespace {

using Kind = ITEMIDLIST::Kind;

// Null while no file system is installed. Callers then find no drives and no chains, and compare
// paths as plain text.
rtl::FileSystem* FileSystemOrNull() {
    return rtl::HasFileSystem() ? &rtl::CurrentFileSystem() : nullptr;
}

String DisplayName(const ITEMIDLIST& item) {
    switch (item.kind) {
    case Kind::Desktop:
        return "Desktop";
    case Kind::Computer:
        return "My Computer";
    case Kind::Path: {
        // A drive root such as "C:\" has three characters with the colon second and is shown as
        // "(C:)". Cutting after its last backslash would leave an empty name.
        if (item.path.size() == 3 && item.path[1] == ':') {
            return "(" + item.path.substr(0, 2) + ")";
        }
        // "C:\Work\Notes" is shown as "Notes".
        const auto slash = item.path.find_last_of('\\');
        return slash == String::npos ? item.path : item.path.substr(slash + 1);
    }
    }
    return String();
}

// A drive root already ends in a backslash, so "C:\" and "Work" give "C:\Work", and that with
// "Notes" gives "C:\Work\Notes". The folder must not be empty, since its last character is read.
String ChildPath(const String& folder, const String& name) {
    return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// The items below an item, as the shell lists them: folders (and files when
// asked) sorted by name.
std::vector<ITEMIDLIST> ChildrenOf(const ITEMIDLIST& item, bool includeFiles) {
    std::vector<ITEMIDLIST> children;
    rtl::FileSystem* fileSystem = FileSystemOrNull();
    switch (item.kind) {
    case Kind::Desktop:
        children.push_back(ITEMIDLIST{Kind::Computer, String()});
        break;
    case Kind::Computer:
        // Tries the letters A to Z and keeps those whose root the file system knows, so the drives
        // come out in letter order.
        for (char drive = 'A'; fileSystem && drive <= 'Z'; ++drive) {
            rtl::WindowsPath root;
            root.drive = drive;
            rtl::FileEntry entry;
            if (fileSystem->Lookup(root, entry)) {
                children.push_back(ITEMIDLIST{Kind::Path, root.Text()});
            }
        }
        break;
    case Kind::Path: {
        TSearchRec search;
        std::vector<std::pair<String, bool>> found;
        // faDirectory adds folders to the plain files that a search reports anyway, so files still
        // have to be filtered out below unless they were asked for.
        if (FindFirst(ChildPath(item.path, "*.*"), faDirectory, search) == 0) {
            do {
                const bool folder = (search.Attr & faDirectory) != 0;
                if (search.Name != "." && search.Name != ".." && (folder || includeFiles)) {
                    found.emplace_back(search.Name, folder);
                }
            } while (FindNext(search) == 0);
            FindClose(search);
        }
        // Compares the names after folding each character by the file system's own rule, so case
        // does not split the list. Folders and files are sorted together, and names that fold
        // alike keep the order in which they were found.
        std::stable_sort(found.begin(), found.end(), [fileSystem](const auto& a, const auto& b) {
            const auto fold = [fileSystem](const String& name) {
                String folded = name;
                for (char& c : folded) {
                    c = fileSystem ? fileSystem->FoldCharacter(c) : c;
                }
                return folded;
            };
            return fold(a.first) < fold(b.first);
        });
        for (const auto& [name, folder] : found) {
            children.push_back(ITEMIDLIST{Kind::Path, ChildPath(item.path, name)});
        }
        break;
    }
    }
    return children;
}

bool IsFileSystemFolder(const ITEMIDLIST& item) {
    return item.kind == Kind::Path && DirectoryExists(item.path);
}

// The chain of items from the desktop down to the item of a path; empty when
// the path names nothing.
std::vector<ITEMIDLIST> ChainOf(const String& text) {
    std::vector<ITEMIDLIST> chain;
    rtl::FileSystem* fileSystem = FileSystemOrNull();
    rtl::WindowsPath path;
    if (!fileSystem || text.empty() || !fileSystem->Resolve(text, path)) {
        return chain;
    }
    rtl::WindowsPath walked;
    walked.drive = path.drive;
    // For "C:\Work\Notes" the chain has five items: the desktop, My Computer, "C:\", "C:\Work" and
    // "C:\Work\Notes".
    chain.push_back(ITEMIDLIST{Kind::Desktop, String()});
    chain.push_back(ITEMIDLIST{Kind::Computer, String()});
    rtl::FileEntry entry;
    if (!fileSystem->Lookup(walked, entry)) {
        return {};
    }
    chain.push_back(ITEMIDLIST{Kind::Path, walked.Text()});
    // Each step down is looked up. One missing name makes the whole answer empty rather than a
    // chain that stops halfway, so the last item of a chain that is not empty is the one asked
    // for.
    for (const String& name : path.names) {
        walked = walked.Child(name);
        if (!fileSystem->Lookup(walked, entry)) {
            return {};
        }
        walked.names.back() = entry.name; // the stored spelling
        chain.push_back(ITEMIDLIST{Kind::Path, walked.Text()});
    }
    return chain;
}

// The desktop and My Computer exist once, so their kind alone decides. Paths are compared by the
// file system's rules for names, or exactly when there is none.
bool SameItem(const ITEMIDLIST& a, const ITEMIDLIST& b) {
    if (a.kind != b.kind) {
        return false;
    }
    if (a.kind != Kind::Path) {
        return true;
    }
    rtl::FileSystem* fileSystem = FileSystemOrNull();
    return fileSystem ? fileSystem->SameName(a.path, b.path) : a.path == b.path;
}

// ---------------------------------------------------------------------------
// The browse window

struct Browser {
    // A copy of the caller's record, taken before the window is built.
    BROWSEINFO info{};
    HWND window = nullptr;
    HWND tree = nullptr;
    HWND ok = nullptr;
    HWND status = nullptr;
    HWND edit = nullptr;
    // False while Build makes the first selection, which keeps BFFM_SELCHANGED from reaching the
    // callback before BFFM_INITIALIZED.
    bool initialized = false;
    // Ends the message loop. When it is set while result is null, the browser answers null, as for
    // Cancel.
    bool done = false;
    LPITEMIDLIST result = nullptr;
    // Each tree item's lParam points at one of these records. They are held by pointer so that
    // their addresses stay the same when the vector grows, and they must last as long as the tree.
    std::vector<std::unique_ptr<ITEMIDLIST>> items; // the tree items' values
    // The tree items whose children have been read already.
    std::map<HTREEITEM, bool> listed;
};

// The record behind a tree item, still owned by the browser; null for a null handle or one the
// tree does not know.
const ITEMIDLIST* ItemOf(HWND tree, HTREEITEM handle) {
    TVITEM item{};
    item.mask = TVIF_PARAM;
    item.hItem = handle;
    if (!handle || !SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) {
        return nullptr;
    }
    return reinterpret_cast<const ITEMIDLIST*>(item.lParam);
}

// Stores a copy of the item first, because the tree gets the address of that copy and not of the
// argument. A null parent puts the item at the top level.
HTREEITEM AddItem(Browser& browser, HTREEITEM parent, const ITEMIDLIST& item) {
    browser.items.push_back(std::make_unique<ITEMIDLIST>(item));
    const String text = DisplayName(item);
    TVINSERTSTRUCT insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = const_cast<char*>(text.c_str());
    // Claims children without looking for them, so that the item can be opened and its folder is
    // read only then. An empty folder therefore looks as if it could be opened too.
    insert.item.cChildren = 1;
    insert.item.lParam = reinterpret_cast<LPARAM>(browser.items.back().get());
    return reinterpret_cast<HTREEITEM>(
        SendMessage(browser.tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Reads a folder at most once for each tree item. What appears on disk later is not listed by
// opening it again; SelectChain can still add it by its path.
void ListChildren(Browser& browser, HTREEITEM handle) {
    if (browser.listed[handle]) {
        return;
    }
    // Set before the children are added, so a further request for the same item returns at once.
    browser.listed[handle] = true;
    const ITEMIDLIST* item = ItemOf(browser.tree, handle);
    if (!item) {
        return;
    }
    const bool files = (browser.info.ulFlags & BIF_BROWSEINCLUDEFILES) != 0;
    for (const ITEMIDLIST& child : ChildrenOf(*item, files)) {
        AddItem(browser, handle, child);
    }
}

HTREEITEM Selected(const Browser& browser) {
    return reinterpret_cast<HTREEITEM>(SendMessage(browser.tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

// Brings OK and the edit field in line with the selection before the callback runs. The callback
// can thus overrule the state of OK with BFFM_ENABLEOK, and nothing here undoes that until the
// selection changes again.
void SelectionChanged(Browser& browser) {
    const ITEMIDLIST* item = ItemOf(browser.tree, Selected(browser));
    const bool onlyFolders = (browser.info.ulFlags & BIF_RETURNONLYFSDIRS) != 0;
    EnableWindow(browser.ok, item && (!onlyFolders || IsFileSystemFolder(*item)) ? TRUE : FALSE);
    if (browser.edit && item) {
        const String name = DisplayName(*item);
        SetWindowText(browser.edit, name.c_str());
    }
    if (browser.initialized && browser.info.lpfn) {
        browser.info.lpfn(browser.window, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item),
                          browser.info.lParam);
    }
}

// Walks the tree along a chain, starting at the chain's item that equals the tree's root. With My
// Computer as the root and a chain of desktop, My Computer and "C:\", the walk skips the first two
// and looks for "C:\" below the root. An empty chain, or one that does not pass through the root,
// answers false and leaves the selection as it was.
bool SelectChain(Browser& browser, const std::vector<ITEMIDLIST>& chain) {
    HTREEITEM handle =
        reinterpret_cast<HTREEITEM>(SendMessage(browser.tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    const ITEMIDLIST* top = ItemOf(browser.tree, handle);
    auto step = std::find_if(chain.begin(), chain.end(),
                             [top](const ITEMIDLIST& item) { return top && SameItem(item, *top); });
    if (step == chain.end()) {
        return false; // the root of this browser is not on the way
    }
    for (++step; step != chain.end(); ++step) {
        // The children may not have been read yet, and the search below sees only what is in the
        // tree.
        ListChildren(browser, handle);
        HTREEITEM child = reinterpret_cast<HTREEITEM>(SendMessage(
            browser.tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(handle)));
        while (child && !SameItem(*ItemOf(browser.tree, child), *step)) {
            child = reinterpret_cast<HTREEITEM>(SendMessage(
                browser.tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)));
        }
        if (!child) {
            // An item the listing leaves out (a hidden folder) is shown once
            // it is asked for by its path.
            child = AddItem(browser, handle, *step);
        }
        handle = child;
    }
    // The tree reports the change with TVN_SELCHANGED, which is how OK, the edit field and the
    // callback follow a selection made by the program.
    SendMessage(browser.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(handle));
    return true;
}

String TextOf(HWND window) {
    const int length = GetWindowTextLength(window);
    // One character more than the length makes room for the terminator; the second resize then
    // cuts the text to what was really copied.
    String text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(window, text.data(), length + 1)));
    return text;
}

// Decides what OK answers. A typed name that is an existing folder goes before the selection. One
// that is not falls back to the selected item, unless BIF_VALIDATE is set: then the callback may
// keep the browser open by answering nonzero, and otherwise it closes with a null result.
void Accept(Browser& browser) {
    // A click message can also be sent by code while the button is disabled, so the state is
    // checked here as well.
    if (!IsWindowEnabled(browser.ok)) {
        return;
    }
    const ITEMIDLIST* item = ItemOf(browser.tree, Selected(browser));
    if (browser.edit) {
        const String typed = TextOf(browser.edit);
        // SelectionChanged writes the selected item's display name into the field, so text equal
        // to that name counts as not typed and the selection is used.
        if (!typed.empty() && (!item || typed != DisplayName(*item))) {
            // A typed name: a full path, or a name below the selected folder.
            String path = typed;
            // "C:\Work" and "\Work" are taken as they are. "Work" with "C:\" selected becomes
            // "C:\Work"; with the desktop or My Computer selected there is no folder to put before
            // it, and the text is looked up unchanged.
            const bool absolute = typed.size() >= 2 && (typed[1] == ':' || typed[0] == '\\');
            if (!absolute && item && item->kind == Kind::Path) {
                path = ChildPath(item->path, typed);
            }
            if (DirectoryExists(path)) {
                browser.result = ILCreateFromPath(path.c_str());
                browser.done = true;
                return;
            }
            if (browser.info.ulFlags & BIF_VALIDATE) {
                if (browser.info.lpfn && browser.info.lpfn(browser.window, BFFM_VALIDATEFAILED,
                                                           reinterpret_cast<LPARAM>(typed.c_str()),
                                                           browser.info.lParam) != 0) {
                    return; // the callback keeps the browser open
                }
                browser.done = true;
                return;
            }
        }
    }
    if (item) {
        // The selected record belongs to the browser and goes with it, so the caller gets a copy
        // of its own.
        browser.result = ILClone(item);
    }
    browser.done = true;
}

// BFFM_SETSELECTION: selects the folder given by its path (wParam TRUE) or
// its item list; FALSE when it is not in the tree.
LRESULT SetSelection(Browser& browser, WPARAM byPath, LPARAM folder) {
    if (!folder) {
        return 0;
    }
    std::vector<ITEMIDLIST> chain;
    if (byPath) {
        chain = ChainOf(reinterpret_cast<const char*>(folder));
    } else {
        const auto* item = reinterpret_cast<const ITEMIDLIST*>(folder);
        // An item with a path gets its ancestors from ChainOf, which answers an empty chain if the
        // path no longer exists. The other two kinds need no file system: the chain is the desktop
        // alone, or the desktop and My Computer.
        chain = item->kind == Kind::Path ? ChainOf(item->path) : std::vector<ITEMIDLIST>{};
        if (item->kind != Kind::Path) {
            chain.push_back(ITEMIDLIST{Kind::Desktop, String()});
            if (item->kind == Kind::Computer) {
                chain.push_back(*item);
            }
        }
    }
    return SelectChain(browser, chain) ? TRUE : FALSE;
}

// The folder tree's notifications: a folder opens, the selection moves.
void TreeNotified(Browser& browser, const NMHDR* header) {
    // Notifications from other controls are ignored, since the record behind the header has the
    // tree's layout only when the tree sent it.
    if (header && header->hwndFrom == browser.tree) {
        const auto* record = reinterpret_cast<const NMTREEVIEW*>(header);
        if (header->code == TVN_ITEMEXPANDING) {
            ListChildren(browser, record->itemNew.hItem);
        } else if (header->code == TVN_SELCHANGED) {
            SelectionChanged(browser);
        }
    }
}

LRESULT BrowseProcedure(Browser& browser, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case BFFM_SETSTATUSTEXT:
        if (browser.status && lParam) {
            SetWindowText(browser.status, reinterpret_cast<const char*>(lParam));
        }
        return 0;
    case BFFM_ENABLEOK:
        EnableWindow(browser.ok, lParam != 0 ? TRUE : FALSE);
        return 0;
    case BFFM_SETSELECTION:
        return SetSelection(browser, wParam, lParam);
    case WM_NOTIFY:
        TreeNotified(browser, reinterpret_cast<const NMHDR*>(lParam));
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDOK) {
            Accept(browser);
        } else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDCANCEL) {
            browser.done = true;
        }
        return 0;
    case WM_CLOSE:
        // Only marks the browser as done. Passing WM_CLOSE on to DefWindowProc would destroy the
        // window here, while SHBrowseForFolder takes it down itself after the loop.
        browser.done = true;
        return 0;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The bounds hold edges, which CreateWindowEx wants as position and size. For a child window the
// menu argument carries the control id.
HWND Child(HWND parent, const char* className, const char* text, DWORD style, RECT bounds, int id) {
    return CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, bounds.left,
                          bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                          parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr,
                          nullptr);
}

// Creates the window and its controls, then fills the tree with the root and its children. The
// window starts without WS_VISIBLE and is shown by SHBrowseForFolder, after the callback has had
// its chance to change the selection.
void Build(Browser& browser) {
    using win32::kBrowseHeight;
    using win32::kBrowseWidth;
    const UINT flags = browser.info.ulFlags;
    HWND window =
        CreateWindowEx(WS_EX_DLGMODALFRAME, "#32770", win32::kBrowseCaption,
                       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME, 0, 0, kBrowseWidth,
                       kBrowseHeight, browser.info.hwndOwner, nullptr, nullptr, nullptr);
    if (!window) {
        throw Exception("Cannot create the folder browser");
    }
    // Stored before anything else is made, so that the caller's cleanup finds the window if a
    // later step throws.
    browser.window = window;
    // The handler holds a reference to the browser record, so it has to be taken off the window
    // before that record goes.
    win32::SetDialogHandler(window, [&browser](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        return BrowseProcedure(browser, w, m, wp, lp);
    });
    const int margin = 12;
    const int right = kBrowseWidth - margin;
    // With a window of 320 by 310 the buttons start at 275 and the tree reaches from 40 to 267. A
    // status line moves the top of the tree to 60; an edit field takes 246 to 267 and moves the
    // bottom of the tree to 240.
    const int buttonsTop = kBrowseHeight - 35;
    int top = 8;
    Child(window, "Static", browser.info.lpszTitle ? browser.info.lpszTitle : "", 0,
          RECT{margin, top, right, top + 28}, IDC_BROWSE_TITLE);
    top += 32;
    if (flags & BIF_STATUSTEXT) {
        browser.status =
            Child(window, "Static", "", 0, RECT{margin, top, right, top + 16}, IDC_BROWSE_STATUS);
        top += 20;
    }
    int treeBottom = buttonsTop - 8;
    if (flags & BIF_EDITBOX) {
        browser.edit = Child(window, "Edit", "", WS_TABSTOP | WS_BORDER,
                             RECT{margin, buttonsTop - 29, right, buttonsTop - 8}, IDC_BROWSE_EDIT);
        treeBottom = buttonsTop - 35;
    }
    browser.tree = Child(window, WC_TREEVIEW, "", WS_TABSTOP | WS_BORDER,
                         RECT{margin, top, right, treeBottom}, IDC_BROWSE_TREE);
    browser.ok = Child(window, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON,
                       RECT{right - 156, buttonsTop, right - 81, buttonsTop + 23}, IDOK);
    Child(window, "Button", "Cancel", WS_TABSTOP,
          RECT{right - 75, buttonsTop, right, buttonsTop + 23}, IDCANCEL);

    ITEMIDLIST root{Kind::Desktop, String()};
    if (browser.info.pidlRoot) {
        root = *browser.info.pidlRoot;
    }
    HTREEITEM topItem = AddItem(browser, nullptr, root);
    // The root's children must be in the tree before it is expanded. The TVN_ITEMEXPANDING that
    // follows finds the root marked as listed and adds nothing twice.
    ListChildren(browser, topItem);
    SendMessage(browser.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(topItem));
    // Selecting the root sets OK and the edit field through SelectionChanged; the callback is not
    // called yet.
    SendMessage(browser.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(topItem));
}

// Tab and Shift+Tab: the focus to the next or previous enabled, visible tab
// stop of the browse window, wrapping round.
void TabToNextControl(Browser& browser, bool back) {
    std::vector<HWND> stops;
    for (HWND child = GetWindow(browser.window, GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongPtr(child, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(child) &&
            IsWindowVisible(child)) {
            stops.push_back(child);
        }
    }
    if (stops.empty()) {
        return;
    }
    auto at = std::find(stops.begin(), stops.end(), GetFocus());
    std::size_t index = at == stops.end() ? 0 : static_cast<std::size_t>(at - stops.begin());
    // The count is added before subtracting because the index is unsigned. With four stops, going
    // back from 0 gives (0 + 4 - 1) % 4 = 3, and going on from 3 gives 0.
    index = back ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
    SetFocus(stops[index]);
}

// Keys the browse window handles for its controls: Enter, Escape and Tab.
bool DialogKey(Browser& browser, const MSG& message) {
    if (message.message != WM_KEYDOWN || !IsChild(browser.window, message.hwnd)) {
        if (message.message != WM_KEYDOWN || message.hwnd != browser.window) {
            return false;
        }
    }
    switch (message.wParam) {
    case VK_RETURN:
        // While OK is disabled Enter does nothing, but it is still used up and does not reach the
        // focused control.
        if (IsWindowEnabled(browser.ok)) {
            SendMessage(browser.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                        reinterpret_cast<LPARAM>(browser.ok));
        }
        return true;
    case VK_ESCAPE:
        // Sent as a click on Cancel, so that the key and the button take the same path through
        // BrowseProcedure.
        SendMessage(browser.window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(browser.window, IDCANCEL)));
        return true;
    case VK_TAB:
        // GetKeyState answers a negative number while the key is down.
        TabToNextControl(browser, GetKeyState(VK_SHIFT) < 0);
        return true;
    default:
        return false;
    }
}

} // namespace

HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* pidl) {
    // Only the desktop and My Computer are known here. Another folder id is refused, and the
    // caller's pointer is then left untouched.
    if (!pidl || (folder != CSIDL_DESKTOP && folder != CSIDL_DRIVES)) {
        return E_INVALIDARG;
    }
    *pidl = new ITEMIDLIST{folder == CSIDL_DESKTOP ? Kind::Desktop : Kind::Computer, String()};
    return S_OK;
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, char* path) {
    if (!path) {
        return FALSE;
    }
    path[0] = '\0';
    if (!pidl || pidl->kind != Kind::Path) {
        return FALSE;
    }
    win32::internal::CopyToBuffer(pidl->path, path, MAX_PATH);
    return TRUE;
}

// The new item carries the path as the file system spells it, not as the caller wrote it, because
// it is copied from the end of the chain.
LPITEMIDLIST ILCreateFromPath(const char* path) {
    const std::vector<ITEMIDLIST> chain = path ? ChainOf(path) : std::vector<ITEMIDLIST>{};
    return chain.empty() ? nullptr : new ITEMIDLIST(chain.back());
}

LPITEMIDLIST ILClone(LPCITEMIDLIST pidl) {
    return pidl ? new ITEMIDLIST(*pidl) : nullptr;
}

void ILFree(LPITEMIDLIST pidl) {
    delete pidl;
}

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info) {
    if (!info) {
        return nullptr;
    }
    win32::RegisterStandardControls();
    win32::RegisterTreeView();
    Browser browser;
    browser.info = *info;
    HWND owner = info->hwndOwner && IsWindow(info->hwndOwner) ? info->hwndOwner : nullptr;
    // Remembered so that an owner that was already disabled stays disabled afterwards.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    auto cleanUp = [&] {
        if (browser.window) {
            // Takes the handler off first, so that messages sent during the destruction no longer
            // reach the browser record.
            win32::SetDialogHandler(browser.window, nullptr);
            DestroyWindow(browser.window);
        }
        if (ownerWasEnabled && IsWindow(owner)) {
            EnableWindow(owner, TRUE);
            SetActiveWindow(owner);
        }
    };
    // What was chosen is the caller's only once the browser closed normally;
    // on a failure it goes after the window.
    ScopeGuard freeResultOnFailure([&browser] { ILFree(browser.result); });
    // Guards run in reverse order of declaration, so the window goes before the result is freed.
    // The browser record was declared earlier still and goes last, which keeps the items alive for
    // as long as the tree points at them.
    ScopeGuard cleanUpWhenDone(cleanUp);
    if (owner) {
        EnableWindow(owner, FALSE);
    }
    Build(browser);
    // Noted before the callback runs, to tell afterwards whether it moved the selection. Comparing
    // addresses is enough, as each tree item has a record of its own.
    const ITEMIDLIST* selected = ItemOf(browser.tree, Selected(browser));
    // Set before BFFM_INITIALIZED goes out, so that a BFFM_SETSELECTION sent from within that call
    // reports its change to the callback.
    browser.initialized = true;
    if (info->lpfn) {
        info->lpfn(browser.window, BFFM_INITIALIZED, 0, info->lParam);
    }
    // The callback may have closed or destroyed the window or selected another item. In the last
    // case SelectionChanged has reported it already, and a second message would name an outdated
    // item.
    if (!browser.done && IsWindow(browser.window) &&
        ItemOf(browser.tree, Selected(browser)) == selected && info->lpfn) {
        // Nothing was chosen in the meantime: the callback hears of the start item.
        info->lpfn(browser.window, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(selected),
                   info->lParam);
    }
    if (IsWindow(browser.window)) {
        ShowWindow(browser.window, SW_SHOW);
        SetFocus(browser.tree);
    }
    while (!browser.done && IsWindow(browser.window)) {
        MSG message;
        // Takes messages for all windows of the thread, so the program's other windows go on
        // painting while the browser is open.
        if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            win32::WaitForInput(browser.window);
            continue;
        }
        if (message.message == WM_QUIT) {
            // The loop has taken WM_QUIT off the queue, so it is posted again for the message loop
            // outside. No choice has been made at this point, and the answer is null.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (DialogKey(browser, message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    // From here on the result is the caller's; the window is still taken down on return by the
    // other guard.
    freeResultOnFailure.Dismiss();
    // The name buffer is written only when something was chosen. A drive puts "(C:)" there rather
    // than its path.
    if (browser.result && info->pszDisplayName) {
        win32::internal::CopyToBuffer(DisplayName(*browser.result), info->pszDisplayName, MAX_PATH);
    }
    return browser.result;
}
