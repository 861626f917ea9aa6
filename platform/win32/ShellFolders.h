#pragma once
// The shell's namespace and its folder browser.
//
// Shell items are named by item id lists (PIDLs): the desktop, "My Computer"
// with the drives of the file system below it, and the folders and files of
// the file system below the drives. Only file-system items have a path.
// Every PIDL the shell hands out belongs to the caller, who frees it with
// ILFree.
//
// SHBrowseForFolder runs the folder browser as a modal window (class
// "#32770", caption "Browse for Folder") owned by hwndOwner, which is
// disabled meanwhile: the title above a folder tree (class "SysTreeview32")
// that lists folders (not hidden ones) sorted by name, an optional status
// line (BIF_STATUSTEXT) and edit field (BIF_EDITBOX), and its OK (IDOK) and
// Cancel (IDCANCEL) push buttons side by side at the bottom, the only
// "Button" windows it has. The callback hears BFFM_INITIALIZED once the
// window exists and BFFM_SELCHANGED after each change of the selection, when
// OK has been enabled for it already: with BIF_RETURNONLYFSDIRS only for a
// file-system folder. The window answers BFFM_SETSTATUSTEXT, BFFM_ENABLEOK
// and BFFM_SETSELECTION (which also shows a hidden folder asked for by its
// path). Enter presses OK while it is enabled, Escape and
// the close box Cancel. OK answers the selected item's PIDL (or, with
// BIF_EDITBOX, the folder typed into the field), Cancel null.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WindowTypes.h"

struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

inline constexpr int MAX_PATH = 260;

// Special folders.
inline constexpr int CSIDL_DESKTOP = 0x0000;
inline constexpr int CSIDL_DRIVES = 0x0011; // My Computer

HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* pidl);
// The file-system path of an item into a buffer of MAX_PATH characters;
// FALSE and an empty text for an item without one.
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, char* path);
// The item of an existing file or folder; null otherwise.
LPITEMIDLIST ILCreateFromPath(const char* path);
LPITEMIDLIST ILClone(LPCITEMIDLIST pidl);
void ILFree(LPITEMIDLIST pidl);

using BFFCALLBACK = int (*)(HWND window, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFO {
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot; // null: the desktop
    char* pszDisplayName;   // MAX_PATH characters, receives the chosen item's name
    const char* lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};

inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
inline constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
inline constexpr UINT BIF_STATUSTEXT = 0x0004;
inline constexpr UINT BIF_RETURNFSANCESTORS = 0x0008;
inline constexpr UINT BIF_EDITBOX = 0x0010;
inline constexpr UINT BIF_VALIDATE = 0x0020;
inline constexpr UINT BIF_BROWSEINCLUDEFILES = 0x4000;

// Callback messages.
inline constexpr UINT BFFM_INITIALIZED = 1;
inline constexpr UINT BFFM_SELCHANGED = 2;     // lParam the selected item
inline constexpr UINT BFFM_VALIDATEFAILED = 3; // lParam the text; nonzero keeps it open
// Messages to the browse window.
inline constexpr UINT BFFM_SETSTATUSTEXT = 0x0400 + 100; // lParam the text
inline constexpr UINT BFFM_ENABLEOK = 0x0400 + 101;      // lParam nonzero enables
inline constexpr UINT BFFM_SETSELECTION = 0x0400 + 102;  // wParam TRUE: lParam a path, else a PIDL

// Control ids of the browse window besides IDOK and IDCANCEL.
inline constexpr int IDC_BROWSE_TREE = 0x3741;
inline constexpr int IDC_BROWSE_TITLE = 0x3742;
inline constexpr int IDC_BROWSE_STATUS = 0x3743;
inline constexpr int IDC_BROWSE_EDIT = 0x3744;

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info);

namespace win32 {

inline constexpr const char* kBrowseCaption = "Browse for Folder";
// The browse window's client size.
inline constexpr int kBrowseWidth = 320;
inline constexpr int kBrowseHeight = 310;

} // namespace win32
