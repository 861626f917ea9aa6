// `pathlark history`: the Open File dialog's history list, one name a line as
// its drop-down shows it, each with the folder where it was found last (a
// tab between). `--remove NAME` types NAME into the dialog and clicks
// "&Remove"; `--clear` clicks "&Clear history". The dialog is opened with the
// hot key, no file open, and cancelled at the end.

#include "cli/Command.h"
#include "cli/OpenDialogUser.h"
#include "cli/Options.h"
#include "cli/Session.h"
#include "cli/ShellWord.h"
#include "cli/StoreKeys.h"
#include "cli/TextArguments.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Registry.h"

#include <iostream>
#include <optional>
#include <ostream>

namespace cli {
namespace {

// The gestures in the dialog; `list` tells whether the history is printed.
DialogPlan ParsePlan(const std::vector<String>& arguments, bool& list) {
    const ParsedArguments parsed = ParseArgumentsOf("history", arguments);
    DialogPlan plan;
    list = parsed.Options.empty();
    if (auto name = parsed.Value("--remove")) {
        CheckNameArgument(*name, "history --remove");
        plan.TypeName = *name;
        plan.Buttons.push_back("&Remove");
    } else if (parsed.Has("--clear")) {
        plan.Buttons.push_back("&Clear history");
    }
    plan.Buttons.push_back("Cancel");
    return plan;
}

// The folder the dialog keeps for a name, as a host path where it maps to
// one; empty when none is kept. None when the stored value is not text: the
// dialog lists the name, but a search of it fails.
std::optional<String> CachedFolder(Session& session, TRegistry& history, const String& name) {
    String folder;
    try {
        folder = history.ValueExists(name) ? history.ReadString(name) : String();
    } catch (const ERegistryException&) {
        return std::nullopt;
    }
    if (folder.empty()) {
        return folder;
    }
    const String native = session.ToNativePath(folder);
    return native.empty() ? folder : native;
}

void PrintHistory(Session& session, const std::vector<String>& names, std::ostream& out) {
    TRegistry history;
    const bool opened = history.OpenKey(OpenHistoryKey, false);
    std::vector<String> notText;
    for (const String& name : names) {
        std::optional<String> folder = opened ? CachedFolder(session, history, name) : String();
        if (!folder) {
            notText.push_back(name);
            folder = String();
        }
        // A control character (a hand-edited store) is shown as \xNN: a
        // tab keeps the columns and nothing reaches the terminal raw.
        out << ForTerminal(name) + '\t' + ForTerminal(*folder) + '\n';
    }
    out.flush();
    for (const String& name : notText) {
        std::cerr << "pathlark: warning: the history holds \"" << ForTerminal(name)
                  << "\" with a value that is not text, so a search of it fails; "
                     "'pathlark history --remove "
                  << ForTerminal(ShellWord(name)) << "' removes it\n";
    }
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
        PrintHistory(session, outcome.HistoryItems, out);
    } else if (plan.Buttons.front() == "&Remove" &&
               outcome.HistoryItemsAtLastClick.size() == outcome.HistoryItems.size()) {
        std::cerr << "pathlark: \"" << *plan.TypeName << "\" is not in the history\n";
        return ExitNotFound;
    }
    return ExitSuccess;
}

const CommandRegistration historyCommand(Command{
    .Name = "history",
    .Summary = "list the Open File dialog's history, or remove a name or all",
    .CheckArguments =
        [](const std::vector<String>& arguments) {
            bool list = true;
            ParsePlan(arguments, list);
        },
    .Run = &RunHistory,
    .Options =
        {
            {"--remove",
             "NAME",
             "type NAME into the dialog and click \"&Remove\"",
             {Completion::HistoryNames, {}}},
            {"--clear", "", "click \"&Clear history\"", {}},
        },
    .Details = "Without an option: the names as the dialog lists them, one a line, each with the "
               "folder where it was found last (a tab between), which the next search of that "
               "name tries first. The folder is empty when its last try there failed.\n\n"
               "Exit status: 0 done, 1 when the NAME to remove is not in the history, 2 bad "
               "arguments or an error the add-in reported.",
    .ReadsOnly = &ReadsOnlyWithoutArguments,
    .Constraints = {{{"--remove", "--clear"},
                     false,
                     "history takes one of --remove NAME and --clear"}},
});

} // namespace
} // namespace cli
