/*
 * Writes a manual page straight into the given stream, section by section, for the program as a
 * whole or for one command. Both pages begin with the same header and share the helpers for
 * paragraphs, options and rows. Text from the registrations passes through Roff once, while macros
 * and font changes such as \fB are written directly, since Roff would turn their backslashes into
 * visible ones. Each helper ends its output with a newline, because a macro is recognised only at
 * the start of a line.
 */
#include "cli/ManualPage.h"

#include "cli/Help.h"

#include <cctype>
#include <ostream>

namespace cli {
namespace {

// Text as roff shows it literally: a backslash is the escape character, a
// '-' would be a hyphen rather than the minus of an option, and a line that
// starts with '.' or '\'' would be read as a request.
String Roff(const String& text) {
    String escaped;
    bool lineStart = true;
    for (char c : text) {
        // \& prints nothing but takes the first place on the line, so the dot or quote after it is
        // plain text: ".h -x" becomes "\&.h \-x".
        if (lineStart && (c == '.' || c == '\'')) {
            escaped += "\\&";
        }
        lineStart = c == '\n';
        if (c == '\\') {
            escaped += "\\e";
        } else if (c == '-') {
            escaped += "\\-";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

String UpperCase(String text) {
    for (char& c : text) {
        // Without the cast, a byte above 127 could reach toupper as a negative number, for which
        // its behaviour is undefined.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Paragraphs separated by an empty line, each filled by the formatter.
void PrintParagraphs(const String& text, std::ostream& out) {
    std::size_t start = 0;
    while (start <= text.size()) {
        // The last paragraph has no separator after it, so npos is cut to the text's size, and end
        // + 2 then ends the loop. "a\n\nb" gives "a" with end 1, then "b" from 3 with end 4; the
        // next start, 6, lies past the size. Empty text prints nothing.
        const std::size_t end = std::min(text.find("\n\n", start), text.size());
        String paragraph = text.substr(start, end - start);
        for (char& c : paragraph) {
            c = c == '\n' ? ' ' : c;
        }
        if (!paragraph.empty()) {
            out << ".PP\n" << Roff(paragraph) << '\n';
        }
        start = end + 2;
    }
}

// The NAME section keeps the form "name \- summary" on one line, which tools such as whatis and
// apropos rely on.
void PrintHeader(const String& pageName, const String& summary, std::ostream& out) {
    out << ".TH " << Roff(UpperCase(pageName)) << " 1 \"\" \"pathlark " << PATHLARK_VERSION
        << "\" \"Pathlark Manual\"\n"
        << ".SH NAME\n"
        << Roff(pageName) << " \\- " << Roff(summary) << '\n';
}

void PrintOptions(const std::vector<OptionHelp>& options, std::ostream& out) {
    for (const OptionHelp& option : options) {
        // .TP takes the next line as the tag and what follows as its indented text, so name and
        // value have to share one line.
        out << ".TP\n\\fB" << Roff(option.Name) << "\\fR";
        if (!option.Value.empty()) {
            out << " \\fI" << Roff(option.Value) << "\\fR";
        }
        out << '\n' << Roff(option.Help) << '\n';
    }
}

void PrintRows(const std::vector<std::pair<String, String>>& rows, std::ostream& out) {
    for (const auto& [left, description] : rows) {
        out << ".TP\n.B " << Roff(left) << '\n' << Roff(description) << '\n';
    }
}

String PageName(const Command& command) {
    return "pathlark-" + command.Name;
}

} // namespace

void PrintOverviewManualPage(std::ostream& out) {
    PrintHeader("pathlark", "open the file named at the cursor, as the Pathlark add-in does", out);
    out << ".SH SYNOPSIS\n\\fBpathlark\\fR [\\fIGLOBAL OPTIONS\\fR] \\fICOMMAND\\fR "
           "[\\fIARGUMENTS\\fR]\n";
    out << ".SH DESCRIPTION\n";
    PrintParagraphs(OverviewDescription, out);
    out << ".SH COMMANDS\n";
    for (const Command* command : Commands()) {
        out << ".TP\n\\fB" << Roff(PageName(*command)) << "\\fR(1)\n"
            << Roff(command->Summary) << '\n';
    }
    out << ".SH GLOBAL OPTIONS\n";
    PrintParagraphs("Global options stand before or after the command. A global option is given "
                    "once (a drive letter mapped once); after \"--\" the arguments are the "
                    "command's operands, also those that begin with '-'.",
                    out);
    PrintOptions(GlobalOptionHelp(), out);
    for (const HelpSection& section : OverviewSections()) {
        out << ".SH " << Roff(UpperCase(section.Title)) << '\n';
        PrintParagraphs(section.Text, out);
        PrintRows(section.Rows, out);
    }
    out << ".SH SEE ALSO\n";
    const std::vector<const Command*> commands = Commands();
    // Counted by index, so that the last entry can go without a comma.
    for (std::size_t index = 0; index < commands.size(); ++index) {
        out << "\\fB" << Roff(PageName(*commands[index])) << "\\fR(1)"
            << (index + 1 < commands.size() ? ",\n" : "\n");
    }
}

void PrintCommandManualPage(const Command& command, std::ostream& out) {
    PrintHeader(PageName(command), command.Summary, out);
    // .nf keeps the line breaks and the leading blanks of continuation lines as written, until .fi
    // turns filling on again.
    out << ".SH SYNOPSIS\n.nf\n";
    // A man page's text starts 7 columns in; a page read at 80 columns keeps
    // each line of the synopsis within them.
    const String program = "pathlark " + command.Name + " ";
    for (const String& usage : SynopsisLines(command)) {
        // For "open" the prefix "pathlark open " takes 14 columns and leaves 58; later lines are
        // indented by the same 14. The subtraction is unsigned, so a command name must not exceed
        // 62 bytes, or the width would wrap round to a huge number.
        const std::vector<String> lines = WrapSynopsis(usage, 72 - program.size());
        for (std::size_t index = 0; index < lines.size(); ++index) {
            out << (index == 0 ? "\\fB" + Roff(program) + "\\fR"
                               : Roff(String(program.size(), ' ')))
                << Roff(lines[index]) << '\n';
        }
    }
    out << ".fi\n.SH DESCRIPTION\n";
    // A copy, since the command is const: the lower-case phrase of the NAME line becomes a
    // sentence here, with a capital first letter and a full stop.
    String summary = command.Summary;
    if (!summary.empty()) {
        summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    }
    PrintParagraphs(summary + ".", out);
    PrintParagraphs(command.Details, out);
    // The heading depends on there being options, so that no empty section is printed; the
    // examples below follow the same rule.
    if (const std::vector<OptionHelp> options = AllOptions(command); !options.empty()) {
        out << ".SH OPTIONS\n";
        PrintOptions(options, out);
    }
    if (!command.Examples.empty()) {
        out << ".SH EXAMPLES\n";
        PrintRows(command.Examples, out);
    }
    out << ".SH SEE ALSO\n\\fBpathlark\\fR(1) for the global options, the store, the "
           "environment and the exit statuses.\n";
}

} // namespace cli
