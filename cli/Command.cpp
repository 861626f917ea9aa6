/*
 * Keeps one process-wide list of subcommands, filled by static registrations, and serves lookup by
 * name, a sorted listing and parsing by a command's own grammar from it. Lookups and listings hand
 * out pointers into that list, whose entries are never removed. The help table of the global
 * options and two ready-made ReadsOnly predicates stand beside it.
 */
#include "cli/Command.h"

#include "cli/Options.h"
#include "cli/TextArguments.h"

#include <algorithm>
#include <list>

namespace cli {
namespace {

std::list<Command>& Registry() {
    // Built on the first call, so registrations in other source files work whatever order their
    // statics start in. A list leaves its elements in place as it grows; a vector could move them
    // and break pointers already handed out.
    static std::list<Command> commands;
    return commands;
}

} // namespace

CommandRegistration::CommandRegistration(Command command) {
    Registry().push_back(std::move(command));
}

std::vector<const Command*> Commands() {
    std::vector<const Command*> commands;
    for (const Command& command : Registry()) {
        commands.push_back(&command);
    }
    // The order of registration across source files is not fixed.
    std::sort(commands.begin(), commands.end(),
              [](const Command* left, const Command* right) { return left->Name < right->Name; });
    return commands;
}

const Command* FindCommand(const String& name) {
    // Of two commands with the same name, the one registered first is found.
    for (const Command& command : Registry()) {
        if (command.Name == name) {
            return &command;
        }
    }
    return nullptr;
}

const std::vector<OptionHelp>& GlobalOptionHelp() {
    static const std::vector<OptionHelp> options = {
        {"--registry",
         "FILE",
         "the settings store, a REGEDIT4 file; default $PATHLARK_REGISTRY, else "
         "$XDG_CONFIG_HOME/pathlark/registry.reg, else $HOME/.config/pathlark/registry.reg (a "
         "relative XDG_CONFIG_HOME or HOME is not used)",
         {Completion::Files, {}}},
        {"--drive", "L:=DIR", "maps drive L: to the host folder DIR (Z: is / unless mapped)", {}},
        {"--picture",
         "FILE",
         "paints the add-in's dialog into FILE (.svg, or .png through rsvg-convert, inkscape or "
         "convert) just before the command's last gesture in it",
         {Completion::Files, {}}},
        {"--picture-page", "NAME", "with --picture: the page control shows page NAME first", {}},
        {"--screen", "", "with --picture: the whole screen, the IDE's windows and the dialog", {}},
        {"--help", "", "shows the help, of the command when one is named", {}},
        {"--version", "", "shows the version", {}},
    };
    return options;
}

bool AlwaysReadsOnly(const std::vector<String>&) {
    return true;
}

bool ReadsOnlyWithoutArguments(const std::vector<String>& arguments) {
    return arguments.empty();
}

ParsedArguments ParseArgumentsOf(const String& commandName, const std::vector<String>& arguments) {
    // The name must be a registered one, because the lookup's result is dereferenced at once.
    return ParseArguments(*FindCommand(commandName), arguments);
}

} // namespace cli
