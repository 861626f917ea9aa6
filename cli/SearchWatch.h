#pragma once
// What `pathlark open` shows of a search while the add-in runs it, read from
// the IDE's file system as the search uses it (a file observer), never by
// searching itself:
//
// - SearchExplainer (--explain): each folder in the order searched, whether
//   the walk listed it to go down (recurse), whether it was the cached
//   folder tried first, and the names tried there;
// - MatchCollector (--all): every file the search finds, in search order;
//   the file system then answers that it is not there, so that the search
//   goes on to the end and finds the next one;
// - SearchStatusLine: on a terminal, one line with the folder being searched
//   and the count of folders so far, redrawn a few times a second once a
//   search has run for a moment, and erased when it ends.

#include "platform/rtl/Files.h"
#include "platform/rtl/SysTypes.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <set>
#include <vector>

namespace cli {

// Host paths of the Windows paths the search composes (relative ones
// against the IDE's current directory).
using NativePathOf = std::function<String(const String& windowsPath)>;

// Folder texts as the search composes them: what a tested name holds up to
// its last separator, and the name after it.
struct TestedName {
    String Folder;
    String Name;
};
TestedName SplitTestedName(const String& fileName);

class SearchExplainer {
public:
    // The history's names and folders, read when a search begins: the first
    // folder tried is the cached one when it is a name's folder there.
    using History = std::vector<std::pair<String, String>>;
    // The extensions the search tries, as stored (empty items included),
    // read when a search begins: a folder's names are the name itself, then
    // the name with each extension when it has none.
    using Extensions = std::vector<String>;
    SearchExplainer(std::ostream& out, NativePathOf nativePath,
                    std::function<History()> readHistory,
                    std::function<Extensions()> readExtensions);
    void FolderListed(const String& folderText);
    void FileTested(const String& fileName, bool exists);
    // The search has ended (the dialog is idle or gone): the last folder's
    // line is written and the next test begins a new search.
    void SearchEnded();

private:
    void Flush();

    std::ostream& FOut;
    NativePathOf FNativePath;
    std::function<History()> FReadHistory;
    std::function<Extensions()> FReadExtensions;
    bool FInSearch = false;
    String FSearchName;               // the name itself, the first tried in every folder
    std::vector<String> FFolderNames; // the names tried in each folder, in order
    String FListed;                   // the folder listed last, until its names are tried
    bool FOpen = false;               // a folder's line is being gathered
    String FFolder;
    String FMark;
    std::vector<String> FNames;
};

// The dialog's history as the store holds it (each name and its folder),
// and the extensions the search tries, as the add-in reads them: for a
// SearchExplainer.
SearchExplainer::History ReadStoredHistory();
SearchExplainer::Extensions ReadStoredExtensions();

class MatchCollector {
public:
    explicit MatchCollector(NativePathOf nativePath) : FNativePath(std::move(nativePath)) {}
    // Notes a found file and answers that it is not there.
    bool FileTested(const String& fileName, bool exists);
    const std::vector<String>& Matches() const { return FMatches; }

private:
    NativePathOf FNativePath;
    std::vector<String> FMatches;
    std::set<String> FSeen;
};

class SearchStatusLine {
public:
    // Draws on the file descriptor only when it is a terminal; waits `delay`
    // after a search began before the first drawing.
    SearchStatusLine(int descriptor, std::chrono::milliseconds delay, NativePathOf nativePath);
    ~SearchStatusLine();
    SearchStatusLine(const SearchStatusLine&) = delete;
    SearchStatusLine& operator=(const SearchStatusLine&) = delete;

    bool Enabled() const { return FEnabled; }
    void FolderSearched(const String& folderText);
    // Erases the line, and the next folder begins a new search.
    void SearchEnded();

private:
    void Draw(std::chrono::steady_clock::time_point now);
    void Write(const String& text) const;

    int FDescriptor;
    bool FEnabled;
    std::chrono::milliseconds FDelay;
    NativePathOf FNativePath;
    bool FInSearch = false;
    bool FShown = false;
    long FFolders = 0;
    String FFolder;
    std::chrono::steady_clock::time_point FStarted;
    std::chrono::steady_clock::time_point FDrawn;
};

// The observer the open command installs for as long as it lives: it hands
// what the file functions do to the watchers that are there.
class SearchWatch : public rtl::FileObserver {
public:
    SearchWatch(SearchExplainer* explainer, MatchCollector* collector,
                SearchStatusLine* statusLine);
    ~SearchWatch() override;

    void FolderListed(const String& folderText) override;
    bool FileTested(const String& fileName, bool exists) override;
    // The dialog is idle again or gone.
    void SearchEnded();
    // Whether any search has used the file system since the watch began.
    bool Searched() const { return FSearched; }

private:
    SearchExplainer* FExplainer;
    MatchCollector* FCollector;
    SearchStatusLine* FStatusLine;
    rtl::FileObserver* FPrevious;
    bool FSearched = false;
    String FLastFolder;
};

} // namespace cli
