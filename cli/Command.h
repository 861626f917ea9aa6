#pragma once
// The subcommands of `pathlark`. Each lives in its own file and registers
// itself with a static CommandRegistration, so a new subcommand needs no
// edit anywhere else. Its grammar (Options, OperandWords or OperandNames,
// Constraints; see Grammar.h) is the one table from which its arguments are
// parsed, its usage lines and options in the help (`pathlark help NAME`,
// `NAME --help`) are made and its shell completion is written.

#include "cli/Grammar.h"
#include "platform/rtl/SysTypes.h"

#include <functional>
#include <iosfwd>
#include <utility>
#include <vector>

namespace cli {

class Session;
struct GlobalOptions;

// Exit statuses of the command.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitNotFound = 1;
inline constexpr int ExitFailure = 2;

struct Command {
    String Name{};
    // One line for the list of commands, starting in lower case.
    String Summary{};
    // Checks the arguments before the IDE starts, after they were parsed by
    // the grammar (what the grammar cannot say: the values); raises
    // UsageError for bad ones. May be empty.
    std::function<void(const std::vector<String>& arguments)> CheckArguments{};
    // Runs with the IDE started and its packages loaded; writes its results
    // to out and answers the exit status. Bad arguments raise UsageError.
    std::function<int(Session& session, const std::vector<String>& arguments, std::ostream& out)>
        Run{};
    // The command's options, in the order its help and its usage lines list
    // them.
    std::vector<OptionHelp> Options{};
    // Paragraphs printed after the options (separated by "\n\n"); the help
    // wraps them. May be empty.
    String Details{};
    // What completes the command's operands (the arguments that are not
    // options).
    Completion Operands{};
    // For a command whose operands begin with words of a grammar: the words
    // its first operand may be; Operands and OperandNames are then not used.
    std::vector<OperandWord> OperandWords{};
    // For a command that needs no IDE (help, completion): runs instead of
    // Run, without starting the IDE or touching the store.
    std::function<int(const std::vector<String>& arguments, std::ostream& out)> RunWithoutIde{};
    // For a front end that starts the IDE itself when its client asks for
    // it (the language server): runs instead of Run, with the global
    // options, and owns standard input and output.
    std::function<int(const GlobalOptions& options, const std::vector<String>& arguments)>
        RunFrontEnd{};
    // A front end that runs with the IDE for long (the web page): its
    // session shares the store with the commands run meanwhile, taking the
    // lock only to write (StoreUse::Shared).
    bool SharesStore = false;
    // Whether a run with these arguments only reads the settings store; such
    // a run takes no lock. Empty: the command may write.
    std::function<bool(const std::vector<String>& arguments)> ReadsOnly{};
    // The operands of a command without OperandWords.
    OperandRule OperandNames{};
    // With OperandWords: what its first words are called in messages
    // ("list"), and whether the arguments may stop before them.
    String WordsKind{};
    bool WordsOptional = false;
    // Options and operands that exclude each other or one of which is needed.
    std::vector<OneOf> Constraints{};
    // An argument that begins with a single '-' is an operand, not an
    // unknown option (paths: an entry's text may begin with one).
    bool SingleDashOperands = false;
    // Command lines and what each does, printed after the details.
    std::vector<std::pair<String, String>> Examples{};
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

// The arguments of the registered command of that name read by its grammar.
ParsedArguments ParseArgumentsOf(const String& commandName, const std::vector<String>& arguments);

} // namespace cli
