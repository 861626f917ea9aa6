/*
 * Follows a search through the file observer and passes what it sees to up to three listeners.
 * SearchWatch installs itself for its lifetime and forwards listed folders and tested names:
 * SearchExplainer writes a line per folder with the names tried there, MatchCollector gathers the
 * files that exist, and SearchStatusLine shows progress on a terminal. The explainer and the
 * status line carry state from the first event on, so SearchEnded has to come between two
 * searches.
 */
#include "cli/SearchWatch.h"

#include "cli/StoreKeys.h"
#include "cli/TextArguments.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Registry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace cli {
namespace {

String NativeFolder(const NativePathOf& nativePath, const String& folderText) {
    String native = nativePath(folderText.empty() ? String(".") : folderText);
    if (native.empty()) {
        // No drive reaches it: the folder as the IDE names it.
        return folderText;
    }
    if (native.back() != '/') {
        native += '/';
    }
    return native;
}

// A UTF-8 byte that continues the character before it.
bool ContinuesCharacter(char c) {
    // Such bytes have the form 10xxxxxx: in "é", C3 A9, the mask turns A9 into 80 but leaves C3 as
    // C0, so the character counts once.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CharacterCount(const String& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !ContinuesCharacter(c); }));
}

// The last `count` characters of the text, never half a character.
String LastCharacters(const String& text, std::size_t count) {
    std::size_t start = text.size();
    for (std::size_t taken = 0; start > 0 && taken < count; ++taken) {
        // Steps back over continuation bytes to the byte that begins the character; a text with
        // fewer than `count` characters comes back whole.
        do {
            --start;
        } while (start > 0 && ContinuesCharacter(text[start]));
    }
    return text.substr(start);
}

// The first `count` characters of the text, never half a character.
String FirstCharacters(const String& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
        do {
            ++end;
        } while (end < text.size() && ContinuesCharacter(text[end]));
    }
    return text.substr(0, end);
}

} // namespace

SearchExplainer::History ReadStoredHistory() {
    SearchExplainer::History history;
    TRegistry registry;
    if (registry.OpenKey(OpenHistoryKey, false)) {
        TStringList names;
        registry.GetValueNames(names);
        for (Integer i = 0; i < names.Count(); ++i) {
            // A value of another kind keeps no folder the search could use.
            try {
                // The pair is the value's name, a searched name, and its data, the folder where
                // FileTested expects it.
                history.emplace_back(names.Strings(i), registry.ReadString(names.Strings(i)));
            } catch (const ERegistryException&) {
            }
        }
    }
    return history;
}

// The stored list, or the add-in's default when none is stored, split at
// each ';'.
SearchExplainer::Extensions ReadStoredExtensions() {
    TRegIniFile settings(ide::BaseRegistryKey);
    String rest = settings.ReadString(SettingsSection, "Extensions", DefaultExtensions);
    SearchExplainer::Extensions extensions;
    for (auto separator = rest.find(';'); separator != String::npos; separator = rest.find(';')) {
        extensions.push_back(rest.substr(0, separator));
        rest.erase(0, separator + 1);
    }
    // The piece after the last ';' is added even when empty, so the list has at least one entry.
    extensions.push_back(rest);
    return extensions;
}

// The separator stays with the folder, so the two parts joined give the name again: "C:\src\a.pas"
// becomes "C:\src\" and "a.pas", and "C:a.pas" becomes "C:" and "a.pas".
TestedName SplitTestedName(const String& fileName) {
    const auto end = fileName.find_last_of("\\/:");
    if (end == String::npos) {
        return {String(), fileName};
    }
    return {fileName.substr(0, end + 1), fileName.substr(end + 1)};
}

// The readers are called at the first name of a search, not here, so they give what is stored at
// that moment. readHistory must be callable, while readExtensions may be empty. The stream must
// outlive the explainer.
SearchExplainer::SearchExplainer(std::ostream& out, NativePathOf nativePath,
                                 std::function<History()> readHistory,
                                 std::function<Extensions()> readExtensions)
    : FOut(out), FNativePath(std::move(nativePath)), FReadHistory(std::move(readHistory)),
      FReadExtensions(std::move(readExtensions)) {}

void SearchExplainer::FolderListed(const String& folderText) {
    // A listing ends the line in progress; the folder is then remembered to mark the next line.
    Flush();
    FListed = folderText;
}

void SearchExplainer::FileTested(const String& fileName, bool) {
    bool cached = false;
    if (!FInSearch) {
        // The first name of a search: the cached folder and a name of the
        // history, or a folder of the search list and the name itself.
        FInSearch = true;
        FSearchName = SplitTestedName(fileName).Name;
        for (const auto& [name, folder] : FReadHistory()) {
            if (!folder.empty() && fileName.size() == folder.size() + name.size() &&
                fileName.compare(0, folder.size(), folder) == 0 &&
                SameText(fileName.substr(folder.size()), name)) {
                // Cut by the folder's length and not at the last separator, because a name in the
                // history may hold a folder part itself. The spelling is the one tested, not the
                // one stored.
                FSearchName = fileName.substr(folder.size());
                cached = true;
                break;
            }
        }
        // The names expected in a folder, in order: "Unit1" with the extensions ".pas" and ".dfm"
        // gives Unit1, Unit1.pas, Unit1.dfm. A name that has an extension stands alone.
        FFolderNames.assign(1, FSearchName);
        if (ExtractFileExt(FSearchName).empty() && FReadExtensions) {
            for (const String& extension : FReadExtensions()) {
                FFolderNames.push_back(ChangeFileExt(FSearchName, extension));
            }
        }
    }
    // A folder's line goes on while the names come in the order the search
    // tries them there; any other name begins the next folder, which begins
    // with the name itself after a separator.
    const std::size_t tried = FNames.size();
    // `tried` is also the index of the next expected name: after Unit1 in "C:\src\", only
    // "C:\src\Unit1.pas" continues the line.
    const bool sameFolder =
        FOpen && tried < FFolderNames.size() &&
        fileName.size() == FFolder.size() + FFolderNames[tried].size() &&
        fileName.compare(0, FFolder.size(), FFolder) == 0 &&
        fileName.compare(FFolder.size(), String::npos, FFolderNames[tried]) == 0;
    if (!sameFolder) {
        // The min keeps the subtraction from wrapping when the tested name is shorter than the
        // searched one.
        const std::size_t folderLength =
            fileName.size() - std::min(fileName.size(), FSearchName.size());
        // The separator test keeps "Unit1" from matching the end of "C:\src\MyUnit1"; such a name
        // is split at its last separator instead.
        const bool nameItself =
            fileName.size() >= FSearchName.size() &&
            fileName.compare(folderLength, String::npos, FSearchName) == 0 &&
            (folderLength == 0 || String("\\/:").find(fileName[folderLength - 1]) != String::npos);
        // The old line goes out first, because Flush prints the FFolder and FMark that are
        // replaced next.
        Flush();
        FOpen = true;
        FFolder = nameItself ? fileName.substr(0, folderLength) : SplitTestedName(fileName).Folder;
        // "cached" can only mark the line that opens a search; "recurse" marks a folder that
        // begins with the one listed just before.
        FMark = cached                                                                 ? "cached"
                : !FListed.empty() && FFolder.compare(0, FListed.size(), FListed) == 0 ? "recurse"
                                                                                       : "folder";
        // A listing marks one line only; a folder tried later without its own listing is a plain
        // "folder".
        FListed.clear();
    }
    FNames.push_back(fileName.substr(FFolder.size()));
}

void SearchExplainer::SearchEnded() {
    // No further name will push out the last folder's line, so it is written here.
    Flush();
    FInSearch = false;
    FListed.clear();
}

void SearchExplainer::Flush() {
    // With no line open this does nothing, so callers need not check first.
    if (!FOpen) {
        return;
    }
    FOut << FMark << '\t' << ForTerminal(NativeFolder(FNativePath, FFolder)) << '\t';
    for (std::size_t i = 0; i < FNames.size(); ++i) {
        FOut << (i > 0 ? " " : "") << Shown(FNames[i], MaxNameLength);
    }
    FOut << '\n';
    // Flushed line by line, so a reader sees the folders while the search is still going on.
    FOut.flush();
    FOpen = false;
    FNames.clear();
}

bool MatchCollector::FileTested(const String& fileName, bool exists) {
    if (exists) {
        const String native = FNativePath(fileName);
        // The set drops a file met twice, while the list keeps the order in which files were first
        // found.
        if (FSeen.insert(native).second) {
            FMatches.push_back(native);
        }
    }
    // False even for an existing file: SearchWatch returns this in place of the real answer, so a
    // search that stops at its first hit goes on.
    return false;
}

// When the descriptor is not a terminal, FolderSearched returns at once and nothing is drawn.
SearchStatusLine::SearchStatusLine(int descriptor, std::chrono::milliseconds delay,
                                   NativePathOf nativePath)
    : FDescriptor(descriptor), FEnabled(isatty(descriptor) == 1), FDelay(delay),
      FNativePath(std::move(nativePath)) {}

SearchStatusLine::~SearchStatusLine() {
    // Erases a line still on the terminal when the search was left without its end being reported.
    SearchEnded();
}

void SearchStatusLine::FolderSearched(const String& folderText) {
    if (!FEnabled) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!FInSearch) {
        FInSearch = true;
        FStarted = now;
        FFolders = 0;
    }
    ++FFolders;
    FFolder = folderText;
    // Quick searches show nothing. With a delay of 500 ms, a first drawing at 520 ms is followed
    // by the next no sooner than 720 ms, and only when another folder is reported.
    if (now - FStarted >= FDelay && (!FShown || now - FDrawn >= std::chrono::milliseconds(200))) {
        Draw(now);
    }
}

void SearchStatusLine::SearchEnded() {
    if (FShown) {
        // Back to the first column, then erase to the end of the row.
        Write("\r\x1b[K");
        FShown = false;
    }
    // Makes the next folder restart the clock and the count.
    FInSearch = false;
}

void SearchStatusLine::Draw(std::chrono::steady_clock::time_point now) {
    winsize size{};
    const std::size_t width =
        ioctl(FDescriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    const String count =
        " (" + std::to_string(FFolders) + (FFolders == 1 ? " folder)" : " folders)");
    String folder = ForTerminal(NativeFolder(FNativePath, FFolder));
    const String lead = "searching ";
    // The line never wraps, which would leave all but its last row behind
    // when it is erased: a long folder keeps its end, and on a terminal too
    // narrow even for the count the line is cut. Columns count characters.
    const std::size_t room =
        width > lead.size() + count.size() + 4 ? width - 1 - lead.size() - count.size() : 0;
    if (CharacterCount(folder) > room) {
        folder = room > 3 ? "..." + LastCharacters(folder, room - 3) : String();
    }
    Write("\r\x1b[K" + FirstCharacters(lead + folder + count, width - 1));
    FShown = true;
    FDrawn = now;
}

void SearchStatusLine::Write(const String& text) const {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t result = write(FDescriptor, text.data() + written, text.size() - written);
        // An error or a count of zero gives up the rest of the text, so the loop cannot spin on a
        // terminal that takes nothing.
        if (result <= 0) {
            return;
        }
        written += static_cast<std::size_t>(result);
    }
}

// SetFileObserver hands back the observer it replaces, and the destructor puts that one back;
// nested watches must therefore end in reverse order.
SearchWatch::SearchWatch(SearchExplainer* explainer, MatchCollector* collector,
                         SearchStatusLine* statusLine)
    : FExplainer(explainer), FCollector(collector), FStatusLine(statusLine),
      FPrevious(rtl::SetFileObserver(this)) {}

SearchWatch::~SearchWatch() {
    rtl::SetFileObserver(FPrevious);
}

void SearchWatch::FolderListed(const String& folderText) {
    FSearched = true;
    if (FExplainer) {
        FExplainer->FolderListed(folderText);
    }
    if (FStatusLine) {
        FStatusLine->FolderSearched(folderText);
        // Remembered so that names tested in this folder do not count it a second time.
        FLastFolder = folderText;
    }
}

bool SearchWatch::FileTested(const String& fileName, bool exists) {
    FSearched = true;
    if (FExplainer) {
        FExplainer->FileTested(fileName, exists);
    }
    if (FStatusLine) {
        // A folder tried without a listing counts too.
        const auto end = fileName.find_last_of("\\/:");
        const std::size_t length = end == String::npos ? 0 : end + 1;
        // For "C:\src\a.pas" the first 7 characters are compared with the last folder; only a
        // different one is counted.
        if (FLastFolder.size() != length || fileName.compare(0, length, FLastFolder) != 0) {
            FLastFolder.assign(fileName, 0, length);
            FStatusLine->FolderSearched(FLastFolder);
        }
    }
    // Without a collector the real answer goes back unchanged.
    return FCollector ? FCollector->FileTested(fileName, exists) : exists;
}

void SearchWatch::SearchEnded() {
    if (FExplainer) {
        FExplainer->SearchEnded();
    }
    if (FStatusLine) {
        FStatusLine->SearchEnded();
    }
    // Lets the next search count its first folder even when it is the one this search ended in.
    FLastFolder.clear();
}

} // namespace cli
