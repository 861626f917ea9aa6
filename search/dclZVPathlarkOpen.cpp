#include "search/dclZVPathlarkOpen.h"

#include "config/PathlarkSettings.h"
#include "platform/ide/toolsapi/ExptIntf.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Registry.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace {

const String ProjectDirToken = "%PROJECTDIR%";

// Closes a directory enumeration on every way out of the scope that opened it.
class TFindGuard {
public:
    explicit TFindGuard(TSearchRec& record) : FRecord(record) {}
    TFindGuard(const TFindGuard&) = delete;
    TFindGuard& operator=(const TFindGuard&) = delete;
    ~TFindGuard() { FindClose(FRecord); }

private:
    TSearchRec& FRecord;
};

// Takes the newest folder off the walk's path when its scan ends.
class TPathGuard {
public:
    explicit TPathGuard(std::vector<String>& identities) : FIdentities(identities) {}
    TPathGuard(const TPathGuard&) = delete;
    TPathGuard& operator=(const TPathGuard&) = delete;
    ~TPathGuard() { FIdentities.pop_back(); }

private:
    std::vector<String>& FIdentities;
};

String SettingsKeyPath(const String& subkey) {
    return Format(ListKeyPattern, ToolServices->GetBaseRegistryKey(), String(SectionName), subkey);
}

} // namespace

void SplitSearchList(const String& text, TStrings& target) {
    String rest = text;
    for (auto separator = rest.find(';'); separator != String::npos; separator = rest.find(';')) {
        target.Add(rest.substr(0, separator));
        rest.erase(0, separator + 1);
    }
    target.Add(rest);
}

struct TOpenForm::TWalkPath {
    std::vector<String> Identities;
};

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

void TOpenForm::ReadSearchSettings() {
    // 1. The IDE's library path, each entry as stored, never recursed.
    {
        auto ini = std::make_unique<TRegIniFile>(ToolServices->GetBaseRegistryKey());
        TStringList items;
        SplitSearchList(ini->ReadString(LibrarySection, ValueSearchPath, ""), items);
        for (Integer i = 0; i < items.Count(); ++i) {
            FFolders.push_back({items.Strings(i), false});
        }
    }
    // 2. The custom search path, in the order the registry lists its values.
    {
        auto registry = std::make_unique<TRegistry>();
        if (registry->OpenKey(SettingsKeyPath(SubKeyCustomPaths), false)) {
            TStringList names;
            registry->GetValueNames(names);
            for (Integer i = 0; i < names.Count(); ++i) {
                const String name = names.Strings(i);
                if (name == ProjectDirToken) {
                    const String project = ToolServices->GetProjectName();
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
    // 3. The extensions, as stored.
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

void TOpenForm::ProcessPendingMessages() {
    Application->ProcessMessages();
}

void TOpenForm::CheckAbort() {
    if (FAbortSearch) {
        Abort();
    }
}

bool TOpenForm::Locate() {
    Repaint();
    FAbortSearch = false;
    bool result = false;
    FindAnimate->SetOpen(true);
    FindAnimate->SetActive(true);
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
                CheckAbort();
            }
        }
    } catch (const EAbort&) {
        result = false;
    } catch (...) {
        FindAnimate->SetActive(false);
        FindAnimate->SetOpen(false);
        throw;
    }
    FindAnimate->SetActive(false);
    FindAnimate->SetOpen(false);
    if (result && FFileName.starts_with(".\\")) {
        FFileName.erase(0, 2);
    }
    return result;
}

bool TOpenForm::LocateFileDir(const String& Name, String Folder, bool Recurse) {
    TWalkPath path;
    return LocateFileDirBelow(Name, std::move(Folder), Recurse, path);
}

struct TOpenForm::TFolderListing {
    struct TEntry {
        String Name;
        Integer Attr = 0;
    };
    // In the file system's order, "." and ".." first below a root.
    std::vector<TEntry> Entries;
    // The names folded with the code page's letters: never stricter than
    // the file system's own comparison.
    std::unordered_set<String> FoldedNames;
};

namespace {

// Entries a directory listing of the walk asks for: everything but volume
// labels, so that one listing answers both the name trials (hidden files
// exist too) and the subfolder scan.
constexpr Integer faWalkListing = faReadOnly | faHidden | faSysFile | faDirectory | faArchive;
// Entries that a scan asking for directories is not given.
constexpr Integer faNotScanned = faHidden | faSysFile;

// A name the listing can rule out: one plain name, which the file system
// neither splits nor trims.
bool IsPlainName(const String& name) {
    return !name.empty() && name.find_first_of("\\/:*?\"<>|") == String::npos &&
           name.back() != '.' && name.back() != ' ';
}

} // namespace

bool TOpenForm::LocateFileDirBelow(const String& Name, String Folder, bool Recurse,
                                   TWalkPath& Path) {
    if (!Folder.empty() && Folder.back() != '\\') {
        Folder += '\\';
    }
    if (!Recurse) {
        return LocateFileIn(Name, Folder, nullptr);
    }
    // A folder already on the way down (reached again through a link) is
    // not searched a second time.
    const String identity = FileIdentity(Folder.empty() ? String(".") : Folder);
    if (!identity.empty() && std::find(Path.Identities.begin(), Path.Identities.end(), identity) !=
                                 Path.Identities.end()) {
        return false;
    }
    // At the depth bound the folder's own files are tried; nothing below it.
    if (static_cast<int>(Path.Identities.size()) >= MaxSearchDepth) {
        return LocateFileIn(Name, Folder, nullptr);
    }

    // One listing serves the folder's own trials and its subfolders.
    TFolderListing listing;
    bool listed = false;
    {
        TSearchRec record;
        if (FindFirst(Folder + "*.*", faWalkListing, record) == 0) {
            const TFindGuard findGuard(record);
            listed = true;
            do {
                listing.Entries.push_back({record.Name, record.Attr});
                listing.FoldedNames.insert(AnsiUpperCase(record.Name));
            } while (FindNext(record) == 0);
        }
    }
    if (LocateFileIn(Name, Folder, listed ? &listing : nullptr)) {
        return true;
    }
    Path.Identities.push_back(identity);
    const TPathGuard pathGuard(Path.Identities);
    for (const TFolderListing::TEntry& entry : listing.Entries) {
        if ((entry.Attr & faNotScanned) != 0) {
            continue;
        }
        ProcessPendingMessages();
        if ((entry.Attr & faDirectory) == 0 || entry.Name == "." || entry.Name == "..") {
            continue;
        }
        if (LocateFileDirBelow(Name, Folder + entry.Name, Recurse, Path)) {
            return true;
        }
        CheckAbort();
    }
    return false;
}

bool TOpenForm::FileExistsIn(const String& Folder, const String& Name,
                             const TFolderListing* Listing) {
    if (Listing != nullptr && IsPlainName(Name) &&
        Listing->FoldedNames.count(AnsiUpperCase(Name)) == 0) {
        return false;
    }
    return FileExists(Folder + Name);
}

bool TOpenForm::LocateFile(const String& Name, const String& Folder) {
    return LocateFileIn(Name, Folder, nullptr);
}

bool TOpenForm::LocateFileIn(const String& Name, const String& Folder,
                             const TFolderListing* Listing) {
    bool found = false;
    if (FileExistsIn(Folder, Name, Listing)) {
        FFileName = Folder + Name;
        FFoundFolder = Folder;
        found = true;
    } else if (ExtractFileExt(Name).empty()) {
        for (Integer i = 0; i < FExtensions.Count(); ++i) {
            ProcessPendingMessages();
            CheckAbort();
            const String candidate = ChangeFileExt(Name, FExtensions.Strings(i));
            if (FileExistsIn(Folder, candidate, Listing)) {
                FFileName = Folder + candidate;
                FFoundFolder = Folder;
                found = true;
                break;
            }
        }
    }
    if (found) {
        // Take the file name's letter case as the file system stores it. The
        // file system also takes '/' between names, so the folder part ends
        // at the last '/' as well as at the last '\' or ':'.
        TSearchRec record;
        if (FindFirst(FFileName, faReadOnly | faSysFile | faArchive, record) == 0) {
            const TFindGuard findGuard(record);
            const auto folderEnd = FFileName.find_last_of("\\/:");
            FFileName =
                (folderEnd == String::npos ? String() : FFileName.substr(0, folderEnd + 1)) +
                record.Name;
        }
    }
    return found;
}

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
    PostMessage(Handle(), pm_Start, reinterpret_cast<WPARAM>(Handle()), 0);
}

void TOpenForm::pmStart(TMessage& Message) {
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
    const Integer index = ComboFile->Items()->IndexOf(text);
    if (index >= 0) {
        ComboFile->Items()->Delete(index);
    }
}

void TOpenForm::ComboFileKeyPress(TObject*, char& Key) {
    if (ComboFile->DroppedDown()) {
        return;
    }
    String text = ComboFile->Text();
    const Integer start = ComboFile->SelStart();
    const Integer end = start + ComboFile->SelLength();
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
    Key = 0;
    ComboFile->SetSelStart(start + 1);
    ComboFile->SetSelLength(static_cast<Integer>(ComboFile->Text().size()) - (start + 1));
}

void TOpenForm::FormKeyPress(TObject*, char& Key) {
    if (Key == 27) {
        FAbortSearch = true;
    }
}

void TOpenForm::FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
    if (Key == VK_F3 && Shift.Empty()) {
        btOpenClick(Sender);
    }
}

void TOpenForm::FindAnimateStatusChange(TObject*) {
    const bool searching = FindAnimate->Open();
    Label1->SetVisible(!searching);
    Label2->SetVisible(searching);
    ComboFile->SetEnabled(!searching);
    btOK->SetEnabled(!searching);
    btCancel->SetEnabled(!searching);
    btClearHistory->SetEnabled(!searching);
}
