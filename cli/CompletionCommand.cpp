// `pathlark completion bash|zsh`: prints a completion script for the shell,
// made from what the commands registered: the commands, their options and
// the global ones, files or folders where those are asked for, and the
// names of the Open File dialog's history (read with `pathlark history`,
// from the store given on the line being completed) for `open` and
// `history --remove`, and the lists, actions and entries (read with
// `pathlark paths`) for `paths`.

#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/TextArguments.h"

#include <functional>
#include <ostream>

namespace cli {
namespace {

// Quoted for either shell: in single quotes, a quote as '\''.
String Quoted(const String& text) {
    // Empty text gives '', which OperandBranches relies on as the case pattern for "no operand
    // typed yet".
    String quoted = "'";
    for (char c : text) {
        // A single quote cannot stand inside a single-quoted shell word, so the word is closed, an
        // escaped quote is added and the word is opened again: don't becomes 'don'\''t'.
        quoted += c == '\'' ? String("'\\''") : String(1, c);
    }
    return quoted + "'";
}

String Joined(const std::vector<String>& words) {
    String text;
    for (const String& word : words) {
        // The blank goes in front of a word once there is text before it, so "a" and "b" give "a
        // b" with no blank at either end, and an empty list gives an empty string.
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

std::vector<String> CommandNames() {
    std::vector<String> names;
    // The registered commands are read when a script is printed, not when this file's own command
    // registers itself, so the order in which commands register does not matter here.
    for (const Command* command : Commands()) {
        names.push_back(command->Name);
    }
    return names;
}

std::vector<String> OptionNames(const std::vector<OptionHelp>& options) {
    std::vector<String> names;
    for (const OptionHelp& option : options) {
        names.push_back(option.Name);
    }
    return names;
}

// The first clause of a help text, short enough for a completion menu.
String ShortHelp(const String& help) {
    // Without a ";" or "(" the position is npos and substr keeps the whole text.
    const std::size_t end = help.find_first_of(";(");
    String text = help.substr(0, end);
    // The cut leaves the blank or comma that stood before the bracket: "a folder (or a file)" is
    // first cut to "a folder " and ends as "a folder". The test for empty comes first because
    // back() needs at least one character.
    while (!text.empty() && (text.back() == ' ' || text.back() == ',')) {
        text.pop_back();
    }
    return text;
}

// --- bash --------------------------------------------------------------------

// Bash statements that fill COMPREPLY for the word in $cur.
String BashReply(const Completion& completion) {
    // PrintBash pastes the result into one-line case branches followed by "; return ;;" or " ;;",
    // so it must be a complete statement on one line without a semicolon at its end.
    switch (completion.What) {
    case Completion::Files:
        // The filenames option has readline treat the replies as file names, with a slash after a
        // folder and quoting where it is needed. The "--" keeps a word that starts with a dash
        // from being read as an option of compgen, and mapfile takes one reply per line, so a name
        // with blanks stays whole.
        return "compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")";
    case Completion::Folders:
        // A folder typed in its Windows form ("Z:\src") is completed in it.
        return "if [[ $cur == [A-Za-z]:* ]]; then _pathlark_windows_folders; else compopt -o "
               "filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"); fi";
    case Completion::HistoryNames:
        return "_pathlark_history_names";
    case Completion::CommandNames:
        // compgen -W splits its list at blanks, so the names joined here must not contain any.
        // Quoted turns the whole list into one shell argument.
        return "mapfile -t COMPREPLY < <(compgen -W " + Quoted(Joined(CommandNames())) +
               " -- \"$cur\")";
    case Completion::Words:
        return "mapfile -t COMPREPLY < <(compgen -W " + Quoted(Joined(completion.Choices)) +
               " -- \"$cur\")";
    case Completion::PathEntries:
        // The first operand typed is the name of the list. The array operands exists just where
        // PrintBash wrote the operand loop, for a command with OperandWords; the trailing "-"
        // gives an empty word when nothing has been typed, and the shell function then returns
        // without replies.
        return "_pathlark_path_entries \"${operands[0]-}\"";
    case Completion::Nothing:
        break;
    }
    // The no-op keeps a branch valid where there is nothing to offer. For the value of an option
    // it still matters, because the "return" behind it stops the script from offering operands or
    // options in that place.
    return ":";
}

// Takes just the words of one level of the grammar; what may follow them is left to the recursion
// in OperandBranches.
std::vector<String> Words(const std::vector<OperandWord>& words) {
    std::vector<String> texts;
    for (const OperandWord& word : words) {
        texts.push_back(word.Word);
    }
    return texts;
}

// The branches of a case over the operands typed so far, joined by blanks
// (`typed`): the words that may come next after each prefix of the grammar,
// and what completes the operands after each of its last words. `branch`
// makes one branch from its patterns and its statements.
void OperandBranches(
    const std::vector<OperandWord>& words, const String& typed,
    const std::function<void(const String& patterns, const String& statements)>& branch,
    const std::function<String(const Completion&)>& reply) {
    // With a word "a" that may be followed by "b" or "c", the first call writes the pattern ''
    // offering a, and the call for "a" writes 'a' offering b and c. These patterns have no
    // wildcard, so they match just when exactly that prefix has been typed.
    branch(Quoted(typed), reply({Completion::Words, Words(words)}));
    for (const OperandWord& word : words) {
        // The path is joined by single blanks because the scripts join the typed operands the same
        // way before the case: "${operands[*]}" in bash and "${(j: :)operands}" in zsh.
        const String path = typed.empty() ? word.Word : typed + " " + word.Word;
        if (!word.Next.empty()) {
            // A word with followers is completed by them alone; its Rest is not looked at. A word
            // with neither followers nor a Rest gets no branch, so nothing is offered after it.
            OperandBranches(word.Next, path, branch, reply);
        } else if (word.Rest.What != Completion::Nothing) {
            // Two patterns are needed: 'a b' for the moment after the last word, and 'a b '* for
            // when more operands have followed. The blank before the star keeps a longer word such
            // as "a bc" from matching.
            branch(Quoted(path) + "|" + Quoted(path + " ") + "*", reply(word.Rest));
        }
    }
}

// Writes fixed shell functions first and then the body of _pathlark_complete, whose case branches
// are generated from the registered commands. The generated part goes from the special to the
// general: value of a global option, value of a command's option, no command yet, operands, and
// last the options. The earlier parts return, so a later one cannot overwrite their COMPREPLY.
void PrintBash(std::ostream& out) {
    // Offered in two places: alone while no command has been typed, and behind the command's own
    // options afterwards.
    const std::vector<String> globalOptions = OptionNames(GlobalOptionHelp());
    // Bash variables are visible in the functions called, so the helpers see cur and the rejoined
    // COMP_WORDS of their callers. With the words pathlark, open, Z, : and \src, the loop in
    // _pathlark joins the last three to Z:\src, sets split and makes the word index 2. Afterwards
    // Z: is removed from the front of the replies. The program is run with /dev/null as input so
    // that it cannot read from the user's terminal.
    out << "# bash completion for pathlark: source <(pathlark completion bash)\n"
           "\n"
           "# The history's names that start with $cur (in any letter case), read\n"
           "# with the pathlark being completed and the store given on the line.\n"
           "_pathlark_history_names() {\n"
           "    local program=${COMP_WORDS[0]} i name\n"
           "    local -a store=()\n"
           "    for ((i = 1; i < ${#COMP_WORDS[@]}; i++)); do\n"
           "        if [[ ${COMP_WORDS[i]} == --registry ]]; then\n"
           "            ((i++))\n"
           "            [[ ${COMP_WORDS[i]-} == = ]] && ((i++))\n"
           "            store=(--registry \"${COMP_WORDS[i]-}\")\n"
           "            [[ ${store[1]} == '~/'* ]] && store[1]=$HOME/${store[1]#'~/'}\n"
           "        fi\n"
           "    done\n"
           "    [[ $program == '~/'* ]] && program=$HOME/${program#'~/'}\n"
           "    while IFS=$'\\t' read -r name _; do\n"
           "        [[ -n $name && ${name,,} == \"${cur,,}\"* ]] && COMPREPLY+=(\"$(printf '%q' "
           "\"$name\")\")\n"
           "    done < <(\"$program\" \"${store[@]}\" history 2>/dev/null </dev/null)\n"
           "}\n"
           "\n"
           "# The entries of the list $1 (library or custom) that start with $cur (in\n"
           "# any letter case), as 'pathlark paths' lists them.\n"
           "_pathlark_path_entries() {\n"
           "    [[ $1 == library || $1 == custom ]] || return\n"
           "    local program=${COMP_WORDS[0]} i entry\n"
           "    local -a store=()\n"
           "    for ((i = 1; i < ${#COMP_WORDS[@]}; i++)); do\n"
           "        if [[ ${COMP_WORDS[i]} == --registry ]]; then\n"
           "            ((i++))\n"
           "            [[ ${COMP_WORDS[i]-} == = ]] && ((i++))\n"
           "            store=(--registry \"${COMP_WORDS[i]-}\")\n"
           "            [[ ${store[1]} == '~/'* ]] && store[1]=$HOME/${store[1]#'~/'}\n"
           "        fi\n"
           "    done\n"
           "    [[ $program == '~/'* ]] && program=$HOME/${program#'~/'}\n"
           "    while IFS=$'\\t' read -r _ _ entry _; do\n"
           "        [[ -n $entry && ${entry,,} == \"${cur,,}\"* ]] && COMPREPLY+=(\"$(printf '%q' "
           "\"$entry\")\")\n"
           "    done < <(\"$program\" \"${store[@]}\" paths \"$1\" 2>/dev/null </dev/null)\n"
           "}\n"
           "\n"
           "# The folders below the Windows form in $cur (\"Z:\\src\\l\"), in that form\n"
           "# with a backslash at the end: Z: is / unless --drive maps it, as the\n"
           "# command maps drives. A backslash typed escaped (Z:\\\\src) counts once.\n"
           "_pathlark_windows_folders() {\n"
           "    local drive=${cur:0:1} rest=${cur:2} root= line=${COMP_LINE:-${COMP_WORDS[*]}}\n"
           "    rest=${rest//\\\\\\\\/\\\\}\n"
           "    while [[ $line =~ --drive[=\\ ]+([A-Za-z]):=([^\\ ]+)(.*) ]]; do\n"
           "        [[ ${BASH_REMATCH[1]^^} == \"${drive^^}\" ]] && root=${BASH_REMATCH[2]}\n"
           "        line=${BASH_REMATCH[3]}\n"
           "    done\n"
           "    [[ -z $root && ${drive^^} == Z ]] && root=/\n"
           "    [[ -n $root ]] || return\n"
           "    root=${root%/}\n"
           "    [[ $rest == \\\\* ]] || rest=\\\\$rest\n"
           "    local host=$root${rest//\\\\//} folder windows\n"
           "    while IFS= read -r folder; do\n"
           "        windows=$drive:${folder#\"$root\"}\n"
           "        COMPREPLY+=(\"$(printf '%q' \"${windows//\\//\\\\}\\\\\")\")\n"
           "    done < <(compgen -d -- \"$host\")\n"
           "    compopt -o nospace 2>/dev/null\n"
           "}\n"
           "\n"
           "# Bash splits a word at ':' (COMP_WORDBREAKS), so that Z:\\src comes as Z, :\n"
           "# and \\src: the drive letter and its colon are joined to the word again\n"
           "# for the completion, and taken off its replies again, as bash replaces\n"
           "# only what follows the colon.\n"
           "_pathlark() {\n"
           "    local -a COMP_WORDS=(\"${COMP_WORDS[@]}\") joined=()\n"
           "    local COMP_CWORD=$COMP_CWORD cword=0 i split=\n"
           "    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do\n"
           "        if [[ $COMP_WORDBREAKS == *:* && ${COMP_WORDS[i]} == : && ${#joined[@]} -gt 1 "
           "&&\n"
           "            ${joined[-1]} == [A-Za-z] ]]; then\n"
           "            joined[-1]+=:\n"
           "            ((i == COMP_CWORD)) && split=1\n"
           "            if ((i < COMP_CWORD)); then\n"
           "                ((i++))\n"
           "                joined[-1]+=${COMP_WORDS[i]}\n"
           "                ((i == COMP_CWORD)) && split=1\n"
           "            fi\n"
           "        else\n"
           "            joined+=(\"${COMP_WORDS[i]}\")\n"
           "        fi\n"
           "        ((i <= COMP_CWORD)) && cword=$((${#joined[@]} - 1))\n"
           "    done\n"
           "    COMP_WORDS=(\"${joined[@]}\")\n"
           "    COMP_CWORD=$cword\n"
           "    _pathlark_complete\n"
           "    if [[ -n $split ]]; then\n"
           "        local word=${COMP_WORDS[COMP_CWORD]}\n"
           "        local before=${word%\"${word##*:}\"}\n"
           "        for i in \"${!COMPREPLY[@]}\"; do\n"
           "            COMPREPLY[i]=${COMPREPLY[i]#\"$before\"}\n"
           "        done\n"
           "    fi\n"
           "}\n"
           "\n"
           "_pathlark_complete() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    local command= i\n"
           "    COMPREPLY=()\n"
           "    [[ $prev == = && COMP_CWORD -gt 1 ]] && prev=${COMP_WORDS[COMP_CWORD-2]}\n"
           "    [[ $cur == = ]] && cur=\n"
           "    # The command: the first word that is neither an option nor the value\n"
           "    # of a global option.\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        case ${COMP_WORDS[i]} in\n";
    // Builds an alternative pattern such as --x|--y for the case statements below. At least one
    // global option must take a value, as bash does not accept a branch with an empty pattern.
    String globalsWithValue;
    for (const OptionHelp& option : GlobalOptionHelp()) {
        if (!option.Value.empty()) {
            globalsWithValue += (globalsWithValue.empty() ? "" : "|") + option.Name;
        }
    }
    // Bash also splits words at "=", so --x=v arrives as three words and --x v as two. The branch
    // steps over the option, then over a "=" if there is one, and the loop's own increment leaves
    // the value. The break leaves i on the command's word, where the operand loop written further
    // down goes on.
    out << "        " << globalsWithValue
        << ") ((i++)); [[ ${COMP_WORDS[i]-} == = ]] && ((i++)) ;;\n"
           "        -*) ;;\n"
           "        *) command=${COMP_WORDS[i]}; break ;;\n"
           "        esac\n"
           "    done\n"
           "    # The value of an option.\n"
           "    case $prev in\n";
    // prev has already been moved back over a "=" word, so the same branch serves "--x v" and
    // "--x=v".
    for (const OptionHelp& option : GlobalOptionHelp()) {
        if (!option.Value.empty()) {
            out << "    " << option.Name << ") " << BashReply(option.Values) << "; return ;;\n";
        }
    }
    out << "    esac\n"
           "    case $command:$prev in\n";
    // The command is part of the pattern because two commands may have an option of the same name
    // with different values. Before a command is typed the text starts with ":", which matches
    // none of the named commands.
    for (const Command* command : Commands()) {
        for (const OptionHelp& option : AllOptions(*command)) {
            if (!option.Value.empty()) {
                out << "    " << command->Name << ":" << option.Name << ") "
                    << BashReply(option.Values) << "; return ;;\n";
            }
        }
    }
    // While no command is known, a dash asks for global options and anything else for a command
    // name. The return lets the code after it count on a command being set.
    out << "    esac\n"
           "    if [[ -z $command ]]; then\n"
           "        if [[ $cur == -* ]]; then\n"
           "            mapfile -t COMPREPLY < <(compgen -W "
        << Quoted(Joined(globalOptions))
        << " -- \"$cur\")\n"
           "        else\n"
           "            "
        << BashReply({Completion::CommandNames, {}})
        << "\n"
           "        fi\n"
           "        return\n"
           "    fi\n"
           "    local options=\n"
           "    case $command in\n";
    for (const Command* command : Commands()) {
        // options is set for the code after the case, which offers it together with the global
        // options.
        out << "    " << command->Name << ")\n"
            << "        options=" << Quoted(Joined(OptionNames(AllOptions(*command)))) << "\n";
        // A grammar of words takes precedence: when a command has OperandWords, its plain Operands
        // completion is not used.
        if (!command->OperandWords.empty()) {
            // The operands typed so far: the words that are neither options
            // nor their values.
            String withValue = globalsWithValue;
            for (const OptionHelp& option : AllOptions(*command)) {
                if (!option.Value.empty()) {
                    withValue += "|" + option.Name;
                }
            }
            // The loop starts with i++ because i still stands on the command's word, and it stops
            // before the word being completed. A current word that starts with a dash skips the
            // operand case, which leaves COMPREPLY empty for the options offered at the end.
            out << "        local -a operands=()\n"
                   "        for ((i++; i < COMP_CWORD; i++)); do\n"
                   "            case ${COMP_WORDS[i]} in\n"
                   "            "
                << withValue
                << ") ((i++)); [[ ${COMP_WORDS[i]-} == = ]] && ((i++)) ;;\n"
                   "            -*) ;;\n"
                   "            *) operands+=(\"${COMP_WORDS[i]}\") ;;\n"
                   "            esac\n"
                   "        done\n"
                   "        [[ $cur == -* ]] || case \"${operands[*]}\" in\n";
            // The walk starts with an empty prefix, so its first branch is the one for no
            // operands. The callback writes to out at once and is not kept after the call.
            OperandBranches(
                command->OperandWords, String(),
                [&out](const String& patterns, const String& statements) {
                    out << "        " << patterns << ") " << statements << " ;;\n";
                },
                &BashReply);
            out << "        esac\n";
        } else if (command->Operands.What != Completion::Nothing) {
            out << "        [[ $cur == -* ]] || " << BashReply(command->Operands) << "\n";
        }
        out << "        ;;\n";
    }
    // Inside [[ ]] the && binds tighter than ||: a dash is enough by itself, while an empty word
    // gets the options just when there are no replies so far. The blank inside "$options "
    // separates the two lists, which the shell joins into one argument for -W.
    out << "    esac\n"
           "    # Options when asked for, or when nothing else fits.\n"
           "    if [[ $cur == -* || ${#COMPREPLY[@]} -eq 0 && -z $cur ]]; then\n"
           "        mapfile -t COMPREPLY < <(compgen -W \"$options \""
        << Quoted(Joined(globalOptions))
        << " -- \"$cur\")\n"
           "    fi\n"
           "}\n"
           "\n"
           "complete -F _pathlark pathlark\n";
}

// --- zsh ---------------------------------------------------------------------

// Inside the brackets of an _arguments description.
String ZshDescription(const String& text) {
    String escaped;
    for (char c : text) {
        // A colon would end the field of the spec and a bracket its description, so both are
        // escaped, as is the backslash that does the escaping: "a:b" becomes "a\:b".
        if (c == '[' || c == ']' || c == '\\' || c == ':') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// Gives the action field of an _arguments spec. Apart from the word list and the blank, the
// results are also commands that can be run by themselves, which ZshOffer makes use of.
String ZshAction(const Completion& completion) {
    switch (completion.What) {
    case Completion::Files:
        return "_files";
    case Completion::Folders:
        return "_files -/";
    case Completion::HistoryNames:
        return "_pathlark_history_names";
    case Completion::CommandNames:
        return "_pathlark_commands";
    case Completion::Words:
        // A list in parentheses is the form in which _arguments takes fixed choices, separated by
        // blanks.
        return "(" + Joined(completion.Choices) + ")";
    case Completion::PathEntries:
        // Zsh arrays start at 1, so this is the same first operand that BashReply takes as
        // operands[0].
        return "_pathlark_path_entries $operands[1]";
    case Completion::Nothing:
        break;
    }
    // With a blank as its action, _arguments still takes a value in this place but has no matches
    // to add for it.
    return " ";
}

// A statement that offers the completion, outside _arguments.
String ZshOffer(const Completion& completion) {
    // The parenthesised list of ZshAction has its meaning just inside _arguments; as a statement
    // it would start a subshell and run the first word. compadd gets the choices one by one
    // instead, each quoted.
    if (completion.What == Completion::Words) {
        String words;
        for (const String& word : completion.Choices) {
            words += " " + Quoted(word);
        }
        return "compadd --" + words + " && ret=0";
    }
    // Nothing must not be passed here, since its blank action would leave "&&" without a command
    // before it. OperandBranches keeps to this: it asks for Words or for a Rest it has checked.
    // Setting ret to 0 tells the completion system that matches were added.
    return ZshAction(completion) + " && ret=0";
}

String ZshOptionSpec(const OptionHelp& option) {
    // The "=" lets the value follow either as the next word or after an equals sign. An option --x
    // with the value N, the help "count (of rows)" and no completion becomes '--x=[count]:N: '.
    String spec = option.Name + (option.Value.empty() ? "" : "=") + "[" +
                  ZshDescription(ShortHelp(option.Help)) + "]";
    if (!option.Value.empty()) {
        spec += ":" + ZshDescription(option.Value) + ":" + ZshAction(option.Values);
    }
    return Quoted(spec);
}

// Writes the helpers first, then _pathlark, which completes in two rounds: _arguments with the
// global options finds the command, and a case over the command completes what follows it. The
// helpers read program and registry from the locals of _pathlark, so they work just when called
// from it.
void PrintZsh(std::ostream& out) {
    out << "#compdef pathlark\n"
           "# zsh completion for pathlark: source <(pathlark completion zsh) after\n"
           "# compinit, or save it as _pathlark in a folder of $fpath.\n"
           "\n"
           "_pathlark_commands() {\n"
           "    local -a commands=(\n";
    for (const Command* command : Commands()) {
        // _describe splits an entry at its first colon, so the part before it must be the plain
        // command name.
        out << "        " << Quoted(command->Name + ":" + command->Summary) << "\n";
    }
    // The (f) flag splits the program's output into lines. The history keeps what stands before
    // the first tab, while the path entries drop two fields and cut at the next tab: "a", "b", "c"
    // and "d" separated by tabs give "c". The "~" in ${~program} and ${~registry} lets a leading
    // ~/ be expanded.
    out << "    )\n"
           "    _describe -t commands 'pathlark command' commands\n"
           "}\n"
           "\n"
           "# The history's names, read with the pathlark being completed and the\n"
           "# store given on the line ($program and $registry of _pathlark).\n"
           "_pathlark_history_names() {\n"
           "    local -a names store\n"
           "    [[ -n $registry ]] && store=(--registry ${~registry})\n"
           "    names=(${(f)\"$(${~program} $store history 2>/dev/null </dev/null)\"})\n"
           "    names=(${names%%$'\\t'*})\n"
           "    compadd -M 'm:{a-zA-Z}={A-Za-z}' -a names\n"
           "}\n"
           "\n"
           "# The entries of the list $1 (library or custom), as 'pathlark paths'\n"
           "# lists them: the third field of each line.\n"
           "_pathlark_path_entries() {\n"
           "    local -a entries store\n"
           "    [[ $1 == (library|custom) ]] || return 1\n"
           "    [[ -n $registry ]] && store=(--registry ${~registry})\n"
           "    entries=(${(f)\"$(${~program} $store paths $1 2>/dev/null </dev/null)\"})\n"
           "    entries=(${${entries#*$'\\t'*$'\\t'}%%$'\\t'*})\n"
           "    compadd -M 'm:{a-zA-Z}={A-Za-z}' -a entries\n"
           "}\n"
           "\n"
           "_pathlark() {\n"
           "    local curcontext=$curcontext state line program=$words[1] registry ret=1\n"
           "    local -A opt_args\n"
           "    local -a globals=(\n";
    for (const OptionHelp& option : GlobalOptionHelp()) {
        out << "        " << ZshOptionSpec(option) << "\n";
    }
    // program was saved from $words[1] before this call, because the "*::" spec narrows words to
    // the command and what follows it. registry is read from opt_args right after the call, since
    // a later _arguments in a branch fills opt_args anew.
    out << "    )\n"
           "    _arguments -C $globals ': :_pathlark_commands' '*:: :->argument' && ret=0\n"
           "    [[ $state == argument ]] || return ret\n"
           "    registry=${(Q)opt_args[--registry]}\n"
           "    curcontext=${curcontext%:*:*}:pathlark-$words[1]:\n"
           "    case $words[1] in\n";
    // The same kind of pattern as in PrintBash, here for the loop that collects the operands.
    String globalsWithValue;
    for (const OptionHelp& option : GlobalOptionHelp()) {
        if (!option.Value.empty()) {
            globalsWithValue += (globalsWithValue.empty() ? "" : "|") + option.Name;
        }
    }
    for (const Command* command : Commands()) {
        out << "    " << command->Name << ")\n";
        if (!command->OperandWords.empty()) {
            // The operands typed so far: the words that are neither options
            // nor their values; the options when one is begun.
            String withValue = globalsWithValue;
            for (const OptionHelp& option : AllOptions(*command)) {
                if (!option.Value.empty()) {
                    withValue += "|" + option.Name;
                }
            }
            // $words[1] is the command by now, so the loop runs from the second word to the one
            // before the cursor. Zsh keeps --x=v as one word: it falls to the (-*) branch and
            // skips nothing, whereas a bare --x sets skip for the value after it.
            out << "        local -a operands=()\n"
                   "        local skip=0 word\n"
                   "        for word in $words[2,CURRENT-1]; do\n"
                   "            if ((skip)); then skip=0; continue; fi\n"
                   "            case $word in\n"
                   "            ("
                << withValue
                << ") skip=1 ;;\n"
                   "            (-*) ;;\n"
                   "            (*) operands+=(\"$word\") ;;\n"
                   "            esac\n"
                   "        done\n"
                   "        if [[ $words[CURRENT] == -* ]]; then\n"
                   "            _arguments $globals";
            for (const OptionHelp& option : AllOptions(*command)) {
                out << " " << ZshOptionSpec(option);
            }
            // The '*: :' spec accepts the operands already typed without offering anything for
            // them, so that _arguments can go on to the options.
            out << " '*: :' && ret=0\n"
                   "        else\n"
                   "            case \"${(j: :)operands}\" in\n";
            OperandBranches(
                command->OperandWords, String(),
                [&out](const String& patterns, const String& statements) {
                    out << "            (" << patterns << ") " << statements << " ;;\n";
                },
                &ZshOffer);
            out << "            esac\n"
                   "        fi\n"
                   "        ;;\n";
            // The branch is complete at this point; the plain form below is for commands without a
            // grammar of words.
            continue;
        }
        // The statement goes on over several lines, so the backslash is written in front of the
        // next part and not behind the last one. Whichever part comes last, " && ret=0" can follow
        // it.
        out << "        _arguments $globals";
        for (const OptionHelp& option : AllOptions(*command)) {
            out << " \\\n            " << ZshOptionSpec(option);
        }
        if (command->Operands.What != Completion::Nothing) {
            // The star makes the action apply to all remaining operands and not just to the first.
            out << " \\\n            " << Quoted("*:argument:" + ZshAction(command->Operands));
        }
        out << " && ret=0\n"
            << "        ;;\n";
    }
    // When the file is autoloaded from $fpath, its text runs as the body of _pathlark, so the
    // function just defined has to be called for this first completion. When it is sourced,
    // funcstack names something else and the function is registered instead.
    out << "    esac\n"
           "    return ret\n"
           "}\n"
           "\n"
           "if [[ $funcstack[1] == _pathlark ]]; then\n"
           "    _pathlark \"$@\"\n"
           "else\n"
           "    compdef _pathlark pathlark\n"
           "fi\n";
}

// Must stay above completionCommand: objects of one file are initialised in order, and the
// registration copies this list. CheckShell and the choice in RunWithoutIde name the shells
// themselves, so a new shell has to be added there too.
const std::vector<String> Shells = {"bash", "zsh"};

void CheckShell(const std::vector<String>& arguments) {
    // front() counts on ParseArgumentsOf leaving at least one operand.
    const String shell = ParseArgumentsOf("completion", arguments).Operands.front();
    if (shell != "bash" && shell != "zsh") {
        throw UsageError("completion: no script for the shell \"" + Shown(shell) +
                         "\"; there are bash and zsh");
    }
}

const CommandRegistration completionCommand(Command{
    .Name = "completion",
    .Summary = "print the shell completion script for bash or zsh",
    .CheckArguments = &CheckShell,
    .Details = "bash: add 'source <(pathlark completion bash)' to ~/.bashrc.\n\n"
               "zsh: add 'source <(pathlark completion zsh)' to ~/.zshrc after compinit, or "
               "save the script as _pathlark in a folder of $fpath.\n\n"
               "It completes the commands, their options, files and folders where they are "
               "asked for, the names of the history for 'open' and 'history --remove', and for "
               "'paths' the lists, their actions and the entries of a list where an ENTRY "
               "goes.",
    .Operands = {Completion::Words, Shells},
    .RunWithoutIde =
        [](const std::vector<String>& arguments, std::ostream& out) {
            // Anything other than bash gets the zsh script here; refusing other names is the task
            // of CheckShell.
            if (ParseArgumentsOf("completion", arguments).Operands.front() == "bash") {
                PrintBash(out);
            } else {
                PrintZsh(out);
            }
            return ExitSuccess;
        },
    .OperandNames = {{"SHELL"}, 1},
});

} // namespace
} // namespace cli
