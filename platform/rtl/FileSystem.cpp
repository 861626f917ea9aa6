/*
 * Turns path texts into WindowsPath values, matches names against masks and keeps the process's
 * installed file system. Resolve works on the text and the current directory alone; whether an
 * entry exists is asked through Lookup, which a derived class supplies, and SetCurrentDirectory
 * and Identity run on top of it. Name comparison, masks and identities share the virtual
 * FoldCharacter, so overriding it changes them together. The installed file system is a plain
 * pointer that is not owned, so it must outlive its installation.
 */
#include "platform/rtl/FileSystem.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace rtl {

WindowsPath WindowsPath::Parent() const {
    WindowsPath parent = *this;
    if (!parent.names.empty()) {
        parent.names.pop_back();
    }
    return parent;
}

WindowsPath WindowsPath::Child(const String& name) const {
    WindowsPath child = *this;
    child.names.push_back(name);
    return child;
}

String WindowsPath::Text() const {
    String text{drive, ':', '\\'};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // No separator before the first name, because the root text already ends with one.
        if (i > 0) {
            text += '\\';
        }
        text += names[i];
    }
    return text;
}

OpenFolder::~OpenFolder() = default;

FileSystem::FileSystem() = default;
FileSystem::~FileSystem() = default;

ListResult FileSystem::ListFolder(const WindowsPath& folder, const OpenFolder*, ListDetail,
                                  std::vector<FileEntry>& entries,
                                  std::unique_ptr<OpenFolder>* opened) {
    // The base holds no folder open, so the caller gets null and later listings receive no parent.
    // The requested detail is ignored too, and List decides what is filled in.
    if (opened) {
        opened->reset();
    }
    return List(folder, entries);
}

String FileSystem::IdentityIn(const OpenFolder&, const WindowsPath& path) {
    return Identity(path);
}

namespace {

bool ValidNameCharacter(char c) {
    // Unsigned, so that characters above 127 do not turn negative and fail the control character
    // test.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32) {
        return false;
    }
    switch (c) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '|':
    case '?':
    case '*':
        return false;
    default:
        return true;
    }
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

bool FileSystem::Resolve(const String& text, WindowsPath& path, bool* mustBeFolder) const {
    String rest = text;
    // Runs before the network test, so //server/share is refused like its backslash form.
    for (char& c : rest) {
        if (c == '/') {
            c = '\\';
        }
    }
    if (rest.empty() || (rest.size() >= 2 && rest[0] == '\\' && rest[1] == '\\')) {
        return false; // nothing, or a network name
    }
    // Relative names start from the current directory; the branches below replace or shorten it.
    WindowsPath result = FCurrentDirectory;
    if (rest.size() >= 2 && rest[1] == ':') {
        if (!IsLetter(rest[0])) {
            return false;
        }
        const char drive = UpperCase(String(1, rest[0]))[0];
        rest.erase(0, 2);
        // There is one current directory, not one per drive. With C:\Src current, C:Lib gives
        // C:\Src\Lib, but D:Lib gives D:\Lib.
        if (drive != result.drive || (!rest.empty() && rest[0] == '\\')) {
            result = WindowsPath{drive, {}};
        }
    } else if (rest[0] == '\\') {
        result.names.clear();
    }
    if (mustBeFolder) {
        *mustBeFolder = !rest.empty() && rest.back() == '\\';
    }
    std::size_t start = 0;
    while (start <= rest.size()) {
        auto end = rest.find('\\', start);
        if (end == String::npos) {
            end = rest.size();
        }
        String name = rest.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") {
            continue;
        }
        // Tested before trailing dots are dropped, which would erase the name and lose the step
        // up. At the root it has no effect.
        if (name == "..") {
            if (!result.names.empty()) {
                result.names.pop_back();
            }
            continue;
        }
        // Windows drops trailing dots and blanks of a name.
        while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
            name.pop_back();
        }
        // Names made only of dots and blanks, such as "...", are skipped like ".".
        if (name.empty()) {
            continue;
        }
        for (char c : name) {
            if (!ValidNameCharacter(c)) {
                return false;
            }
        }
        result.names.push_back(std::move(name));
    }
    // The result is written only on success, so a refused text leaves the caller's path as it was.
    path = std::move(result);
    return true;
}

char FileSystem::FoldCharacter(char c) const {
    return AnsiUpperCase(String(1, c))[0];
}

bool FileSystem::SameName(const String& left, const String& right) const {
    // Folding maps one character to one character, so names of different length cannot be equal.
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i] != right[i] && FoldCharacter(left[i]) != FoldCharacter(right[i])) {
            return false;
        }
    }
    return true;
}

bool FileSystem::SetCurrentDirectory(const String& text) {
    WindowsPath path;
    FileEntry entry;
    // The order matters: Lookup needs the resolved path, and the attributes are valid only after
    // it succeeds. On failure the current directory stays unchanged.
    if (!Resolve(text, path) || !Lookup(path, entry) || (entry.attributes & faDirectory) == 0) {
        return false;
    }
    FCurrentDirectory = path;
    return true;
}

String FileSystem::Identity(const WindowsPath& path) {
    FileEntry entry;
    if (!Lookup(path, entry)) {
        return String();
    }
    String text = path.Text();
    // Folding makes C:\src and C:\SRC give the same text.
    for (char& c : text) {
        c = FoldCharacter(c);
    }
    return text;
}

namespace {

FileSystem* installedFileSystem = nullptr;

bool MatchFrom(const String& name, std::size_t n, const String& mask, std::size_t m,
               const FileSystem& fileSystem) {
    // Iterative glob with one backtrack point for the last '*'.
    std::size_t starMask = String::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            // The star first takes nothing; each later mismatch returns here and lets it take one
            // more character. For abcbd against a*bd, the first b matches but c is not d, so the
            // star grows to bc and the rest fits.
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || fileSystem.FoldCharacter(mask[m]) ==
                                                             fileSystem.FoldCharacter(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != String::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left over after the name ends match an empty run.
    while (m < mask.size() && mask[m] == '*') {
        ++m;
    }
    return m == mask.size();
}

} // namespace

bool HasWildcards(const String& text) {
    return text.find_first_of("*?") != String::npos;
}

bool MatchesMask(const String& name, const String& mask, const FileSystem& fileSystem) {
    if (mask == "*.*" || mask == "*") {
        return true;
    }
    const bool nameHasDot = name.find('.') != String::npos;
    // Lets read*.* match readme by trying read* alone. Names with a dot go on to the plain match.
    if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && !nameHasDot &&
        MatchFrom(name, 0, mask.substr(0, mask.size() - 2), 0, fileSystem)) {
        return true;
    }
    if (!mask.empty() && mask.back() == '.') {
        // The final dot is cut off since a name without a dot could never match it: read*. accepts
        // readme but not readme.txt.
        return !nameHasDot && MatchFrom(name, 0, mask.substr(0, mask.size() - 1), 0, fileSystem);
    }
    return MatchFrom(name, 0, mask, 0, fileSystem);
}

FileSystem& CurrentFileSystem() {
    if (!installedFileSystem) {
        throw EInvalidOperation("No file system is installed");
    }
    return *installedFileSystem;
}

bool HasFileSystem() {
    return installedFileSystem != nullptr;
}

FileSystem* InstallFileSystem(FileSystem* fileSystem) {
    // The previous pointer is returned so that ScopedFileSystem can put it back; nested scopes
    // must end in reverse order.
    FileSystem* previous = installedFileSystem;
    installedFileSystem = fileSystem;
    return previous;
}

} // namespace rtl
