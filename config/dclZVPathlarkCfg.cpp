#include "config/dclZVPathlarkCfg.h"

#include "config/FindComponentDeep.h"
#include "config/LibraryListOrder.h"
#include "config/PathlarkSettings.h"
#include "config/SharedState.h"
#include "platform/ide/toolsapi/ExptIntf.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/StringTable.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/System.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <memory>

String BasePath;
Integer MaxItemWidth = 0;
ATOM ConfigAtom = 0;

namespace {

const String DelphiMacro = "$(DELPHI)";
// The one custom entry accepted without being an existing folder. It is in upper case because
// AddPath compares it with upper-cased text.
const String ProjectDirToken = "%PROJECTDIR%";

// Replaces the first occurrence of `what` in `text`, compared in upper case,
// by `replacement`.
String ReplaceFirstCaseBlind(const String& text, const String& what, const String& replacement) {
    if (what.empty()) {
        return text;
    }
    const auto found = UpperCase(text).find(UpperCase(what));
    if (found == String::npos) {
        return text;
    }
    String result = text;
    result.replace(found, what.size(), replacement);
    return result;
}

String BaseKey() {
    return ToolServices->GetBaseRegistryKey();
}

String SettingsListKey(const String& subKey) {
    return Format(ListKeyPattern, BaseKey(), String(SectionName), subKey);
}

// The value names of a key in enumeration order; none when it does not exist.
std::vector<String> ValueNamesOf(TRegistry& registry, const String& key) {
    // The key is left open on return, so the caller can read the values by the names it gets and
    // then has to close the key itself.
    std::vector<String> names;
    if (registry.OpenKey(key, false)) {
        TStringList list;
        registry.GetValueNames(list);
        for (Integer i = 0; i < list.Count(); ++i) {
            names.push_back(list.Strings(i));
        }
    }
    return names;
}

// Ends an update of a list's items on every way out.
class TUpdateGuard {
public:
    // The items must outlive the guard, which keeps only the pointer.
    explicit TUpdateGuard(TStrings* items) : FItems(items) { FItems->BeginUpdate(); }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;
    ~TUpdateGuard() { FItems->EndUpdate(); }

private:
    TStrings* FItems;
};

// Replaces the list's subkey with one Boolean value per entry, in list order.
void SavePathList(TCheckListBox* List, const String& SubKey) {
    auto registry = std::make_unique<TRegistry>();
    // The key is created if it does not exist yet. If it cannot be opened, this list is not saved
    // and the old values stay.
    if (!registry->OpenKey(SettingsListKey(SubKey), true)) {
        return;
    }
    TStringList names;
    registry->GetValueNames(names);
    // The old values go first, so that entries removed from the list do not come back at the next
    // load and the new values are written in list order.
    for (Integer i = 0; i < names.Count(); ++i) {
        registry->DeleteValue(names.Strings(i));
    }
    for (Integer i = 0; i < List->Count(); ++i) {
        // The entry's text is the value name and its check the data, so two entries with the same
        // text would end up as one value.
        registry->WriteBool(List->Items()->Strings(i), List->Checked(i));
    }
    registry->CloseKey();
}

} // namespace

// Gives the real folder for a list entry, as disk checks need it: with BasePath "C:\Delphi",
// "$(DELPHI)\Lib" becomes "C:\Delphi\Lib". Text without the macro comes back unchanged.
String ExpandPath(const String& Path) {
    OutputDebugString(DelphiMacro.c_str());
    OutputDebugString(Path.c_str());
    return ReplaceFirstCaseBlind(Path, DelphiMacro, BasePath);
}

// The reverse of ExpandPath, giving the form in which AddPath stores library entries. While
// BasePath is empty the path comes back unchanged.
String CollapsePath(const String& Path) {
    return ReplaceFirstCaseBlind(Path, BasePath, DelphiMacro);
}

String PathKey(const String& Path) {
    String key = UpperCase(Path);
    if (key.empty() || key.back() != '\\') {
        key += '\\';
    }
    return key;
}

TfrmTestHookTemplate::TfrmTestHookTemplate(TComponent* AOwner, bool Embedded) : TForm(AOwner) {
    BindField("lbCredit", lbCredit);
    BindField("PageControl1", PageControl1);
    BindField("tsPathlark2", tsPathlark2);
    BindField("bmpEmptyTrash", bmpEmptyTrash);
    BindField("bmpFullTrash", bmpFullTrash);
    BindField("Panel1", Panel1);
    BindField("btInsert", btInsert);
    BindField("DirEdit", DirEdit);
    BindField("btBrowse", btBrowse);
    BindField("Label3", Label3);
    BindField("eExt", eExt);
    BindField("Label1", Label1);
    BindField("HotKey", HotKey);
    BindField("chkAutoLoad", chkAutoLoad);
    BindField("chkInEnviron", chkInEnviron);
    BindField("chkInMenu", chkInMenu);
    BindField("Panel2", Panel2);
    BindField("Panel3", Panel3);
    BindField("btUp", btUp);
    BindField("btDelete", btDelete);
    BindField("btDown", btDown);
    BindField("Bevel1", Bevel1);
    BindField("btPackages", btPackages);
    BindField("pcList", pcList);
    BindField("DelphiSheet", DelphiSheet);
    BindField("Panel5", Panel5);
    BindField("pDelphi", pDelphi);
    BindField("DelphiList", DelphiList);
    BindField("CustomSheet", CustomSheet);
    BindField("pCheckDelphiList", pCheckDelphiList);
    BindField("pCustom", pCustom);
    BindField("CustomList", CustomList);
    BindField("btOK", btOK);
    BindField("btCancel", btCancel);
    BindField("pmDelphiPathbox", pmDelphiPathbox);
    BindField("mnuCopyItem", mnuCopyItem);
    BindField("N1", N1);
    BindField("mnuRestoreDelphiPath", mnuRestoreDelphiPath);
    BindField("pmCustomPath", pmCustomPath);
    BindField("pmCopyItem", pmCopyItem);

    BindHandler("FormCreate", &TfrmTestHookTemplate::FormCreate);
    BindHandler("ListDrawItem", &TfrmTestHookTemplate::ListDrawItem);
    BindHandler("DelphiListClickCheck", &TfrmTestHookTemplate::DelphiListClickCheck);
    BindHandler("btOKClick", &TfrmTestHookTemplate::btOKClick);
    BindHandler("cbShowWhere", &TfrmTestHookTemplate::cbShowWhere);
    BindHandler("Label1DblClick", &TfrmTestHookTemplate::Label1DblClick);
    BindHandler("pcListChange", &TfrmTestHookTemplate::pcListChange);
    BindHandler("pDelphiResize", &TfrmTestHookTemplate::pDelphiResize);
    BindHandler("pCustomResize", &TfrmTestHookTemplate::pCustomResize);
    BindHandler("btInsertClick", &TfrmTestHookTemplate::btInsertClick);
    BindHandler("btDeleteClick", &TfrmTestHookTemplate::btDeleteClick);
    BindHandler("btUpClick", &TfrmTestHookTemplate::btUpClick);
    BindHandler("btDownClick", &TfrmTestHookTemplate::btDownClick);
    BindHandler("ListDblClick", &TfrmTestHookTemplate::ListDblClick);
    BindHandler("mnuCopyItemClick", &TfrmTestHookTemplate::mnuCopyItemClick);
    BindHandler("pmCopyItemClick", &TfrmTestHookTemplate::pmCopyItemClick);
    BindHandler("btPackagesClick", &TfrmTestHookTemplate::btPackagesClick);
    BindHandler("mnuRestoreDelphiPathClick", &TfrmTestHookTemplate::mnuRestoreDelphiPathClick);
    BindHandler("ListKeyDown", &TfrmTestHookTemplate::ListKeyDown);
    BindHandler("btBrowseClick", &TfrmTestHookTemplate::btBrowseClick);

    // The components; FormCreate runs inside (the old creation order), so
    // BasePath is read before the settings are loaded.
    LoadFromResource();
    FEmbedded = Embedded;
    try {
        // Embedded, the dialog's own controls are taken over, and the lists
        // are hooked once the page is in the dialog (AddToDialog); the
        // standalone form hooks them now.
        if (FEmbedded) {
            TakeOverDialog(AOwner);
        } else {
            InstallListHooks();
        }
        FDragListMsg = RegisterWindowMessage("commctrl_DragListMsg");
        FDragIndex = -1;
        DirEdit->SetText(String());
        // The folder field's text can be dragged onto either list.
        DirEdit->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift,
                                      Integer x,
                                      Integer y) { DirEditMouseDown(sender, button, shift, x, y); };
        for (TCheckListBox* list : {DelphiList, CustomList}) {
            list->OnDragOver = [this](TObject* sender, TObject* source, Integer x, Integer y,
                                      TDragState state, bool& accept) {
                ListDragOver(sender, source, x, y, state, accept);
            };
            list->OnDragDrop = [this](TObject* sender, TObject* source, Integer x, Integer y) {
                ListDragDrop(sender, source, x, y);
            };
        }
        // Few graphics handles: the hidden pictures give up their image memory
        // once the glyph has its copy, and the other glyphs their device bitmaps.
        btDelete->SetGlyph(bmpEmptyTrash->Picture()->Bitmap());
        bmpFullTrash->Picture()->Bitmap()->FreeImage();
        bmpEmptyTrash->Picture()->Bitmap()->FreeImage();
        btBrowse->Glyph()->Dormant();
        btInsert->Glyph()->Dormant();
        btUp->Glyph()->Dormant();
        btDown->Glyph()->Dormant();
        LoadData();
    } catch (...) {
        // A failed construction leaves nothing behind in the dialog; the
        // components go while the form is whole.
        if (FEmbedded) {
            GiveDialogBack();
            ReleaseDialog();
        }
        DestroyComponents();
        throw;
    }
}

TfrmTestHookTemplate::~TfrmTestHookTemplate() {
    if (FEmbedded) {
        ReleaseDialog();
    }
}

void TfrmTestHookTemplate::Notification(TComponent* component, TOperation operation) {
    TForm::Notification(component, operation);
    if (operation == opRemove && component == FIdeOKButton) {
        FIdeOKButton = nullptr;
        FOKClickTaken = false;
    }
}

void TfrmTestHookTemplate::TakeOverDialog(TComponent* Dialog) {
    // While the atom exists, the dialog has its configuration page.
    ConfigAtom = AddAtom(ConfigAtomName);
    FIdeOKButton = Dialog ? dynamic_cast<TButton*>(Dialog->FindComponent("OKButton")) : nullptr;
    Assert(FIdeOKButton != nullptr, "Could not find OK button!");
    // The button may go before this form when the dialog is destroyed.
    FIdeOKButton->FreeNotification(this);
    FLibraryPathControl = dynamic_cast<TControl*>(FindComponentDeep(Dialog, "ecLibraryPath"));
    Assert(FLibraryPathControl != nullptr, LoadStr(65521));
    // The library path is edited on the configuration page now.
    const String hint = LoadStr(65522);
    std::vector<TControl*> moved{FLibraryPathControl};
    // Its label and browse button go with it when the dialog has them; one
    // of another class ends the embedding as a missing field does.
    if (TComponent* label = FindComponentDeep(Dialog, "Label17")) {
        Assert(dynamic_cast<TLabel*>(label) != nullptr, LoadStr(65521));
        moved.push_back(static_cast<TLabel*>(label));
    }
    if (TComponent* browse = FindComponentDeep(Dialog, "bDirSearch")) {
        Assert(dynamic_cast<TButton*>(browse) != nullptr, LoadStr(65521));
        moved.push_back(static_cast<TButton*>(browse));
    }
    for (TControl* control : moved) {
        FTakenControls.push_back(
            {control, control->Enabled(), control->Hint(), control->ShowHint()});
        control->SetEnabled(false);
        control->SetHint(hint);
        control->SetShowHint(true);
    }
    // The dialog's OK saves the add-in's settings first.
    FOldOKClick = FIdeOKButton->OnClick;
    FIdeOKButton->OnClick = [this](TObject* Sender) { InternalOnClick(Sender); };
    FOKClickTaken = true;
}

void TfrmTestHookTemplate::RestoreOKClick() {
    if (FOKClickTaken && FIdeOKButton != nullptr) {
        FIdeOKButton->OnClick = FOldOKClick;
    }
    FOKClickTaken = false;
}

void TfrmTestHookTemplate::GiveDialogBack() {
    RestoreOKClick();
    for (const TakenControl& taken : FTakenControls) {
        taken.Control->SetEnabled(taken.Enabled);
        taken.Control->SetHint(taken.Hint);
        taken.Control->SetShowHint(taken.ShowHint);
    }
    FTakenControls.clear();
}

void TfrmTestHookTemplate::ReleaseDialog() {
    if (ConfigAtom != 0) {
        DeleteAtom(ConfigAtom);
        ConfigAtom = 0;
    }
    // The button must not call a form that is gone, whichever step of the
    // embedding failed: its OK is the dialog's own again.
    RestoreOKClick();
}

void TfrmTestHookTemplate::InternalOnClick(TObject* Sender) {
    // The add-in's settings first; a changed library path goes into the
    // IDE's field.
    SaveData();
    // Then the IDE's own OK handling, which applies the dialog.
    const TNotifyEvent ideClick = FOldOKClick;
    RestoreOKClick();
    if (ideClick) {
        ideClick(Sender);
    }
}

// ---------------------------------------------------------------------------
// The form as a whole

void TfrmTestHookTemplate::FormCreate(TObject*) {
    lbCredit->SetCaption("Pathlark 4.1 - Corvane");
    // The rows are drawn by ListDrawItem, so their height is set here from the font's text height
    // rather than left at a fixed number.
    const Integer height = Canvas()->TextHeight("Wg");
    DelphiList->SetItemHeight(height);
    CustomList->SetItemHeight(height);
    pcList->SetActivePage(CustomSheet);
    // Setting the active page from code does not raise the change event, so the handler is called
    // by hand to give btPackages its first state.
    pcListChange(pcList);

    auto registry = std::make_unique<TRegistry>();
    // TRegistry starts at HKEY_CURRENT_USER, where the other reads and writes here stay; only the
    // installation folder needs the machine's root.
    registry->SetRootKey(HKEY_LOCAL_MACHINE);
    if (registry->OpenKey(BaseKey(), false)) {
        BasePath = registry->ReadString(ValueRootDir);
        registry->CloseKey();
    }
}

void TfrmTestHookTemplate::ListDrawItem(TWinControl* Control, Integer Index, TRect Rect,
                                        TOwnerDrawState) {
    auto* list = dynamic_cast<TCheckListBox*>(Control);
    if (list == nullptr) {
        return;
    }
    TCanvas* canvas = list->Canvas();
    // Row 0 starts a new measurement and the last row hands the result to the list box. Texts 120
    // and 200 pixels wide give 127 and then 207, to which the width of the check box is added.
    if (Index == 0) {
        MaxItemWidth = 0;
    }
    canvas->FillRect(Rect);
    const String text = list->Items()->Strings(Index);
    // Entries whose folder does not exist are drawn in red. The project token is exempt, as it
    // names no folder on disk. The disk is asked each time a row is drawn.
    if (text != ProjectDirToken && !DirectoryExists(ExpandPath(text))) {
        canvas->Font()->SetColor(RGB(255, 0, 0));
    }
    // Centres the text vertically: a row 20 pixels high with text 14 high starts it 3 pixels down.
    canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + (Rect.Height() - canvas->TextHeight(text)) / 2,
                     text);
    MaxItemWidth = std::max(MaxItemWidth, canvas->TextWidth(text) + 7);
    if (Index == list->Count() - 1) {
        // A Windows list box does not work out its horizontal scroll range from its items; it has
        // to be told.
        SendMessage(list->Handle(), LB_SETHORIZONTALEXTENT,
                    static_cast<WPARAM>(list->GetCheckWidth() + MaxItemWidth), 0);
    }
}

// The flag tells SaveData that the IDE's library path has to be replaced. Any new code that alters
// the library list must set it too.
void TfrmTestHookTemplate::DelphiListClickCheck(TObject*) {
    FDelphiPathChanged = true;
}

void TfrmTestHookTemplate::btOKClick(TObject*) {
    SaveData();
}

// Keeps at least one way to reach the add-in switched on: the box just cleared is checked again,
// or both when the sender is no check box. If that raises the click event again, the first test
// ends the nested call.
void TfrmTestHookTemplate::cbShowWhere(TObject* Sender) {
    if (chkInEnviron->Checked() || chkInMenu->Checked()) {
        return;
    }
    MessageDlg(LoadStr(65526), mtError, TMsgDlgButtons{mbOK}, 0);
    if (auto* box = dynamic_cast<TCheckBox*>(Sender)) {
        box->SetChecked(true);
    } else {
        chkInEnviron->SetChecked(true);
        chkInMenu->SetChecked(true);
    }
}

void TfrmTestHookTemplate::Label1DblClick(TObject*) {
    // The same keys as DefaultHotKeyShortCut: 13 + 8192 + 16384 = 24589.
    HotKey->SetHotKey(ShortCut(VK_RETURN, TShiftState{ssShift, ssCtrl}));
}

void TfrmTestHookTemplate::pcListChange(TObject*) {
    // The package folders are added to the library list only, so the button is available only on
    // that page.
    btPackages->SetEnabled(pcList->ActivePage() == DelphiSheet);
    DelphiSheet->Realign();
}

void TfrmTestHookTemplate::AlignListInPanel(TWinControl* List, TWinControl* Panel) {
    // Leaves 12 pixels at the left and 4 on the other sides: in a panel of 300 by 200 the list is
    // 284 by 192 and ends at 296 and 196.
    List->SetBounds(12, 4, Panel->ClientWidth() - 16, Panel->ClientHeight() - 8);
}

void TfrmTestHookTemplate::pDelphiResize(TObject* Sender) {
    if (auto* panel = dynamic_cast<TWinControl*>(Sender); panel && DelphiList) {
        AlignListInPanel(DelphiList, panel);
    }
}

void TfrmTestHookTemplate::pCustomResize(TObject* Sender) {
    if (auto* panel = dynamic_cast<TWinControl*>(Sender); panel && CustomList) {
        AlignListInPanel(CustomList, panel);
    }
}

// ---------------------------------------------------------------------------
// The path lists

TCheckListBox* TfrmTestHookTemplate::ActiveList() const {
    return pcList->ActivePage() == DelphiSheet ? DelphiList : CustomList;
}

Integer TfrmTestHookTemplate::AddPath(TCheckListBox* List, String Path, bool Checked) {
    Path = Trim(Path);
    if (Path.empty()) {
        return -1;
    }
    if (Path.back() == '\\') {
        Path.pop_back();
    }
    const bool library = List == DelphiList;
    if (library) {
        Path = CollapsePath(Path);
        // The library path joins its entries with ";": a folder whose name
        // holds one would come back from it as two.
        if (Path.find(';') != String::npos) {
            return -1;
        }
    }
    TPathListKeys& keys = library ? FDelphiKeys : FCustomKeys;
    keys.Follow(*List->Items());
    if (DirectoryExists(ExpandPath(Path))) {
        // A duplicate: an entry whose key, or its macro form's key, is this one.
        if (keys.HoldsPathKey(PathKey(Path))) {
            return -1;
        }
        const Integer index = List->Items()->Add(Path);
        keys.Added(Path);
        if (library) {
            List->SetChecked(index, true);
            FDelphiPathChanged = true;
        } else {
            List->SetChecked(index, Checked);
        }
        return index;
    }
    if (library) {
        return -1;
    }
    const String token = UpperCase(Trim(Path));
    if (token != ProjectDirToken || keys.HoldsText(token)) {
        return -1;
    }
    const Integer index = List->Items()->Add(token);
    keys.Added(token);
    return index;
}

void TfrmTestHookTemplate::GeneralAddPath(const String& Path, bool Checked) {
    const Integer index = ActiveList() == DelphiList ? AddPath(DelphiList, Path, false)
                                                     : AddPath(CustomList, Path, Checked);
    // One message serves all refusals, so a duplicate and a missing folder look the same to the
    // user.
    if (index == -1) {
        MessageDlg(Format(LoadStr(65523), Path), mtError, TMsgDlgButtons{mbOK}, 0);
    }
}

void TfrmTestHookTemplate::ExchangeItems(TCheckListBox* List, Integer Index1, Integer Index2) {
    TUpdateGuard update(List->Items());
    // Both states are read before any text is replaced and set after both texts are in place, so
    // each check travels with its entry even if replacing a text resets the row.
    const TCheckBoxState state1 = List->State(Index1);
    const TCheckBoxState state2 = List->State(Index2);
    const String text1 = List->Items()->Strings(Index1);
    List->Items()->SetStrings(Index1, List->Items()->Strings(Index2));
    List->Items()->SetStrings(Index2, text1);
    List->SetState(Index1, state2);
    List->SetState(Index2, state1);
    // The selection follows the moved entry, so repeated clicks carry it on: from row 3 to 2, then
    // to 1.
    List->SetItemIndex(Index2);
}

void TfrmTestHookTemplate::btInsertClick(TObject*) {
    GeneralAddPath(DirEdit->Text(), false);
}

void TfrmTestHookTemplate::btDeleteClick(TObject*) {
    TCheckListBox* list = ActiveList();
    const Integer index = list->ItemIndex();
    if (index < 0) {
        return;
    }
    if (list == DelphiList) {
        FDelphiPathChanged = true;
    }
    (list == DelphiList ? FDelphiKeys : FCustomKeys).Deleted(list->Items()->Strings(index));
    list->Items()->Delete(index);
    list->SetItemIndex(index < list->Count() ? index : list->Count() - 1);
}

void TfrmTestHookTemplate::btUpClick(TObject*) {
    TCheckListBox* list = ActiveList();
    if (list == DelphiList) {
        FDelphiPathChanged = true;
    }
    const Integer index = list->ItemIndex();
    // Excludes both the top row and -1, which stands for no selection.
    if (index >= 1) {
        ExchangeItems(list, index, index - 1);
    }
}

void TfrmTestHookTemplate::btDownClick(TObject*) {
    TCheckListBox* list = ActiveList();
    if (list == DelphiList) {
        FDelphiPathChanged = true;
    }
    const Integer index = list->ItemIndex();
    if (index >= 0 && index < list->Count() - 1) {
        ExchangeItems(list, index, index + 1);
    }
}

void TfrmTestHookTemplate::ListDblClick(TObject* Sender) {
    auto* list = dynamic_cast<TCheckListBox*>(Sender);
    if (list == nullptr || list->ItemIndex() < 0) {
        return;
    }
    const Integer index = list->ItemIndex();
    // Checking from code does not raise the list's check event, so DelphiListClickCheck does not
    // run and the flag has to be set below.
    list->SetChecked(index, !list->Checked(index));
    if (list == DelphiList) {
        FDelphiPathChanged = true;
    }
}

void TfrmTestHookTemplate::mnuCopyItemClick(TObject*) {
    if (DelphiList->ItemIndex() >= 0) {
        // An entry copied with its macro can be inserted again as it is, since AddPath expands it
        // before asking the disk.
        DirEdit->SetText(DelphiList->Items()->Strings(DelphiList->ItemIndex()));
    }
}

void TfrmTestHookTemplate::pmCopyItemClick(TObject*) {
    if (CustomList->ItemIndex() >= 0) {
        DirEdit->SetText(CustomList->Items()->Strings(CustomList->ItemIndex()));
    }
}

void TfrmTestHookTemplate::btPackagesClick(TObject*) {
    std::vector<String> packages;
    {
        auto registry = std::make_unique<TRegistry>();
        packages = ValueNamesOf(*registry, BaseKey() + KnownPackagesSuffix);
        registry->CloseKey();
    }
    TUpdateGuard update(DelphiList->Items());
    for (const String& package : packages) {
        // The value names are package files, and only their folders count: "C:\Tools\A.bpl" yields
        // "C:\Tools". The result is ignored on purpose of the loop's repetition: several packages
        // in one folder add it once, and missing folders are passed over without a message.
        AddPath(DelphiList, ExtractFilePath(package), false);
    }
}

// ---------------------------------------------------------------------------
// Loading, saving and restoring

void TfrmTestHookTemplate::LoadDelphiPath() {
    String path;
    {
        auto ini = std::make_unique<TRegIniFile>(BaseKey());
        path = ini->ReadString(LibrarySection, ValueSearchPath, "");
    }
    LoadDelphiPathFrom(path);
}

void TfrmTestHookTemplate::LoadDelphiPathFrom(const String& LibraryPath) {
    TLibraryListOrder order;
    std::size_t start = 0;
    while (true) {
        const auto separator = LibraryPath.find(';', start);
        const String entry = Trim(LibraryPath.substr(
            start, separator == String::npos ? String::npos : separator - start));
        if (!entry.empty()) {
            order.Append(entry, true);
        }
        if (separator == String::npos) {
            break;
        }
        start = separator + 1;
    }

    auto registry = std::make_unique<TRegistry>();
    const std::vector<String> names = ValueNamesOf(*registry, SettingsListKey(SubKeyDisabledPaths));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (registry->ReadBool(names[i])) {
            continue;
        }
        const String entry = Trim(names[i]);
        if (entry.empty()) {
            continue;
        }
        if (i == 0) {
            order.InsertFirst(entry);
        } else {
            order.InsertBehind(names[i - 1], entry);
        }
    }
    registry->CloseKey();

    TStrings* items = DelphiList->Items();
    TUpdateGuard update(items);
    items->Clear();
    order.ForEach([this, items](const String& text, bool checked) {
        const Integer index = items->Add(text);
        if (checked) {
            DelphiList->SetChecked(index, true);
        }
    });
    FDelphiKeys.Forget();
}

void TfrmTestHookTemplate::LoadData() {
    LoadDelphiPath();
    {
        TStrings* items = CustomList->Items();
        TUpdateGuard update(items);
        items->Clear();
        auto registry = std::make_unique<TRegistry>();
        for (const String& name : ValueNamesOf(*registry, SettingsListKey(SubKeyCustomPaths))) {
            if (Trim(name).empty()) {
                continue;
            }
            CustomList->SetChecked(items->Add(name), registry->ReadBool(name));
        }
        registry->CloseKey();
        FCustomKeys.Forget();
    }
    auto ini = std::make_unique<TRegIniFile>(BaseKey());
    eExt->SetText(ini->ReadString(SectionName, ValueExtensions, DefaultExtensions));
    chkAutoLoad->SetChecked(ini->ReadBool(SectionName, ValueAutoLoad, DefaultAutoLoad));
    HotKey->SetHotKey(TextToShortCut(
        ini->ReadString(SectionName, ValueHotKey, ShortCutToText(DefaultHotKeyShortCut))));
    chkInMenu->SetChecked(ini->ReadBool(SectionName, ValueShowMenu, DefaultShowMenu));
    chkInEnviron->SetChecked(ini->ReadBool(SectionName, ValueShowDialog, DefaultShowDialog));
}

// Joins the checked entries in list order: with A and C checked and B not, "A;C;" loses its last
// separator and becomes "A;C". With nothing checked the result is empty.
String TfrmTestHookTemplate::GetDelphiPath() {
    String path;
    for (Integer i = 0; i < DelphiList->Count(); ++i) {
        if (DelphiList->Checked(i)) {
            path += DelphiList->Items()->Strings(i) + ";";
        }
    }
    if (!path.empty()) {
        path.pop_back();
    }
    return path;
}

void TfrmTestHookTemplate::SaveData() {
    // The two lists, then the flat values.
    SavePathList(CustomList, SubKeyCustomPaths);
    SavePathList(DelphiList, SubKeyDisabledPaths);
    {
        auto ini = std::make_unique<TRegIniFile>(BaseKey());
        ini->WriteString(SectionName, ValueExtensions, eExt->Text());
        ini->WriteBool(SectionName, ValueAutoLoad, chkAutoLoad->Checked());
        ini->WriteString(SectionName, ValueHotKey, ShortCutToText(HotKey->HotKey()));
        ini->WriteString(SectionName, ValuePathBackup, GetDelphiPath());
        ini->WriteBool(SectionName, ValueShowMenu, chkInMenu->Checked());
        ini->WriteBool(SectionName, ValueShowDialog, chkInEnviron->Checked());
    }
    // What the experts took over at start-up takes effect now: the menu
    // items' hot key and visibility, and the CBT hook.
    ApplySavedSettings(HotKey->HotKey(), chkInMenu->Checked(), chkInEnviron->Checked());
    // Embedded, a changed library path goes to the IDE's own field, whose
    // OK processing follows.
    if (FDelphiPathChanged && FEmbedded) {
        const String path = GetDelphiPath();
        {
            auto ini = std::make_unique<TRegIniFile>(BaseKey());
            ini->SetLazyWrite(false);
            ini->WriteString(LibrarySection, ValueSearchPath, path);
        }
        if (FLibraryPathControl != nullptr) {
            FLibraryPathControl->SetText(path);
        }
    }
}

void TfrmTestHookTemplate::mnuRestoreDelphiPathClick(TObject*) {
    if (MessageDlg(LoadStr(65527), mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes) {
        return;
    }
    String backup;
    {
        auto ini = std::make_unique<TRegIniFile>(BaseKey());
        backup = ini->ReadString(SectionName, ValuePathBackup, DefaultPathBackup);
    }
    if (backup.empty()) {
        // This text stands in for a missing backup: the second question shows it in place of a
        // path, and the comparison further down recognises it and ends with an error message
        // instead of loading it as a folder.
        backup = LoadStr(65529);
    }
    if (MessageDlg(Format(LoadStr(65528), backup), mtConfirmation, TMsgDlgButtons{mbYes, mbNo},
                   0) != mrYes) {
        return;
    }
    if (backup == LoadStr(65529)) {
        MessageDlg(LoadStr(65530), mtError, TMsgDlgButtons{mbOK}, 0);
        return;
    }
    // The restored path is a change of the library list like any other: OK
    // hands it to the IDE, Cancel leaves the library path as it was.
    LoadDelphiPathFrom(backup);
    FDelphiPathChanged = true;
}
