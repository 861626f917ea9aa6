#pragma once
// The subcommands of `pathlark`. Each lives in its own file and registers
// itself with a static CommandRegistration, so a new subcommand needs no
// edit anywhere else.

#include "platform/rtl/SysTypes.h"

#include <functional>
#include <iosfwd>
#include <vector>

namespace cli {

class Session;

// Exit statuses of the command.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitNotFound = 1;
inline constexpr int ExitFailure = 2;

struct Command {
    String Name;
    // The arguments after the name, for the usage text ("NAME | --at FILE:LINE:COL").
    String Synopsis;
    String Summary;
    // Checks the arguments before the IDE starts; raises UsageError for bad
    // ones. May be empty.
    std::function<void(const std::vector<String>& arguments)> CheckArguments;
    // Runs with the IDE started and its packages loaded; writes its results
    // to out and answers the exit status. Bad arguments raise UsageError.
    std::function<int(Session& session, const std::vector<String>& arguments, std::ostream& out)>
        Run;
    // Whether a run with these arguments only reads the settings store; such
    // a run takes no lock. Empty: the command may write.
    std::function<bool(const std::vector<String>& arguments)> ReadsOnly = nullptr;
};

// Every registered subcommand, sorted by name.
std::vector<const Command*> Commands();
const Command* FindCommand(const String& name);

struct CommandRegistration {
    explicit CommandRegistration(Command command);
};

// A ReadsOnly for subcommands that never write, and one for those that only
// read when given no arguments.
bool AlwaysReadsOnly(const std::vector<String>& arguments);
bool ReadsOnlyWithoutArguments(const std::vector<String>& arguments);

// A CheckArguments for subcommands that take no arguments.
std::function<void(const std::vector<String>&)> NoArguments(const String& commandName);

} // namespace cli
