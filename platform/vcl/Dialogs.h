#pragma once
// Message boxes and the file-open common dialog. Both are real modal forms
// that the user answers: the message box shows the system icon of its type,
// its text in lines in a window of class "TMessageText" and one button per
// answer, centred below, captioned as the class library captions them ("OK",
// "Cancel", "&Yes", "&No", ...); the file-open dialog
// (caption "Open" unless a Title is set) shows a folder's subfolders and
// files, with a file-name field of class "TFileNameEdit" and the buttons
// "&Open" and "Cancel" (see vcl/internal/FileOpenForm.h for how it is
// worked).

#include "platform/vcl/Forms.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};
using TMsgDlgButtons = TSetOf<TMsgDlgBtn>;

inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;

inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Shows the message in a modal box captioned after its type ("Warning",
// "Error", "Information", "Confirm"; the application title for mtCustom)
// and answers the modal result of the button the user chose. Enter answers
// the default button (OK, else Yes), Escape the cancel button (Cancel, else
// No, else OK); the close box answers mrCancel.
TModalResult MessageDlg(const String& message, TMsgDlgType type, TMsgDlgButtons buttons,
                        Integer helpContext);

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing
};
using TOpenOptions = TSetOf<TOpenOption>;

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    const String& Filter() const { return FFilter; }
    void SetFilter(const String& value) { FFilter = value; }
    Integer FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(Integer value) { FFilterIndex = value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions value) { FOptions = value; }
    const String& FileName() const { return FFileName; }
    void SetFileName(const String& value) { FFileName = value; }
    const String& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const String& value) { FInitialDir = value; }
    const String& Title() const { return FTitle; }
    void SetTitle(const String& value) { FTitle = value; }
    const String& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const String& value) { FDefaultExt = value; }

    // Shows the dialog modally, in the folder of FileName (else InitialDir,
    // else the current directory), listing the files of the FilterIndex'th
    // pair of the Filter ("Pascal units (*.pas)|*.pas|All files|*.*"). The
    // user picks a file or types a path (relative ones are taken in the
    // folder shown) and presses Open; "path must exist" and "file must
    // exist" refuse a missing folder or file with a message box and keep the
    // dialog open. On Open FileName is the full path, FilterIndex the type
    // chosen, ofReadOnly the read-only box (shown without ofHideReadOnly)
    // and, unless ofNoChangeDir, the current directory becomes the file's
    // folder; answers true. Cancel answers false.
    virtual bool Execute();

private:
    String FFilter;
    Integer FFilterIndex = 1;
    TOpenOptions FOptions{ofHideReadOnly};
    String FFileName;
    String FInitialDir;
    String FTitle;
    String FDefaultExt;
};
