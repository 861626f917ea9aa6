// `pathlark help [COMMAND]`: the overview of the commands and global
// options, or one command's usage, options and details.

#include "cli/Command.h"
#include "cli/Help.h"
#include "cli/ManualPage.h"
#include "cli/Options.h"
#include "cli/TextArguments.h"

#include <algorithm>
#include <ostream>

namespace cli {
namespace {

// Used both to declare the option and to look it up after parsing, so the two cannot drift apart.
constexpr const char* ManualOption = "--man";

// Null means that no command was named and the overview is wanted; an unknown name raises
// UsageError instead. Reading the first operand is enough, as the grammar below has a single
// COMMAND that does not repeat.
const Command* CommandToShow(const ParsedArguments& arguments) {
    if (arguments.Operands.empty()) {
        return nullptr;
    }
    const Command* command = FindCommand(arguments.Operands.front());
    if (command == nullptr) {
        throw UsageError("help: unknown command \"" + Shown(arguments.Operands.front()) + "\"");
    }
    return command;
}

const CommandRegistration helpCommand(Command{
    .Name = "help",
    .Summary = "show the commands, or the usage and options of one",
    .CheckArguments =
        [](const std::vector<String>& arguments) {
            // The result is dropped: the call is made for the UsageError it raises on bad
            // arguments.
            CommandToShow(ParseArgumentsOf("help", arguments));
        },
    .Options = {{.Name = ManualOption,
                 .Help = "prints the manual page instead, in roff (pathlark(1), or "
                         "pathlark-COMMAND(1)), as the package installs it"}},
    .Operands = {Completion::CommandNames, {}},
    .RunWithoutIde =
        [](const std::vector<String>& arguments, std::ostream& out) {
            // The arguments arrive unparsed, so they are read again here. Two choices then
            // combine: --man picks roff over plain text, and a null command picks the overview, so
            // `help --man history` prints the manual page of history.
            const ParsedArguments parsed = ParseArgumentsOf("help", arguments);
            const bool manual = parsed.Has(ManualOption);
            const Command* command = CommandToShow(parsed);
            if (manual) {
                command != nullptr ? PrintCommandManualPage(*command, out)
                                   : PrintOverviewManualPage(out);
            } else if (command != nullptr) {
                PrintCommandHelp(*command, out);
            } else {
                PrintOverview(out);
            }
            return ExitSuccess;
        },
    .OperandNames = {{"COMMAND"}},
});

} // namespace
} // namespace cli
