#include "platform/win32/RegistryText.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win32/Registry.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace win32 {

namespace {

constexpr const char* Header = "REGEDIT4";

constexpr const char* CurrentUserName = "HKEY_CURRENT_USER";

constexpr const char* LocalMachineName = "HKEY_LOCAL_MACHINE";

constexpr std::size_t HexLineWidth = 76;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

String TrimBlanks(const String& text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && IsBlank(text[start])) {
        ++start;
    }
    while (end > start && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(start, end - start);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A hexadecimal number of one to eight digits, the whole text.
bool ParseHexNumber(const String& text, DWORD& number) {
    if (text.empty() || text.size() > 8) {
        return false;
    }
    number = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return false;
        }
        number = number * 16 + static_cast<DWORD>(digit);
    }
    return true;
}

class RegistryTextParser {
public:
    RegistryTextParser(const String& text, const String& sourceName) : FSourceName(sourceName) {
        std::size_t start = 0;
        while (start <= text.size()) {
            auto end = text.find('\n', start);
            if (end == String::npos) {
                end = text.size();
            }
            String line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            FLines.push_back(std::move(line));
            start = end + 1;
        }
        FEndsWithLineEnd = text.empty() || text.back() == '\n';
        if (!text.empty() && text.back() == '\n') {
            FLines.pop_back();
        }
    }

    // The files Windows' registry editor writes in its later format, and
    // editors that mark UTF-8, begin with a byte order mark.
    String EncodingHint() const {
        const String first = FLines.empty() ? String() : FLines[0];
        if (first.starts_with("\xEF\xBB\xBF")) {
            return " (the file begins with a UTF-8 byte order mark; a store is saved without one)";
        }
        if (first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF")) {
            return " (the file is UTF-16 text; a store is 8-bit text)";
        }
        return String();
    }

    std::shared_ptr<RegistryHive> Parse() {
        FHive = std::make_shared<RegistryHive>();
        if (FLines.empty() || TrimBlanks(FLines[0]) != Header) {
            Fail(1, "the first line is not \"REGEDIT4\"" + EncodingHint());
        }
        if (!FEndsWithLineEnd) {
            // A file cut off in the middle of its last line would otherwise
            // load that line's shorter text as a value.
            Fail(FLines.size(), "the last line has no line end (the file is cut off)");
        }
        for (FIndex = 1; FIndex < FLines.size(); ++FIndex) {
            const String line = TrimBlanks(FLines[FIndex]);
            if (line.empty() || line[0] == ';') {
                continue;
            }
            if (line[0] == '[') {
                ParseSection(line);
            } else if (line[0] == '"' || line[0] == '@') {
                ParseValue(line);
            } else {
                Fail(LineNumber(), "expected a [key] section or a \"name\"=value line");
            }
        }
        FHive->SetChanged(false);
        return FHive;
    }

private:
    std::size_t LineNumber() const { return FIndex + 1; }

    [[noreturn]] void Fail(std::size_t lineNumber, const String& reason) const {
        throw ERegistryException("Registry file '" + FSourceName + "' is damaged at line " +
                                 std::to_string(lineNumber) + ": " + reason);
    }

    void ParseSection(const String& line) {
        if (line.back() != ']') {
            Fail(LineNumber(), "a key section does not end with ']'");
        }
        const String path = line.substr(1, line.size() - 2);
        const auto separator = path.find('\\');
        const String rootName = path.substr(0, separator);
        HKEY root = nullptr;
        if (SameRegistryName(rootName, CurrentUserName)) {
            root = HKEY_CURRENT_USER;
        } else if (SameRegistryName(rootName, LocalMachineName)) {
            root = HKEY_LOCAL_MACHINE;
        } else {
            Fail(LineNumber(), "unknown root key '" + rootName + "'");
        }
        FCurrentKey = FHive->Root(root);
        if (separator == String::npos) {
            return;
        }
        String::size_type start = separator + 1;
        std::size_t depth = 0;
        while (true) {
            auto end = path.find('\\', start);
            if (end == String::npos) {
                end = path.size();
            }
            if (end == start) {
                Fail(LineNumber(), "a key path holds an empty key name");
            }
            if (++depth > MaxKeyDepth) {
                Fail(LineNumber(),
                     "a key lies more than " + std::to_string(MaxKeyDepth) + " levels deep");
            }
            const String name = path.substr(start, end - start);
            if (name.size() > MaxKeyNameLength) {
                Fail(LineNumber(), "a key name is longer than " + std::to_string(MaxKeyNameLength) +
                                       " characters");
            }
            if (HoldsLineBreak(name)) {
                Fail(LineNumber(), "a key name holds a line break");
            }
            FCurrentKey = FCurrentKey->AddSubKey(name);
            if (end == path.size()) {
                break;
            }
            start = end + 1;
        }
    }

    // Reads a quoted text at position (which holds the opening quote) and
    // moves position past the closing quote.
    String ParseQuoted(const String& line, std::size_t& position) const {
        String text;
        for (++position; position < line.size(); ++position) {
            const char c = line[position];
            if (c == '"') {
                ++position;
                return text;
            }
            if (c == '\\') {
                ++position;
                if (position >= line.size() || (line[position] != '\\' && line[position] != '"')) {
                    Fail(LineNumber(), "a '\\' in quotes is followed by neither '\\' nor '\"'");
                }
            }
            text += line[position];
        }
        Fail(LineNumber(), "a quoted text is not closed");
    }

    void ParseValue(const String& line) {
        if (!FCurrentKey) {
            Fail(LineNumber(), "a value comes before the first [key] section");
        }
        std::size_t position = 0;
        String name;
        if (line[0] == '@') {
            position = 1;
        } else {
            name = ParseQuoted(line, position);
            if (HoldsLineBreak(name)) {
                Fail(LineNumber(), "a value name holds a line break");
            }
        }
        if (position >= line.size() || line[position] != '=') {
            Fail(LineNumber(), "expected '=' after the value name");
        }
        const String data = line.substr(position + 1);
        if (!data.empty() && data[0] == '"') {
            std::size_t dataPosition = 0;
            String text = ParseQuoted(data, dataPosition);
            if (dataPosition != data.size()) {
                Fail(LineNumber(), "unexpected text after the closing quote");
            }
            std::vector<Byte> bytes(text.begin(), text.end());
            bytes.push_back(0);
            FCurrentKey->SetValue(name, REG_SZ, std::move(bytes));
            return;
        }
        if (data.rfind("dword:", 0) == 0) {
            DWORD number = 0;
            if (!ParseHexNumber(data.substr(6), number)) {
                Fail(LineNumber(), "dword: needs one to eight hexadecimal digits");
            }
            std::vector<Byte> bytes(4);
            for (std::size_t i = 0; i < 4; ++i) {
                bytes[i] = static_cast<Byte>((number >> (8 * i)) & 0xFF);
            }
            FCurrentKey->SetValue(name, REG_DWORD, std::move(bytes));
            return;
        }
        DWORD type = REG_BINARY;
        String bytesText;
        if (data.rfind("hex:", 0) == 0) {
            bytesText = data.substr(4);
        } else if (data.rfind("hex(", 0) == 0) {
            const auto close = data.find("):");
            if (close == String::npos || !ParseHexNumber(data.substr(4, close - 4), type)) {
                Fail(LineNumber(), "hex(N): needs a hexadecimal kind number");
            }
            bytesText = data.substr(close + 2);
        } else {
            Fail(LineNumber(), "unknown kind of value data");
        }
        FCurrentKey->SetValue(name, type, ParseHexBytes(bytesText));
    }

    // Bytes as two-digit hexadecimal numbers separated by ','; a line ending
    // in '\' continues on the next one.
    std::vector<Byte> ParseHexBytes(String text) {
        std::vector<Byte> bytes;
        while (true) {
            text = TrimBlanks(text);
            const bool continues = !text.empty() && text.back() == '\\';
            if (continues) {
                text.pop_back();
            }
            std::size_t start = 0;
            while (start < text.size()) {
                auto end = text.find(',', start);
                const bool last = end == String::npos;
                if (last) {
                    end = text.size();
                }
                const String token = TrimBlanks(text.substr(start, end - start));
                DWORD number = 0;
                if (token.size() > 2 || !ParseHexNumber(token, number)) {
                    Fail(LineNumber(), "'" + token + "' is not a hexadecimal byte");
                }
                bytes.push_back(static_cast<Byte>(number));
                if (last) {
                    break;
                }
                start = end + 1;
                if (start == text.size() && !continues) {
                    Fail(LineNumber(), "hexadecimal bytes end with ','");
                }
            }
            if (!continues) {
                return bytes;
            }
            if (FIndex + 1 >= FLines.size()) {
                Fail(LineNumber(), "hexadecimal bytes continue past the end of the file");
            }
            ++FIndex;
            text = FLines[FIndex];
        }
    }

    String FSourceName;
    std::vector<String> FLines;
    bool FEndsWithLineEnd = true;
    std::size_t FIndex = 0;
    std::shared_ptr<RegistryHive> FHive;
    std::shared_ptr<RegistryKey> FCurrentKey;
};

void RequireWritableName(const String& name, const String& what) {
    if (HoldsLineBreak(name)) {
        throw ERegistryException("The registry " + what + " '" + name +
                                 "' holds a line break and cannot be saved");
    }
}

String Quoted(const String& text) {
    String result = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            result += '\\';
        }
        result += c;
    }
    return result + "\"";
}

String HexByte(Byte value) {
    static const char digits[] = "0123456789abcdef";
    return {digits[value >> 4], digits[value & 0x0F]};
}

// A REG_SZ whose data is one text with its terminating zero and no line break
// is written as a quoted text; any other is written as hex(1): so that the
// round trip keeps its bytes exactly.
bool IsPlainText(const RegistryValue& value) {
    if (value.Type != REG_SZ || value.Data.empty() || value.Data.back() != 0) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < value.Data.size(); ++i) {
        const Byte c = value.Data[i];
        if (c == 0 || c == '\r' || c == '\n') {
            return false;
        }
    }
    return true;
}

void FormatValue(String& out, const RegistryValue& value) {
    RequireWritableName(value.Name, "value name");
    String line = value.Name.empty() ? String("@") : Quoted(value.Name);
    line += '=';
    if (IsPlainText(value)) {
        out += line + Quoted(String(value.Data.begin(), value.Data.end() - 1)) + "\n";
        return;
    }
    if (value.Type == REG_DWORD && value.Data.size() == 4) {
        const DWORD number =
            static_cast<DWORD>(value.Data[0]) | (static_cast<DWORD>(value.Data[1]) << 8) |
            (static_cast<DWORD>(value.Data[2]) << 16) | (static_cast<DWORD>(value.Data[3]) << 24);
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(number));
        out += line + "dword:" + digits + "\n";
        return;
    }
    if (value.Type == REG_BINARY) {
        line += "hex:";
    } else {
        char kind[16];
        std::snprintf(kind, sizeof kind, "hex(%x):", static_cast<unsigned>(value.Type));
        line += kind;
    }
    for (std::size_t i = 0; i < value.Data.size(); ++i) {
        line += HexByte(value.Data[i]);
        if (i + 1 < value.Data.size()) {
            line += ',';
            if (line.size() >= HexLineWidth) {
                out += line + "\\\n";
                line = "  ";
            }
        }
    }
    out += line + "\n";
}

// `path` is the key's full path; it is extended for each subkey and put back,
// so that deep keys cost no copies.
void FormatKey(String& out, String& path, const RegistryKey& key, bool isRoot) {
    if (!isRoot || !key.Values().empty()) {
        out += "\n[";
        out += path;
        out += "]\n";
        for (const auto& value : key.Values()) {
            FormatValue(out, value);
        }
    }
    for (const auto& subKey : key.SubKeys()) {
        const String& name = subKey->Name();
        RequireWritableName(name, "key name");
        if (name.empty() || name.find('\\') != String::npos) {
            throw ERegistryException("The registry key name '" + name + "' cannot be saved");
        }
        const std::size_t length = path.size();
        path += '\\';
        path += name;
        FormatKey(out, path, *subKey, false);
        path.resize(length);
    }
}

} // namespace

std::shared_ptr<RegistryHive> ParseRegistryText(const String& text, const String& sourceName) {
    return RegistryTextParser(text, sourceName).Parse();
}

void CheckRegistryTextStart(const String& start, const String& sourceName) {
    const auto end = start.find('\n');
    if (end == String::npos) {
        // The first line goes on beyond the start: it can still be the header
        // while all it holds is the header and blanks.
        const String soFar = TrimBlanks(start);
        if (soFar.empty() || soFar == Header) {
            return;
        }
    }
    // The first line alone, as the whole text would be read.
    ParseRegistryText(start.substr(0, end) + "\n", sourceName);
}

String FormatRegistryText(const RegistryHive& hive) {
    String out = Header;
    out += "\n";
    String path = CurrentUserName;
    FormatKey(out, path, *hive.Root(HKEY_CURRENT_USER), true);
    path = LocalMachineName;
    FormatKey(out, path, *hive.Root(HKEY_LOCAL_MACHINE), true);
    return out;
}

} // namespace win32
