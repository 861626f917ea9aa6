#include "platform/rtl/SysUtils.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Windows-1252: a-z, the accented letters 0xE0..0xFE except the division
// sign, and the few letters in 0x80..0x9F.
unsigned char UpperAnsi(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<unsigned char>(c - 0x20);
    }
    switch (c) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}
template <typename Fold> int CompareFolded(const String& left, const String& right, Fold fold) {
    const auto length = std::min(left.size(), right.size());
    for (String::size_type i = 0; i < length; ++i) {
        const int a = fold(static_cast<unsigned char>(left[i]));
        const int b = fold(static_cast<unsigned char>(right[i]));
        if (a != b) {
            return a - b;
        }
    }
    if (left.size() == right.size()) {
        return 0;
    }
    return left.size() < right.size() ? -1 : 1;
}

// Does not return, so callers can go on after it as if their check had held.
[[noreturn]] void FormatError(const String& format) {
    throw EConvertError("Format '" + format + "' invalid or incompatible with argument");
}

String Pad(String text, std::size_t width, bool leftAlign) {
    // The width is a minimum: longer text is never cut.
    if (text.size() >= width) {
        return text;
    }
    const String padding(width - text.size(), ' ');
    return leftAlign ? text + padding : padding + text;
}

String Digits(Int64 value, int base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    auto magnitude = static_cast<std::uint64_t>(value);
    // Only decimal drops the sign, and callers put the minus in front themselves. In base 16 a
    // negative value keeps its 64-bit pattern, so -1 gives sixteen F digits. Negating the unsigned
    // value also works for the smallest Int64, which has no positive counterpart.
    if (value < 0 && base == 10) {
        magnitude = 0 - magnitude;
    }
    String text;
    // Runs at least once, so zero gives 0 and not an empty text. Digits come lowest first and go
    // in at the front: 26 in base 16 adds A, then 1, giving 1A.
    do {
        text.insert(text.begin(), digits[magnitude % static_cast<unsigned>(base)]);
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude != 0);
    return text;
}

} // namespace

String Format(const String& format, std::initializer_list<TVarRec> arguments) {
    const std::vector<TVarRec> args(arguments);
    String result;
    std::size_t nextArgument = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i++];
        if (c != '%') {
            result += c;
            continue;
        }
        if (i >= format.size()) {
            FormatError(format);
        }
        if (format[i] == '%') {
            result += '%';
            ++i;
            continue;
        }
        // %[index:][-][width][.precision]type
        auto readNumber = [&](std::size_t& number) {
            bool any = false;
            number = 0;
            if (i < format.size() && format[i] == '*') {
                if (nextArgument >= args.size() ||
                    args[nextArgument].VType() != TVarRec::Kind::vtInteger) {
                    FormatError(format);
                }
                const Int64 value = args[nextArgument++].AsInteger();
                number = value < 0 ? 0 : static_cast<std::size_t>(value);
                ++i;
                return true;
            }
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                number = number * 10 + static_cast<std::size_t>(format[i] - '0');
                ++i;
                any = true;
            }
            return any;
        };
        std::size_t number = 0;
        const std::size_t start = i;
        if (readNumber(number) && i < format.size() && format[i] == ':') {
            nextArgument = number;
            ++i;
        } else {
            i = start;
        }
        bool leftAlign = false;
        if (i < format.size() && format[i] == '-') {
            leftAlign = true;
            ++i;
        }
        std::size_t width = 0;
        readNumber(width);
        std::size_t precision = 0;
        bool hasPrecision = false;
        if (i < format.size() && format[i] == '.') {
            ++i;
            hasPrecision = readNumber(precision);
            if (!hasPrecision) {
                precision = 0;
                hasPrecision = true;
            }
        }
        if (i >= format.size() || nextArgument >= args.size()) {
            FormatError(format);
        }
        const TVarRec& argument = args[nextArgument++];
        const char type = UpCase(format[i++]);
        String text;
        switch (type) {
        case 'S':
            if (argument.VType() == TVarRec::Kind::vtString) {
                text = argument.AsString();
            } else if (argument.VType() == TVarRec::Kind::vtChar) {
                text = String(1, static_cast<char>(argument.AsInteger()));
            } else {
                FormatError(format);
            }
            if (hasPrecision && precision < text.size()) {
                text.resize(precision);
            }
            break;
        case 'D':
        case 'U':
        case 'X': {
            if (argument.VType() != TVarRec::Kind::vtInteger) {
                FormatError(format);
            }
            Int64 value = argument.AsInteger();
            if (type == 'U') {
                value = static_cast<Int64>(static_cast<std::uint32_t>(value));
            }
            if (type == 'X' && value < 0) {
                value = static_cast<Int64>(static_cast<std::uint32_t>(value));
            }
            text = Digits(value, type == 'X' ? 16 : 10, true);
            if (hasPrecision && precision > text.size()) {
                text.insert(0, precision - text.size(), '0');
            }
            if (value < 0 && type == 'D') {
                text.insert(0, 1, '-');
            }
            break;
        }
        default:
            FormatError(format);
        }
        result += Pad(std::move(text), width, leftAlign);
    }
    return result;
}

char UpCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

String UpperCase(const String& text) {
    String result = text;
    std::transform(result.begin(), result.end(), result.begin(), UpCase);
    return result;
}

String LowerCase(const String& text) {
    String result = text;
    std::transform(result.begin(), result.end(), result.begin(), LowerAscii);
    return result;
}

String AnsiUpperCase(const String& text) {
    String result = text;
    for (char& c : result) {
        c = static_cast<char>(UpperAnsi(static_cast<unsigned char>(c)));
    }
    return result;
}

int CompareText(const String& left, const String& right) {
    return CompareFolded(left, right, [](unsigned char c) {
        return static_cast<unsigned char>(UpCase(static_cast<char>(c)));
    });
}

bool SameText(const String& left, const String& right) {
    // The sizes are compared first because it is cheap and folding cannot make different lengths
    // equal.
    return left.size() == right.size() && CompareText(left, right) == 0;
}

bool StartsText(const String& prefix, const String& text) {
    // The length test must come first, as a shorter text cannot hold the prefix. An empty prefix
    // matches every text.
    return prefix.size() <= text.size() && SameText(text.substr(0, prefix.size()), prefix);
}

int AnsiCompareText(const String& left, const String& right) {
    return CompareFolded(left, right, UpperAnsi);
}

bool AnsiSameText(const String& left, const String& right) {
    return left.size() == right.size() && AnsiCompareText(left, right) == 0;
}

String TrimLeft(const String& text) {
    std::size_t first = 0;
    // Control characters such as tabs and line ends go along with spaces. The cast keeps accented
    // letters, which are negative where char is signed, from being trimmed.
    while (first < text.size() && static_cast<unsigned char>(text[first]) <= ' ') {
        ++first;
    }
    return text.substr(first);
}

String TrimRight(const String& text) {
    std::size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ') {
        --end;
    }
    return text.substr(0, end);
}

String Trim(const String& text) {
    return TrimLeft(TrimRight(text));
}

String IntToStr(Int64 value) {
    String text = Digits(value, 10, true);
    // Digits left the sign out, so it is added here.
    return value < 0 ? "-" + text : text;
}

namespace {

bool ParseInteger(const String& text, Integer& result) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) {
        return false;
    }
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && UpCase(c) >= 'A' && UpCase(c) <= 'F') {
            digit = UpCase(c) - 'A' + 10;
        } else {
            return false;
        }
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (magnitude > 0xFFFFFFFFull) {
            return false;
        }
    }
    if (base == 10) {
        const std::uint64_t limit =
            negative ? 0x80000000ull
                     : static_cast<std::uint64_t>(std::numeric_limits<Integer>::max());
        if (magnitude > limit) {
            return false;
        }
        result = negative ? static_cast<Integer>(-static_cast<Int64>(magnitude))
                          : static_cast<Integer>(magnitude);
        return true;
    }
    // Hexadecimal covers the full 32 bits, as the platform reads "$FFFFFFFF" as -1.
    const auto bits = static_cast<std::uint32_t>(magnitude);
    const auto value = static_cast<Integer>(bits);
    result = negative ? static_cast<Integer>(0 - bits) : value;
    return true;
}

} // namespace

Integer StrToInt(const String& text) {
    Integer value = 0;
    if (!ParseInteger(text, value)) {
        throw EConvertError("'" + text + "' is not a valid integer value");
    }
    return value;
}

Integer StrToIntDef(const String& text, Integer fallback) {
    Integer value = 0;
    return ParseInteger(text, value) ? value : fallback;
}

String::size_type LastDelimiter(const String& delimiters, const String& text) {
    // Counts from 0 and gives npos when none of the delimiters occurs, which callers must check
    // for before indexing.
    return text.find_last_of(delimiters);
}

String ExtractFilePath(const String& fileName) {
    const auto last = LastDelimiter("\\:", fileName);
    return last == String::npos ? String() : fileName.substr(0, last + 1);
}

String ExtractFileDir(const String& fileName) {
    const auto last = LastDelimiter("\\:", fileName);
    if (last == String::npos) {
        return String();
    }
    auto end = last;
    // Keep the backslash of a root ("C:\", "\"), drop it otherwise.
    if (fileName[last] == '\\' && last > 0 && fileName[last - 1] != ':' &&
        fileName[last - 1] != '\\') {
        return fileName.substr(0, end);
    }
    return fileName.substr(0, end + 1);
}

String ExtractFileName(const String& fileName) {
    const auto last = LastDelimiter("\\:", fileName);
    return last == String::npos ? fileName : fileName.substr(last + 1);
}

String ExtractFileExt(const String& fileName) {
    // Folder delimiters are searched for together with the dot, so a dot in a folder name does not
    // count: C:\v1.2\readme has no extension. Of several dots the last one wins, so a.tar.gz gives
    // .gz.
    const auto last = LastDelimiter(".\\:", fileName);
    if (last != String::npos && fileName[last] == '.') {
        return fileName.substr(last);
    }
    return String();
}

String ExtractFileDrive(const String& fileName) {
    if (fileName.size() >= 2 && fileName[1] == ':') {
        return fileName.substr(0, 2);
    }
    if (fileName.size() >= 2 && fileName[0] == '\\' && fileName[1] == '\\') {
        // \\server\share
        auto slash = fileName.find('\\', 2);
        if (slash == String::npos) {
            return fileName;
        }
        // The drive part ends before the third separator: \\server\share\dir gives \\server\share.
        // With no further backslash the whole text is the drive part.
        slash = fileName.find('\\', slash + 1);
        return slash == String::npos ? fileName : fileName.substr(0, slash);
    }
    return String();
}

String ChangeFileExt(const String& fileName, const String& extension) {
    const auto last = LastDelimiter(".\\:", fileName);
    // Without an extension the new one is appended. The dot has to be part of extension, as none
    // is added here, and an empty extension removes the old one.
    if (last == String::npos || fileName[last] != '.') {
        return fileName + extension;
    }
    return fileName.substr(0, last) + extension;
}

String IncludeTrailingBackslash(const String& path) {
    if (!path.empty() && path.back() == '\\') {
        return path;
    }
    // An empty path becomes a lone backslash, which names a root and not the current directory.
    return path + '\\';
}

String ExcludeTrailingBackslash(const String& path) {
    if (!path.empty() && path.back() == '\\') {
        return path.substr(0, path.size() - 1);
    }
    return path;
}
