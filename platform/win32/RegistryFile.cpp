/*
 * Converts a registry hive to REGEDIT4 text and back, and moves that text to and from disk.
 * Loading follows symbolic links, reads the store and has a line-based parser build a fresh hive;
 * saving formats the whole hive in memory, writes it to a temporary file and renames that over the
 * store. A session ties the two together: it remembers the text it loaded and compares against it,
 * to skip a needless save and to notice a store that another process changed. Writing sessions
 * exclude each other by a flock on a side file, taken before the load or, for a session opened for
 * reading, before its write. Leftover temporary files are removed under that lock.
 */
#include "platform/win32/RegistryFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win32/Registry.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace win32 {

namespace {

constexpr const char* Header = "REGEDIT4";
constexpr const char* CurrentUserName = "HKEY_CURRENT_USER";
constexpr const char* LocalMachineName = "HKEY_LOCAL_MACHINE";
// FormatValue tests this after adding a byte and its comma, so a line may run slightly over. A
// continuation line has 2 blanks and 3 characters per byte: 25 bytes reach 77, and the '\' makes
// 78.
constexpr std::size_t HexLineWidth = 76;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Cuts spaces and tabs only. The second loop stops at `start`, so a text of nothing but blanks
// gives an empty string.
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
    // Eight digits are the most that fit in 32 bits, so the multiplication below cannot overflow.
    // "1f" becomes 1 * 16 + 15 = 31.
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

String SystemError(int error) {
    return std::strerror(error);
}

// Parses one text in one pass. FIndex is the shared line cursor: Parse moves it from line to line,
// and ParseHexBytes moves it on over continuation lines. FCurrentKey carries the last section over
// to the value lines below it.
class RegistryTextParser {
public:
    RegistryTextParser(const String& text, const String& sourceName) : FSourceName(sourceName) {
        std::size_t start = 0;
        // With `<=` the piece after a final '\n' is taken too: "a\n" gives "a" and "", and the
        // empty piece is dropped again below. An empty text gives one empty line, which Parse then
        // refuses as a wrong header.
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

    std::shared_ptr<RegistryHive> Parse() {
        FHive = std::make_shared<RegistryHive>();
        if (FLines.empty() || TrimBlanks(FLines[0]) != Header) {
            Fail(1, "the first line is not \"REGEDIT4\"");
        }
        if (!FEndsWithLineEnd) {
            // A file cut off in the middle of its last line would otherwise
            // load that line's shorter text as a value.
            Fail(FLines.size(), "the last line has no line end (the file is cut off)");
        }
        // Starts behind the header. After a value with continued hex data FIndex stands on the
        // last line used, so the increment goes to the first unread one.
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
        // Filling the hive is no change by the program. SaveIfChanged relies on this flag being
        // clear after a load.
        FHive->SetChanged(false);
        return FHive;
    }

private:
    // FIndex counts from 0, the error messages from 1.
    std::size_t LineNumber() const { return FIndex + 1; }

    // Does not return, which lets callers go on as if the tested condition holds and lets
    // ParseQuoted end without a return statement.
    [[noreturn]] void Fail(std::size_t lineNumber, const String& reason) const {
        throw ERegistryException("Registry file '" + FSourceName + "' is damaged at line " +
                                 std::to_string(lineNumber) + ": " + reason);
    }

    void ParseSection(const String& line) {
        // A lone "[" fails here as well, so the line has at least two characters when size() - 2
        // is computed below.
        if (line.back() != ']') {
            Fail(LineNumber(), "a key section does not end with ']'");
        }
        const String path = line.substr(1, line.size() - 2);
        const auto separator = path.find('\\');
        // Without a '\' the separator is npos, and substr then yields the whole path as the root
        // name.
        const String rootName = path.substr(0, separator);
        HKEY root = nullptr;
        if (SameRegistryName(rootName, CurrentUserName)) {
            root = HKEY_CURRENT_USER;
        } else if (SameRegistryName(rootName, LocalMachineName)) {
            root = HKEY_LOCAL_MACHINE;
        } else {
            Fail(LineNumber(), "unknown root key '" + rootName + "'");
        }
        // A section that names just a root ends here, with the root itself taking the values that
        // follow.
        FCurrentKey = FHive->Root(root);
        if (separator == String::npos) {
            return;
        }
        String::size_type start = separator + 1;
        std::size_t depth = 0;
        // Takes one key name per round. For "HKEY_CURRENT_USER\A\B" the separator is at 17, "A"
        // spans 18 to 19 and "B" 20 to 21, the end of the path. A trailing '\' leaves start at the
        // end, which is refused as an empty name.
        while (true) {
            auto end = path.find('\\', start);
            if (end == String::npos) {
                end = path.size();
            }
            if (end == start) {
                Fail(LineNumber(), "a key path holds an empty key name");
            }
            // The first key below the root has depth 1, so a key at exactly MaxKeyDepth is still
            // accepted.
            if (++depth > MaxKeyDepth) {
                Fail(LineNumber(),
                     "a key lies more than " + std::to_string(MaxKeyDepth) + " levels deep");
            }
            const String name = path.substr(start, end - start);
            if (name.size() > MaxKeyNameLength) {
                Fail(LineNumber(), "a key name is longer than " + std::to_string(MaxKeyNameLength) +
                                       " characters");
            }
            // Splitting at '\n' leaves a carriage return in the middle of a line where it is.
            // Saving applies the same test to names, so a name accepted here is not refused there
            // for a line break.
            if (HoldsLineBreak(name)) {
                Fail(LineNumber(), "a key name holds a line break");
            }
            // Goes down through each name on the path, so a section does not need an earlier
            // section for its parent.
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
            // Skips the '\' and lets the append below take the next character unexamined, so an
            // escaped quote does not end the text: a\"b in quotes is read as a"b. Other escapes
            // are refused.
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
        // Stays empty for '@', the default value; FormatValue writes an empty name as '@' again.
        String name;
        if (line[0] == '@') {
            position = 1;
        } else {
            name = ParseQuoted(line, position);
            if (HoldsLineBreak(name)) {
                Fail(LineNumber(), "a value name holds a line break");
            }
        }
        // No blanks are skipped on either side of '='. One before it fails here, and one after it
        // ends up at the start of the data, where no known form matches.
        if (position >= line.size() || line[position] != '=') {
            Fail(LineNumber(), "expected '=' after the value name");
        }
        const String data = line.substr(position + 1);
        if (!data.empty() && data[0] == '"') {
            std::size_t dataPosition = 0;
            String text = ParseQuoted(data, dataPosition);
            // ParseQuoted leaves the position just past the closing quote, so anything else on the
            // line shows up as a difference.
            if (dataPosition != data.size()) {
                Fail(LineNumber(), "unexpected text after the closing quote");
            }
            std::vector<Byte> bytes(text.begin(), text.end());
            // The file leaves out the terminating zero, but the stored data include it: "ab"
            // becomes the bytes 61 62 00. IsPlainText expects that zero when the value is written
            // again.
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
            // Lowest byte first, whatever the host's byte order: dword:0000000a becomes 0a 00 00
            // 00. FormatValue puts the number together in the same order.
            for (std::size_t i = 0; i < 4; ++i) {
                bytes[i] = static_cast<Byte>((number >> (8 * i)) & 0xFF);
            }
            FCurrentKey->SetValue(name, REG_DWORD, std::move(bytes));
            return;
        }
        // Plain "hex:" means REG_BINARY; the numbered form below overwrites this type.
        DWORD type = REG_BINARY;
        String bytesText;
        if (data.rfind("hex:", 0) == 0) {
            bytesText = data.substr(4);
        } else if (data.rfind("hex(", 0) == 0) {
            // In "hex(7):61,00" the "):" is found at 5, so the kind is the one character from 4,
            // and the bytes start at 7. "hex():" fails because an empty number is refused.
            const auto close = data.find("):");
            if (close == String::npos || !ParseHexNumber(data.substr(4, close - 4), type)) {
                Fail(LineNumber(), "hex(N): needs a hexadecimal kind number");
            }
            bytesText = data.substr(close + 2);
        } else {
            // Also reached by the registry editor's deletion form, "name"=-, which is thus an
            // error here and not an instruction.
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
                // The length is tested here because ParseHexNumber accepts up to eight digits. It
                // refuses an empty token, so ",," is an error, while a single digit such as "a"
                // passes as 0a.
                if (token.size() > 2 || !ParseHexNumber(token, number)) {
                    Fail(LineNumber(), "'" + token + "' is not a hexadecimal byte");
                }
                bytes.push_back(static_cast<Byte>(number));
                if (last) {
                    break;
                }
                start = end + 1;
                // A comma at the end is right only before a continuation, where the next byte
                // stands on the following line.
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
            // Moves the parser's own cursor, so errors in continued data name the line they are on
            // and Parse does not read these lines again.
            ++FIndex;
            text = FLines[FIndex];
        }
    }

    String FSourceName;
    std::vector<String> FLines;
    bool FEndsWithLineEnd = true;
    std::size_t FIndex = 0;
    std::shared_ptr<RegistryHive> FHive;
    // Null until the first section, which is how ParseValue notices a value that belongs to no
    // key.
    std::shared_ptr<RegistryKey> FCurrentKey;
};

// The format is made of lines and has no escape for a line break, so such a name would be read
// back as two broken lines. Refusing it stops the save before the store is touched.
void RequireWritableName(const String& name, const String& what) {
    if (HoldsLineBreak(name)) {
        throw ERegistryException("The registry " + what + " '" + name +
                                 "' holds a line break and cannot be saved");
    }
}

// The counterpart of ParseQuoted: it escapes just the two characters that ParseQuoted accepts
// after a '\'.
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
    // Leaves out the last byte, the terminating zero. A zero before it means the data are more
    // than one text, which quotes would not bring back. Data of a single zero pass and are written
    // as "".
    for (std::size_t i = 0; i + 1 < value.Data.size(); ++i) {
        const Byte c = value.Data[i];
        if (c == 0 || c == '\r' || c == '\n') {
            return false;
        }
    }
    return true;
}

// Picks the shortest form that ParseValue turns back into the same type and bytes, and falls back
// to hex for the rest.
void FormatValue(String& out, const RegistryValue& value) {
    RequireWritableName(value.Name, "value name");
    String line = value.Name.empty() ? String("@") : Quoted(value.Name);
    line += '=';
    if (IsPlainText(value)) {
        // Drops the terminating zero, which ParseValue adds again.
        out += line + Quoted(String(value.Data.begin(), value.Data.end() - 1)) + "\n";
        return;
    }
    // REG_DWORD data of another length do not fit the dword form and go out as numbered hex, which
    // keeps their length.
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
            // Breaks after a comma and only when another byte follows, so the last line of a value
            // does not end in '\'. The two blanks that open the next line are trimmed by
            // ParseHexBytes.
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
    // A root without values gets no section, since the parser's hive has both roots anyway. Any
    // other key gets one even when empty, or it would be lost on the next load.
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
        // A '\' in a name would be read back as two nested keys, and the parser refuses an empty
        // name.
        if (name.empty() || name.find('\\') != String::npos) {
            throw ERegistryException("The registry key name '" + name + "' cannot be saved");
        }
        const std::size_t length = path.size();
        path += '\\';
        path += name;
        FormatKey(out, path, *subKey, false);
        // Cuts the path back to this key, so the next subkey is not appended to the name of the
        // one before.
        path.resize(length);
    }
}

[[noreturn]] void FailSave(const String& path, int error) {
    throw ERegistryException("Cannot save registry file '" + path + "': " + SystemError(error));
}

// Why this process may not write the file in place (EACCES for a
// write-protected file, EROFS), or 0: also when the file does not exist
// yet. A save replaces the file through its folder, which would otherwise
// overrule the protection of the file itself.
int WriteProtection(const String& path) {
    // AT_EACCESS asks with the effective user and group, the ones that count when a file is
    // opened; the default would be the real ones.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) {
        return 0;
    }
    const int error = errno;
    // Other errors, such as a missing file, are no protection and are left to the steps that
    // follow to report.
    return error == EACCES || error == EPERM || error == EROFS ? error : 0;
}

// "a/s" gives "a", "/s" gives "/" and a bare "s" gives ".", so the result can be put before "/"
// and a file name without a special case.
String FolderOf(const String& path) {
    const auto slash = path.rfind('/');
    if (slash == String::npos) {
        return ".";
    }
    return slash == 0 ? String("/") : path.substr(0, slash);
}

String FileNameOf(const String& path) {
    const auto slash = path.rfind('/');
    return slash == String::npos ? path : path.substr(slash + 1);
}

// A write may take just part of the text, so the loop goes on from `written`; one interrupted by a
// signal is repeated. After a false result errno still tells why, and the caller reads it.
bool WriteAll(int descriptor, const String& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// The new file takes over the mode of the one it replaces, so a save does not alter who may read
// the store. A first save uses the usual default: with a umask of 022 that is 0666 & ~022 = 0644.
mode_t ModeForNewFile(const String& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        return status.st_mode & 07777;
    }
    // The umask can be read only by setting it, hence the second call that puts it back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

const char* const TemporaryMark = ".tmp-";

// The temporary files of a store: "." + its name + ".tmp-" + six characters.
String TemporaryPrefix(const String& path) {
    // Used both to create these files and to find stale ones, so the two stay in step.
    String prefix = ".";
    prefix += FileNameOf(path);
    prefix += TemporaryMark;
    return prefix;
}

void WriteFileAtomically(const String& path, const String& text) {
    if (const int error = WriteProtection(path); error != 0) {
        FailSave(path, error);
    }
    const String folder = FolderOf(path);
    // In the store's own folder, because a rename cannot cross from one file system to another.
    String temporary = folder + "/" + TemporaryPrefix(path) + "XXXXXX";
    // Fills in the six X's in place, so from here on `temporary` is the real file name.
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        FailSave(path, errno);
    }
    // Takes the error number as an argument, since close and unlink may change errno before the
    // message is made.
    auto fail = [&](int error) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        FailSave(path, error);
    };
    // mkstemp creates the file for its owner alone, so the mode is set first. The sync must come
    // before the rename: otherwise a crash could leave the store's name on a file whose text never
    // reached the disk. Evaluation stops at the first failure, so errno belongs to that step.
    if (::fchmod(descriptor, ModeForNewFile(path)) != 0 || !WriteAll(descriptor, text) ||
        ::fsync(descriptor) != 0) {
        fail(errno);
    }
    // Not handled by `fail`, which would close the descriptor a second time.
    if (::close(descriptor) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        FailSave(path, error);
    }
    if (SaveObserver()) {
        SaveObserver()(temporary);
    }
    // Until here the old store is untouched; the rename swaps it in one step, so readers find
    // either the old file or the new one.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        FailSave(path, error);
    }
    // Make the rename itself durable; the file is complete either way.
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder is not reported, because by now the new text is in place
    // under the store's name.
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
}

// Removes the temporary files that saves of this store left behind when
// they were killed. Only called under the store's lock, when no save of it
// can be running.
void RemoveStaleTemporaryFiles(const String& path) {
    const String folder = FolderOf(path);
    const String prefix = TemporaryPrefix(path);
    DIR* listing = ::opendir(folder.c_str());
    // The clean-up is a side task: if the folder cannot be listed, the save simply goes on.
    if (listing == nullptr) {
        return;
    }
    // The names are collected first and removed after the listing is closed, so the folder does
    // not change while it is being read.
    std::vector<String> stale;
    while (const dirent* entry = ::readdir(listing)) {
        const String name = entry->d_name;
        // The exact length matters: it demands six characters after the mark, as mkstemp makes
        // them, and passes over longer names that merely start alike.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            stale.push_back(folder + "/" + name);
        }
    }
    ::closedir(listing);
    for (const String& file : stale) {
        struct stat status {};
        // lstat does not follow links, so a link or folder with a matching name is left alone.
        if (::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            ::unlink(file.c_str());
        }
    }
}

// The file a store path means: symbolic links followed, so that a save
// replaces the link's target and not the link.
String FollowLinks(const String& path) {
    String current = path;
    // The bound ends a circle of links, which would otherwise be followed forever.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        // A path that does not exist is returned as it is, also at the end of a dangling link, so
        // a first save creates the file the link points to.
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current;
        }
        String target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) {
            return current;
        }
        // readlink writes no terminating zero; its result is the length.
        target.resize(static_cast<std::size_t>(length));
        // A relative target counts from the folder of the link: "/a/s" pointing to "t" means
        // "/a/t".
        current = !target.empty() && target[0] == '/' ? target : FolderOf(current) + "/" + target;
    }
    throw ERegistryException("Cannot read registry file '" + path +
                             "': too many levels of symbolic links");
}

// The file's text; empty with `exists` false when there is no file. Anything
// but a regular file is refused (a FIFO would block, a device never end).
String ReadStoreText(const String& path, const String& shownPath, bool& exists) {
    exists = false;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, so the check of
    // the file type below is reached.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // No file there (also when a folder of its path is a file): the
        // folder is made, or fails with its reason, when the store is saved.
        if (errno == ENOENT || errno == ENOTDIR) {
            return String();
        }
        throw ERegistryException("Cannot read registry file '" + shownPath +
                                 "': " + SystemError(errno));
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw ERegistryException("Cannot read registry file '" + shownPath +
                                 "': it is not a regular file");
    }
    String text;
    // The size only saves reallocations; the loop reads until the end of the file, whatever fstat
    // said.
    text.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(descriptor);
            throw ERegistryException("Cannot read registry file '" + shownPath +
                                     "': " + SystemError(error));
        }
        if (count == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    exists = true;
    return text;
}

// Creates the folder and its missing parents; the error names the folder
// that could not be made and why.
void CreateFolders(const String& folder, const String& shownPath) {
    if (folder.empty()) {
        return;
    }
    // Steps over a leading '/', so the first prefix is not empty: "/a/b" tries "/a" and then
    // "/a/b".
    std::size_t position = folder[0] == '/' ? 1 : 0;
    while (position <= folder.size()) {
        std::size_t end = folder.find('/', position);
        if (end == String::npos) {
            end = folder.size();
        }
        const String prefix = folder.substr(0, end);
        // An existing folder is no error, and neither is one that another process makes at the
        // same moment. The test of end > position skips the empty piece between doubled slashes.
        if (end > position && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            throw ERegistryException("Cannot create the folder '" + prefix +
                                     "' for registry file '" + shownPath +
                                     "': " + SystemError(errno));
        }
        struct stat status {};
        // EEXIST does not say what exists, so this check tells a folder from a file of the same
        // name.
        if (end > position && (::stat(prefix.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))) {
            throw ERegistryException("Cannot create the folder '" + prefix +
                                     "' for registry file '" + shownPath +
                                     "': a file of that name is in the way");
        }
        position = end + 1;
    }
}

String LockFileOf(const String& path) {
    return FolderOf(path) + "/." + FileNameOf(path) + ".lock";
}

// The process that wrote its id into the lock file; 0 when none can be read.
long LockHolder(const String& lockPath) {
    const int descriptor = ::open(lockPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return 0;
    }
    // One byte is held back from the read, so the text ends in a zero for strtol, which stops at
    // the line end after the id.
    char text[32] = {};
    const ssize_t count = ::read(descriptor, text, sizeof text - 1);
    ::close(descriptor);
    return count > 0 ? std::strtol(text, nullptr, 10) : 0;
}

String HolderText(long holder) {
    return holder > 0 ? "process " + std::to_string(holder) : String("another process");
}

String SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

} // namespace

// Returns a reference to one static slot, so a caller installs an observer by assigning to the
// result. It starts empty, and WriteFileAtomically then skips the call.
std::function<void(const String&)>& SaveObserver() {
    static std::function<void(const String&)> observer;
    return observer;
}

std::shared_ptr<RegistryHive> ParseRegistryText(const String& text, const String& sourceName) {
    return RegistryTextParser(text, sourceName).Parse();
}

// Writes the two roots in a fixed order. A hive without keys and values gives the header line
// alone.
String FormatRegistryText(const RegistryHive& hive) {
    String out = Header;
    out += "\n";
    String path = CurrentUserName;
    FormatKey(out, path, *hive.Root(HKEY_CURRENT_USER), true);
    path = LocalMachineName;
    FormatKey(out, path, *hive.Root(HKEY_LOCAL_MACHINE), true);
    return out;
}

std::shared_ptr<RegistryHive> LoadRegistryFile(const String& path) {
    bool exists = false;
    const String text = ReadStoreText(FollowLinks(path), path, exists);
    return exists ? ParseRegistryText(text, path) : std::make_shared<RegistryHive>();
}

// Takes no lock and does not look at what the file holds now; processes that share a store need a
// session for that.
void SaveRegistryFile(const RegistryHive& hive, const String& path) {
    // The whole text is formed first, so a hive that cannot be written leaves
    // the file alone.
    WriteFileAtomically(FollowLinks(path), FormatRegistryText(hive));
}

// FTarget is computed from FPath, so FPath must stay declared before it. The links are followed
// once, and the session keeps to that target.
RegistryFileSession::RegistryFileSession(String path, RegistryFileAccess access,
                                         RegistryLockWait wait)
    : FPath(std::move(path)), FTarget(FollowLinks(FPath)), FWait(std::move(wait)) {
    // The lock comes before the load, so no other writing session can replace the store between
    // this session's read and its save.
    if (access == RegistryFileAccess::ReadWrite) {
        Lock();
    }
    try {
        Load();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the lock file has to be given
        // up here.
        Unlock();
        throw;
    }
}

RegistryFileSession::~RegistryFileSession() {
    Unlock();
}

void RegistryFileSession::Load() {
    bool exists = false;
    FLoadedText = ReadStoreText(FTarget, FPath, exists);
    // Makes a new hive object. A pointer taken from Hive() before a reload keeps the old one, and
    // changes made there are not saved.
    FHive = exists ? ParseRegistryText(FLoadedText, FPath) : std::make_shared<RegistryHive>();
    if (!exists) {
        // What an empty hive is written as: an unchanged fresh store is not
        // created.
        FLoadedText = FormatRegistryText(*FHive);
    }
}

void RegistryFileSession::Lock() {
    // Makes a repeated call harmless, as when LockAndReload is called on a session that already
    // writes.
    if (FLockDescriptor >= 0) {
        return;
    }
    // A store that may not be written is refused before anything is done
    // that could not be saved.
    if (const int error = WriteProtection(FTarget); error != 0) {
        throw ERegistryException("Cannot write registry file '" + FPath +
                                 "': " + SystemError(error) + "; it is left as it was");
    }
    // The lock file lies beside the store, so the folder must exist before the lock can be taken.
    CreateFolders(FolderOf(FTarget), FPath);
    // Named after the resolved target, so sessions that reach one store through different links
    // meet at the same lock.
    const String lockPath = LockFileOf(FTarget);
    auto fail = [&](int error) {
        throw ERegistryException("Cannot lock registry file '" + FPath + "': " + lockPath + ": " +
                                 SystemError(error));
    };
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto holderSince = start;
    // Differs from the 0 that LockHolder gives for an unreadable id, so the first look counts as a
    // new holder even then.
    long holder = -1;
    bool noticed = false;
    auto pause = std::chrono::milliseconds(1);
    auto seconds = [](Clock::duration duration) {
        return std::chrono::duration<double>(duration).count();
    };
    // Each round opens the lock file anew, because the one opened before may have been removed by
    // its holder in the meantime.
    while (true) {
        const int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            fail(errno);
        }
        // Asks without blocking, since a blocking flock would leave no chance to give notice or to
        // give up.
        while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EWOULDBLOCK) {
                const int error = errno;
                ::close(descriptor);
                fail(error);
            }
            // Held by another process: wait for it, and give up only when
            // one holder keeps it for the whole bound (a stopped process);
            // a queue of short commands that take turns is waited out.
            const auto now = Clock::now();
            const long current = LockHolder(lockPath);
            // A new holder restarts the time for giving up, but not the time for the notice. With
            // a bound of 15 s, two holders of 10 s each are waited out although that takes 20 s.
            if (current != holder) {
                holder = current;
                holderSince = now;
            }
            if (!noticed && seconds(now - start) >= FWait.NoticeAfterSeconds) {
                noticed = true;
                if (FWait.Notice) {
                    FWait.Notice("the settings store '" + FPath + "' is locked by " +
                                 HolderText(holder) + "; waiting for it (giving up after " +
                                 SecondsText(FWait.GiveUpAfterSeconds) + ")");
                }
            }
            if (seconds(now - holderSince) >= FWait.GiveUpAfterSeconds) {
                ::close(descriptor);
                throw ERegistryException("Gave up waiting for registry file '" + FPath +
                                         "': " + HolderText(holder) + " has held its lock for " +
                                         SecondsText(FWait.GiveUpAfterSeconds));
            }
            std::this_thread::sleep_for(pause);
            // The pauses double from 1 ms up to 32 ms: a short hold is noticed soon, a long one
            // costs few wake-ups.
            pause = std::min(pause * 2, std::chrono::milliseconds(32));
        }
        // The lock counts only on the file that is still in place: a holder
        // removes the file before it lets go, and a waiter that then gets
        // the old file tries again.
        struct stat held {};
        struct stat present {};
        // Device and inode together identify a file, so equal pairs mean that the locked file is
        // still the one under the lock's name. If it was removed or replaced, the lock would not
        // keep out a process that opens the new file.
        if (::fstat(descriptor, &held) == 0 && ::stat(lockPath.c_str(), &present) == 0 &&
            held.st_dev == present.st_dev && held.st_ino == present.st_ino) {
            const String pid = std::to_string(::getpid()) + "\n";
            // The flock is the lock; the id only serves the waiters' messages and timing. Failing
            // to write it therefore does not fail the locking.
            if (::ftruncate(descriptor, 0) == 0) {
                WriteAll(descriptor, pid);
            }
            FLockDescriptor = descriptor;
            FLockPath = lockPath;
            return;
        }
        ::close(descriptor);
    }
}

void RegistryFileSession::Unlock() {
    // Lets Close, the destructor and a failed constructor all call this without asking whether a
    // lock is held.
    if (FLockDescriptor < 0) {
        return;
    }
    // Removed while still held, so that nothing is left beside the store.
    ::unlink(FLockPath.c_str());
    ::close(FLockDescriptor);
    FLockDescriptor = -1;
}

void RegistryFileSession::Close() {
    Unlock();
}

void RegistryFileSession::LockAndReload() {
    // The order matters: loaded before the lock is held, the text could be out of date by the time
    // it is.
    Lock();
    Load();
}

void RegistryFileSession::Save() {
    Write(FormatRegistryText(*FHive));
}

// The flag is a cheap first test; the text decides. A value that was changed and set back leaves
// the flag set but the text equal, and nothing is written.
bool RegistryFileSession::SaveIfChanged() {
    if (!FHive->Changed()) {
        return false;
    }
    String text = FormatRegistryText(*FHive);
    if (text == FLoadedText) {
        // The hive matches the loaded text after all, so the next call can stop at the flag.
        FHive->SetChanged(false);
        return false;
    }
    Write(text);
    return true;
}

void RegistryFileSession::Write(const String& text) {
    if (FLockDescriptor < 0) {
        // A session opened for reading saves only when nobody changed the
        // file meanwhile; another process's changes are not overwritten.
        Lock();
        bool exists = false;
        String current = ReadStoreText(FTarget, FPath, exists);
        if (!exists) {
            current = FormatRegistryText(RegistryHive());
        }
        if (current != FLoadedText) {
            throw ERegistryException("Registry file '" + FPath +
                                     "' was changed by another process meanwhile; this "
                                     "command's changes were not saved");
        }
    }
    // The lock is held on both ways to this point, as the removal requires: a temporary file of a
    // running save would look just like a stale one.
    RemoveStaleTemporaryFiles(FTarget);
    WriteFileAtomically(FTarget, text);
    // Reached only when the write succeeded. After a failure the old text and the changed flag
    // remain, so a later SaveIfChanged tries again.
    FLoadedText = text;
    FHive->SetChanged(false);
}

} // namespace win32
