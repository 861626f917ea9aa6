/*
 * Answers file searches and file name questions from the current file system. FindFirst splits a
 * path into folder and mask, takes the whole folder as a snapshot and notes which entries match;
 * FindNext steps through those, and FindClose lets the snapshot go. While a wildcard search is
 * open it also serves the rest of the code: FileExists may answer from the newest snapshot without
 * asking the file system, and FileIdentity and nested searches pass on the folder it holds open.
 * The list of open searches, the count of held folders, the observer and the error mode are shared
 * by the whole process.
 */
#include "platform/rtl/Files.h"

#include "platform/rtl/FileSystem.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtl {

// The entries of one enumeration, taken when it started: everything the
// folder listed (hidden entries too, so that names in it can be answered),
// and which of them the enumeration gives.
struct FindState {
    std::vector<FileEntry> entries;
    std::vector<std::size_t> given; // indexes into entries; npos - 1, npos: "." and ".."
    // Position in given, not in entries, of the entry FindNext delivers; FindFirst hands out
    // position 0 itself and sets this to 1.
    std::size_t next = 0;
    // Set for a listing with wildcards.
    bool listing = false;
    String folderText; // as the caller wrote it, '/' turned into '\'
    WindowsPath folder;
    // Each folder held here is counted once in openFolders, and the destructor takes it off again.
    std::unique_ptr<OpenFolder> open;
    const FileSystem* fileSystem = nullptr; // the one that listed it
    // For a long listing, once names are looked up in it: the entries of
    // each folded name, in listing order.
    std::unordered_map<String, std::vector<std::size_t>> byFoldedName;
    bool indexed = false;

    FindState() = default;
    FindState(const FindState&) = delete;
    FindState& operator=(const FindState&) = delete;
    ~FindState();
};

// Folders that open listings hold open; past the bound a listing lets its
// folder go, and its subfolders are found by their paths (a walk far deeper
// than any real tree must not run out of file handles).
std::size_t openFolders = 0;
constexpr std::size_t MaxOpenFolders = 128;

FindState::~FindState() {
    if (open) {
        --openFolders;
    }
}

FileObserver::~FileObserver() = default;

void FileObserver::FolderListed(const String&) {}

// FileExists returns what this answers, so an override can change the result; the base passes it
// through.
bool FileObserver::FileTested(const String&, bool exists) {
    return exists;
}

} // namespace rtl

namespace {

// These convert to the two largest values of the type, which no real index into entries reaches,
// so given can mix them with ordinary indexes.
constexpr std::size_t DotEntry = static_cast<std::size_t>(-2);
constexpr std::size_t DotDotEntry = static_cast<std::size_t>(-1);

rtl::FileObserver* observer = nullptr;

// The enumerations with wildcards still open, oldest first; the newest one
// answers names directly in its folder.
std::vector<std::weak_ptr<rtl::FindState>>& OpenListings() {
    // Weak pointers, so that this list does not keep a search alive: it ends when its search
    // record lets go of the handle.
    static std::vector<std::weak_ptr<rtl::FindState>> listings;
    return listings;
}

std::shared_ptr<rtl::FindState> NewestListing() {
    auto& listings = OpenListings();
    // Drops ended searches from the back only until a live one turns up. With A open and B and C
    // closed after it, C and B go and A is returned.
    while (!listings.empty()) {
        if (auto newest = listings.back().lock()) {
            return newest;
        }
        listings.pop_back();
    }
    return nullptr;
}

bool SameNames(const rtl::WindowsPath& left, const rtl::WindowsPath& right, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Spellings must match exactly here; a path written in another case finds no open parent
        // and is handled by its path alone. Both paths need at least count names.
        if (left.names[i] != right.names[i]) {
            return false;
        }
    }
    return true;
}

// The open listing of the path's parent folder, written the same way.
const rtl::OpenFolder* OpenParentOf(const rtl::WindowsPath& path) {
    if (path.names.empty()) {
        return nullptr;
    }
    auto& listings = OpenListings();
    // Unlike the file tests, this looks through all open searches, newest first, since the parent
    // is often not the latest one listed.
    for (auto it = listings.rbegin(); it != listings.rend(); ++it) {
        const auto state = it->lock();
        // The file system must be the one that made the folder, as no other can look inside it.
        // The length test comes before SameNames and keeps its indexes in range: for C:\Src\Lib, a
        // listing of C:\Src has 1 name, 1 + 1 equals 2, and only "Src" is compared.
        if (state && state->open && state->fileSystem == &rtl::CurrentFileSystem() &&
            state->folder.drive == path.drive &&
            state->folder.names.size() + 1 == path.names.size() &&
            SameNames(state->folder, path, state->folder.names.size())) {
            // The pointer is borrowed from the search and holds only while that search stays open,
            // so callers use it at once.
            return state->open.get();
        }
    }
    return nullptr;
}

void ForgetClosedListings() {
    auto& listings = OpenListings();
    listings.erase(
        std::remove_if(listings.begin(), listings.end(),
                       [](const std::weak_ptr<rtl::FindState>& state) { return state.expired(); }),
        listings.end());
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// A name that the file system takes as it is: no folder part, no wildcard,
// nothing it would trim.
bool IsPlainName(std::string_view name) {
    // The test for an empty name must come first, because back() needs a character. A trailing dot
    // or blank is refused since Resolve would drop it and so name a different entry.
    if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ') {
        return false;
    }
    for (char c : name) {
        switch (c) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return false;
        default:
            // Without the cast, letters above 127 would be negative where char is signed and would
            // pass for control characters.
            if (static_cast<unsigned char>(c) < 32) {
                return false;
            }
        }
    }
    return true;
}

bool SameNameAs(const rtl::FileSystem& fileSystem, const String& stored, std::string_view name) {
    if (stored.size() != name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (stored[i] != name[i] &&
            fileSystem.FoldCharacter(stored[i]) != fileSystem.FoldCharacter(name[i])) {
            return false;
        }
    }
    return true;
}

// When `text` names an entry directly in the newest listing's folder: true,
// with that entry in `found` (null for a name the folder does not hold).
// A listing longer than this answers names through an index of its folded
// names, built at the first question; a shorter one is searched.
constexpr std::size_t IndexedListing = 48;

// False means the listing cannot tell and the file system must be asked; true settles the
// question, even when found is null. The answer reflects the folder as it was when the search
// started.
bool AnswerFromNewestListing(const String& text, const rtl::FileEntry*& found) {
    const auto newest = NewestListing();
    if (!newest || !newest->listing) {
        return false;
    }
    const String& folderText = newest->folderText;
    if (text.size() <= folderText.size()) {
        return false;
    }
    for (std::size_t i = 0; i < folderText.size(); ++i) {
        // For the folder text "C:\Src\", both "C:\Src\Unit1.pas" and "C:/Src/Unit1.pas" leave
        // "Unit1.pas", while "c:\src\Unit1.pas" differs in spelling and goes to the file system.
        if (text[i] != folderText[i] && !(IsSeparator(text[i]) && folderText[i] == '\\')) {
            return false;
        }
    }
    const std::string_view name = std::string_view(text).substr(folderText.size());
    // This also turns away names in deeper folders, such as "Lib\Unit1.pas", of which the snapshot
    // knows nothing.
    if (!IsPlainName(name)) {
        return false;
    }
    const rtl::FileSystem& fileSystem = rtl::CurrentFileSystem();
    if (&fileSystem != newest->fileSystem) {
        return false;
    }
    // As a lookup resolves a name: the exact spelling first, else the first
    // one in listing order that matches without regard to case.
    found = nullptr;
    if (newest->entries.size() > IndexedListing) {
        const auto fold = [&fileSystem](std::string_view spelled) {
            String folded(spelled);
            for (char& c : folded) {
                c = fileSystem.FoldCharacter(c);
            }
            return folded;
        };
        // Building once is enough because entries does not change after FindFirst has filled it.
        // Indexes are added in rising order, which keeps listing order within each folded name.
        if (!newest->indexed) {
            for (std::size_t i = 0; i < newest->entries.size(); ++i) {
                newest->byFoldedName[fold(newest->entries[i].name)].push_back(i);
            }
            newest->indexed = true;
        }
        const auto same = newest->byFoldedName.find(fold(name));
        if (same != newest->byFoldedName.end()) {
            for (std::size_t index : same->second) {
                const rtl::FileEntry& entry = newest->entries[index];
                if (entry.name == name) {
                    found = &entry;
                    return true;
                }
                // Remembers the first case-blind match but goes on looking for an exact one: with
                // "README" before "readme", asking for "readme" gives the second, asking for
                // "ReadMe" the first.
                if (found == nullptr) {
                    found = &entry;
                }
            }
        }
        return true;
    }
    for (const rtl::FileEntry& entry : newest->entries) {
        if (entry.name.size() == name.size() && entry.name.compare(0, name.size(), name) == 0) {
            found = &entry;
            return true;
        }
        if (found == nullptr && SameNameAs(fileSystem, entry.name, name)) {
            found = &entry;
        }
    }
    return true;
}

bool LookupText(const String& text, rtl::FileEntry& entry) {
    rtl::FileSystem& fileSystem = rtl::CurrentFileSystem();
    rtl::WindowsPath path;
    bool mustBeFolder = false;
    if (!fileSystem.Resolve(text, path, &mustBeFolder) || !fileSystem.Lookup(path, entry)) {
        return false;
    }
    // A text ending in a separator must name a folder, so "C:\Src\Unit1.pas\" fails for a file.
    // The entry may be filled in even when the answer is false.
    return !mustBeFolder || (entry.attributes & faDirectory) != 0;
}

bool Listed(const rtl::FileEntry& entry, Integer excluded) {
    return (entry.attributes & excluded) == 0;
}

void Fill(TSearchRec& F, const rtl::FileEntry& entry) {
    F.Name = entry.name;
    F.Attr = entry.attributes;
    // A size too large for Integer is reported as the largest Integer instead of wrapping round.
    F.Size = entry.size > std::numeric_limits<Integer>::max() ? std::numeric_limits<Integer>::max()
                                                              : static_cast<Integer>(entry.size);
    F.Time = 0;
}

// The index counts positions in given and must be below its size.
void FillGiven(TSearchRec& F, const rtl::FindState& state, std::size_t index) {
    static const rtl::FileEntry dot{".", faDirectory, 0};
    static const rtl::FileEntry dotDot{"..", faDirectory, 0};
    const std::size_t given = state.given[index];
    Fill(F, given == DotEntry ? dot : given == DotDotEntry ? dotDot : state.entries[given]);
}

Cardinal errorMode = 0;

} // namespace

namespace rtl {

FileObserver* SetFileObserver(FileObserver* newObserver) {
    FileObserver* previous = observer;
    observer = newObserver;
    return previous;
}

} // namespace rtl

bool FileExists(const String& fileName) {
    bool exists = false;
    const rtl::FileEntry* found = nullptr;
    if (AnswerFromNewestListing(fileName, found)) {
        exists = found != nullptr && (found->attributes & faDirectory) == 0;
    } else {
        rtl::FileEntry entry;
        exists = LookupText(fileName, entry) && (entry.attributes & faDirectory) == 0;
    }
    // The observer hears of the test whichever way it was answered, and has the last word.
    return observer ? observer->FileTested(fileName, exists) : exists;
}

bool DirectoryExists(const String& directory) {
    rtl::FileEntry entry;
    // Asks the file system directly; neither open listings nor the observer take part.
    return LookupText(directory, entry) && (entry.attributes & faDirectory) != 0;
}

Integer FileGetAttr(const String& fileName) {
    rtl::FileEntry entry;
    // Compare the result with -1, not 0: an entry without any attribute bits gives 0.
    return LookupText(fileName, entry) ? entry.attributes : -1;
}

String FileIdentity(const String& fileName) {
    rtl::FileSystem& fileSystem = rtl::CurrentFileSystem();
    rtl::WindowsPath path;
    if (!fileSystem.Resolve(fileName, path)) {
        return String();
    }
    if (const rtl::OpenFolder* parent = OpenParentOf(path)) {
        return fileSystem.IdentityIn(*parent, path);
    }
    return fileSystem.Identity(path);
}

Integer FindFirst(const String& path, Integer Attr, TSearchRec& F) {
    // Reusing a record ends its earlier search first, which also frees that search's held folder
    // before the count is checked below.
    F.FindHandle.reset();
    // Only these four kinds have to be asked for. With Attr = faDirectory (0x10) the excluded bits
    // are 0x0E, so folders and ordinary files are given but hidden, system and volume entries are
    // not; read-only and archive bits exclude nothing.
    F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    rtl::FileSystem& fileSystem = rtl::CurrentFileSystem();
    String text = path;
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    // In "C:\Src\*.pas" the last separator is at 6, so the name starts at 7 and the folder is
    // "C:\Src\". "C:*.pas" splits after the colon, and a bare "*.pas" keeps the current directory.
    const std::size_t folderEnd = text.find_last_of("\\:");
    const std::size_t nameStart = folderEnd == String::npos ? 0 : folderEnd + 1;
    const std::string_view mask = std::string_view(text).substr(nameStart);
    rtl::WindowsPath folder = fileSystem.CurrentPath();
    if (mask.empty() || (nameStart > 0 && !fileSystem.Resolve(text.substr(0, nameStart), folder))) {
        return ERROR_FILE_NOT_FOUND;
    }
    auto state = std::make_shared<rtl::FindState>();
    if (rtl::HasWildcards(String(mask))) {
        // The mask is a view into text, so it must be copied before the resize cuts those
        // characters off.
        const String maskText(mask);
        text.resize(nameStart);
        if (observer) {
            observer->FolderListed(text);
        }
        ForgetClosedListings();
        // Without faReadOnly in Attr the cheaper listing is used, and a file's size and read-only
        // bit may then be missing.
        const rtl::ListDetail detail =
            (Attr & faReadOnly) != 0 ? rtl::ListDetail::Full : rtl::ListDetail::Kinds;
        const rtl::ListResult listed =
            fileSystem.ListFolder(folder, OpenParentOf(folder), detail, state->entries,
                                  rtl::openFolders < rtl::MaxOpenFolders ? &state->open : nullptr);
        // Count before looking at the result: the error returns below destroy the state, and its
        // destructor subtracts the folder again.
        if (state->open) {
            ++rtl::openFolders;
        }
        switch (listed) {
        case rtl::ListResult::Listed:
            break;
        case rtl::ListResult::Unreadable:
            return ERROR_ACCESS_DENIED;
        default:
            return ERROR_PATH_NOT_FOUND;
        }
        // A drive's root has no dot entries. Elsewhere they come first, if the mask matches and
        // Attr includes faDirectory.
        if (!folder.IsRoot()) {
            static const rtl::FileEntry dots[] = {{".", faDirectory, 0}, {"..", faDirectory, 0}};
            for (std::size_t i = 0; i < 2; ++i) {
                if (rtl::MatchesMask(dots[i].name, maskText, fileSystem) &&
                    Listed(dots[i], F.ExcludeAttr)) {
                    state->given.push_back(i == 0 ? DotEntry : DotDotEntry);
                }
            }
        }
        // Entries that do not match stay in the snapshot, so FileExists can still answer for them.
        for (std::size_t i = 0; i < state->entries.size(); ++i) {
            const rtl::FileEntry& entry = state->entries[i];
            if (rtl::MatchesMask(entry.name, maskText, fileSystem) &&
                Listed(entry, F.ExcludeAttr)) {
                state->given.push_back(i);
            }
        }
        state->listing = true;
        state->fileSystem = &fileSystem;
        state->folderText = std::move(text);
        state->folder = std::move(folder);
        OpenListings().push_back(state);
    } else {
        rtl::FileEntry entry;
        // Checking the folder first tells a missing folder, ERROR_PATH_NOT_FOUND, from a missing
        // name inside it, ERROR_FILE_NOT_FOUND.
        if (!fileSystem.Lookup(folder, entry) || (entry.attributes & faDirectory) == 0) {
            return ERROR_PATH_NOT_FOUND;
        }
        rtl::WindowsPath full;
        // A name such as "." in "C:\." folds to the root, which is not an entry of any folder and
        // so is not found.
        if (fileSystem.Resolve(text, full) && !full.IsRoot() && fileSystem.Lookup(full, entry) &&
            Listed(entry, F.ExcludeAttr)) {
            state->entries.push_back(std::move(entry));
            state->given.push_back(0);
        }
    }
    // On any failure the record gets no handle and the state is freed on return, so the search
    // leaves nothing to close.
    if (state->given.empty()) {
        return ERROR_FILE_NOT_FOUND;
    }
    FillGiven(F, *state, 0);
    state->next = 1;
    F.FindHandle = std::move(state);
    return 0;
}

Integer FindNext(TSearchRec& F) {
    // A closed or failed search and an exhausted one give the same code, however often this is
    // called; F keeps the last entry's values.
    if (!F.FindHandle || F.FindHandle->next >= F.FindHandle->given.size()) {
        return ERROR_NO_MORE_FILES;
    }
    FillGiven(F, *F.FindHandle, F.FindHandle->next++);
    return 0;
}

void FindClose(TSearchRec& F) {
    F.FindHandle.reset();
}

String GetCurrentDir() {
    return rtl::CurrentFileSystem().CurrentDirectory();
}

bool SetCurrentDir(const String& directory) {
    return rtl::CurrentFileSystem().SetCurrentDirectory(directory);
}

String ExpandFileName(const String& fileName) {
    rtl::WindowsPath path;
    // A text that names no path comes back unchanged. Otherwise the result keeps the spelling as
    // written, and the entry need not exist.
    if (!rtl::CurrentFileSystem().Resolve(fileName, path)) {
        return fileName;
    }
    return path.Text();
}

Cardinal SetErrorMode(Cardinal mode) {
    // The old mode is returned so that a caller can set it back afterwards.
    const Cardinal previous = errorMode;
    errorMode = mode;
    return previous;
}

Cardinal GetErrorMode() {
    return errorMode;
}

namespace rtl {

namespace {
CriticalErrorHandler criticalErrorHandler = nullptr;
}

CriticalErrorHandler SetCriticalErrorHandler(CriticalErrorHandler handler) {
    CriticalErrorHandler previous = criticalErrorHandler;
    criticalErrorHandler = handler;
    return previous;
}

void ReportDriveNotReady(char drive) {
    // Says nothing when the mode suppresses critical errors or no handler is installed; otherwise
    // drive 'A' ends the message with "into drive A:.".
    if ((errorMode & SEM_FAILCRITICALERRORS) != 0 || !criticalErrorHandler) {
        return;
    }
    criticalErrorHandler(String("There is no disk in the drive. Please insert a disk into drive ") +
                         drive + ":.");
}

} // namespace rtl
