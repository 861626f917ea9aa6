#pragma once
// Unit dclZVPathlarkCfg: the configuration form. It edits the IDE's library
// path and the add-in's custom search path in two check lists, the
// extensions, the action hot key, AutoLoad and where the configuration shows
// up; it loads every setting when it is created and saves them on OK. It
// runs as a modal dialog of its own (standalone) or as a page of the IDE's
// Environment Options dialog (embedded).

#include "config/PathListKeys.h"
#include "platform/dfs/BrowseDr.h"
#include "platform/rtl/SysTypes.h"
#include "platform/rx/RxHook.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <vector>

// While it exists, a configuration page lives in an Environment Options
// dialog: the embedded form adds it and deletes it when it goes.
inline constexpr char ConfigAtomName[] = "Pathlark2Atom";
// The atom the embedded configuration form added for ConfigAtomName.
extern ATOM ConfigAtom;

// The IDE's installation folder, for which "$(DELPHI)" stands; read from
// "RootDir" each time the form is created, empty until then.
extern String BasePath;
// The widest item drawn since item 0 of a list was last drawn.
extern Integer MaxItemWidth;

// The folder with the first "$(DELPHI)" (any case) replaced by BasePath;
// used to test a folder's existence, never stored. Writes "$(DELPHI)" and
// the path to the debug output first.
String ExpandPath(const String& Path);
// The folder with the first occurrence of BasePath (any case) replaced by
// "$(DELPHI)"; unchanged when BasePath is empty or absent.
String CollapsePath(const String& Path);
// The comparison key: upper case (letters a to z), ending in a backslash.
String PathKey(const String& Path);

// The shell's folder browser with two buttons of its own, "Add" and
// "...recursing", placed by the configuration form in the row of the
// browser's buttons. The browse window is subclassed so that the commands of
// those buttons reach them; every other message goes to the window's own
// procedure.
class TBrowseDirectoryDlgEx : public TBrowseDirectoryDlg {
public:
    explicit TBrowseDirectoryDlgEx(TComponent* AOwner);
    ~TBrowseDirectoryDlgEx() override;

    // Hands the message on by its number: WM_COMMAND to WMCommand, the rest
    // to DefaultHandler.
    virtual void WndProc(TMessage& Message);
    void WMCommand(TMessage& Message);
    void DefaultHandler(TMessage& Message);

    TButton* FAddButton = nullptr;
    TButton* FRecurseButton = nullptr;
    HWND FOKButton = nullptr;
    String FSelectedPath;

protected:
    void DoInitialized(HWND window) override;
    void DoSelChanged(HWND window, LPITEMIDLIST item) override;

private:
    WNDPROC FOldWndProc = nullptr;
    WNDPROC FWndProcStub = nullptr;
    HWND FBrowseWnd = nullptr;
};

// The browser that btBrowseClick runs, null when none runs.
extern TBrowseDirectoryDlgEx* BrowseDlg;

class TfrmTestHookTemplate : public TForm {
public:
    // AOwner: nil standalone, the Environment Options dialog embedded.
    TfrmTestHookTemplate(TComponent* AOwner, bool Embedded);
    ~TfrmTestHookTemplate() override;

    // Components, bound from the form resource.
    TLabel* lbCredit = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* tsPathlark2 = nullptr;
    TImage* bmpEmptyTrash = nullptr;
    TImage* bmpFullTrash = nullptr;
    TPanel* Panel1 = nullptr;
    TSpeedButton* btInsert = nullptr;
    TEdit* DirEdit = nullptr;
    TSpeedButton* btBrowse = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* eExt = nullptr;
    TLabel* Label1 = nullptr;
    THotKey* HotKey = nullptr;
    TCheckBox* chkAutoLoad = nullptr;
    TCheckBox* chkInEnviron = nullptr;
    TCheckBox* chkInMenu = nullptr;
    TPanel* Panel2 = nullptr;
    TPanel* Panel3 = nullptr;
    TSpeedButton* btUp = nullptr;
    TBitBtn* btDelete = nullptr;
    TSpeedButton* btDown = nullptr;
    TBevel* Bevel1 = nullptr;
    TSpeedButton* btPackages = nullptr;
    TPageControl* pcList = nullptr;
    TTabSheet* DelphiSheet = nullptr;
    TPanel* Panel5 = nullptr;
    TPanel* pDelphi = nullptr;
    TCheckListBox* DelphiList = nullptr;
    TTabSheet* CustomSheet = nullptr;
    TPanel* pCheckDelphiList = nullptr;
    TPanel* pCustom = nullptr;
    TCheckListBox* CustomList = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
    TPopupMenu* pmDelphiPathbox = nullptr;
    TMenuItem* mnuCopyItem = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* mnuRestoreDelphiPath = nullptr;
    TPopupMenu* pmCustomPath = nullptr;
    TMenuItem* pmCopyItem = nullptr;

    // The form as a whole.
    void FormCreate(TObject* Sender);
    void ListDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
    void DelphiListClickCheck(TObject* Sender);
    void btOKClick(TObject* Sender);
    void cbShowWhere(TObject* Sender);
    void Label1DblClick(TObject* Sender);
    void pcListChange(TObject* Sender);
    void pDelphiResize(TObject* Sender);
    void pCustomResize(TObject* Sender);
    void AlignListInPanel(TWinControl* List, TWinControl* Panel);

    // The path lists.
    // Adds the folder at the end of the list; the index of the new entry, or
    // -1 when it was refused (blank, missing, already on the list).
    Integer AddPath(TCheckListBox* List, String Path, bool Checked);
    // Adds to the active list and tells the user when the folder was refused.
    void GeneralAddPath(const String& Path, bool Checked);
    // Swaps two entries with their check states and selects Index2.
    void ExchangeItems(TCheckListBox* List, Integer Index1, Integer Index2);
    void btInsertClick(TObject* Sender);
    void btDeleteClick(TObject* Sender);
    void btUpClick(TObject* Sender);
    void btDownClick(TObject* Sender);
    void ListDblClick(TObject* Sender);
    void mnuCopyItemClick(TObject* Sender);
    void pmCopyItemClick(TObject* Sender);
    void btPackagesClick(TObject* Sender);

    // Embedded: takes the place of the OnClick handler of the Environment
    // Options dialog's OK button. Saves, gives the button its own handler
    // back and runs it, which applies the dialog.
    void InternalOnClick(TObject* Sender);

    // Drag and drop, and the keys of the lists.
    void InstallListHooks();
    void ListDragDropHook(TObject* Sender, TMessage& Msg, bool& Handled);
    void DragDropHook(TObject* Sender, TMessage& Msg, bool& Handled);
    void MoveItemTo(TCheckListBox* List, Integer FromIndex, Integer ToIndex);
    void ListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void ListDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State,
                      bool& Accept);
    void ListDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
    // Offers the folder field's text for dragging onto a list.
    void DirEditMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                          Integer Y);

    TRxWindowHook* CustomListHook = nullptr;
    TRxWindowHook* DelphiListHook = nullptr;
    TRxWindowHook* DelphiPanelHook = nullptr;
    TRxWindowHook* CustomPanelHook = nullptr;

    // The folder browser.
    void btBrowseClick(TObject* Sender);
    void OnBrowseCreate(TObject* Sender);
    void OnBrowseCustomButtonClick(TObject* Sender);
    void RecursiveAddPath(const String& Path);

    // Loading, saving and restoring.
    void LoadDelphiPath();
    void LoadData();
    // The enabled library entries joined by ";".
    String GetDelphiPath();
    void SaveData();
    void mnuRestoreDelphiPathClick(TObject* Sender);

    // Whether the library list was changed in this form (tests and callers
    // that only read it).
    bool DelphiPathChanged() const { return FDelphiPathChanged; }
    bool Embedded() const { return FEmbedded; }
    // Embedded: the IDE's library path field that the page stands in for.
    TControl* LibraryPathControl() const { return FLibraryPathControl; }
    // Embedded, when the embedding failed: the dialog's OK button and its
    // library path controls are as the IDE made them again.
    void GiveDialogBack();
    // The entry where the current drag-list drag began, -1 when none (tests).
    Integer DragIndex() const { return FDragIndex; }

private:
    // The active list: the library list while its page is shown.
    TCheckListBox* ActiveList() const;
    // Embedded: the steps that take the dialog's controls over.
    void TakeOverDialog(TComponent* Dialog);
    // Embedded: the atom goes and the OK button gets its own handler back
    // if it still has this form's.
    void ReleaseDialog();
    void RestoreOKClick();
    // Forgets the dialog's OK button when it is destroyed first.
    void Notification(TComponent* component, TOperation operation) override;
    // Fills the library list from a library path text and the disabled
    // entries of the settings.
    void LoadDelphiPathFrom(const String& LibraryPath);
    // A recursive add under way: the identities of the folders on the
    // current path, the start's ancestors first, and how many folders were
    // skipped for their length.
    struct TRecursiveAdd {
        std::vector<String> OnPath;
        Integer TooLong = 0;
        Integer Entered = 0;
    };
    // One folder of a recursive add and the folders below it.
    void RecursiveAddFolder(const String& Folder, TRecursiveAdd& Walk);

    bool FEmbedded = false;
    TButton* FIdeOKButton = nullptr;
    TNotifyEvent FOldOKClick;
    // The OK button runs InternalOnClick.
    bool FOKClickTaken = false;
    // The dialog's controls disabled for the page, as they were before.
    struct TakenControl {
        TControl* Control;
        bool Enabled;
        String Hint;
        bool ShowHint;
    };
    std::vector<TakenControl> FTakenControls;
    TControl* FLibraryPathControl = nullptr;
    bool FDelphiPathChanged = false;
    UINT FDragListMsg = 0;
    Integer FDragIndex = -1;
    // The keys of each list's entries, for AddPath's duplicate test.
    TPathListKeys FDelphiKeys;
    TPathListKeys FCustomKeys;
};
