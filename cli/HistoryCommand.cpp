// `pathlark history`: the Open File dialog's history list, one name a line as
// its drop-down shows it. `--remove NAME` types NAME into the dialog and
// clicks "&Remove"; `--clear` clicks "&Clear history". The dialog is opened
// with the hot key, no file open, and cancelled at the end.

#include "cli/Command.h"
#include "cli/OpenDialogUser.h"
#include "cli/Options.h"
#include "cli/Session.h"
#include "cli/TextArguments.h"
#include "platform/rtl/Exceptions.h"

#include <ostream>

namespace cli {
namespace {

// The gestures in the dialog; `list` tells whether the history is printed.
DialogPlan ParsePlan(const std::vector<String>& arguments, bool& list) {
    DialogPlan plan;
    list = true;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        if (!list) {
            throw UsageError("history takes one of --remove NAME and --clear");
        }
        if (auto name = TakeOptionValue(arguments, index, "--remove")) {
            CheckNameArgument(*name, "history --remove");
            plan.TypeName = *name;
            plan.Buttons.push_back("&Remove");
        } else if (arguments[index] == "--clear") {
            plan.Buttons.push_back("&Clear history");
        } else {
            throw UsageError("history: unknown argument \"" + arguments[index] + "\"");
        }
        list = false;
    }
    plan.Buttons.push_back("Cancel");
    return plan;
}

int RunHistory(Session& session, const std::vector<String>& arguments, std::ostream& out) {
    bool list = true;
    const DialogPlan plan = ParsePlan(arguments, list);
    const DialogOutcome outcome = PressHotKeyAndWorkDialog(session, ShowMainWindow(session), plan);
    if (session.ErrorsReported()) {
        return ExitFailure;
    }
    if (!outcome.DialogShown) {
        throw Exception("the hot key showed no Open File dialog");
    }
    if (list) {
        for (const String& item : outcome.HistoryItems) {
            out << item << '\n';
        }
    }
    return ExitSuccess;
}

const CommandRegistration historyCommand(Command{
    "history", "[--remove NAME | --clear]",
    "list the Open File dialog's history, or remove a name or all",
    [](const std::vector<String>& arguments) {
        bool list = true;
        ParsePlan(arguments, list);
    },
    &RunHistory, &ReadsOnlyWithoutArguments});

} // namespace
} // namespace cli
