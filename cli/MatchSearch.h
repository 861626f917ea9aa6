#pragma once
// Every file that one press of the add-in's hot key finds, in search order:
// the add-in's own search runs to its end while the file system answers
// each match as not there (MatchCollector), and nothing is opened unless a
// match is then picked with the dialog's "..." button, as a user takes
// another file than the one the hot key would open. `open --all` and `open
// --match` are built on it; so can any front end that offers the matches.

#include "cli/OpenDialogUser.h"
#include "platform/rtl/SysTypes.h"
#include "platform/win32/WinTypes.h"

#include <functional>
#include <optional>
#include <vector>

namespace cli {

class Session;
class SearchExplainer;
class SearchStatusLine;

struct MatchSearch {
    // Typed into the Open File dialog; else the dialog searches the name
    // that the hot key took from the window (an editor's cursor).
    std::optional<String> TypedName;
    // Watchers of the same search, when wanted (--explain, the status line).
    SearchExplainer* Explainer = nullptr;
    SearchStatusLine* StatusLine = nullptr;
    // Asked once the search has ended, with the matches: the index of the
    // one to pick with "...", or none, and the dialog is cancelled.
    std::function<std::optional<std::size_t>(const std::vector<String>&)> Pick;
};

struct MatchSearchResult {
    // Host paths in search order; the first is what the hot key opens.
    std::vector<String> Matches;
    DialogOutcome Outcome;
};

// Presses the hot key in `window` and lets the search run; the store is
// kept as it was, whatever the search changed in the history. The file a
// pick opened is among the IDE's open requests.
MatchSearchResult FindMatches(Session& session, HWND window, const MatchSearch& search);

} // namespace cli
