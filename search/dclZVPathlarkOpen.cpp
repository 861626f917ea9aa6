/*
 * Runs the dialog that finds a file by name and leaves its path in FFileName. The constructor
 * reads the search folders and extensions; showing the form lists the history and posts pm_Start,
 * which searches at once if a name is already set. Locate tries the remembered folder, then
 * FFolders in order, and every match goes through LocateFile. A search pumps messages while it
 * runs, so handlers can run in the middle of it; they stop it through FAbortSearch or the modal
 * result, which CheckAbort turns into an EAbort that Locate catches.
 */
#include "search/dclZVPathlarkOpen.h"

#include "config/FindGuard.h"
#include "config/PathlarkSettings.h"
#include "platform/ide/toolsapi/ExptIntf.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Registry.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <memory>

namespace {

// A value of this name among the custom paths stands for the current project's folder and is
// replaced when the settings are read.
const String ProjectDirToken = "%PROJECTDIR%";

// The longest path Windows takes (MAX_PATH without its terminating zero): the
// walk enters no folder, and tests no file, whose path is longer, so that a
// deep tree costs at most this much per folder and yields no path nothing
// else could open.
constexpr std::size_t MaxPathLength = MAX_PATH - 1;

// Closes a directory enumeration on every way out of the scope that opened it.
String SettingsKeyPath(const String& subkey) {
    return Format(ListKeyPattern, ToolServices->GetBaseRegistryKey(), String(SectionName), subkey);
}

} // namespace

// Appends to `target` without clearing it. Empty parts are kept: "a;;b" gives three entries, a
// closing ';' adds an empty one, and an empty text gives one empty entry.
void SplitSearchList(const String& text, TStrings& target) {
    String rest = text;
    for (auto separator = rest.find(';'); separator != String::npos; separator = rest.find(';')) {
        target.Add(rest.substr(0, separator));
        rest.erase(0, separator + 1);
    }
    target.Add(rest);
}

TOpenForm::TOpenForm(TComponent* AOwner) : TForm(AOwner) {
    BindField("Label1", Label1);
    BindField("Label2", Label2);
    BindField("ComboFile", ComboFile);
    BindField("btOpen", btOpen);
    BindField("btOK", btOK);
    BindField("btCancel", btCancel);
    BindField("btClearHistory", btClearHistory);
    BindField("btUncache", btUncache);
    BindField("FindAnimate", FindAnimate);
    BindField("OpenDialog1", OpenDialog1);
    BindHandler("FormShow", &TOpenForm::FormShow);
    BindHandler("btOKClick", &TOpenForm::btOKClick);
    BindHandler("btOpenClick", &TOpenForm::btOpenClick);
    BindHandler("btClearHistoryClick", &TOpenForm::btClearHistoryClick);
    BindHandler("btRemoveClick", &TOpenForm::btRemoveClick);
    BindHandler("ComboFileKeyPress", &TOpenForm::ComboFileKeyPress);
    BindHandler("FormKeyPress", &TOpenForm::FormKeyPress);
    BindHandler("FormKeyUp", &TOpenForm::FormKeyUp);
    BindHandler("FindAnimateStatusChange", &TOpenForm::FindAnimateStatusChange);
    BindMessage(pm_Start, &TOpenForm::pmStart);
    LoadFromResource();
    ReadSearchSettings();
}

TOpenForm::~TOpenForm() = default;

// Appends to FFolders without clearing it, so a second call on the same form would list every
// folder twice. The order built here is the order Locate searches in.
void TOpenForm::ReadSearchSettings() {
    // First the IDE's library path, each entry as stored, never recursed.
    {
        auto ini = std::make_unique<TRegIniFile>(ToolServices->GetBaseRegistryKey());
        TStringList items;
        SplitSearchList(ini->ReadString(LibrarySection, ValueSearchPath, ""), items);
        for (Integer i = 0; i < items.Count(); ++i) {
            FFolders.push_back({items.Strings(i), false});
        }
    }
    // Then the custom search path, in the order the registry lists its values.
    {
        auto registry = std::make_unique<TRegistry>();
        // Each value's name is a folder and its boolean data says whether the subfolders are
        // searched too.
        if (registry->OpenKey(SettingsKeyPath(SubKeyCustomPaths), false)) {
            TStringList names;
            registry->GetValueNames(names);
            for (Integer i = 0; i < names.Count(); ++i) {
                const String name = names.Strings(i);
                if (name == ProjectDirToken) {
                    const String project = ToolServices->GetProjectName();
                    // With no project open the token yields no folder.
                    if (!project.empty()) {
                        FFolders.push_back({ExtractFilePath(project), registry->ReadBool(name)});
                    }
                } else {
                    FFolders.push_back({name, registry->ReadBool(name)});
                }
            }
            registry->CloseKey();
        }
    }
    // And the extensions, as stored.
    {
        auto ini = std::make_unique<TRegIniFile>(ToolServices->GetBaseRegistryKey());
        FExtensions.Clear();
        SplitSearchList(ini->ReadString(SectionName, ValueExtensions, DefaultExtensions),
                        FExtensions);
    }
}

String TOpenForm::HistoryKeyPath() const {
    return SettingsKeyPath(SubKeyOpenHistory);
}

// Any handler of the form may run in here and set FAbortSearch or the modal result, so the search
// has to check for a stop afterwards.
void TOpenForm::ProcessPendingMessages() {
    Application->ProcessMessages();
}

// A modal result counts only while the form is shown modally.
bool TOpenForm::DialogClosing() const {
    return FormState().Contains(fsModal) && ModalResult() != mrNone;
}

bool TOpenForm::SearchMustStop() const {
    return FAbortSearch || DialogClosing();
}

// Abort raises EAbort, which unwinds the walk and closes its open enumerations on the way.
void TOpenForm::CheckAbort() {
    if (SearchMustStop()) {
        Abort();
    }
}

bool TOpenForm::Locate() {
    Repaint();
    FAbortSearch = false;
    // Folders entered and names built by an earlier search must not carry over: a folder still
    // marked as entered would be skipped, and its file missed.
    FEntered.clear();
    FCandidates.clear();
    // While FLocating is set, LocateFileDir keeps FEntered from one search folder to the next.
    // With C:\src and then C:\src\lib both searched recursively, the second is not walked again.
    ScopeGuard locatingWhenDone([this, saved = FLocating] { FLocating = saved; });
    FLocating = true;
    bool result = false;
    FindAnimate->SetOpen(true);
    FindAnimate->SetActive(true);
    // Closes the animation on every way out, exceptions included. FindAnimateStatusChange goes by
    // its Open state to enable the controls again.
    ScopeGuard animationStopped([this] {
        FindAnimate->SetActive(false);
        FindAnimate->SetOpen(false);
    });
    try {
        // The folder where this name was found last.
        {
            auto registry = std::make_unique<TRegistry>();
            if (registry->OpenKey(HistoryKeyPath(), false)) {
                if (registry->ValueExists(FSearchName)) {
                    FFoundFolder = registry->ReadString(FSearchName);
                    if (!FFoundFolder.empty() && LocateFileDir(FSearchName, FFoundFolder, false)) {
                        result = true;
                    } else {
                        // Blanks the stale folder but keeps the value, because FormShow fills the
                        // history list from the value names.
                        registry->WriteString(FSearchName, "");
                    }
                }
                registry->CloseKey();
            }
        }
        for (std::size_t i = 0; !result && i < FFolders.size(); ++i) {
            if (LocateFileDir(FSearchName, FFolders[i].Folder, FFolders[i].Recurse)) {
                result = true;
            } else {
                // Checked only after a miss, so a file found in spite of an Escape is still taken.
                CheckAbort();
            }
        }
    } catch (const EAbort&) {
        result = false;
    }
    // A file found through the folder ".\" is given as a bare relative name: ".\Unit1.pas" becomes
    // "Unit1.pas". FFoundFolder keeps the folder as it was.
    if (result && FFileName.starts_with(".\\")) {
        FFileName.erase(0, 2);
    }
    return result;
}

// Folder is taken by value: Locate passes FFoundFolder, which LocateFile assigns on a match. An
// empty folder gets no backslash, as that would turn the current directory into the root of the
// drive.
bool TOpenForm::LocateFileDir(const String& Name, String Folder, bool Recurse) {
    if (!Folder.empty() && Folder.back() != '\\') {
        Folder += '\\';
    }
    if (!FLocating) {
        FEntered.clear(); // a walk of its own, outside a complete search
    }
    return Recurse ? LocateFileBelow(Name, Folder) : LocateFile(Name, Folder);
}

// One level of the walk, owning its open enumeration. The declared move operations rule out
// copies, so two levels cannot close the same enumeration.
struct TOpenForm::TWalkFolder {
    String Folder;
    TSearchRec Record; // the entry at hand, while HasEntry
    bool HasEntry = false;

    TWalkFolder() = default;
    TWalkFolder(TWalkFolder&&) = default;
    TWalkFolder& operator=(TWalkFolder&&) = default;
    ~TWalkFolder() { FindClose(Record); }
};

TOpenForm::TEntered TOpenForm::EnterFolder(const String& Name, const String& Folder,
                                           std::vector<TWalkFolder>& Walk) {
    if (Folder.size() > MaxPathLength) {
        return TEntered::Skipped;
    }
    const String identity = FileIdentity(Folder.empty() ? String(".") : Folder);
    // Skips a folder already entered, which also ends the walk where a link leads back up the
    // tree. A folder whose identity cannot be told is entered without this check.
    if (!identity.empty() && !FEntered.insert(identity).second) {
        return TEntered::Skipped;
    }
    // Hidden and system entries are not listed; the listing stays open while
    // the folder's names are tried, and answers them.
    TWalkFolder entered;
    entered.Folder = Folder;
    entered.HasEntry = FindFirst(Folder + "*.*", faDirectory, entered.Record) == 0;
    // The folder's own files are tried before any subfolder. On a match `entered` is not pushed,
    // and its destructor closes the listing.
    if (LocateFile(Name, Folder)) {
        return TEntered::Found;
    }
    Walk.push_back(std::move(entered));
    return TEntered::Entered;
}

bool TOpenForm::LocateFileBelow(const String& Name, const String& Folder) {
    // Every enumeration still open is closed when the walk ends, however.
    std::vector<TWalkFolder> walk;
    switch (EnterFolder(Name, Folder, walk)) {
    case TEntered::Found:
        return true;
    case TEntered::Skipped:
        return false;
    case TEntered::Entered:
        break;
    }
    // Walks depth first with `walk` as an explicit stack whose last element is the folder being
    // listed. For A with subfolders B and C it holds A, then A B, A, A C, A, and is empty at the
    // end. Deep trees thus use no call stack.
    while (!walk.empty()) {
        TWalkFolder& current = walk.back();
        if (!current.HasEntry) {
            walk.pop_back();
            if (walk.empty()) {
                break;
            }
            CheckAbort(); // after a subfolder that failed
            continue;
        }
        ProcessPendingMessages();
        const TSearchRec& entry = current.Record;
        // faDirectory adds folders to the listing but does not leave out plain files, so each
        // entry's attribute is tested. Following "." or ".." would lead back to this folder or its
        // parent.
        const bool subfolder =
            (entry.Attr & faDirectory) != 0 && entry.Name != "." && entry.Name != "..";
        // The subfolder's path is built before FindNext overwrites the entry. Both steps come
        // before EnterFolder, which may grow `walk` and leave `current` and `entry` dangling.
        String below = subfolder ? current.Folder + entry.Name + '\\' : String();
        current.HasEntry = FindNext(current.Record) == 0;
        if (!subfolder) {
            continue;
        }
        switch (EnterFolder(Name, below, walk)) {
        case TEntered::Found:
            return true;
        case TEntered::Skipped:
            // A skipped folder is not pushed, so the check made after a pop would not happen for
            // it.
            CheckAbort();
            break;
        case TEntered::Entered:
            break;
        }
    }
    return false;
}

// Keeps the list between calls, as the walk asks for the same name in every folder. With the
// extensions .pas and .dfm, "Unit1" gives Unit1, Unit1.pas and Unit1.dfm, in order of preference;
// a name with an extension gives only itself. The reference holds until the list is rebuilt or
// cleared.
const std::vector<String>& TOpenForm::Candidates(const String& Name) {
    if (FCandidates.empty() || FCandidatesName != Name) {
        FCandidatesName = Name;
        FCandidates.assign(1, Name);
        if (ExtractFileExt(Name).empty()) {
            for (Integer i = 0; i < FExtensions.Count(); ++i) {
                FCandidates.push_back(ChangeFileExt(Name, FExtensions.Strings(i)));
            }
        }
    }
    return FCandidates;
}

bool TOpenForm::LocateFile(const String& Name, const String& Folder) {
    const std::vector<String>& candidates = Candidates(Name);
    String path;
    bool found = false;
    for (std::size_t i = 0; i < candidates.size() && !found; ++i) {
        // Messages are handled between candidates, not before the first, so a name with an
        // extension costs no pumping here.
        if (i > 0) {
            ProcessPendingMessages();
            CheckAbort();
        }
        path.assign(Folder).append(candidates[i]);
        found = path.size() <= MaxPathLength && FileExists(path);
    }
    if (!found) {
        return false;
    }
    // The dialog is closing (a file was picked, the window closed): this
    // match is not taken. An Escape is not: a file found is found.
    if (DialogClosing()) {
        Abort();
    }
    // Assigned only now because btOpenClick may have set FFileName while messages were handled;
    // taking the match earlier would overwrite the file the user picked.
    FFileName = std::move(path);
    FFoundFolder = Folder;
    // Take the file name's letter case as the file system stores it. The
    // file system also takes '/' between names, so the folder part ends at
    // the last '/' as well as at the last '\' or ':'.
    TSearchRec record;
    // The attributes let read-only, system and archive files be found as well. When the lookup
    // fails, the path keeps the case it was searched with.
    if (FindFirst(FFileName, faReadOnly | faSysFile | faArchive, record) == 0) {
        const TFindGuard findGuard(record);
        const auto folderEnd = FFileName.find_last_of("\\/:");
        // Only the last part changes: C:\src\UNIT1.PAS stored as Unit1.pas becomes
        // C:\src\Unit1.pas.
        FFileName = (folderEnd == String::npos ? String() : FFileName.substr(0, folderEnd + 1)) +
                    record.Name;
    }
    return true;
}

// Stores the folder under the name as searched, without any extension that was added, since Locate
// looks it up by that same name. The key is created when missing.
void TOpenForm::WriteToRegistry() {
    auto registry = std::make_unique<TRegistry>();
    if (registry->OpenKey(HistoryKeyPath(), true)) {
        registry->WriteString(FSearchName, FFoundFolder);
        registry->CloseKey();
    }
}

void TOpenForm::FormShow(TObject*) {
    FindAnimate->SetOpen(false);
    Label2->SetLeft(Label1->Left());
    auto registry = std::make_unique<TRegistry>();
    if (registry->OpenKey(HistoryKeyPath(), false)) {
        TStringList names;
        registry->GetValueNames(names);
        names.Sort();
        ComboFile->Items()->Assign(names);
        registry->CloseKey();
    }
    // Posted rather than called, so that the search starts after this handler has returned. The
    // handle in WParam is what pmStart recognizes the message by.
    PostMessage(Handle(), pm_Start, reinterpret_cast<WPARAM>(Handle()), 0);
}

void TOpenForm::pmStart(TMessage& Message) {
    // A message of the same number with another WParam is not the form's own and gets the default
    // handling.
    if (Message.WParam != reinterpret_cast<WPARAM>(Handle())) {
        DefaultHandler(Message);
        return;
    }
    if (!FSearchName.empty()) {
        bool autoLoad = true;
        {
            auto ini = std::make_unique<TRegIniFile>(ToolServices->GetBaseRegistryKey());
            autoLoad = ini->ReadBool(SectionName, ValueAutoLoad, DefaultAutoLoad);
        }
        // A successful search only sets the modal result; the lines below still run. After a miss
        // the dialog stays open with the name ready to edit.
        if (autoLoad && Locate()) {
            WriteToRegistry();
            SetModalResult(mrOk);
        }
    }
    ComboFile->SetText(FSearchName);
    ComboFile->SetFocus();
}

void TOpenForm::btOKClick(TObject*) {
    FSearchName = ComboFile->Text();
    if (!FSearchName.empty() && Locate()) {
        WriteToRegistry();
        SetModalResult(mrOk);
    }
    ComboFile->SetFocus();
}

// A picked file goes into no history, as FFoundFolder may still hold the folder of an earlier
// search. The modal result also stops a search that is running.
void TOpenForm::btOpenClick(TObject*) {
    if (OpenDialog1->Execute()) {
        FFileName = OpenDialog1->FileName();
        SetModalResult(mrOk);
    }
}

void TOpenForm::btClearHistoryClick(TObject*) {
    {
        auto registry = std::make_unique<TRegistry>();
        registry->DeleteKey(HistoryKeyPath());
    }
    ComboFile->Items()->Clear();
}

void TOpenForm::btRemoveClick(TObject*) {
    const String text = ComboFile->Text();
    if (text.empty()) {
        return;
    }
    {
        auto registry = std::make_unique<TRegistry>();
        if (registry->OpenKey(HistoryKeyPath(), false)) {
            registry->DeleteValue(text);
            registry->CloseKey();
        }
    }
    // The text may have been typed and not be in the list; IndexOf is then negative and nothing is
    // deleted.
    const Integer index = ComboFile->Items()->IndexOf(text);
    if (index >= 0) {
        ComboFile->Items()->Delete(index);
    }
}

// Completes the typed text from the history. With "Un" in the box and 'i' typed, the search is for
// "Uni"; a match "Unit1.pas" is filled in and its last six characters are selected, so the next
// key replaces them.
void TOpenForm::ComboFileKeyPress(TObject*, char& Key) {
    if (ComboFile->DroppedDown()) {
        return;
    }
    String text = ComboFile->Text();
    const Integer start = ComboFile->SelStart();
    const Integer end = start + ComboFile->SelLength();
    // Builds the text as the key would leave it, since the box has not taken the key yet: a
    // selection is replaced, otherwise the key goes in at the caret.
    if (end > start) {
        text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), 1,
                     Key);
    } else {
        text.insert(static_cast<std::size_t>(start), 1, Key);
    }
    const LRESULT index =
        SendMessage(ComboFile->Handle(), CB_FINDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index == CB_ERR) {
        return;
    }
    ComboFile->SetText(ComboFile->Items()->Strings(static_cast<Integer>(index)));
    // Swallows the key, which the completed text already contains; otherwise it would be entered a
    // second time.
    Key = 0;
    ComboFile->SetSelStart(start + 1);
    ComboFile->SetSelLength(static_cast<Integer>(ComboFile->Text().size()) - (start + 1));
}

void TOpenForm::FormKeyPress(TObject*, char& Key) {
    // Escape only raises the flag, which the search sees at its next check. Locate clears it at
    // the start, so an Escape pressed between searches does not stop the next one.
    if (Key == 27) {
        FAbortSearch = true;
    }
}

void TOpenForm::FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
    // Only a plain F3 opens the file dialog; combinations with Shift, Ctrl or Alt are left alone.
    if (Key == VK_F3 && Shift.Empty()) {
        btOpenClick(Sender);
    }
}

void TOpenForm::FindAnimateStatusChange(TObject*) {
    // While searching, the second label takes the place of the first. btOK is disabled so that
    // messages handled during the search cannot start another one inside it. btOpen is not touched
    // here, so a file can still be picked meanwhile.
    const bool searching = FindAnimate->Open();
    Label1->SetVisible(!searching);
    Label2->SetVisible(searching);
    ComboFile->SetEnabled(!searching);
    btOK->SetEnabled(!searching);
    btCancel->SetEnabled(!searching);
    btClearHistory->SetEnabled(!searching);
}
