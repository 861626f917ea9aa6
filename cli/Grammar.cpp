/*
 * Turns a command's declarative description (options, words, operands, groups of alternatives)
 * into a checked argument list and into the usage lines of its help. ParseArguments reads the
 * arguments from left to right, walking down the tree of words as it goes, and afterwards tests
 * what it gathered against the rules that apply to the words read; the first rule broken raises
 * UsageError. SynopsisLines reads the same description to build its text, through CommandUsage for
 * commands without words and WordLines for those with them. The description is only read, and
 * pointers into it mark the current place, so it must stay unchanged while a call runs.
 */
#include "cli/Grammar.h"

#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/TextArguments.h"

#include <algorithm>

namespace cli {
namespace {

// "a", "a or b", "a, b or c".
String Alternatives(const std::vector<String>& texts) {
    String joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        joined += i == 0 ? "" : i + 1 == texts.size() ? " or " : ", ";
        joined += texts[i];
    }
    return joined;
}

std::vector<String> WordsOf(const std::vector<OperandWord>& words) {
    std::vector<String> texts;
    for (const OperandWord& word : words) {
        texts.push_back(word.Word);
    }
    return texts;
}

// Gives the first option of that name, or nullptr. The pointer leads into the vector passed in, so
// it holds only while that vector lives and isn't added to.
const OptionHelp* FindOption(const std::vector<OptionHelp>& options, const String& name) {
    for (const OptionHelp& option : options) {
        if (option.Name == name) {
            return &option;
        }
    }
    return nullptr;
}

// Walks the word tree depth first and adds options whose name isn't there yet. Where two words
// declare the same name, the first one met is kept, and its Value then decides for the parser
// whether the option takes a value.
void CollectWordOptions(const std::vector<OperandWord>& words, std::vector<OptionHelp>& into) {
    for (const OperandWord& word : words) {
        for (const OptionHelp& option : word.Options) {
            if (FindOption(into, option.Name) == nullptr) {
                into.push_back(option);
            }
        }
        CollectWordOptions(word.Next, into);
    }
}

// "--at FILE:LINE:COL", "--explain".
String OptionUsage(const OptionHelp& option) {
    return option.Value.empty() ? option.Name : option.Name + " " + option.Value;
}

// The operands' part of a usage line: needed placeholders bare, optional
// ones in brackets, a repeating last one with "..."; a placeholder that a
// flag may stand for as "ONTO|--below"; choices of a completion by words
// ("bash|zsh") in place of a lone placeholder.
String OperandUsage(const OperandRule& rule, const std::vector<OptionHelp>& options,
                    const Completion& completion) {
    String usage;
    for (std::size_t i = 0; i < rule.Names.size(); ++i) {
        String name = rule.Names[i];
        // A lone placeholder gives way to its choices: with the choices bash and zsh the usage
        // reads "bash|zsh" instead of the name.
        if (rule.Names.size() == 1 && completion.What == Completion::Words) {
            name.clear();
            for (const String& choice : completion.Choices) {
                name += (name.empty() ? "" : "|") + choice;
            }
        }
        for (const OptionHelp& option : options) {
            if (option.StandsFor == rule.Names[i]) {
                name += "|" + option.Name;
            }
        }
        if (rule.Repeats && i + 1 == rule.Names.size()) {
            name += "...";
        }
        if (i >= rule.Least) {
            name = "[" + name + "]";
        }
        usage += (usage.empty() ? "" : " ") + name;
    }
    return usage;
}

// Gives the first group that lists the member, so a member is expected in one group at most.
// Callers compare the returned address to tell groups apart.
const OneOf* GroupOf(const std::vector<OneOf>& constraints, const String& member) {
    for (const OneOf& group : constraints) {
        if (std::find(group.Members.begin(), group.Members.end(), member) != group.Members.end()) {
            return &group;
        }
    }
    return nullptr;
}

// The usage line of the command's operands and options, leaving out the
// members of `skipped` (the required group a line is made for) and the
// options that need one of them.
String CommandUsage(const Command& command, const OneOf* skipped) {
    const String operandName =
        command.OperandNames.Names.empty() ? String() : command.OperandNames.Names.front();
    std::vector<String> parts;
    std::vector<const OneOf*> shownGroups;
    // One item: an option or the operands by their first placeholder.
    const auto usageOf = [&](const String& member, bool bare) {
        if (member == operandName) {
            OperandRule rule = command.OperandNames;
            // Bare means that the caller sets the brackets itself, or that the operand is one of
            // several alternatives. Raising Least to 1 keeps the first placeholder from getting
            // brackets of its own; rule is a copy, so the command isn't touched.
            if (bare) {
                rule.Least = std::max<std::size_t>(rule.Least, 1);
            }
            String usage = OperandUsage(rule, command.Options, command.Operands);
            if (!bare || usage.front() != '[') {
                return usage;
            }
            return usage.substr(1, usage.size() - 2);
        }
        const OptionHelp* option = FindOption(command.Options, member);
        return option == nullptr ? member : OptionUsage(*option);
    };
    const auto add = [&](const String& member) {
        if (skipped != nullptr && std::find(skipped->Members.begin(), skipped->Members.end(),
                                            member) != skipped->Members.end()) {
            return;
        }
        if (const OptionHelp* option = FindOption(command.Options, member);
            option != nullptr && !option->Needs.empty()) {
            return; // shown with the option it needs
        }
        // An optional group is printed whole at the first of its members to come up, as in "[DIR |
        // --all]", and remembered in shownGroups so that its other members add nothing. A required
        // group is left out here, because SynopsisLines writes its members at the start of the
        // lines.
        if (const OneOf* group = GroupOf(command.Constraints, member)) {
            if (group->Required) {
                return;
            }
            if (std::find(shownGroups.begin(), shownGroups.end(), group) != shownGroups.end()) {
                return;
            }
            shownGroups.push_back(group);
            String alternatives;
            for (const String& other : group->Members) {
                alternatives += (alternatives.empty() ? "" : " | ") + usageOf(other, true);
            }
            parts.push_back("[" + alternatives + "]");
            return;
        }
        if (member == operandName) {
            parts.push_back(usageOf(member, false));
        } else {
            parts.push_back("[" + usageOf(member, true) + "]");
        }
    };
    // Operands come before the options, so a group that contains them stands first in the line as
    // well.
    if (!operandName.empty()) {
        add(operandName);
    }
    for (const OptionHelp& option : command.Options) {
        add(option.Name);
    }
    String line;
    for (const String& part : parts) {
        line += (line.empty() ? "" : " ") + part;
    }
    return line;
}

// The usage tails of each word (what follows the word itself), words with
// the same tail joined: "up|down ENTRY".
std::vector<String> WordLines(const std::vector<OperandWord>& words) {
    // A vector searched in turn, not a map, keeps the lines in the order in which the words are
    // declared. Words further down are joined first: when library is followed by add and remove,
    // both taking DIR, the inner call gives "add|remove DIR" and the line becomes "library
    // add|remove DIR".
    std::vector<std::pair<String, std::vector<String>>> groups; // tail, words
    for (const OperandWord& word : words) {
        std::vector<String> tails;
        if (!word.Next.empty()) {
            tails = WordLines(word.Next);
        } else {
            String tail;
            for (const OptionHelp& option : word.Options) {
                // An option that stands for an operand is left out here because OperandUsage shows
                // it beside that placeholder.
                if (option.StandsFor.empty()) {
                    tail += (tail.empty() ? "[" : " [") + OptionUsage(option) + "]";
                }
            }
            const String operands = OperandUsage(word.Operands, word.Options, word.Rest);
            if (!operands.empty()) {
                tail += (tail.empty() ? "" : " ") + operands;
            }
            tails.push_back(tail);
        }
        for (const String& tail : tails) {
            auto found = std::find_if(groups.begin(), groups.end(),
                                      [&tail](const auto& group) { return group.first == tail; });
            if (found == groups.end()) {
                groups.push_back({tail, {word.Word}});
            } else {
                found->second.push_back(word.Word);
            }
        }
    }
    std::vector<String> lines;
    for (const auto& [tail, names] : groups) {
        String line;
        for (const String& name : names) {
            line += (line.empty() ? "" : "|") + name;
        }
        lines.push_back(tail.empty() ? line : line + " " + tail);
    }
    return lines;
}

// "paths library add": the command and the words read so far.
String Prefix(const Command& command, const std::vector<String>& words) {
    String prefix = command.Name;
    for (const String& word : words) {
        prefix += " " + word;
    }
    return prefix;
}

// What the operands of a rule need, for its usage error: "needs exactly one
// ENTRY", "needs at least one DIR", "needs ENTRY and ONTO (or --below)".
String OperandNeeds(const OperandRule& rule, const std::vector<OptionHelp>& options) {
    if (rule.Names.empty()) {
        return "takes no arguments";
    }
    if (rule.Repeats) {
        return "needs at least one " + rule.Names.back();
    }
    if (rule.Names.size() == 1) {
        return rule.Least == 1 ? "needs exactly one " + rule.Names.front()
                               : "takes at most one " + rule.Names.front();
    }
    // Two or more names are left at this point, so Alternatives has put an " or " before the last
    // one. Replacing the last occurrence turns "ENTRY or ONTO" into "ENTRY and ONTO"; the 4 is the
    // length of " or ".
    String needs = "needs " + Alternatives(rule.Names);
    needs.replace(needs.rfind(" or "), 4, " and ");
    std::vector<String> standIns;
    for (const OptionHelp& option : options) {
        if (!option.StandsFor.empty()) {
            standIns.push_back(option.Name);
        }
    }
    return standIns.empty() ? needs : needs + " (or " + Alternatives(standIns) + ")";
}

} // namespace

// True for a flag as well, since a flag is stored with an empty value and an empty string still
// counts as a value.
bool ParsedArguments::Has(const String& name) const {
    return Value(name).has_value();
}

// Gives the first value only. For an option that may repeat, the later ones have to be read from
// Options in order.
std::optional<String> ParsedArguments::Value(const String& name) const {
    for (const auto& [option, value] : Options) {
        if (option == name) {
            return value;
        }
    }
    return std::nullopt;
}

// The command's own options go in first, so they win over a word's option of the same name.
std::vector<OptionHelp> AllOptions(const Command& command) {
    std::vector<OptionHelp> options = command.Options;
    CollectWordOptions(command.OperandWords, options);
    return options;
}

// Works in two passes because an option may stand before the word that allows it. The loop accepts
// options known to any word, just to learn whether a value follows; whether the option fits the
// words given is tested once all of them are read. Raises UsageError on the first mistake, so a
// caller never gets a partly checked result.
ParsedArguments ParseArguments(const Command& command, const std::vector<String>& arguments) {
    const std::vector<OptionHelp> known = AllOptions(command);
    ParsedArguments parsed;
    // The words that may come next, and the word last matched.
    const std::vector<OperandWord>* next = &command.OperandWords;
    const OperandWord* last = nullptr;
    bool operandsOnly = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const String& argument = arguments[index];
        // Only the first end marker is dropped; a second one is treated as an ordinary argument.
        // Words are still matched after it, because the marker turns off options and nothing else.
        if (!operandsOnly && argument == OptionsEnd) {
            operandsOnly = true;
            continue;
        }
        // A lone "-" is too short to be an option. With SingleDashOperands, "-5" passes as an
        // operand while "--5" is still read as an option.
        const bool optionLike = argument.size() > 1 && argument[0] == '-' &&
                                (argument[1] == '-' || !command.SingleDashOperands);
        if (!operandsOnly && optionLike) {
            // Splits at the first '=', so "--at=a=b" gives the value "a=b". Without '=', find
            // answers npos and substr takes the whole argument as the name.
            const std::size_t equals = argument.find('=');
            const String name = argument.substr(0, equals);
            const OptionHelp* option = FindOption(known, name);
            if (option == nullptr) {
                // The hint about "--" is given only where an operand could stand now: no further
                // word is expected and the rule in force, the last word's or the command's, names
                // a placeholder.
                const bool operandsHere =
                    next->empty() &&
                    !(last ? last->Operands.Names.empty() : command.OperandNames.Names.empty());
                const String operand =
                    last ? (last->Operands.Names.empty() ? String() : last->Operands.Names.back())
                         : (command.OperandNames.Names.empty() ? String()
                                                               : command.OperandNames.Names.back());
                throw UsageError(Prefix(command, parsed.Words) + ": unknown option \"" +
                                 Shown(argument) + "\"" +
                                 (operandsHere && !operand.empty()
                                      ? " (a " + operand + " that begins with '-' goes after --)"
                                      : String()));
            }
            // An empty Value marks a flag. Any '=' after it is refused, even with nothing behind
            // it, whereas "--at=" is accepted for an option with a value and stores an empty one.
            if (option->Value.empty()) {
                if (equals != String::npos) {
                    throw UsageError(name + " takes no value, not \"" +
                                     Shown(argument.substr(equals + 1)) + "\"");
                }
                parsed.Options.push_back({name, String()});
            } else if (equals != String::npos) {
                parsed.Options.push_back({name, argument.substr(equals + 1)});
            } else {
                if (index + 1 >= arguments.size()) {
                    throw UsageError(name + " needs a value");
                }
                // The next argument is taken as it stands, even when it begins with '-' or is the
                // end marker. Advancing index here keeps the loop from reading it a second time.
                parsed.Options.push_back({name, arguments[++index]});
            }
            continue;
        }
        // While further words are possible, the argument must equal one of them, and anything else
        // is an error instead of an operand. Operands therefore begin only after a word that has
        // no Next, or at once for a command without words.
        if (!next->empty() && parsed.Operands.empty()) {
            const auto word = std::find_if(next->begin(), next->end(), [&](const OperandWord& w) {
                return w.Word == argument;
            });
            if (word == next->end()) {
                const String kind = last ? last->NextKind : command.WordsKind;
                throw UsageError(Prefix(command, parsed.Words) + ": unknown " +
                                 (kind.empty() ? String("word") : kind) + " \"" + Shown(argument) +
                                 "\" (" + Alternatives(WordsOf(*next)) + ")");
            }
            parsed.Words.push_back(word->Word);
            last = &*word;
            next = &word->Next;
            continue;
        }
        parsed.Operands.push_back(argument);
    }

    const String prefix = Prefix(command, parsed.Words);
    // Each option once unless it repeats, and only where the words read take it.
    std::vector<OptionHelp> allowed = command.Options;
    {
        // Walks the tree again along the words read, adding the options of each word on the path.
        // The search can't fail, since these words were matched on the same levels in the loop
        // above.
        const std::vector<OperandWord>* level = &command.OperandWords;
        for (const String& word : parsed.Words) {
            const auto found = std::find_if(level->begin(), level->end(),
                                            [&](const OperandWord& w) { return w.Word == word; });
            allowed.insert(allowed.end(), found->Options.begin(), found->Options.end());
            level = &found->Next;
        }
    }
    for (std::size_t i = 0; i < parsed.Options.size(); ++i) {
        const String& name = parsed.Options[i].first;
        const OptionHelp* option = FindOption(allowed, name);
        if (option == nullptr) {
            throw UsageError(prefix + ": unknown option \"" + Shown(name) + "\"");
        }
        // Compares with the earlier options only, so the second occurrence raises the error. With
        // Repeats set the loop body never runs.
        for (std::size_t j = 0; j < i && !option->Repeats; ++j) {
            if (parsed.Options[j].first == name) {
                throw UsageError(command.Name + " takes one " + name);
            }
        }
    }
    // The words: the arguments may stop before them only where the grammar says so.
    if (!next->empty()) {
        // Stopping early needs no count of operands: none can have been stored while a word was
        // still possible.
        const bool mayStop = last ? last->MayStop : command.WordsOptional;
        if (!mayStop) {
            const String kind = last ? last->NextKind : command.WordsKind;
            throw UsageError(prefix + ": needs " + (kind.empty() ? String("a word") : kind) + " (" +
                             Alternatives(WordsOf(*next)) + ")");
        }
    } else {
        const OperandRule& rule = last ? last->Operands : command.OperandNames;
        std::size_t count = parsed.Operands.size();
        // A flag that stands for an operand counts as one. With the names ENTRY and ONTO and Least
        // 2, "3 --below" counts 1 + 1 = 2 and passes, while "3 5 --below" counts 3 and is refused.
        for (const OptionHelp& option : allowed) {
            if (!option.StandsFor.empty() && parsed.Has(option.Name)) {
                ++count;
            }
        }
        // npos is the largest size_t, so a repeating rule has no upper limit.
        const std::size_t most = rule.Repeats ? String::npos : rule.Names.size();
        if (count < rule.Least || count > most) {
            if (last == nullptr && count > most && !parsed.Operands.empty()) {
                const String& extra = parsed.Operands[std::min(most, parsed.Operands.size() - 1)];
                throw UsageError(most == 0 ? command.Name + " takes no arguments, not \"" +
                                                 Shown(extra) + "\""
                                           : command.Name + " takes one " + rule.Names.front() +
                                                 ", not also \"" + Shown(extra) + "\"");
            }
            throw UsageError(prefix + ": " + OperandNeeds(rule, allowed));
        }
    }
    for (const OptionHelp& option : allowed) {
        if (!option.Needs.empty() && parsed.Has(option.Name) && !parsed.Has(option.Needs)) {
            const OptionHelp* needed = FindOption(allowed, option.Needs);
            throw UsageError(option.Name + " goes with " +
                             (needed ? OptionUsage(*needed) : option.Needs));
        }
    }
    // Groups refer to the operands by their first placeholder, here as in the usage lines.
    const String operandName =
        command.OperandNames.Names.empty() ? String() : command.OperandNames.Names.front();
    for (const OneOf& group : command.Constraints) {
        std::size_t given = 0;
        for (const String& member : group.Members) {
            // The operands add one to the count however many there are, and so does an option
            // given several times, so "a b c" doesn't break a group by itself.
            given += member == operandName ? !parsed.Operands.empty() : parsed.Has(member);
        }
        // More than one member is refused in every group; none at all is refused only in a
        // required one. The group's own Message, when it has one, replaces the built wording in
        // both cases.
        if (given > 1 || (group.Required && given == 0)) {
            if (!group.Message.empty()) {
                throw UsageError(group.Message);
            }
            throw UsageError(command.Name + (given > 1 ? " takes " : " needs ") +
                             Alternatives(group.Members) + (given > 1 ? ", not both" : ""));
        }
    }
    return parsed;
}

// Chooses one of three forms: the word tree when the command has words, else one line for each
// member of its first required group, else a single line. The command's name isn't part of the
// lines.
std::vector<String> SynopsisLines(const Command& command) {
    std::vector<String> lines;
    if (!command.OperandWords.empty()) {
        // WordLines follows each word down to its end, so the shorter forms that may stop early
        // are shown here. The line is added even when it is empty, since the command may then be
        // given with no arguments.
        if (command.WordsOptional) {
            String first;
            for (const OperandWord& word : command.OperandWords) {
                if (word.MayStop) {
                    first += (first.empty() ? "" : "|") + word.Word;
                }
            }
            String line = first.empty() ? String() : "[" + first + "]";
            for (const OptionHelp& option : command.Options) {
                line += (line.empty() ? "[" : " [") + OptionUsage(option) + "]";
            }
            lines.push_back(line);
        }
        for (const String& line : WordLines(command.OperandWords)) {
            lines.push_back(line);
        }
        return lines;
    }
    for (const OneOf& group : command.Constraints) {
        if (!group.Required) {
            continue;
        }
        // A line for each way to give what is needed, with what needs it.
        const String rest = CommandUsage(command, &group);
        const String operandName =
            command.OperandNames.Names.empty() ? String() : command.OperandNames.Names.front();
        for (const String& member : group.Members) {
            String line;
            if (member == operandName) {
                OperandRule rule = command.OperandNames;
                // In this line the operands are the alternative chosen, so the first one is needed
                // even if the rule by itself allows none, and it must not appear in brackets.
                rule.Least = std::max<std::size_t>(rule.Least, 1);
                line = OperandUsage(rule, command.Options, command.Operands);
            } else if (const OptionHelp* option = FindOption(command.Options, member)) {
                line = OptionUsage(*option);
            }
            // CommandUsage leaves out options that need another one, so they are added here, right
            // behind the member they go with. For DIR and --all, with --force needing --all, the
            // lines begin "DIR" and "--all [--force]".
            for (const OptionHelp& option : command.Options) {
                if (option.Needs == member) {
                    line += " [" + OptionUsage(option) + "]";
                }
            }
            lines.push_back(rest.empty() ? line : line + " " + rest);
        }
        return lines;
    }
    lines.push_back(CommandUsage(command, nullptr));
    return lines;
}

} // namespace cli
