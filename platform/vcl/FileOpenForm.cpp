/*
 * Builds the file-open dialog in code from a TOpenDialog's settings, and turns what the user types
 * or picks into a FileOpenChoice. Folder changes go through EnterFolder, which sets FFolder and
 * refills the folder box and the list; ListRows filters the files by the typed pattern or the
 * chosen filter. The Open button and a double click lead either to EnterFolder or to ChooseFile.
 * ChooseFile checks the name, stores FChoice and sets the modal result, which ends the ShowModal
 * call in Run.
 */
#include "platform/vcl/internal/FileOpenForm.h"

#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/internal/ClassicLook.h"
#include "platform/vcl/internal/FileListView.h"
#include "platform/win32/Windows.h"

#include <algorithm>

namespace vcl {
namespace {

// The file-name field (its window class is the dialog's own).
class TFileNameEdit : public TEdit {
public:
    using TEdit::TEdit;
};

// The toolbar button that goes to the parent folder: the shell's icon in
// place of a caption; its text is the tip a person reads.
class TUpOneLevelButton : public TButton {
public:
    using TButton::TButton;

protected:
    // Centres the 16-pixel icon: in a 23 by 22 rectangle it starts (23 - 16) / 2 = 3 pixels in and
    // 3 down.
    void PaintContent(TCanvas& canvas, const TRect& rect) override {
        DrawUpOneLevelIcon(canvas, rect.Left + (rect.Width() - 16) / 2,
                           rect.Top + (rect.Height() - 16) / 2, Enabled());
    }
};

template <class Control>
Control* NewControl(TWinControl* form, const String& name, Integer left, Integer top, Integer width,
                    Integer height) {
    // The form is owner as well as parent, so nothing here deletes the control and the form can
    // keep plain pointers.
    auto* control = new Control(form);
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    control->SetParent(form);
    return control;
}

// The field must already exist, because the label passes the focus to it when its access key is
// pressed. The constructor therefore creates each field before its label.
TLabel* NewLabel(TWinControl* form, const String& name, const String& caption, Integer left,
                 Integer top, TWinControl* focusControl) {
    auto* label = NewControl<TLabel>(form, name, left, top, 80, 13);
    label->SetCaption(caption);
    label->SetFocusControl(focusControl);
    return label;
}

// Empty parts are kept, so positions stay meaningful: "a||b" gives "a", "" and "b", and an empty
// text gives one empty part.
std::vector<String> Split(const String& text, char separator) {
    std::vector<String> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further separator, find returns npos and min turns it into the text's length.
        // The start then moves past the length, which ends the loop.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The folder's path with the stored spelling of each of its names; empty
// when it names no folder.
String StoredFolderPath(const String& text) {
    rtl::FileSystem& fileSystem = rtl::CurrentFileSystem();
    rtl::WindowsPath path;
    if (!fileSystem.Resolve(text, path)) {
        return String();
    }
    rtl::WindowsPath stored{path.drive, {}};
    for (const String& name : path.names) {
        rtl::FileEntry entry;
        rtl::WindowsPath next = stored.Child(name);
        // Each level must exist and be a folder, so a file in the middle of the path gives an
        // empty result too. The entry's own name, not the typed one, goes into the result.
        if (!fileSystem.Lookup(next, entry) || !(entry.attributes & faDirectory)) {
            return String();
        }
        stored = stored.Child(entry.name);
    }
    // A root has no names, so the loop above has checked nothing; the drive itself is looked up
    // here.
    rtl::FileEntry root;
    if (stored.IsRoot() && !fileSystem.Lookup(stored, root)) {
        return String();
    }
    return stored.Text();
}

void Warn(const String& message) {
    MessageDlg(message, mtWarning, {mbOK}, 0);
}

} // namespace

TFileOpenForm::TFileOpenForm(const TOpenDialog& dialog) : TForm(Application), FDialog(dialog) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetCaption(dialog.Title().empty() ? String("Open") : dialog.Title());
    const bool readOnlyShown = !dialog.Options().Contains(ofHideReadOnly);
    SetClientWidth(425);
    // The 22 extra pixels hold the read-only box, which stands below the file type.
    SetClientHeight(readOnlyShown ? 282 : 260);

    LookIn = NewControl<TComboBox>(this, "LookIn", 64, 8, 265, 21);
    LookIn->SetStyle(csDropDownList);
    LookIn->SetDropDownCount(12);
    LookInLabel = NewLabel(this, "LookInLabel", "Look &in:", 8, 12, LookIn);
    UpButton = NewControl<TUpOneLevelButton>(this, "UpButton", 336, 7, 23, 22);
    UpButton->SetCaption("Up One Level");
    UpButton->SetHint("Up One Level");
    FileList = NewControl<TFileListView>(this, "FileList", 8, 36, 409, 152);
    FileName = NewControl<TFileNameEdit>(this, "FileName", 96, 200, 233, 21);
    FileNameLabel = NewLabel(this, "FileNameLabel", "File &name:", 8, 204, FileName);
    FileType = NewControl<TComboBox>(this, "FileType", 96, 228, 233, 21);
    FileType->SetStyle(csDropDownList);
    TypeLabel = NewLabel(this, "TypeLabel", "Files of &type:", 8, 232, FileType);
    OpenButton = NewControl<TButton>(this, "OpenButton", 342, 199, 75, 23);
    OpenButton->SetCaption("&Open");
    OpenButton->SetDefault(true);
    CancelButton = NewControl<TButton>(this, "CancelButton", 342, 227, 75, 23);
    CancelButton->SetCaption("Cancel");
    CancelButton->SetCancel(true);
    CancelButton->SetModalResult(mrCancel);
    // The box is created only when the options show it. ChooseFile tests the pointer and otherwise
    // takes the value from the options.
    if (readOnlyShown) {
        ReadOnlyBox = NewControl<TCheckBox>(this, "ReadOnly", 96, 256, 233, 17);
        ReadOnlyBox->SetCaption("Open as &read-only");
        ReadOnlyBox->SetChecked(dialog.Options().Contains(ofReadOnly));
    }

    // The filter: pairs of a description and its patterns ("*.pas;*.dpr").
    const std::vector<String> parts = Split(dialog.Filter(), '|');
    // Steps by pairs and ignores a last part that has no partner: "Text|*.txt|All|*.*" gives two
    // filters. An empty filter string splits into a single part and gives none.
    for (std::size_t index = 0; index + 1 < parts.size(); index += 2) {
        FilterItem item{parts[index], {}};
        for (const String& pattern : Split(parts[index + 1], ';')) {
            if (!Trim(pattern).empty()) {
                item.Patterns.push_back(Trim(pattern));
            }
        }
        // FFilters and the items of FileType grow together, so one index serves both; Patterns
        // relies on this.
        FFilters.push_back(item);
        FileType->Items()->Add(item.Description);
    }
    if (!FFilters.empty()) {
        // FilterIndex counts from 1 and the box from 0. With 3 filters, an index of 0 selects item
        // 0 and an index of 7 selects item 2. The check for an empty list matters, as clamp needs
        // an upper bound no lower than 1.
        FileType->SetItemIndex(
            std::clamp<Integer>(dialog.FilterIndex(), 1, static_cast<Integer>(FFilters.size())) -
            1);
    }

    // The handlers are attached once the controls and filters are in place, so none of them runs
    // on a half-built form.
    UpButton->OnClick = [this](TObject*) { GoUp(); };
    OpenButton->OnClick = [this](TObject*) { OpenClick(); };
    FileList->OnSelect = [this](TObject*) { ListSelect(); };
    FileList->OnDblClick = [this](TObject*) { ListDblClick(); };
    FileList->OnKeyDown = [this](TObject*, Word& key, TShiftState) { ListKeyDown(key); };
    LookIn->OnChange = [this](TObject*) { LookInChange(); };
    FileType->OnChange = [this](TObject*) { TypeChange(); };

    // The dialog starts in the folder of the file name it was given, else
    // in InitialDir, else in the current directory; the field shows the
    // name, selected, so that what is typed replaces it.
    String name = dialog.FileName();
    String start;
    if (!ExtractFilePath(name).empty()) {
        // The name is cut to its last part only if its folder exists. Otherwise the field keeps
        // the full path as given.
        start = StoredFolderPath(ExtractFilePath(name));
        if (!start.empty()) {
            name = ExtractFileName(name);
        }
    }
    if (start.empty()) {
        start = StoredFolderPath(dialog.InitialDir());
    }
    if (start.empty()) {
        start = GetCurrentDir();
    }
    FileName->SetText(name);
    FileName->SelectAll();
    // Comes after the filter has been selected, because listing the folder asks Patterns for it.
    EnterFolder(start);
    SetActiveControl(FileName);
}

TFileOpenForm::~TFileOpenForm() = default;

std::optional<FileOpenChoice> TFileOpenForm::Run() {
    // ChooseFile fills FChoice just before it sets mrOk, so the choice is valid here; every other
    // result means that no file was chosen.
    if (ShowModal() != mrOk) {
        return std::nullopt;
    }
    return FChoice;
}

std::vector<String> TFileOpenForm::Patterns() const {
    // A typed pattern outranks the selected filter until TypeChange clears it, even when the user
    // moves to another folder. A filter without patterns falls through to "*.*".
    if (!FTypedPattern.empty()) {
        return {FTypedPattern};
    }
    const Integer index = FileType->ItemIndex();
    if (index >= 0 && index < static_cast<Integer>(FFilters.size()) &&
        !FFilters[static_cast<std::size_t>(index)].Patterns.empty()) {
        return FFilters[static_cast<std::size_t>(index)].Patterns;
    }
    return {"*.*"};
}

// Returns false, with folder and list unchanged, when an unreadable folder is refused. That takes
// a current folder to stay in: while FFolder is still empty, as on the constructor's call, the
// folder is entered anyway. A folder that is not found is not refused and shows an empty list.
bool TFileOpenForm::EnterFolder(const String& folder) {
    const String stored = StoredFolderPath(folder);
    // This has to be a copy: GoUp and LookInChange pass a reference to an element of
    // FLookInFolders, which FillLookIn clears below.
    const String target = stored.empty() ? folder : stored;
    std::vector<FileListEntry> rows;
    // A folder that cannot be read is refused where the user asked to go
    // there; the dialog stays where it was.
    if (ListRows(target, rows) == rtl::ListResult::Unreadable && !FFolder.empty()) {
        MessageDlg(target + " is not accessible.\r\n\r\nAccess is denied.", mtError, {mbOK}, 0);
        return false;
    }
    // The order counts from here: FillLookIn reads FFolder, and the state of the button depends on
    // the list FillLookIn builds. A single entry is the root, which has no parent to go to.
    FFolder = target;
    FillLookIn();
    FileList->SetEntries(std::move(rows));
    UpButton->SetEnabled(FLookInFolders.size() > 1);
    return true;
}

// Lists the way from the root down to the current folder. A folder two levels deep gives three
// entries: the root, its parent and itself.
void TFileOpenForm::FillLookIn() {
    FLookInFolders.clear();
    rtl::WindowsPath path;
    if (rtl::CurrentFileSystem().Resolve(FFolder, path)) {
        rtl::WindowsPath step{path.drive, {}};
        FLookInFolders.push_back(step.Text());
        for (const String& name : path.names) {
            step = step.Child(name);
            FLookInFolders.push_back(step.Text());
        }
    }
    LookIn->Items()->Clear();
    for (const String& folder : FLookInFolders) {
        LookIn->Items()->Add(folder);
    }
    // The last entry is the current folder. If the path did not resolve, the list is empty and the
    // index becomes -1, no selection.
    LookIn->SetItemIndex(static_cast<Integer>(FLookInFolders.size()) - 1);
}

// Appends to rows, so callers pass an empty vector. Folders come first and are not filtered by
// pattern; files follow if they match at least one. When the path does not resolve, rows stays
// untouched.
rtl::ListResult TFileOpenForm::ListRows(const String& folder,
                                        std::vector<FileListEntry>& rows) const {
    rtl::FileSystem& fileSystem = rtl::CurrentFileSystem();
    std::vector<FileListEntry> files;
    rtl::WindowsPath path;
    std::vector<rtl::FileEntry> entries;
    if (!fileSystem.Resolve(folder, path)) {
        return rtl::ListResult::NotFound;
    }
    const rtl::ListResult result = fileSystem.List(path, entries);
    const std::vector<String> patterns = Patterns();
    for (const rtl::FileEntry& entry : entries) {
        // As the shell shows a folder: hidden and system entries left out.
        if (entry.attributes & (faHidden | faSysFile)) {
            continue;
        }
        if (entry.attributes & faDirectory) {
            rows.push_back(FileListEntry{entry.name, true});
        } else if (std::any_of(patterns.begin(), patterns.end(), [&](const String& pattern) {
                       return rtl::MatchesMask(entry.name, pattern, fileSystem);
                   })) {
            files.push_back(FileListEntry{entry.name, false});
        }
    }
    const auto byName = [](const FileListEntry& left, const FileListEntry& right) {
        return CompareText(left.Name, right.Name) < 0;
    };
    // Folders and files are sorted apart, without regard to case, and then joined, which keeps the
    // folders on top whatever their names.
    std::stable_sort(rows.begin(), rows.end(), byName);
    std::stable_sort(files.begin(), files.end(), byName);
    rows.insert(rows.end(), files.begin(), files.end());
    return result;
}

// Lists the current folder again after a change of filter. SetEntries also clears the selection
// and scrolls back to the top.
void TFileOpenForm::FillList() {
    std::vector<FileListEntry> rows;
    ListRows(FFolder, rows);
    FileList->SetEntries(std::move(rows));
}

void TFileOpenForm::GoUp() {
    if (FLookInFolders.size() < 2) {
        return;
    }
    // Taken before the move, because EnterFolder overwrites FFolder.
    const String left = ExtractFileName(ExcludeTrailingBackslash(FFolder));
    // The last entry is the current folder, so the one before it is the parent: with three
    // entries, index 1.
    if (!EnterFolder(FLookInFolders[FLookInFolders.size() - 2])) {
        return;
    }
    // The folder just left stands selected, as the shell shows it.
    const auto& entries = FileList->Entries();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (entries[index].Folder && SameText(entries[index].Name, left)) {
            FileList->SetItemIndex(static_cast<Integer>(index));
            break;
        }
    }
}

// The text must not be empty, since its first character is read; OpenClick returns before that can
// happen. In C:\Work, "a.txt" becomes C:\Work\a.txt and "\Temp\a.txt" becomes C:\Temp\a.txt, while
// text with a drive or a network prefix stays as typed.
String TFileOpenForm::PathOfTyped(const String& text) const {
    const bool network = text.rfind("\\\\", 0) == 0;
    const bool drive = text.size() >= 2 && text[1] == ':';
    if (network || drive) {
        return text;
    }
    if (text[0] == '\\' || text[0] == '/') {
        return FFolder.substr(0, 2) + text;
    }
    return IncludeTrailingBackslash(FFolder) + text;
}

void TFileOpenForm::OpenClick() {
    const FileListEntry* selected = FileList->SelectedEntry();
    const String text = Trim(FileName->Text());
    // A selected folder is opened when the list has the focus or nothing is typed. Otherwise the
    // typed text wins over the selection.
    if (selected && selected->Folder && (FileList->Focused() || text.empty())) {
        // The joined path is a new string, so it outlives the entry that selected points to, which
        // EnterFolder replaces.
        EnterFolder(IncludeTrailingBackslash(FFolder) + selected->Name);
        return;
    }
    if (text.empty()) {
        return;
    }
    const String path = PathOfTyped(text);
    const std::size_t separator = path.find_last_of("\\/");
    const String last = separator == String::npos ? path : path.substr(separator + 1);
    // Wildcards in the last part make it a filter, not a file: C:\Work\*.txt opens C:\Work and
    // shows the names that match *.txt.
    if (rtl::HasWildcards(last)) {
        const String folder = StoredFolderPath(path.substr(0, separator + 1));
        if (folder.empty()) {
            Warn(path + "\r\nPath does not exist.\r\nCheck the path and try again.");
            return;
        }
        const String previous = FTypedPattern;
        // Set before EnterFolder, whose listing reads it through Patterns. If the folder is
        // refused, the old pattern returns so that it still agrees with the list on show.
        FTypedPattern = last;
        if (!EnterFolder(folder)) {
            FTypedPattern = previous;
            return;
        }
        // The pattern stays, selected, so that what is typed next replaces it.
        FileName->SetText(last);
        FileName->SelectAll();
        return;
    }
    if (DirectoryExists(path)) {
        // The field is emptied only after the move succeeds; after a refusal the text stays for
        // correction.
        if (EnterFolder(path)) {
            FileName->SetText(String());
        }
        return;
    }
    ChooseFile(path);
}

// Each failed check warns and returns false with the dialog still open. A root is rejected because
// it names no file.
bool TFileOpenForm::ChooseFile(String path) {
    rtl::WindowsPath resolved;
    if (!rtl::CurrentFileSystem().Resolve(path, resolved) || resolved.IsRoot()) {
        Warn(path + "\r\nThe above file name is invalid.");
        return false;
    }
    path = resolved.Text();
    const TOpenOptions options = FDialog.Options();
    // The extension is added before the existence checks, so they test the final name. With "txt"
    // as default, "notes" becomes "notes.txt", unless a file called "notes" exists already.
    if (!FDialog.DefaultExt().empty() && ExtractFileExt(path).empty() && !FileExists(path)) {
        path += "." + FDialog.DefaultExt();
    }
    if (options.Contains(ofPathMustExist) && !DirectoryExists(ExtractFilePath(path))) {
        Warn(path + "\r\nPath does not exist.\r\nCheck the path and try again.");
        return false;
    }
    if (options.Contains(ofFileMustExist) && !FileExists(path)) {
        Warn(ExtractFileName(path) +
             "\r\nFile not found.\r\nPlease verify the correct file name was given.");
        return false;
    }
    const Integer type = FileType->ItemIndex();
    // The filter number goes back counted from 1, as it came in; with no filter selected, the
    // dialog's own index is handed back.
    FChoice = FileOpenChoice{path, type >= 0 ? type + 1 : FDialog.FilterIndex(),
                             ReadOnlyBox ? ReadOnlyBox->Checked() : options.Contains(ofReadOnly)};
    // Set last, since it ends the modal loop and Run then reads FChoice.
    SetModalResult(mrOk);
    return true;
}

void TFileOpenForm::ListSelect() {
    const FileListEntry* selected = FileList->SelectedEntry();
    // Selecting a folder leaves the field alone, so a name typed earlier is not lost.
    if (selected && !selected->Folder) {
        FileName->SetText(selected->Name);
    }
}

void TFileOpenForm::ListDblClick() {
    const FileListEntry* selected = FileList->SelectedEntry();
    if (!selected) {
        return;
    }
    if (selected->Folder) {
        EnterFolder(IncludeTrailingBackslash(FFolder) + selected->Name);
        return;
    }
    FileName->SetText(selected->Name);
    ChooseFile(IncludeTrailingBackslash(FFolder) + selected->Name);
}

void TFileOpenForm::ListKeyDown(Word& key) {
    if (key == VK_BACK) {
        // Zero marks the key as handled, so it gets no further processing.
        key = 0;
        GoUp();
    }
}

void TFileOpenForm::LookInChange() {
    const Integer index = LookIn->ItemIndex();
    if (index >= 0 && index < static_cast<Integer>(FLookInFolders.size()) &&
        FLookInFolders[static_cast<std::size_t>(index)] != FFolder) {
        EnterFolder(FLookInFolders[static_cast<std::size_t>(index)]);
    }
}

void TFileOpenForm::TypeChange() {
    // Cleared before the refill; otherwise Patterns would go on returning the typed pattern and
    // the new filter would have no effect.
    FTypedPattern.clear();
    FillList();
}

} // namespace vcl
