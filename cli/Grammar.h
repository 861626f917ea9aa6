#pragma once
// The grammar of a command's arguments, one table per command: its options,
// the words its operands begin with (`paths library add`), the operands that
// follow, and which options go together or exclude each other. The parser
// below, the usage lines of the help and the shell completion are all made
// from it, so a command states its arguments once.

#include "platform/rtl/SysTypes.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace cli {

struct Command;

// What the shell completion offers for a value: an option's or an operand.
// PathEntries: the entries of the configuration form's list named by the
// command's first operand (library or custom), as `paths` lists them.
struct Completion {
    enum Kind { Nothing, Files, Folders, HistoryNames, CommandNames, Words, PathEntries };
    Kind What = Nothing;
    // The words offered for Words.
    std::vector<String> Choices{};
};

// One option of a command.
struct OptionHelp {
    // "--at"; the completion offers it as is.
    String Name{};
    // The value's placeholder ("FILE:LINE:COL[-ENDCOL]"); empty for a flag.
    String Value{};
    // What it does, one or two sentences; the help wraps them.
    String Help{};
    Completion Values{};
    // The option it goes with only ("--stdin" needs "--at"); empty for none.
    String Needs{};
    // May be given more than once (each is kept, in order); otherwise a
    // second one is refused.
    bool Repeats = false;
    // For a flag that takes the place of an operand: that operand's
    // placeholder (drag's --below stands for ONTO).
    String StandsFor{};
};

// The operands that a command, or the last word of its operand grammar,
// takes: their placeholders in order, of which the first Least are needed;
// with Repeats the last one may come any number of times ("DIR...").
struct OperandRule {
    std::vector<String> Names{};
    std::size_t Least = 0;
    bool Repeats = false;
};

// Options (by name) and the command's operands (by their first placeholder)
// of which at most one may be given; with Required exactly one. Message is
// the usage error when that is broken; empty, one is made from the members.
struct OneOf {
    std::vector<String> Members{};
    bool Required = false;
    String Message{};
};

// One word of a command's operand grammar (`paths library add DIR...`): the
// words that may follow it, or, where none do, the operands after it.
struct OperandWord {
    String Word{};
    std::vector<OperandWord> Next{};
    // What completes the operands after a last word.
    Completion Rest{};
    // The operands after a last word.
    OperandRule Operands{};
    // Options that only this word takes (drop's --onto).
    std::vector<OptionHelp> Options{};
    // What the words of Next are called in messages ("action").
    String NextKind{};
    // The arguments may end after this word although Next has words
    // (`paths library` lists the library list).
    bool MayStop = false;
};

// The arguments as the grammar read them.
struct ParsedArguments {
    // The operand words matched, in order ("library", "add").
    std::vector<String> Words;
    // The operands after them.
    std::vector<String> Operands;
    // The options in the order given: name and value (empty for a flag).
    std::vector<std::pair<String, String>> Options;

    bool Has(const String& name) const;
    // The value of the option's first occurrence.
    std::optional<String> Value(const String& name) const;
};

// Reads a command's arguments (those after its name, global options taken
// out, OptionsEnd where "--" stood) by its grammar. Raises UsageError, its
// message naming the command and the words read so far, for an unknown
// option or word, an option's missing value, a value given to a flag, an
// option given twice that does not repeat, one that only another word
// takes, too few or too many operands, an option without the one it needs,
// and a broken OneOf.
ParsedArguments ParseArguments(const Command& command, const std::vector<String>& arguments);

// The usage lines of a command (the arguments after its name), made from its
// grammar: alternatives on lines of their own.
std::vector<String> SynopsisLines(const Command& command);

// Every option a command takes: its own, then those of its operand words
// (each name once), as the completion offers them.
std::vector<OptionHelp> AllOptions(const Command& command);

} // namespace cli
