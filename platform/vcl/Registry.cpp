/*
 * Wraps the Win32 registry functions: TRegistry holds one current key with its path and works on
 * the values in it, while TRegIniFile treats the subkeys of one key as the sections of an ini
 * file. A path is split by IsRelative and WithoutLeadingBackslash, and BaseKey then decides
 * whether it starts at the current key or the root key. Both classes read and write values through
 * the same helpers. CloseKey releases the current key and SectionKey a section's, with a flush
 * after writes unless lazy writing is on. Failures surface as false, a default value or
 * ERegistryException, depending on the method.
 */
#include "platform/vcl/Registry.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <vector>

namespace vcl {

namespace {

[[noreturn]] void InvalidType(const String& name) {
    throw ERegistryException("Invalid data type for '" + name + "'");
}

[[noreturn]] void GetDataFailed(const String& name) {
    throw ERegistryException("Failed to get data for '" + name + "'");
}

[[noreturn]] void SetDataFailed(const String& name) {
    throw ERegistryException("Failed to set data for '" + name + "'");
}

[[noreturn]] void CreateKeyFailed(const String& key) {
    throw ERegistryException("Failed to create key " + key);
}

// An opened section key, flushed (when asked) and closed on every path.
class SectionKey {
public:
    SectionKey(HKEY key, bool flush) : FKey(key), FFlush(flush) {}
    ~SectionKey() {
        // A null key is allowed: OpenSection returns one for a missing section, and there is then
        // nothing to close.
        if (FKey) {
            if (FFlush) {
                RegFlushKey(FKey);
            }
            RegCloseKey(FKey);
        }
    }
    // A copy would close the same handle a second time.
    SectionKey(const SectionKey&) = delete;
    SectionKey& operator=(const SectionKey&) = delete;
    HKEY Get() const { return FKey; }

private:
    HKEY FKey;
    bool FFlush;
};

// Reads a value's kind and bytes; false when the key or the value is missing.
bool QueryValue(HKEY key, const String& name, DWORD& type, std::vector<Byte>& data) {
    DWORD size = 0;
    // The first call passes no buffer and just learns the size; the second fetches the bytes. If
    // the value grows in between, the second call fails and the value counts as missing.
    if (RegQueryValueEx(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return false;
    }
    data.resize(size);
    return RegQueryValueEx(key, name.c_str(), nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
}

String TextOf(const std::vector<Byte>& data) {
    String text(data.begin(), data.end());
    // Stored text may lack its terminator. Without one, find returns npos and substr keeps
    // everything; with one, the text ends there, so the bytes 'a', 'b', 0 give "ab".
    return text.substr(0, text.find('\0'));
}

String ReadStringAt(HKEY key, const String& name) {
    DWORD type = REG_NONE;
    std::vector<Byte> data;
    // A missing or zero-length value reads as empty text, whatever its type, because this test
    // comes before the type check. ReadIntegerAt differs: it throws when the value is missing.
    if (!QueryValue(key, name, type, data) || data.empty()) {
        return String();
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        InvalidType(name);
    }
    return TextOf(data);
}

Integer ReadIntegerAt(HKEY key, const String& name) {
    DWORD type = REG_NONE;
    std::vector<Byte> data;
    if (!QueryValue(key, name, type, data)) {
        GetDataFailed(name);
    }
    if (type != REG_DWORD) {
        InvalidType(name);
    }
    if (data.size() != 4) {
        GetDataFailed(name);
    }
    // The bytes are stored lowest first: 2C 01 00 00 gives 0x12C, which is 300. Widening each byte
    // to DWORD before shifting keeps the top one out of the sign bit of an int; the final cast
    // turns FF FF FF FF into -1.
    const DWORD number = static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) |
                         (static_cast<DWORD>(data[2]) << 16) | (static_cast<DWORD>(data[3]) << 24);
    return static_cast<Integer>(number);
}

void WriteDataAt(HKEY key, const String& name, DWORD type, const std::vector<Byte>& data) {
    if (RegSetValueEx(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size())) !=
        ERROR_SUCCESS) {
        SetDataFailed(name);
    }
}

std::vector<Byte> TextData(const String& text) {
    std::vector<Byte> data(text.begin(), text.end());
    // REG_SZ data includes its terminator in the stored size, so "ab" is written as three bytes.
    data.push_back(0);
    return data;
}

std::vector<Byte> IntegerData(Integer value) {
    // Shifting the unsigned form gives the same bytes for negative numbers on every compiler. The
    // layout mirrors ReadIntegerAt: 300 becomes 2C 01 00 00.
    const auto number = static_cast<DWORD>(value);
    return {static_cast<Byte>(number & 0xFF), static_cast<Byte>((number >> 8) & 0xFF),
            static_cast<Byte>((number >> 16) & 0xFF), static_cast<Byte>((number >> 24) & 0xFF)};
}

// Splits a key path into its leading-backslash flag and the path after it.
bool IsRelative(const String& key) {
    // The empty test comes first so that key[0] is not looked at in an empty text, which counts as
    // relative.
    return key.empty() || key[0] != '\\';
}

String WithoutLeadingBackslash(const String& key) {
    return IsRelative(key) ? key : key.substr(1);
}

} // namespace
} // namespace vcl

TRegistry::TRegistry() : FRootKey(HKEY_CURRENT_USER) {}

TRegistry::~TRegistry() {
    CloseKey();
}

void TRegistry::SetRootKey(HKEY rootKey) {
    if (rootKey != FRootKey) {
        FRootKey = rootKey;
        // A key opened under the old root would otherwise go on serving as the base for relative
        // paths. Setting the same root again leaves the current key open.
        CloseKey();
    }
}

HKEY TRegistry::BaseKey(bool relative) const {
    // A path starts at the root key when it has a leading backslash or when no key is open.
    return (FCurrentKey && relative) ? FCurrentKey : FRootKey;
}

void TRegistry::ChangeKey(HKEY key, const String& path) {
    // Must come before the assignments, since it clears both fields. For the same reason path must
    // not refer to FCurrentPath itself. From here on this object owns the handle and closes it.
    CloseKey();
    FCurrentKey = key;
    FCurrentPath = path;
}

bool TRegistry::OpenKey(const String& key, bool canCreate) {
    const bool relative = vcl::IsRelative(key);
    String path = vcl::WithoutLeadingBackslash(key);
    HKEY opened = nullptr;
    LONG result;
    // An empty path names the base key itself, so there is nothing to create and it is opened even
    // when canCreate is set.
    if (!canCreate || path.empty()) {
        result = RegOpenKeyEx(BaseKey(relative), path.c_str(), 0, KEY_ALL_ACCESS, &opened);
    } else {
        result = RegCreateKeyEx(BaseKey(relative), path.c_str(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &opened, nullptr);
    }
    if (result != ERROR_SUCCESS) {
        // Returning before ChangeKey leaves the previous key open and current.
        return false;
    }
    // The path is joined while FCurrentPath still holds the old key's path. With "Software" open,
    // "Demo" gives "Software\Demo", while "\Demo" starts again at the root and gives "Demo".
    if (FCurrentKey && relative) {
        path = FCurrentPath + "\\" + path;
    }
    ChangeKey(opened, path);
    return true;
}

bool TRegistry::CreateKey(const String& key) {
    const bool relative = vcl::IsRelative(key);
    const String path = vcl::WithoutLeadingBackslash(key);
    HKEY created = nullptr;
    // An existing key counts as success, because RegCreateKeyEx then opens it. The current key
    // does not change, and failure throws, so the return value is true whenever there is one.
    if (RegCreateKeyEx(BaseKey(relative), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &created, nullptr) != ERROR_SUCCESS) {
        vcl::CreateKeyFailed(key);
    }
    RegCloseKey(created);
    return true;
}

void TRegistry::CloseKey() {
    if (!FCurrentKey) {
        return;
    }
    // Flushing forces the changes to disk and is slow; with FLazyWrite the system writes them in
    // its own time.
    if (!FLazyWrite) {
        RegFlushKey(FCurrentKey);
    }
    RegCloseKey(FCurrentKey);
    // Clearing the handle makes a second call harmless, so SetRootKey, ChangeKey and the
    // destructor can call this without checking.
    FCurrentKey = nullptr;
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const String& key) {
    const bool relative = vcl::IsRelative(key);
    const String path = vcl::WithoutLeadingBackslash(key);
    HKEY opened = nullptr;
    // Asking for read access alone also finds keys the user may not change, which OpenKey with its
    // full access could not open.
    if (RegOpenKeyEx(BaseKey(relative), path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(opened);
    return true;
}

bool TRegistry::DeleteKey(const String& key) {
    const bool relative = vcl::IsRelative(key);
    const String path = vcl::WithoutLeadingBackslash(key);
    // RegDeleteKey refuses a key that still has subkeys, so those must be deleted first; that case
    // and a missing key both answer false.
    return RegDeleteKey(BaseKey(relative), path.c_str()) == ERROR_SUCCESS;
}

void TRegistry::GetValueNames(TStrings& strings) const {
    // Cleared before the query, so a failure leaves an empty list and not the previous names.
    strings.Clear();
    DWORD count = 0;
    DWORD longest = 0;
    if (RegQueryInfoKey(FCurrentKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                        &longest, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        return;
    }
    std::vector<char> name(longest + 1);
    for (DWORD i = 0; i < count; ++i) {
        // The length is reset each round because the call takes the buffer size in it, terminator
        // included, and returns the name's length without it. With names of 3 and 8 characters the
        // buffer is 9; without the reset, the second call would be told 3 and fail.
        DWORD length = longest + 1;
        if (RegEnumValue(FCurrentKey, i, name.data(), &length, nullptr, nullptr, nullptr,
                         nullptr) == ERROR_SUCCESS) {
            strings.Add(String(name.data(), length));
        }
    }
}

void TRegistry::GetKeyNames(TStrings& strings) const {
    strings.Clear();
    DWORD count = 0;
    DWORD longest = 0;
    if (RegQueryInfoKey(FCurrentKey, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        return;
    }
    // RegQueryInfoKey reports the longest subkey name without its terminator, hence the extra
    // character. A subkey that cannot be enumerated is left out of the list.
    std::vector<char> name(longest + 1);
    for (DWORD i = 0; i < count; ++i) {
        DWORD length = longest + 1;
        if (RegEnumKeyEx(FCurrentKey, i, name.data(), &length, nullptr, nullptr, nullptr,
                         nullptr) == ERROR_SUCCESS) {
            strings.Add(String(name.data(), length));
        }
    }
}

bool TRegistry::ValueExists(const String& name) const {
    DWORD type = REG_NONE;
    DWORD size = 0;
    // Passing no data buffer makes this a plain test for presence, so a value of another type or
    // of zero length counts as well.
    return RegQueryValueEx(FCurrentKey, name.c_str(), nullptr, &type, nullptr, &size) ==
           ERROR_SUCCESS;
}

bool TRegistry::DeleteValue(const String& name) {
    return RegDeleteValue(FCurrentKey, name.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::ReadBool(const String& name) const {
    // Any nonzero number is true. A missing value throws, as in ReadInteger, and does not read as
    // false.
    return ReadInteger(name) != 0;
}

Integer TRegistry::ReadInteger(const String& name) const {
    return vcl::ReadIntegerAt(FCurrentKey, name);
}

String TRegistry::ReadString(const String& name) const {
    return vcl::ReadStringAt(FCurrentKey, name);
}

void TRegistry::WriteBool(const String& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteInteger(const String& name, Integer value) {
    vcl::WriteDataAt(FCurrentKey, name, REG_DWORD, vcl::IntegerData(value));
}

void TRegistry::WriteString(const String& name, const String& value) {
    vcl::WriteDataAt(FCurrentKey, name, REG_SZ, vcl::TextData(value));
}

TRegIniFile::TRegIniFile(const String& fileName) : FFileName(fileName) {
    // Opens without creating, so merely reading settings leaves no key behind. If the key is
    // missing, reads return their defaults and CreateSection makes it on the first write.
    OpenKey(FFileName, false);
}

HKEY TRegIniFile::OpenSection(const String& section) {
    // The caller owns the returned handle and wraps it in a SectionKey; null stands for a missing
    // section as well as for a missing main key.
    if (!CurrentKey()) {
        return nullptr;
    }
    HKEY key = nullptr;
    if (RegOpenKeyEx(CurrentKey(), section.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

HKEY TRegIniFile::CreateSection(const String& section) {
    // Creates the main key when the constructor did not find it, or opens it again after
    // SetRootKey has closed it.
    if (!CurrentKey() && !OpenKey(FFileName, true)) {
        vcl::CreateKeyFailed(FFileName);
    }
    HKEY key = nullptr;
    if (RegCreateKeyEx(CurrentKey(), section.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        vcl::CreateKeyFailed(section);
    }
    return key;
}

String TRegIniFile::ReadString(const String& section, const String& ident,
                               const String& defaultValue) {
    const vcl::SectionKey key(OpenSection(section), false);
    DWORD type = REG_NONE;
    std::vector<Byte> data;
    // The query here decides between the default and the stored value. A value that exists but is
    // empty therefore reads as empty text and not as the default, and one that is not text throws
    // in ReadStringAt.
    if (!key.Get() || !vcl::QueryValue(key.Get(), ident, type, data)) {
        return defaultValue;
    }
    return vcl::ReadStringAt(key.Get(), ident);
}

Integer TRegIniFile::ReadInteger(const String& section, const String& ident, Integer defaultValue) {
    const vcl::SectionKey key(OpenSection(section), false);
    DWORD type = REG_NONE;
    std::vector<Byte> data;
    if (!key.Get() || !vcl::QueryValue(key.Get(), ident, type, data)) {
        return defaultValue;
    }
    // Text comes first because WriteInteger of this class stores numbers as text: "42" gives 42,
    // and text that is no number gives the default. A four-byte REG_DWORD is accepted too, and
    // other types fall back to the default without throwing.
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        return StrToIntDef(vcl::TextOf(data), defaultValue);
    }
    if (type == REG_DWORD && data.size() == 4) {
        return vcl::ReadIntegerAt(key.Get(), ident);
    }
    return defaultValue;
}

bool TRegIniFile::ReadBool(const String& section, const String& ident, bool defaultValue) {
    // The default travels as 1 or 0, so text such as "true", which is no number, also ends in the
    // default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TRegIniFile::WriteString(const String& section, const String& ident, const String& value) {
    // The section is flushed and closed when key goes out of scope, also when WriteDataAt throws.
    const vcl::SectionKey key(CreateSection(section), !LazyWrite());
    vcl::WriteDataAt(key.Get(), ident, REG_SZ, vcl::TextData(value));
}

void TRegIniFile::WriteInteger(const String& section, const String& ident, Integer value) {
    // Stored as text, unlike TRegistry::WriteInteger, so ReadIntegerAt would reject the value as
    // the wrong type.
    WriteString(section, ident, IntToStr(value));
}

void TRegIniFile::WriteBool(const String& section, const String& ident, bool value) {
    // Has to stay numeric, because ReadBool reads it back through ReadInteger.
    WriteString(section, ident, value ? "1" : "0");
}
