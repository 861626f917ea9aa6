// `pathlark help [COMMAND]`: the overview of the commands and global
// options, or one command's usage, options and details.

#include "cli/Command.h"
#include "cli/Help.h"
#include "cli/Options.h"

#include <ostream>

namespace cli {
namespace {

// Returns null when no command is named, which stands for the overview; an unknown name raises
// UsageError instead, so null never means "not found".
const Command* CommandToShow(const std::vector<String>& arguments) {
    if (arguments.size() > 1) {
        throw UsageError("help takes one COMMAND, not also \"" + arguments[1] + "\"");
    }
    if (arguments.empty()) {
        return nullptr;
    }
    const Command* command = FindCommand(arguments.front());
    if (command == nullptr) {
        throw UsageError("help: unknown command \"" + arguments.front() + "\"");
    }
    return command;
}

// CheckArguments calls CommandToShow only for the UsageError it may raise and drops the result.
// RunWithoutIde looks the command up again from the same arguments, so both apply the same rules,
// and it needs no Session.
const CommandRegistration helpCommand(Command{
    .Name = "help",
    .Synopsis = "[COMMAND]",
    .Summary = "show the commands, or the usage and options of one",
    .CheckArguments = [](const std::vector<String>& arguments) { CommandToShow(arguments); },
    .Operands = {Completion::CommandNames, {}},
    .RunWithoutIde =
        [](const std::vector<String>& arguments, std::ostream& out) {
            if (const Command* command = CommandToShow(arguments)) {
                PrintCommandHelp(*command, out);
            } else {
                PrintOverview(out);
            }
            return ExitSuccess;
        },
});

} // namespace
} // namespace cli
