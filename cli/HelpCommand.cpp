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

constexpr const char* ManualOption = "--man";

// The arguments without --man, which may stand before or after COMMAND.
std::vector<String> WithoutManualOption(std::vector<String> arguments) {
    std::erase(arguments, String(ManualOption));
    return arguments;
}

const Command* CommandToShow(const std::vector<String>& given) {
    const std::vector<String> arguments = WithoutManualOption(given);
    if (arguments.size() > 1) {
        throw UsageError("help takes one COMMAND, not also \"" + Shown(arguments[1]) + "\"");
    }
    if (arguments.empty()) {
        return nullptr;
    }
    const Command* command = FindCommand(arguments.front());
    if (command == nullptr) {
        throw UsageError("help: unknown command \"" + Shown(arguments.front()) + "\"");
    }
    return command;
}

const CommandRegistration helpCommand(Command{
    .Name = "help",
    .Synopsis = "[COMMAND] [--man]",
    .Summary = "show the commands, or the usage and options of one",
    .CheckArguments = [](const std::vector<String>& arguments) { CommandToShow(arguments); },
    .Options = {{.Name = ManualOption,
                 .Help = "prints the manual page instead, in roff (pathlark(1), or "
                         "pathlark-COMMAND(1)), as the package installs it"}},
    .Operands = {Completion::CommandNames, {}},
    .RunWithoutIde =
        [](const std::vector<String>& arguments, std::ostream& out) {
            const bool manual =
                std::find(arguments.begin(), arguments.end(), ManualOption) != arguments.end();
            const Command* command = CommandToShow(arguments);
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
});

} // namespace
} // namespace cli
