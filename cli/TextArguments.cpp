/*
 * Checks texts from the command line, makes them fit to show in a message, and converts paths and
 * columns. The fault functions return the end of a sentence, empty when nothing is wrong, and the
 * check functions put the argument's name and the text before it and throw UsageError. A host
 * folder is checked as given, then made absolute by AbsoluteHostPath, checked again by
 * CheckResolvedFolder, and measured in its Windows form by CheckWindowsFolder. Quoted texts pass
 * through Shown and so through ForTerminal, because the text refused may be the very one that
 * holds control characters. Nothing here keeps state between calls.
 */
#include "cli/TextArguments.h"

#include "cli/Options.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/Input.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace cli {
namespace {

// What is wrong with the text as UTF-8 without control characters; empty
// when nothing is.
String TextFault(const String& text) {
    // The test needs code points, not bytes: U+0085 is stored as C2 85, while a byte such as 85
    // also occurs inside ordinary characters.
    std::vector<char32_t> characters;
    if (!win32::Utf8Decode(text, characters)) {
        return "is not UTF-8 text";
    }
    for (char32_t character : characters) {
        if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) {
            return "holds a control character (" + std::to_string(static_cast<int>(character)) +
                   ")";
        }
    }
    return String();
}

} // namespace

namespace {

// The length of the UTF-8 character at `index` and its code point; 0 when
// the bytes there are no UTF-8 (a stray byte, an overlong form, a
// surrogate, a sequence cut short).
std::size_t CharacterAt(const String& text, std::size_t index, char32_t& character) {
    const auto lead = static_cast<unsigned char>(text[index]);
    // C0 and C1 could begin only overlong forms, F5 and above lie beyond U+10FFFF, and 80 to BF
    // are continuation bytes; all of these get 0.
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || index + length > text.size()) {
        return 0;
    }
    std::vector<char32_t> decoded;
    // The lead byte gives no more than the length; whether the bytes after it fit is left to the
    // decoder.
    if (!win32::Utf8Decode(text.substr(index, length), decoded)) {
        return 0;
    }
    character = decoded.front();
    return length;
}

bool IsControl(char32_t character) {
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

void AppendEscaped(String& shown, char c) {
    const char* digits = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    // The high half of the byte comes first: ESC (0x1B) becomes \x1b.
    shown += String("\\x") + digits[byte >> 4] + digits[byte & 0x0F];
}

} // namespace

String Shown(const String& text, std::size_t maxLength) {
    // Cut at a character's start, so the cut leaves whole characters.
    std::size_t cut = std::min(text.size(), maxLength);
    // With a limit of 80 and a two-byte character at 79 and 80, text[80] is a continuation byte,
    // so the cut moves back to 79. The limit counts bytes of the input; the result can be longer,
    // since an escaped byte takes four characters.
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    const String shown = ForTerminal(text.substr(0, cut));
    return cut < text.size() ? shown + "..." : shown;
}

String ForTerminal(const String& text, bool keepLineEnds) {
    String shown;
    shown.reserve(text.size());
    std::size_t index = 0;
    while (index < text.size()) {
        char32_t character = 0;
        const std::size_t length = CharacterAt(text, index, character);
        if (length == 0) {
            AppendEscaped(shown, text[index]);
            // Going on by a single byte finds the next good character again: in C3 41 the C3 is
            // escaped and the A kept.
            ++index;
            continue;
        }
        if (IsControl(character) && !(keepLineEnds && character == '\n')) {
            // A C1 control has two bytes, and both are escaped: U+0085 appears as \xc2\x85.
            for (std::size_t i = 0; i < length; ++i) {
                AppendEscaped(shown, text[index + i]);
            }
        } else {
            shown.append(text, index, length);
        }
        index += length;
    }
    return shown;
}

void CheckNameArgument(const String& name, const String& what) {
    if (name.empty()) {
        throw UsageError(what + " needs a NAME that is not empty");
    }
    if (const String fault = TextFault(name); !fault.empty()) {
        throw UsageError(what + ": the NAME \"" + Shown(name) + "\" " + fault);
    }
    // Bytes count, not characters: 130 two-byte characters make 260 bytes and are refused.
    if (name.size() > MaxNameLength) {
        throw UsageError(what + ": the NAME is " + std::to_string(name.size()) +
                         " bytes long; a file name has at most " + std::to_string(MaxNameLength));
    }
}

void CheckTypedTextArgument(const String& text, const String& what, std::size_t maxLength) {
    // An empty text passes here, unlike in CheckNameArgument; a field may be typed empty.
    if (const String fault = TextFault(text); !fault.empty()) {
        throw UsageError(what + ": the text \"" + Shown(text) + "\" " + fault);
    }
    if (text.size() > maxLength) {
        throw UsageError(what + ": the text is " + std::to_string(text.size()) +
                         " bytes long; at most " + std::to_string(maxLength) + " are typed");
    }
}

namespace {

// What is wrong with a folder as CheckFolderArgument checks it, as the end
// of a sentence about it; empty when nothing is.
String FolderFault(const String& folder, bool windowsForm, bool libraryPath) {
    if (String fault = TextFault(folder); !fault.empty()) {
        return fault;
    }
    // TextFault has passed the text as UTF-8, where an ASCII byte is never part of a longer
    // character, so this search and those below can go by bytes.
    if (libraryPath && folder.find(';') != String::npos) {
        return "holds ';', which separates the library path's entries";
    }
    if (folder.front() == ' ' || folder.back() == ' ') {
        return "begins or ends with a blank, which the IDE drops";
    }
    if (!windowsForm && folder.find('\\') != String::npos) {
        return "holds '\\', which separates folders in the IDE";
    }
    // The bound tested is the wide one of 4096, yet the message names 259, the bound the Windows
    // form is held to later.
    if (folder.size() > MaxArgumentLength) {
        return "is " + std::to_string(folder.size()) + " bytes long; a path has at most " +
               std::to_string(MaxNameLength);
    }
    return String();
}

} // namespace

void CheckFolderArgument(const String& folder, const String& what, bool windowsForm,
                         bool libraryPath) {
    if (const String fault = FolderFault(folder, windowsForm, libraryPath); !fault.empty()) {
        throw UsageError(what + ": the folder \"" + Shown(folder) + "\" " + fault);
    }
}

String AbsoluteHostPath(const String& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        throw Exception("\"" + Shown(path) +
                        "\" is taken from the current folder, which cannot be told (" +
                        error.message() + "); was it removed?");
    }
    // Works on the text alone and follows no links: /a/link/../b becomes /a/b wherever link leads.
    // The loop below stops at one character, which keeps the root "/".
    String normal = absolute.lexically_normal().string();
    // "dir/." and "dir/" name the folder itself.
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

void CheckResolvedFolder(const String& resolved, const String& folder, const String& what,
                         bool libraryPath) {
    // The resolved path is a host path, so a '\' in it counts as a fault. The message quotes both
    // forms, as the fault may lie in a parent folder the user did not type.
    if (const String fault = FolderFault(resolved, false, libraryPath); !fault.empty()) {
        throw UsageError(what + ": the folder \"" + Shown(folder) + "\" is \"" + Shown(resolved) +
                         "\" from the current folder: it " + fault);
    }
}

String WindowsNameFault(const String& names) {
    const auto bad = names.find_first_of("<>:\"|?*");
    if (bad == String::npos) {
        return String();
    }
    return String("holds '") + names[bad] + "', which no Windows name can hold, so the IDE " +
           "cannot reach it";
}

void CheckLibraryFolderArgument(const String& folder) {
    CheckFolderArgument(folder, "library-path", IsWindowsFolderForm(folder), true);
    // What looks like a Windows path or a token is never taken as a host
    // folder of that name, which would put nonsense into the path.
    const String prefix = "library-path: \"" + Shown(folder) + "\" ";
    // The suggested "./" makes the text begin with a dot, so neither of the two tests below
    // catches it again.
    const String hostForm = "; \"./" + Shown(folder) + "\" names a host folder of that name";
    // Catches "C:Lib", whose third character is no '\'; "C:" and "C:\Lib" are Windows forms and
    // pass.
    if (folder.size() >= 2 && std::isalpha(static_cast<unsigned char>(folder[0])) &&
        folder[1] == ':' && !IsWindowsFolderForm(folder)) {
        throw UsageError(prefix + "begins with a drive but is no Windows path as library-path " +
                         "prints them (" + String(1, folder[0]) + ":\\FOLDER)" + hostForm);
    }
    if (folder.front() == '%') {
        throw UsageError(prefix + "is a token of the custom search path (pathlark paths " +
                         "custom add), which the library path does not know" + hostForm);
    }
}

void CheckWindowsFolder(const String& windowsFolder, const String& folder, const String& what) {
    if (windowsFolder.empty()) {
        throw UsageError(what + ": no drive reaches the folder \"" + Shown(folder) +
                         "\" (map one with --drive L:=DIR)");
    }
    // The mapping to a drive changes the length, so the bound is applied to the Windows form
    // rather than to the folder as given.
    if (windowsFolder.size() > MaxNameLength) {
        throw UsageError(what + ": the folder \"" + Shown(folder) + "\" is " +
                         std::to_string(windowsFolder.size()) +
                         " bytes long as the IDE names it; a path has at most " +
                         std::to_string(MaxNameLength));
    }
}

bool IsWindowsFolderForm(const String& folder) {
    if (StartsText("$(DELPHI)", folder)) {
        return true;
    }
    return folder.size() >= 2 && std::isalpha(static_cast<unsigned char>(folder[0])) &&
           folder[1] == ':' && (folder.size() == 2 || folder[2] == '\\');
}

// In "aéb" (4 bytes), character column 3 skips a and é, which leaves index 3 and gives byte column
// 4. Column 6 runs off the end with index 4 and characters 4, and the 2 columns left over are
// added: 4 + 1 + 2 = 7.
Integer ByteColumn(const String& line, Integer characterColumn) {
    Integer characters = 1;
    std::size_t index = 0;
    while (characters < characterColumn && index < line.size()) {
        ++index;
        // Continuation bytes belong to the character before.
        while (index < line.size() && (static_cast<unsigned char>(line[index]) & 0xC0) == 0x80) {
            ++index;
        }
        ++characters;
    }
    return static_cast<Integer>(index) + 1 + (characterColumn - characters);
}

} // namespace cli
