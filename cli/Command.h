#pragma once
// The subcommands of `pathlark`. Each lives in its own file and registers
// itself with a static CommandRegistration, so a new subcommand needs no
// edit anywhere else: its help (`pathlark help NAME`, `NAME --help`), its
// usage hint on bad arguments and its shell completion all come from what it
// registers here.

#include "platform/rtl/SysTypes.h"

#include <functional>
#include <iosfwd>
#include <vector>

namespace cli {

class Session;
struct GlobalOptions;

// Exit statuses of the command.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitNotFound = 1;
inline constexpr int ExitFailure = 2;

// What the shell completion offers for a value: an option's or an operand.
// PathEntries: the entries of the configuration form's list named by the
// command's first operand (library or custom), as `paths` lists them.
struct Completion {
    enum Kind { Nothing, Files, Folders, HistoryNames, CommandNames, Words, PathEntries };
    Kind What = Nothing;
    // The words offered for Words.
    std::vector<String> Choices{};
};

// One option of a command, for its help and its completion.
struct OptionHelp {
    // "--at"; the completion offers it as is.
    String Name{};
    // The value's placeholder ("FILE:LINE:COL[-ENDCOL]"); empty for a flag.
    String Value{};
    // What it does, one or two sentences; the help wraps them.
    String Help{};
    Completion Values{};
};

// One word of a command's operand grammar (`paths library add DIR...`): the
// words that may follow it, or, where none do, what completes the operands
// after it.
struct OperandWord {
    String Word{};
    std::vector<OperandWord> Next{};
    Completion Rest{};
};

struct Command {
    String Name{};
    // The arguments after the name, for the usage lines ("NAME [--project
    // FILE]"); alternatives on lines of their own, separated by '\n'.
    String Synopsis{};
    // One line for the list of commands, starting in lower case.
    String Summary{};
    // Checks the arguments before the IDE starts; raises UsageError for bad
    // ones. May be empty.
    std::function<void(const std::vector<String>& arguments)> CheckArguments{};
    // Runs with the IDE started and its packages loaded; writes its results
    // to out and answers the exit status. Bad arguments raise UsageError.
    std::function<int(Session& session, const std::vector<String>& arguments, std::ostream& out)>
        Run{};
    // The command's options, in the order its help lists them.
    std::vector<OptionHelp> Options{};
    // Paragraphs printed after the options (separated by "\n\n"); the help
    // wraps them. May be empty.
    String Details{};
    // What completes the command's operands (the arguments that are not
    // options).
    Completion Operands{};
    // For a command whose operands begin with words of a grammar: the words
    // its first operand may be; Operands is then not used.
    std::vector<OperandWord> OperandWords{};
    // For a command that needs no IDE (help, completion): runs instead of
    // Run, without starting the IDE or touching the store.
    std::function<int(const std::vector<String>& arguments, std::ostream& out)> RunWithoutIde{};
    // For a front end that starts the IDE itself when its client asks for
    // it (the language server): runs instead of Run, with the global
    // options, and owns standard input and output.
    std::function<int(const GlobalOptions& options, const std::vector<String>& arguments)>
        RunFrontEnd{};
    // Whether a run with these arguments only reads the settings store; such
    // a run takes no lock. Empty: the command may write.
    std::function<bool(const std::vector<String>& arguments)> ReadsOnly{};
};

// Every registered subcommand, sorted by name.
std::vector<const Command*> Commands();
const Command* FindCommand(const String& name);

struct CommandRegistration {
    explicit CommandRegistration(Command command);
};

// The options that stand before or after any command.
const std::vector<OptionHelp>& GlobalOptionHelp();

// A ReadsOnly for subcommands that never write, and one for those that only
// read when given no arguments.
bool AlwaysReadsOnly(const std::vector<String>& arguments);
bool ReadsOnlyWithoutArguments(const std::vector<String>& arguments);

// A CheckArguments for subcommands that take no arguments.
std::function<void(const std::vector<String>&)> NoArguments(const String& commandName);

} // namespace cli
