/*
 * Finds the include directive around a byte offset of one line and answers the span of its file
 * name. IncludedNameAt tries the openers from the left and IncludeAt parses the text at one of
 * them; the first directive that reaches the offset gives the answer. Spans are byte positions in
 * the given line, with End one past the last byte.
 */
#include "lsp/IncludeDirective.h"

#include "platform/rtl/SysUtils.h"

namespace lsp {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

String Upper(const String& text) {
    return UpperCase(text);
}

struct Directive {
    std::size_t Open = 0;
    std::size_t After = 0; // after its closing brace
    NameSpan Name;
};

// The include directive that opens at `open` ("{$" or "(*$"), if it is one.
std::optional<Directive> IncludeAt(const String& line, std::size_t open) {
    const bool parenthesised = line[open] == '(';
    const String closer = parenthesised ? "*)" : "}";
    std::size_t at = open + (parenthesised ? 3 : 2);
    const std::size_t wordStart = at;
    while (at < line.size() && IsLetter(line[at])) {
        ++at;
    }
    const String word = Upper(line.substr(wordStart, at - wordStart));
    // A blank must follow the word: in {$I+} the letters give I, but the next byte is '+', so it
    // is refused.
    if ((word != "I" && word != "INCLUDE") || at >= line.size() || !IsBlank(line[at])) {
        return std::nullopt;
    }
    while (at < line.size() && IsBlank(line[at])) {
        ++at;
    }
    NameSpan name;
    if (at < line.size() && (line[at] == '\'' || line[at] == '"')) {
        const std::size_t quote = line.find(line[at], at + 1);
        if (quote == String::npos) {
            return std::nullopt;
        }
        name = {at + 1, quote};
        at = quote + 1;
    } else {
        name.Start = at;
        // An unquoted name stops at the first blank, so a name holding blanks is accepted in
        // quotes alone.
        while (at < line.size() && !IsBlank(line[at]) &&
               line.compare(at, closer.size(), closer) != 0) {
            ++at;
        }
        name.End = at;
    }
    while (at < line.size() && IsBlank(line[at])) {
        ++at;
    }
    if (name.End == name.Start || line.compare(at, closer.size(), closer) != 0) {
        return std::nullopt;
    }
    return Directive{open, at + closer.size(), name};
}

} // namespace

std::optional<NameSpan> IncludedNameAt(const String& line, std::size_t offset) {
    for (std::size_t open = 0; open < line.size() && open <= offset; ++open) {
        const bool brace = line.compare(open, 2, "{$") == 0;
        if (!brace && line.compare(open, 3, "(*$") != 0) {
            continue;
        }
        if (const auto directive = IncludeAt(line, open)) {
            if (offset <= directive->After) {
                return directive->Name;
            }
            // The loop's own step then lands on After, the first byte behind this directive.
            open = directive->After - 1;
        }
    }
    return std::nullopt;
}

} // namespace lsp
