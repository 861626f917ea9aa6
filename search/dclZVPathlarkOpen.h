#pragma once
// Unit dclZVPathlarkOpen: the Open File dialog. Its constructor assembles the
// folders and extensions to search; the dialog finds a name along them, with
// the folder where each name was found last (the "OpenHistory" subkey) tried
// first, and returns the file to open.

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysTypes.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Messages.h"

#include <unordered_set>
#include <vector>

// One folder of the search list: the text as stored, and whether everything
// below it is searched too.
struct TSearchFolder {
    String Folder;
    bool Recurse = false;
};

// Splits a ';'-separated text the way the search set-up reads its settings:
// each item before a ';' and then whatever remains, always; nothing is
// trimmed or dropped ('A;;B;' gives 'A', '', 'B', '').
void SplitSearchList(const String& text, TStrings& target);

// The start message the dialog posts to itself from FormShow.
inline constexpr UINT pm_Start = WM_USER + 2;

class TOpenForm : public TForm {
public:
    explicit TOpenForm(TComponent* AOwner);
    ~TOpenForm() override;

    // Controls, bound from the form resource.
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TComboBox* ComboFile = nullptr;
    TButton* btOpen = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
    TButton* btClearHistory = nullptr;
    TButton* btUncache = nullptr;
    TAnimate* FindAnimate = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;

    // The folders and extensions to search, in search order.
    std::vector<TSearchFolder> FFolders;
    TStringList FExtensions;
    // The name to look for (set by the caller, replaced by the edit text on
    // Ok) and the result: the full path of the file and its folder.
    String FSearchName;
    String FFileName;
    String FFoundFolder;
    // Raised by Escape; a running search stops at its next poll point.
    bool FAbortSearch = false;

    // One complete search for FSearchName: the cached folder first, then
    // every search folder. False when nothing was found or Escape stopped it.
    bool Locate();
    // Searches one folder and, with recurse, everything below it.
    bool LocateFileDir(const String& Name, String Folder, bool Recurse);
    // Tries the name, then the name with each extension, in one folder (empty
    // or ending in a backslash).
    bool LocateFile(const String& Name, const String& Folder);
    // Records FSearchName with FFoundFolder in "OpenHistory".
    void WriteToRegistry();

    // Handlers bound by the form resource and the start message.
    void FormShow(TObject* Sender);
    void pmStart(TMessage& Message);
    void btOKClick(TObject* Sender);
    void btOpenClick(TObject* Sender);
    void btClearHistoryClick(TObject* Sender);
    void btRemoveClick(TObject* Sender);
    void ComboFileKeyPress(TObject* Sender, char& Key);
    void FormKeyPress(TObject* Sender, char& Key);
    void FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
    void FindAnimateStatusChange(TObject* Sender);

private:
    // One folder of a recursive walk: its text and its open enumeration.
    struct TWalkFolder;
    enum class TEntered { Found, Entered, Skipped };

    // Walks Folder and everything below it, depth first in pre-order, with
    // a stack of its own instead of one call per level.
    bool LocateFileBelow(const String& Name, const String& Folder);
    // Enters one folder of the walk: its listing, then its trials. A folder
    // already entered in this search (through a link, or from an earlier
    // search-list entry) is skipped.
    TEntered EnterFolder(const String& Name, const String& Folder, std::vector<TWalkFolder>& Walk);
    // The name and, for a name without extension, the name with each
    // extension, in trial order; formed once per name.
    const std::vector<String>& Candidates(const String& Name);
    // Lets the dialog handle its pending messages (and so a pressed Escape).
    void ProcessPendingMessages();
    // The search is to stop: Escape was pressed, or the dialog is closing
    // (a file picked with "...", the window closed).
    bool SearchMustStop() const;
    // The modal dialog has its result: a file was picked or it is closed.
    bool DialogClosing() const;
    // Raises the silent abort when the search is to stop.
    void CheckAbort();
    String HistoryKeyPath() const;
    void ReadSearchSettings();

    String FCandidatesName;
    std::vector<String> FCandidates;
    // The folders the running search has entered, as the file system
    // identifies them.
    std::unordered_set<String> FEntered;
    bool FLocating = false; // within Locate
};
