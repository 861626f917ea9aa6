#include "cli/MatchSearch.h"

#include "cli/SearchWatch.h"
#include "cli/Session.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

namespace cli {

MatchSearchResult FindMatches(Session& session, HWND window, const MatchSearch& search) {
    session.KeepStoreAsItWas();
    MatchCollector collector([&session](const String& windowsPath) {
        return session.ToNativePath(ExpandFileName(windowsPath));
    });
    // The watch ends before a pick: the file dialog tests that the file
    // exists, and must be told that it does.
    auto watch = std::make_unique<SearchWatch>(search.Explainer, &collector, search.StatusLine);

    bool asked = false;
    std::optional<String> picked;
    DialogPlan plan;
    plan.TypeName = search.TypedName;
    plan.Buttons = {"Ok", "...", "Cancel"};
    plan.WhenIdle = [&watch] {
        if (watch) {
            watch->SearchEnded();
        }
    };
    // The search that ran at the start is the one that counts: not again.
    plan.SkipOk = [&watch] { return !watch || watch->Searched(); };
    plan.PickFile = [&]() -> std::optional<String> {
        if (!asked) {
            asked = true;
            watch->SearchEnded();
            watch.reset();
            const auto index = search.Pick ? search.Pick(collector.Matches()) : std::nullopt;
            if (index && *index < collector.Matches().size()) {
                picked = session.ToWindowsPath(collector.Matches()[*index]);
            }
        }
        return picked;
    };

    MatchSearchResult result;
    result.Outcome = PressHotKeyAndWorkDialog(session, window, plan);
    if (watch) {
        watch->SearchEnded();
        watch.reset();
    }
    result.Matches = collector.Matches();
    return result;
}

} // namespace cli
