/*
 * Execute turns the component's settings into a BROWSEINFO and runs the shell's modal browser. The
 * shell reports back through the static BrowseCallback, which finds the object in the data value
 * and calls its virtual methods. Only a confirmed choice is copied into FSelection and
 * FDisplayName; a cancelled one leaves both as they were.
 */
#include "platform/dfs/BrowseDr.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Windows.h"

TBrowseDirectoryDlg::TBrowseDirectoryDlg(TComponent* AOwner) : TComponent(AOwner) {}

TBrowseDirectoryDlg::~TBrowseDirectoryDlg() = default;

// The nearest windowed control up the chain of owners is the parent of the browser. With none, the
// thread's active window takes its place.
HWND TBrowseDirectoryDlg::OwnerWindow() const {
    for (TComponent* owner = Owner(); owner; owner = owner->Owner()) {
        if (auto* control = dynamic_cast<TWinControl*>(owner)) {
            return control->Handle();
        }
    }
    return GetActiveWindow();
}

bool TBrowseDirectoryDlg::Execute() {
    BROWSEINFO info{};
    char displayName[MAX_PATH] = {};
    // A null root makes the shell's tree begin at the desktop.
    LPITEMIDLIST root = nullptr;
    if (FRoot == idDrives) {
        SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &root);
    }
    info.hwndOwner = OwnerWindow();
    info.pidlRoot = root;
    info.pszDisplayName = displayName;
    info.lpszTitle = FTitle.c_str();
    if (FOptions.Contains(bfDirectoriesOnly)) {
        info.ulFlags |= BIF_RETURNONLYFSDIRS;
    }
    if (FOptions.Contains(bfDomainOnly)) {
        info.ulFlags |= BIF_DONTGOBELOWDOMAIN;
    }
    if (FOptions.Contains(bfAncestors)) {
        info.ulFlags |= BIF_RETURNFSANCESTORS;
    }
    if (FOptions.Contains(bfIncludeFiles)) {
        info.ulFlags |= BIF_BROWSEINCLUDEFILES;
    }
    if (FOptions.Contains(bfEditBox)) {
        info.ulFlags |= BIF_EDITBOX;
    }
    if (FOptions.Contains(bfValidate)) {
        info.ulFlags |= BIF_VALIDATE;
    }
    // The shell creates the status line only with this flag, so it is set for a fixed text as well
    // as for the selected path.
    if (FShowSelectionInStatus || !FStatusText.empty()) {
        info.ulFlags |= BIF_STATUSTEXT;
    }
    info.lpfn = &TBrowseDirectoryDlg::BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(this);
    LPITEMIDLIST chosen = nullptr;
    {
        // Runs however the call ends: the window handle is no longer valid then, and the root list
        // is ours to free.
        ScopeGuard browsed([&] {
            FDlgWnd = nullptr;
            ILFree(root);
        });
        chosen = SHBrowseForFolder(&info);
    }
    if (!chosen) {
        return false;
    }
    char path[MAX_PATH];
    SHGetPathFromIDList(chosen, path);
    // The list the shell returns belongs to the caller and is freed once the path is taken from
    // it.
    ILFree(chosen);
    FSelection = path;
    FDisplayName = displayName;
    return true;
}

int TBrowseDirectoryDlg::BrowseCallback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
    auto* self = reinterpret_cast<TBrowseDirectoryDlg*>(data);
    switch (message) {
    case BFFM_INITIALIZED:
        self->DoInitialized(window);
        return 0;
    case BFFM_SELCHANGED:
        self->DoSelChanged(window, reinterpret_cast<LPITEMIDLIST>(lParam));
        return 0;
    case BFFM_VALIDATEFAILED:
        // For this message the shell keeps the browser open on a nonzero answer and closes it on
        // 0.
        return self->DoValidateFailed(reinterpret_cast<const char*>(lParam)) ? 1 : 0;
    default:
        return 0;
    }
}

void TBrowseDirectoryDlg::DoInitialized(HWND window) {
    FDlgWnd = window;
    if (FCenter) {
        RECT bounds;
        GetWindowRect(window, &bounds);
        const int width = bounds.right - bounds.left;
        const int height = bounds.bottom - bounds.top;
        // On a 1024 by 768 screen a window of 324 by 368 goes to (350, 200).
        SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SendMessage(window, BFFM_ENABLEOK, 0, FEnableOKButton ? TRUE : FALSE);
    if (!FStatusText.empty()) {
        SendMessage(window, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(FStatusText.c_str()));
    }
    if (!FSelection.empty()) {
        // TRUE tells the shell that the selection is given as a path, not as an item list.
        SendMessage(window, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(FSelection.c_str()));
    }
    if (OnCreate) {
        OnCreate(this);
    }
}

void TBrowseDirectoryDlg::DoSelChanged(HWND window, LPITEMIDLIST item) {
    if (FShowSelectionInStatus) {
        char path[MAX_PATH];
        SHGetPathFromIDList(item, path);
        SendMessage(window, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(path));
    }
}

bool TBrowseDirectoryDlg::DoValidateFailed(const String&) {
    return false;
}
