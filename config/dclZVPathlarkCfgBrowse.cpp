// The configuration form's folder browser: the shell's browser opened at the
// folder field's folder (or its nearest existing ancestor), with "Add" and
// "...recursing" that add the selected folder to the active list while the
// browser stays open; its OK only copies the folder into the field.

#include "config/dclZVPathlarkCfg.h"

#include "config/FindGuard.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StringTable.h"
#include "platform/win32/System.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <memory>

TBrowseDirectoryDlgEx* BrowseDlg = nullptr;

namespace {

// The longest folder text the IDE can use: the system's path limit less its
// terminating zero. A recursive add skips longer folders and what lies below
// them, which also bounds its depth.
constexpr Integer MaxFolderLength = MAX_PATH - 1;

// The most folders one recursive add enters. Links to other folders of the
// tree are followed under each of their names, so a small tree whose
// folders link twice to the next one offers exponentially many; the walk
// ends there and says so.
constexpr Integer MaxRecursiveFolders = 10000;

// The folder and the name with exactly one backslash between them, also
// when the folder is a drive's root ('C:\').
String JoinFolderAndName(const String& folder, const String& name) {
    return IncludeTrailingBackslash(folder) + name;
}

// Suppresses the system's critical-error boxes for one operation.
class TErrorModeGuard {
public:
    TErrorModeGuard() : FPrevious(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    TErrorModeGuard(const TErrorModeGuard&) = delete;
    TErrorModeGuard& operator=(const TErrorModeGuard&) = delete;
    ~TErrorModeGuard() { SetErrorMode(FPrevious); }

private:
    Cardinal FPrevious;
};

// The text up to its last '\' or ':'; a final '\' goes unless it follows a
// ':' or another '\' ('C:\Work\Missing' gives 'C:\Work', 'C:\Work' gives
// 'C:\', 'C:\' itself, 'Work' the empty text).
String ParentFolderText(const String& text) {
    const auto separator = text.find_last_of("\\:");
    if (separator == String::npos) {
        return String();
    }
    String parent = text.substr(0, separator + 1);
    if (parent.back() == '\\') {
        const bool keep = parent.size() >= 2 &&
                          (parent[parent.size() - 2] == ':' || parent[parent.size() - 2] == '\\');
        if (!keep) {
            parent.pop_back();
        }
    }
    return parent;
}

bool CommonControlsAtLeast(DWORD major, DWORD minor) {
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    if (CommonControlsDllGetVersion(&info) != S_OK) {
        return false;
    }
    return info.dwMajorVersion > major ||
           (info.dwMajorVersion == major && info.dwMinorVersion >= minor);
}

} // namespace

// ---------------------------------------------------------------------------
// TBrowseDirectoryDlgEx

TBrowseDirectoryDlgEx::TBrowseDirectoryDlgEx(TComponent* AOwner) : TBrowseDirectoryDlg(AOwner) {
    FWndProcStub = MakeObjectWindowProc([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        TMessage record{message, wParam, lParam, 0};
        WndProc(record);
        return record.Result;
    });
}

TBrowseDirectoryDlgEx::~TBrowseDirectoryDlgEx() {
    if (FOldWndProc) {
        if (IsWindow(FBrowseWnd) &&
            reinterpret_cast<WNDPROC>(GetWindowLongPtr(FBrowseWnd, GWL_WNDPROC)) == FWndProcStub) {
            SetWindowLongPtr(FBrowseWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FOldWndProc));
        }
        FOldWndProc = nullptr;
    }
    FreeObjectWindowProc(FWndProcStub);
    FWndProcStub = nullptr;
}

void TBrowseDirectoryDlgEx::DoInitialized(HWND window) {
    FBrowseWnd = window;
    FOldWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FWndProcStub)));
    FOKButton = GetDlgItem(window, IDOK);
    TBrowseDirectoryDlg::DoInitialized(window);
}

void TBrowseDirectoryDlgEx::DoSelChanged(HWND window, LPITEMIDLIST item) {
    const bool okEnabled = IsWindowEnabled(FOKButton) != FALSE;
    if (FAddButton) {
        FAddButton->SetEnabled(okEnabled);
    }
    if (FRecurseButton) {
        FRecurseButton->SetEnabled(okEnabled);
    }
    char path[MAX_PATH] = {};
    SHGetPathFromIDList(item, path);
    FSelectedPath = path;
    TBrowseDirectoryDlg::DoSelChanged(window, item);
}

void TBrowseDirectoryDlgEx::WndProc(TMessage& Message) {
    if (Message.Msg == WM_COMMAND) {
        WMCommand(Message);
    } else {
        DefaultHandler(Message);
    }
}

void TBrowseDirectoryDlgEx::WMCommand(TMessage& Message) {
    auto sender = reinterpret_cast<HWND>(Message.LParam);
    for (TButton* button : {FAddButton, FRecurseButton}) {
        if (button && button->HandleAllocated() && sender == button->Handle()) {
            Message.Result = button->Perform(CN_COMMAND, Message.WParam, Message.LParam);
            return;
        }
    }
    DefaultHandler(Message);
}

void TBrowseDirectoryDlgEx::DefaultHandler(TMessage& Message) {
    if (FBrowseWnd && FOldWndProc) {
        Message.Result =
            CallWindowProc(FOldWndProc, FBrowseWnd, Message.Msg, Message.WParam, Message.LParam);
    }
}

// ---------------------------------------------------------------------------
// The form's side

void TfrmTestHookTemplate::btBrowseClick(TObject*) {
    // The browser is modal to the window that shows the configuration page,
    // and it goes, with its buttons, however this handler ends.
    TComponent* owner = FEmbedded && Owner() ? Owner() : this;
    BrowseDlg = new TBrowseDirectoryDlgEx(owner);
    ScopeGuard release([] {
        delete BrowseDlg;
        BrowseDlg = nullptr;
    });
    // Its title names the list's page; it starts at the desktop, expanded,
    // its OK disabled at first.
    BrowseDlg->SetTitle(LoadStr(65525) + pcList->ActivePage()->Caption());
    BrowseDlg->SetRoot(idDesktopExpanded);
    BrowseDlg->SetEnableOKButton(false);
    // Folders only; outside the NT family, with common controls 4.72 or
    // later, also the edit box and the selection in the status text.
    const bool ntFamily = (GetVersion() & 0x80000000u) == 0;
    if (ntFamily) {
        BrowseDlg->SetOptions(TBrowseFlags{bfDirectoriesOnly});
        BrowseDlg->SetShowSelectionInStatus(false);
    } else if (CommonControlsAtLeast(4, 72)) {
        BrowseDlg->SetOptions(TBrowseFlags{bfDirectoriesOnly, bfEditBox});
        BrowseDlg->SetShowSelectionInStatus(true);
    } else {
        BrowseDlg->SetOptions(TBrowseFlags{bfDirectoriesOnly});
        BrowseDlg->SetShowSelectionInStatus(false);
    }
    // It opens at the typed folder or its nearest existing ancestor, asked
    // without the system's critical-error boxes (a drive with no disk).
    String text = DirEdit->Text();
    if (!text.empty() && text.back() == '\\') {
        text.pop_back();
    }
    {
        const TErrorModeGuard quiet;
        while (!text.empty()) {
            if (DirectoryExists(ExpandPath(text))) {
                break;
            }
            const String parent = ParentFolderText(text);
            if (parent == text) {
                break;
            }
            text = parent;
        }
    }
    // Its window gets the "Add" and "...recursing" buttons once created.
    BrowseDlg->SetSelection(ExpandPath(text));
    BrowseDlg->OnCreate = [this](TObject* sender) { OnBrowseCreate(sender); };
    // OK puts the folder chosen into the folder field.
    if (BrowseDlg->Execute()) {
        DirEdit->SetText(BrowseDlg->Selection());
    }
}

void TfrmTestHookTemplate::OnBrowseCreate(TObject* Sender) {
    auto* browser = dynamic_cast<TBrowseDirectoryDlgEx*>(Sender);
    if (!browser || !browser->DlgWnd()) {
        return;
    }
    HWND window = browser->DlgWnd();
    // The new buttons start at the tree's left edge...
    HWND tree = FindWindowEx(window, nullptr, "SysTreeview32", nullptr);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(tree, &placement);
    const Integer x = placement.rcNormalPosition.left;
    // ...in the row of the browser's own buttons, at their height.
    HWND first = FindWindowEx(window, nullptr, "Button", nullptr);
    RECT bounds{0, 0, 0, 0};
    GetWindowRect(first, &bounds);
    POINT corners[2] = {{bounds.left, bounds.top}, {bounds.right, bounds.bottom}};
    MapWindowPoints(nullptr, window, corners, 2);
    const Integer y = corners[0].y;
    const Integer height = corners[1].y - corners[0].y;
    // "Add" and "...recursing" are made there, enabled as OK is now.
    const bool okEnabled = IsWindowEnabled(browser->FOKButton) != FALSE;
    struct TPlace {
        TButton* TBrowseDirectoryDlgEx::*field;
        Integer left, width;
        const char* caption;
        const char* name;
    };
    const TPlace places[] = {
        {&TBrowseDirectoryDlgEx::FAddButton, x, 50, "Add", "single"},
        {&TBrowseDirectoryDlgEx::FRecurseButton, x + 55, 75, "...recursing", "recurse"},
    };
    for (const TPlace& place : places) {
        auto* button = new TButton(browser);
        button->FreeNotification(this);
        button->SetParentWindow(window);
        browser->*place.field = button;
        button->Hide();
        button->Show();
        button->SetEnabled(okEnabled);
        button->SetBounds(place.left, y, place.width, height);
        button->SetCaption(place.caption);
        button->SetName(place.name);
        button->OnClick = [this](TObject* sender) { OnBrowseCustomButtonClick(sender); };
    }
}

void TfrmTestHookTemplate::OnBrowseCustomButtonClick(TObject* Sender) {
    if (!BrowseDlg) {
        return;
    }
    const String path = BrowseDlg->FSelectedPath;
    auto* button = dynamic_cast<TComponent*>(Sender);
    if (button && button->Name() == "single") {
        GeneralAddPath(path, false);
    } else if (MessageDlg(Format(LoadStr(65524), path), mtConfirmation, TMsgDlgButtons{mbYes, mbNo},
                          0) == mrYes) {
        RecursiveAddPath(path);
    }
}

void TfrmTestHookTemplate::RecursiveAddPath(const String& Path) {
    const TErrorModeGuard quiet;
    // The folders above the start are on the path of every folder below
    // it: a link in the tree back to one of them would add the folders
    // around the tree under new names.
    TRecursiveAdd walk;
    for (String folder = ExcludeTrailingBackslash(Path), parent = ExtractFileDir(folder);
         !parent.empty() && parent != folder; folder = parent, parent = ExtractFileDir(folder)) {
        if (const String identity = FileIdentity(parent); !identity.empty()) {
            walk.OnPath.push_back(identity);
        }
    }
    RecursiveAddFolder(Path, walk);
    if (walk.TooLong > 0) {
        MessageDlg(Format(LoadStr(65531), walk.TooLong, Path, MaxFolderLength), mtError,
                   TMsgDlgButtons{mbOK}, 0);
    }
    if (walk.Entered > MaxRecursiveFolders) {
        MessageDlg(Format(LoadStr(65532), Path, MaxRecursiveFolders), mtError, TMsgDlgButtons{mbOK},
                   0);
    }
}

void TfrmTestHookTemplate::RecursiveAddFolder(const String& Folder, TRecursiveAdd& Walk) {
    if (!DirectoryExists(Folder)) {
        return; // a file, or gone: nothing to add and nothing below
    }
    if (static_cast<Integer>(Folder.size()) > MaxFolderLength) {
        ++Walk.TooLong;
        return;
    }
    // A folder that is its own ancestor (a link back up the tree) would be
    // walked without end. A folder reached twice by other ways is no loop:
    // it is offered under each of its names.
    const String identity = FileIdentity(Folder);
    if (!identity.empty() &&
        std::find(Walk.OnPath.begin(), Walk.OnPath.end(), identity) != Walk.OnPath.end()) {
        return;
    }
    if (++Walk.Entered > MaxRecursiveFolders) {
        return;
    }
    GeneralAddPath(Folder, true);
    if (pcList->ActivePage() == CustomSheet) {
        return; // the one recursive entry covers every folder below
    }
    TSearchRec search;
    if (FindFirst(JoinFolderAndName(Folder, "*.*"), faDirectory, search) != 0) {
        return;
    }
    const TFindGuard close(search);
    Walk.OnPath.push_back(identity);
    do {
        if (search.Name != "." && search.Name != "..") {
            RecursiveAddFolder(JoinFolderAndName(Folder, search.Name), Walk);
        }
    } while (Walk.Entered <= MaxRecursiveFolders && FindNext(search) == 0);
    Walk.OnPath.pop_back();
}
