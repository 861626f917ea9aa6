/*
 * Reads and writes the IDE's registry values and keeps the pointer to the running IDE's in-memory
 * library path. Reads go through ReadText, which answers empty text on failure, while WriteText
 * raises ERegistryException. InstallKnownPackage combines both: it lists the installed packages,
 * deletes entries the new one replaces, then writes the new entry if it is absent or differs.
 */
#include "platform/ide/IdeSettings.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/Registry.h"

#include <vector>

namespace ide {
namespace {

// An open registry key, closed on every path.
class OpenKey {
public:
    // With create set, a missing key is made and opened for writing; otherwise an existing key is
    // opened for reading and a missing one counts as failure.
    OpenKey(HKEY root, const String& path, bool create) {
        if (create) {
            FStatus = RegCreateKeyEx(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, &FKey, nullptr);
        } else {
            FStatus = RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &FKey);
        }
        // A null key marks failure for the bool test and keeps the destructor from closing a
        // handle that was never opened.
        if (FStatus != 0) {
            FKey = nullptr;
        }
    }
    ~OpenKey() {
        if (FKey != nullptr) {
            RegCloseKey(FKey);
        }
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    HKEY Key() const { return FKey; }
    explicit operator bool() const { return FKey != nullptr; }

private:
    HKEY FKey = nullptr;
    LONG FStatus = 0;
};

String TextFromData(const std::vector<BYTE>& data, DWORD size) {
    String text(reinterpret_cast<const char*>(data.data()), size);
    // Registry text usually carries its terminating null in the size: the four bytes of "abc" and
    // a null become a String of length 3. Text stored without a null passes unchanged.
    while (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    return text;
}

// A text value, or empty when the value is missing or holds no text.
String ReadText(HKEY root, const String& keyPath, const String& name) {
    OpenKey key(root, keyPath, false);
    if (!key) {
        return String();
    }
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and fetches just the type and size, so data of another type
    // is turned away before it is read.
    if (RegQueryValueEx(key.Key(), name.c_str(), nullptr, &type, nullptr, &size) != 0 ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return String();
    }
    // The extra byte keeps the buffer non-empty when the stored size is 0; size itself still tells
    // the second query the exact length.
    std::vector<BYTE> data(size + 1);
    if (RegQueryValueEx(key.Key(), name.c_str(), nullptr, &type, data.data(), &size) != 0) {
        return String();
    }
    return TextFromData(data, size);
}

void WriteText(HKEY root, const String& keyPath, const String& name, const String& text) {
    OpenKey key(root, keyPath, true);
    if (!key) {
        throw ERegistryException("Failed to create key " + keyPath);
    }
    if (RegSetValueEx(key.Key(), name.c_str(), 0, REG_SZ,
                      reinterpret_cast<const BYTE*>(text.c_str()),
                      static_cast<DWORD>(text.size() + 1)) != 0) {
        throw ERegistryException("Failed to set data for '" + name + "'");
    }
}

String KnownPackagesPath() {
    return BaseRegistryKey + "\\" + KnownPackagesKey;
}

} // namespace

namespace {
// Not owned: the holder must reset this to null before it goes away, as the IDE does on shutdown.
LibraryPathHolder* runningLibraryPath = nullptr;
} // namespace

LibraryPathHolder* RunningLibraryPath() {
    return runningLibraryPath;
}

void SetRunningLibraryPath(LibraryPathHolder* holder) {
    runningLibraryPath = holder;
}

String ReadLibraryPath() {
    return ReadText(HKEY_CURRENT_USER, BaseRegistryKey + "\\" + LibraryKey, SearchPathValue);
}

void WriteLibraryPath(const String& path) {
    WriteText(HKEY_CURRENT_USER, BaseRegistryKey + "\\" + LibraryKey, SearchPathValue, path);
}

String ReadRootDir() {
    return ReadText(HKEY_LOCAL_MACHINE, BaseRegistryKey, RootDirValue);
}

std::vector<std::pair<String, String>> ReadKnownPackages() {
    std::vector<std::pair<String, String>> packages;
    OpenKey key(HKEY_CURRENT_USER, KnownPackagesPath(), false);
    if (!key) {
        return packages;
    }
    for (DWORD index = 0;; ++index) {
        std::vector<char> name(1024);
        // The call takes the buffer's capacity here and overwrites it with the name's length, so
        // it is set again for each value.
        DWORD nameLength = static_cast<DWORD>(name.size());
        std::vector<BYTE> data(4096);
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        const LONG status = RegEnumValue(key.Key(), index, name.data(), &nameLength, nullptr, &type,
                                         data.data(), &dataSize);
        if (status != 0) {
            break;
        }
        // A value that is not text still counts as a package; just its description is left empty.
        const String description =
            type == REG_SZ || type == REG_EXPAND_SZ ? TextFromData(data, dataSize) : String();
        packages.emplace_back(String(name.data(), nameLength), description);
    }
    return packages;
}

bool InstallKnownPackage(const String& fileName, const String& description) {
    if (Trim(fileName).empty()) {
        throw Exception("A package cannot be installed without a file name");
    }
    bool changed = false;
    // A package of the same file name installed from another folder is
    // replaced: the IDE loads one package of a name only.
    for (const auto& [installed, installedDescription] : ReadKnownPackages()) {
        // With "C:\Old\Tools.bpl" installed, adding "D:\New\tools.bpl" deletes the old entry. An
        // entry with the same full name is left for the description check below. The loop walks a
        // copied list, so deleting does not disturb it.
        if (!SameText(installed, fileName) &&
            SameText(ExtractFileName(installed), ExtractFileName(fileName))) {
            OpenKey key(HKEY_CURRENT_USER, KnownPackagesPath(), true);
            if (key && RegDeleteValue(key.Key(), installed.c_str()) == 0) {
                changed = true;
            }
        }
    }
    OpenKey key(HKEY_CURRENT_USER, KnownPackagesPath(), false);
    DWORD type = 0;
    // Existence is asked separately because ReadText answers empty for a missing value too;
    // without this, a new package with an empty description would never be written.
    const bool exists =
        key && RegQueryValueEx(key.Key(), fileName.c_str(), nullptr, &type, nullptr, nullptr) == 0;
    if (!exists || ReadText(HKEY_CURRENT_USER, KnownPackagesPath(), fileName) != description) {
        WriteText(HKEY_CURRENT_USER, KnownPackagesPath(), fileName, description);
        changed = true;
    }
    return changed;
}

} // namespace ide
