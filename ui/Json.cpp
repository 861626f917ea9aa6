/*
 * Writes strings as JSON and reads one flat JSON object into a map of fields. JsonString escapes
 * what JSON demands and replaces bytes that are no UTF-8, so its result can always be embedded.
 * ParseFlatObject drives a Reader, which moves a single position forward through the text and
 * records the first failure with its byte offset. Values are strings, numbers, true or false, or
 * lists of strings; anything else ends the parse without a result.
 */
#include "ui/Json.h"

#include "platform/win32/Input.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ui {

String JsonString(const String& text) {
    String out = "\"";
    out.reserve(text.size() + 2);
    std::size_t index = 0;
    while (index < text.size()) {
        const auto lead = static_cast<unsigned char>(text[index]);
        if (lead < 0x80) {
            switch (lead) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                if (lead < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", lead);
                    out += escaped;
                } else {
                    out += static_cast<char>(lead);
                }
            }
            ++index;
            continue;
        }
        // The longest well-formed sequence at this byte, else U+FFFD.
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // The lead byte only suggests a length; the decoder decides. A stray continuation byte
        // such as 0x80 is given length 2, fails to decode and is replaced alone.
        std::vector<char32_t> decoded;
        if (index + length <= text.size() &&
            win32::Utf8Decode(text.substr(index, length), decoded) && decoded.size() == 1) {
            out += text.substr(index, length);
            index += length;
        } else {
            out += "\xEF\xBF\xBD";
            // Moves on by one byte and not by the guessed length, so that a valid character right
            // after a bad byte is kept.
            ++index;
        }
    }
    return out + "\"";
}

namespace {

// A cursor over the text. The reading methods return false after recording a reason through Fail,
// while Take and Peek only look and record nothing, so the caller can try something else. It holds
// references, so the text and the error string must outlive it.
class Reader {
public:
    Reader(const String& text, String& error) : FText(text), FError(error) {}

    bool Fail(const String& why) {
        // The first reason stays. A caller may therefore report a failure again on the way out
        // without hiding the place where it arose.
        if (FError.empty()) {
            FError = why + " at byte " + std::to_string(FAt);
        }
        return false;
    }
    void Blanks() {
        while (FAt < FText.size() && (FText[FAt] == ' ' || FText[FAt] == '\t' ||
                                      FText[FAt] == '\n' || FText[FAt] == '\r')) {
            ++FAt;
        }
    }
    // Skips blanks even when the expected character is not there, but then consumes nothing else.
    bool Take(char expected) {
        Blanks();
        if (FAt < FText.size() && FText[FAt] == expected) {
            ++FAt;
            return true;
        }
        return false;
    }
    bool AtEnd() {
        Blanks();
        return FAt == FText.size();
    }
    char Peek() {
        Blanks();
        // At the end of the text this gives a zero character, which matches none of the value
        // kinds and so ends up in ReadNumber, where it fails.
        return FAt < FText.size() ? FText[FAt] : '\0';
    }

    // Appends to out, so callers pass an empty string. The position is left just after the closing
    // quote.
    bool ReadString(String& out) {
        if (!Take('"')) {
            return Fail("a string expected");
        }
        while (FAt < FText.size()) {
            const char c = FText[FAt++];
            if (c == '"') {
                // The whole string is checked once, at its closing quote, because a multi-byte
                // character arrives here one byte at a time.
                std::vector<char32_t> checked;
                return win32::Utf8Decode(out, checked) ? true : Fail("a string that is no UTF-8");
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return Fail("a control character in a string");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (FAt >= FText.size()) {
                // A backslash as the last byte has nothing to escape; leaving the loop reports an
                // unterminated string.
                break;
            }
            const char escape = FText[FAt++];
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                out += escape;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                char32_t unit = 0;
                if (!Hex4(unit)) {
                    return Fail("a bad \\u escape");
                }
                // Characters above U+FFFF are written as two escapes, a high and a low half.
                // Either half without the other is refused, as it has no UTF-8 form.
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    char32_t low = 0;
                    if (FAt + 1 >= FText.size() || FText[FAt] != '\\' || FText[FAt + 1] != 'u') {
                        return Fail("a lone surrogate");
                    }
                    FAt += 2;
                    if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                        return Fail("a lone surrogate");
                    }
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    return Fail("a lone surrogate");
                }
                out += win32::Utf8Encode(unit);
                break;
            }
            default:
                return Fail("a bad escape");
            }
        }
        return Fail("an unterminated string");
    }

    bool ReadNumber(double& value) {
        Blanks();
        const std::size_t start = FAt;
        // Gathers the characters a number can consist of, which keeps words strtod would accept,
        // such as inf or nan, from getting that far.
        while (FAt < FText.size() && String("+-0123456789.eE").find(FText[FAt]) != String::npos) {
            ++FAt;
        }
        const String digits = FText.substr(start, FAt - start);
        if (digits.empty() || digits.size() > 32) {
            return Fail("a number expected");
        }
        char* end = nullptr;
        value = std::strtod(digits.c_str(), &end);
        // strtod must have used up all the characters: for 1-2 it stops after the 1, so the text
        // is refused. A value too large, such as 1e999, becomes infinite and is refused as well.
        if (end != digits.c_str() + digits.size() || !std::isfinite(value)) {
            return Fail("a bad number");
        }
        return true;
    }

    bool ReadLiteral(const char* word) {
        Blanks();
        const String literal(word);
        // Compares only as many bytes as the word has. For truex the word matches, and the x is
        // refused by the caller, which then expects a comma or a brace.
        if (FText.compare(FAt, literal.size(), literal) != 0) {
            return Fail("a value expected");
        }
        FAt += literal.size();
        return true;
    }

private:
    bool Hex4(char32_t& unit) {
        // Checked before any digit is read, so the loop cannot run past the end.
        if (FAt + 4 > FText.size()) {
            return false;
        }
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = FText[FAt++];
            // Each digit moves the earlier ones up by four bits: 00e9 passes through 0, 0 and 0xE
            // to 0xE9.
            unit <<= 4;
            if (c >= '0' && c <= '9') {
                unit |= static_cast<char32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                unit |= static_cast<char32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                unit |= static_cast<char32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    const String& FText;
    String& FError;
    std::size_t FAt = 0;
};

} // namespace

std::optional<std::map<String, JsonField>>
ParseFlatObject(const String& text, String& error, std::size_t maxFields, std::size_t maxItems) {
    // Fail keeps a reason that is already there, so one left from an earlier call would hide the
    // new one.
    error.clear();
    Reader reader(text, error);
    std::map<String, JsonField> fields;
    if (!reader.Take('{')) {
        reader.Fail("an object expected");
        return std::nullopt;
    }
    bool first = true;
    while (!reader.Take('}')) {
        // A comma is required before every field but the first. After a comma the loop goes
        // straight on to a name, which is why {"a":1,} fails at the brace.
        if (!first && !reader.Take(',')) {
            reader.Fail("',' or '}' expected");
            return std::nullopt;
        }
        first = false;
        String name;
        if (!reader.ReadString(name)) {
            return std::nullopt;
        }
        if (!reader.Take(':')) {
            reader.Fail("':' expected");
            return std::nullopt;
        }
        // Tested before the value is read, so the map never grows beyond maxFields. A name that is
        // repeated when the map is full is reported as repeated.
        if (fields.count(name) || fields.size() >= maxFields) {
            reader.Fail(fields.count(name) ? "a repeated name" : "too many fields");
            return std::nullopt;
        }
        JsonField field;
        const char next = reader.Peek();
        bool read = false;
        if (next == '"') {
            field.kind = JsonField::Text;
            read = reader.ReadString(field.text);
        } else if (next == 't' || next == 'f') {
            field.kind = JsonField::Boolean;
            field.boolean = next == 't';
            read = reader.ReadLiteral(next == 't' ? "true" : "false");
        } else if (next == '[') {
            field.kind = JsonField::Texts;
            // Peek has just seen the bracket, so this cannot fail; it only moves past it.
            reader.Take('[');
            read = true;
            bool firstItem = true;
            while (read && !reader.Take(']')) {
                if (!firstItem && !reader.Take(',')) {
                    read = reader.Fail("',' or ']' expected");
                    break;
                }
                firstItem = false;
                // Tested before the next item is read: with a limit of 2 the third item is
                // refused, while a list of exactly two still closes normally.
                if (field.texts.size() >= maxItems) {
                    read = reader.Fail("too many items");
                    break;
                }
                String item;
                read = reader.ReadString(item);
                // An item that failed is added too, but read is then false and the whole result is
                // dropped below.
                field.texts.push_back(std::move(item));
            }
        } else if (next == '{') {
            read = reader.Fail("a nested object");
        } else {
            // Whatever began none of the kinds above is taken for a number, so null is refused
            // with "a number expected".
            field.kind = JsonField::Number;
            read = reader.ReadNumber(field.number);
        }
        if (!read) {
            return std::nullopt;
        }
        fields.emplace(std::move(name), std::move(field));
    }
    // Blanks may follow the closing brace, but nothing else.
    if (!reader.AtEnd()) {
        reader.Fail("text after the object");
        return std::nullopt;
    }
    return fields;
}

} // namespace ui
