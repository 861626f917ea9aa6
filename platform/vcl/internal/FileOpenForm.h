#pragma once
// The window TOpenDialog::Execute shows: the file-open dialog.
//
//   Look in:     [the folder shown, its parent folders in the drop-down] [Up]
//   [the folder's subfolders, then its files that match the type, by name]
//   File name:   [                    ]                              [Open]
//   Files of type: [the filter's descriptions]                       [Cancel]
//   [ ] Open as read-only                   (unless ofHideReadOnly)
//
// Open (also Enter, the default button) acts on what the file-name field
// holds, as in Windows: nothing, or a folder selected in the list while the
// list has the focus: that folder is entered; a pattern ("*.pas", or a
// folder and a pattern) lists the files matching it, in its folder; a
// folder's path is entered and the field emptied; a file's path (relative to
// the folder shown) is chosen, after the checks the options ask for, and the
// dialog closes. A click on a file puts its name into the field; a double
// click or Enter on a folder enters it, on a file opens it. Backspace in the
// list and the Up button go to the parent folder; choosing a folder in "Look
// in" goes there; choosing a type lists the files of its patterns. A folder
// that cannot be read is refused with a message, the dialog staying where
// it was.

#include "platform/rtl/FileSystem.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

#include <optional>
#include <vector>

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;

namespace vcl {

class TFileListView;
struct FileListEntry;

struct FileOpenChoice {
    String FileName;
    Integer FilterIndex = 1;
    bool ReadOnly = false;
};

class TFileOpenForm : public TForm {
public:
    explicit TFileOpenForm(const TOpenDialog& dialog);
    ~TFileOpenForm() override;

    // Shows the dialog modally; the choice on Open, nothing on Cancel.
    std::optional<FileOpenChoice> Run();

    // The folder the list shows ("C:\Work", "C:\" for a root).
    const String& Folder() const { return FFolder; }

    TLabel* LookInLabel = nullptr;
    TComboBox* LookIn = nullptr;
    TButton* UpButton = nullptr;
    TFileListView* FileList = nullptr;
    TLabel* FileNameLabel = nullptr;
    TEdit* FileName = nullptr;
    TButton* OpenButton = nullptr;
    TLabel* TypeLabel = nullptr;
    TComboBox* FileType = nullptr;
    TButton* CancelButton = nullptr;
    TCheckBox* ReadOnlyBox = nullptr;

private:
    struct FilterItem {
        String Description;
        std::vector<String> Patterns;
    };

    // Shows the folder; false (and a message) when it cannot be read.
    bool EnterFolder(const String& folder);
    // The folder's rows as the list shows them, and how its listing went.
    rtl::ListResult ListRows(const String& folder, std::vector<FileListEntry>& rows) const;
    void GoUp();
    void FillList();
    void FillLookIn();
    void OpenClick();
    void ListSelect();
    void ListDblClick();
    void ListKeyDown(Word& key);
    void LookInChange();
    void TypeChange();
    // The file-name field's text as a path, relative to the folder shown.
    String PathOfTyped(const String& text) const;
    bool ChooseFile(String path);
    std::vector<String> Patterns() const;

    const TOpenDialog& FDialog;
    std::vector<FilterItem> FFilters;
    std::vector<String> FLookInFolders;
    String FFolder;
    // A pattern typed into the file-name field; empty: the chosen type's.
    String FTypedPattern;
    std::optional<FileOpenChoice> FChoice;
};

} // namespace vcl
