/*
 * Lays out the plain-text help, both the overview of the program and the page of one command.
 * PrintOverview and PrintCommandHelp gather texts and rows from the registered commands and the
 * constants here, PrintParagraphs and PrintTable place them on the page, and Wrap cuts them into
 * lines that fit HelpWidth. Usage lines take a path of their own through WrapSynopsis, because
 * bracketed groups must stay whole. Output goes straight to the caller's stream, and nothing is
 * kept between calls but the list of sections, built once.
 */
#include "cli/Help.h"

#include "cli/Options.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <utility>

namespace cli {
namespace {

// The description column of a table never starts further right than this,
// so that descriptions keep room; a longer left part gets its own line.
constexpr std::size_t MaximumLeftWidth = 30;
// The least distance between a left part and its description. PrintTable tests against it before
// it subtracts, which keeps the unsigned padding from wrapping around.
constexpr std::size_t ColumnGap = 2;
constexpr std::size_t TableIndent = 2;

// Splits text into lines of at most width characters, breaking at spaces
// (a word longer than the width stands alone on its line).
std::vector<String> Wrap(const String& text, std::size_t width) {
    std::vector<String> lines;
    String line;
    std::size_t index = 0;
    while (index < text.size()) {
        while (index < text.size() && text[index] == ' ') {
            ++index;
        }
        // For the last word find gives npos, which min turns into the end of the text. After the
        // skip above, end equals index only when nothing but trailing spaces was left, so no empty
        // word is added.
        const std::size_t end = std::min(text.find(' ', index), text.size());
        if (end == index) {
            break;
        }
        const String word = text.substr(index, end - index);
        index = end;
        // The 1 is the joining space: at width 10, "hello" and "world" need 11 and are split.
        // Testing for an empty line first keeps an overlong word from pushing a blank line ahead
        // of itself.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// An empty line separates paragraphs, in the text as in the output; a single newline counts as a
// space, so the text is wrapped afresh. The indent must stay below HelpWidth, since the width
// passed on is an unsigned difference.
void PrintParagraphs(const String& text, std::size_t indent, std::ostream& out) {
    std::size_t start = 0;
    bool first = true;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find("\n\n", start), text.size());
        if (!first) {
            out << '\n';
        }
        first = false;
        String paragraph = text.substr(start, end - start);
        std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
        for (const String& line : Wrap(paragraph, HelpWidth - indent)) {
            out << String(indent, ' ') << line << '\n';
        }
        // Steps over the two newlines. After the last paragraph end is text.size(), so start
        // passes it and the loop ends; an empty text goes round once and prints nothing.
        start = end + 2;
    }
}

// Two columns: the left parts as given, the descriptions wrapped and
// aligned in one column after the widest left part that fits.
void PrintTable(const std::vector<std::pair<String, String>>& rows, std::ostream& out) {
    std::size_t leftWidth = 0;
    for (const auto& [left, description] : rows) {
        // In the overview's examples, "pathlark open --at App.dpr:3:8" has 30 characters and sets
        // the column to 2 + 30 + 2 = 34, while the 31 of "pathlark library-path ~/src/lib" are
        // passed over here.
        if (left.size() <= MaximumLeftWidth) {
            leftWidth = std::max(leftWidth, left.size());
        }
    }
    const std::size_t column = TableIndent + leftWidth + ColumnGap;
    for (const auto& [left, description] : rows) {
        const std::vector<String> lines = Wrap(description, HelpWidth - column);
        out << String(TableIndent, ' ') << left;
        std::size_t at = TableIndent + left.size();
        for (const String& line : lines) {
            // Here at is the position reached in the current output line. A left part that leaves
            // no gap before the column ends its line, and the description starts on the next; the
            // widest part that fits lands exactly on the column and stays. Later lines begin at 0
            // and never meet this condition, as the column is at least 4.
            if (at + ColumnGap > column) {
                out << '\n';
                at = 0;
            }
            out << String(column - at, ' ') << line << '\n';
            at = 0;
        }
        // Without a description the loop above writes no newline, so the row is ended here.
        if (lines.empty()) {
            out << '\n';
        }
    }
}

std::vector<std::pair<String, String>> OptionRows(const std::vector<OptionHelp>& options) {
    std::vector<std::pair<String, String>> rows;
    for (const OptionHelp& option : options) {
        rows.emplace_back(option.Name + (option.Value.empty() ? "" : " " + option.Value),
                          option.Help);
    }
    return rows;
}

// Makes a paragraph of a summary written for the command table: "show the commands" becomes "Show
// the commands." The cast is needed because toupper is undefined for negative char values other
// than EOF.
String Sentence(String text) {
    if (!text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        if (text.back() != '.') {
            text += '.';
        }
    }
    return text;
}

} // namespace

// A usage line's arguments wrapped to the width, broken only between groups
// ("[--menu on|off]" stays whole); continuation lines are indented.
std::vector<String> WrapSynopsis(const String& synopsis, std::size_t width) {
    std::vector<String> groups;
    String group;
    int depth = 0;
    for (char c : synopsis) {
        // Only a space outside brackets ends a group: "[--menu on|off] DIR..." gives two, as the
        // space after --menu is met at depth 1 and kept. Counting the depth lets brackets nest.
        // Runs of spaces between groups add no empty group.
        if (c == ' ' && depth == 0) {
            if (!group.empty()) {
                groups.push_back(group);
            }
            group.clear();
            continue;
        }
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        group += c;
    }
    if (!group.empty()) {
        groups.push_back(group);
    }
    std::vector<String> lines;
    String line;
    for (const String& item : groups) {
        if (!line.empty() && line.size() + 1 + item.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + item;
    }
    // Pushed even when empty, so a usage without arguments still yields one line and
    // PrintCommandHelp prints it.
    lines.push_back(line);
    return lines;
}

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be visible in this source file only.
const char* const OverviewDescription =
    "Runs the simulated Delphi 4 IDE with the Pathlark add-in loaded, against the real file "
    "system and a settings store, and acts as its user.";

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<HelpSection>& OverviewSections() {
    static const std::vector<HelpSection> sections{
        {.Title = "Environment",
         .Rows = {{"PATHLARK_REGISTRY", "the settings store when --registry is not given"},
                  {"XDG_CONFIG_HOME, HOME",
                   "the default store lies in $XDG_CONFIG_HOME/pathlark, else in "
                   "$HOME/.config/pathlark (absolute paths only)"},
                  {"PATHLARK_LOCK_NOTICE",
                   "seconds before a command waiting for the store's lock says which process "
                   "holds it (default 1)"},
                  {"PATHLARK_LOCK_TIMEOUT",
                   "seconds after which a command gives up waiting for one holder of the lock "
                   "(default 15)"},
                  {"PATHLARK_STATUS_DELAY",
                   "milliseconds a search runs before its status line shows on a terminal "
                   "(default 300)"}}},
        {.Title = "Exit status",
         .Rows = {{"0", "success"},
                  {"1", "open found nothing, history --remove a name not in the history, or the "
                        "configuration form showed a message to paths or settings"},
                  {"2", "bad arguments, a damaged store (left as it was), a store whose lock could "
                        "not be had, a package that could not be loaded, an error the add-in "
                        "reported to the IDE, or output that could not be written to standard "
                        "output (the store saved first)"}}},
        {.Title = "Files",
         .Text = "The settings store is a REGEDIT4 text file, written only when a command "
                 "changed a value, always whole (a temporary file renamed over it). A command "
                 "that may write holds the hidden lock file beside it while it runs.",
         .Rows = {{"~/.config/pathlark/registry.reg", "the default settings store"},
                  {".registry.reg.lock", "the store's lock, beside the store"}}},
        {.Title = "Examples",
         .Rows = {{"pathlark library-path ~/src/lib", "make a folder the IDE's library path"},
                  {"pathlark open --at App.dpr:3:8",
                   "open App.dpr, put the cursor on line 3, column 8 and press the hot key"},
                  {"pathlark open Greeter", "type Greeter into the Open File dialog and search"},
                  {"pathlark paths custom add-tree ~/src",
                   "add a folder and every folder below it to the custom search path"},
                  {"pathlark settings --autoload off",
                   "let the Open File dialog wait for Ok instead of searching at once"}}},
    };
    return sections;
}

void PrintOverview(std::ostream& out) {
    out << "usage: pathlark [GLOBAL OPTIONS] COMMAND [ARGUMENTS]\n\n";
    PrintParagraphs(OverviewDescription, 0, out);
    out << "\nCommands:\n";
    std::vector<std::pair<String, String>> rows;
    for (const Command* command : Commands()) {
        rows.emplace_back(command->Name, command->Summary);
    }
    PrintTable(rows, out);
    out << "\nGlobal options, before or after the command:\n";
    PrintTable(OptionRows(GlobalOptionHelp()), out);
    out << "\nA global option is given once (a drive letter mapped once); after \"--\" the\n"
           "arguments are the command's operands, also those that begin with '-'.\n";
    // Each table is measured by itself, so the description column can differ from one section to
    // the next.
    for (const HelpSection& section : OverviewSections()) {
        out << '\n' << section.Title << ":\n";
        if (!section.Text.empty()) {
            PrintParagraphs(section.Text, TableIndent, out);
        }
        PrintTable(section.Rows, out);
    }
    out << "\nSee 'pathlark help COMMAND' for a command's usage and options.\n";
}

void PrintCommandHelp(const Command& command, std::ostream& out) {
    const String lead = "usage: ";
    const String program = "pathlark " + command.Name + " ";
    // The column where the arguments begin, after "usage: pathlark NAME ". For help it is 7 + 14 =
    // 21, which leaves 58 of the 79 characters for them.
    const std::size_t indent = lead.size() + program.size();
    const std::vector<String> usages = SynopsisLines(command);
    for (std::size_t usage = 0; usage < usages.size(); ++usage) {
        const std::vector<String> lines = WrapSynopsis(usages[usage], HelpWidth - indent);
        for (std::size_t index = 0; index < lines.size(); ++index) {
            // The first usage carries the lead and the alternatives get as many spaces in its
            // place, so the program names line up. Continuation lines are indented to stand below
            // the arguments.
            String line = (index == 0 ? (usage == 0 ? lead : String(lead.size(), ' ')) + program
                                      : String(indent, ' ')) +
                          lines[index];
            // The program part ends in a space, which would trail when a usage has no arguments.
            // The loop stops at a name at the latest, so back() never meets an empty string.
            while (line.back() == ' ') {
                line.pop_back();
            }
            out << line << '\n';
        }
    }
    out << '\n';
    PrintParagraphs(Sentence(command.Summary), 0, out);
    if (const std::vector<OptionHelp> options = AllOptions(command); !options.empty()) {
        out << "\nOptions:\n";
        PrintTable(OptionRows(options), out);
    }
    if (!command.Details.empty()) {
        out << '\n';
        PrintParagraphs(command.Details, 0, out);
    }
    if (!command.Examples.empty()) {
        // Each command line whole on its own line, what it does below it.
        out << "\nExamples:\n";
        for (const auto& [line, description] : command.Examples) {
            out << String(TableIndent, ' ') << line << '\n';
            PrintParagraphs(description, 3 * TableIndent, out);
        }
    }
    out << "\nGlobal options: see 'pathlark help'.\n";
}

String HelpHint(const String& commandName) {
    // The overview lists the commands, so it serves `help` itself too.
    return commandName.empty() || commandName == "help" || FindCommand(commandName) == nullptr
               ? String("see 'pathlark help'")
               : "see 'pathlark help " + commandName + "'";
}

} // namespace cli
