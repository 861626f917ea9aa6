/*
 * Turns a text into one shell word by one of three ways, tried in order: unchanged, single-quoted,
 * double-quoted.
 */
#include "cli/ShellWord.h"

#include <algorithm>

namespace cli {
namespace {

bool PlainInShell(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c >= 0x80 || String("_@%+=:,./-").find(static_cast<char>(c)) != String::npos;
}

} // namespace

String ShellWord(const String& text) {
    // The empty text fails this test and ends as "", since a bare empty word would vanish from the
    // command.
    if (!text.empty() && text.front() != '~' &&
        std::all_of(text.begin(), text.end(), [](char c) { return PlainInShell(c); })) {
        return text;
    }
    String word;
    if (text.find('!') != String::npos) {
        word = "'";
        for (const char c : text) {
            // Closes the quotes, adds an escaped quote and reopens them: a'b! becomes 'a'\''b!'.
            word += c == '\'' ? String("'\\''") : String(1, c);
        }
        return word + "'";
    }
    word = "\"";
    for (const char c : text) {
        if (c == '$' || c == '`' || c == '"' || c == '\\') {
            word += '\\';
        }
        word += c;
    }
    return word + "\"";
}

} // namespace cli
