#pragma once
// The folder-browser component: a wrapper of the shell's folder browser
// (SHBrowseForFolder). Set the title, the root, the options and a folder to
// pre-select, then Execute: it shows the browser modally over its owner's
// window and answers true when the user pressed OK, with the chosen folder's
// path in Selection.
//
// While the browser runs, DlgWnd is its window. DoInitialized runs once the
// window exists: it centres the window (Center), sends the initial state of
// OK (EnableOKButton), the status text and the pre-selection, and finally
// raises OnCreate. DoSelChanged runs after each change of the selection and
// shows the selected path in the status line when ShowSelectionInStatus is
// set. Classes derived from it override these to extend the browser.

#include "platform/vcl/Component.h"
#include "platform/win32/ShellFolders.h"

enum TRootID { idDesktop, idDesktopExpanded, idDrives };

enum TBrowseFlag {
    bfDirectoriesOnly, // only file-system folders can be chosen
    bfDomainOnly,
    bfAncestors,
    bfIncludeFiles,
    bfEditBox, // a field for typing a path
    bfValidate // a typed path that names no folder goes to DoValidateFailed
};
using TBrowseFlags = TSetOf<TBrowseFlag>;

class TBrowseDirectoryDlg : public TComponent {
public:
    explicit TBrowseDirectoryDlg(TComponent* AOwner);
    ~TBrowseDirectoryDlg() override;

    const String& Title() const { return FTitle; }
    void SetTitle(const String& value) { FTitle = value; }
    TRootID Root() const { return FRoot; }
    void SetRoot(TRootID value) { FRoot = value; }
    TBrowseFlags Options() const { return FOptions; }
    void SetOptions(TBrowseFlags value) { FOptions = value; }
    void SetShowSelectionInStatus(bool value) { FShowSelectionInStatus = value; }
    void SetEnableOKButton(bool value) { FEnableOKButton = value; }
    const String& StatusText() const { return FStatusText; }
    bool Center() const { return FCenter; }
    void SetCenter(bool value) { FCenter = value; }
    // The folder pre-selected before, and chosen after, Execute.
    const String& Selection() const { return FSelection; }
    void SetSelection(const String& value) { FSelection = value; }
    // The display name of the item chosen by the last Execute.
    const String& DisplayName() const { return FDisplayName; }

    // The browse window while it is shown, null otherwise.
    HWND DlgWnd() const { return FDlgWnd; }

    virtual bool Execute();

    TNotifyEvent OnCreate;

protected:
    virtual void DoInitialized(HWND window);
    virtual void DoSelChanged(HWND window, LPITEMIDLIST item);
    // A typed path that names no folder; answer true to keep the browser open.
    virtual bool DoValidateFailed(const String& text);

private:
    static int BrowseCallback(HWND window, UINT message, LPARAM lParam, LPARAM data);
    HWND OwnerWindow() const;

    String FTitle;
    TRootID FRoot = idDesktop;
    TBrowseFlags FOptions{bfDirectoriesOnly};
    bool FShowSelectionInStatus = false;
    bool FEnableOKButton = true;
    String FStatusText;
    bool FCenter = true;
    String FSelection;
    String FDisplayName;
    HWND FDlgWnd = nullptr;
};
