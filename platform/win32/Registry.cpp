/*
 * Answers the registry calls by turning a handle into a key object of a hive and reading or
 * changing that object in memory. Handles other than the two roots are entries in one table shared
 * by the whole process: opening or creating a key adds an entry, closing removes it, and the calls
 * in between go through Resolve before they touch a key. A call that changes something then marks
 * the hive its handle belongs to, which need not be the current one. Nothing here writes to a
 * store.
 */
#include "platform/win32/Registry.h"

#include "platform/win32/RegistryHive.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {

using win32::RegistryHive;
using win32::RegistryKey;

// What a handle stands for: a key of one hive. The hive is held so that a
// handle stays usable after the current hive was replaced.
struct OpenedKey {
    std::shared_ptr<RegistryHive> Hive;
    // Shared, so the key object outlives its removal from the tree and Resolve can still ask it
    // whether it was deleted.
    std::shared_ptr<RegistryKey> Key;
    std::size_t Depth = 0; // levels below the root
};

std::map<std::uintptr_t, OpenedKey>& OpenHandles() {
    static std::map<std::uintptr_t, OpenedKey> handles;
    return handles;
}

bool IsRootHandle(HKEY key) {
    return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

// Fills in the hive, key and depth behind a handle. A root is looked up afresh on each call and
// has depth 0; other handles give a copy of their table entry, so a caller may walk on from it
// without moving the handle itself. The entry of a deleted key stays in the table and gives
// ERROR_KEY_DELETED until it is closed.
LONG Resolve(HKEY handle, OpenedKey& opened) {
    if (IsRootHandle(handle)) {
        opened.Hive = win32::CurrentRegistryHive();
        opened.Key = opened.Hive->Root(handle);
        return ERROR_SUCCESS;
    }
    auto found = OpenHandles().find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == OpenHandles().end()) {
        return ERROR_INVALID_HANDLE;
    }
    opened = found->second;
    return opened.Key->Deleted() ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

HKEY NewHandle(OpenedKey opened) {
    // Handles are small multiples of four, far from the predefined roots.
    static std::uintptr_t next = 0x1000;
    // The counter only moves forward, giving 0x1000, 0x1004 and so on, so a closed handle's number
    // is not soon given to another key.
    const std::uintptr_t value = next;
    next += 4;
    OpenHandles().emplace(value, std::move(opened));
    return reinterpret_cast<HKEY>(value);
}

// A null name and an empty one mean the same: the unnamed value, or a path with no steps.
String NameOf(const char* name) {
    return name ? String(name) : String();
}

// Copies data into a caller's buffer the Win32 way: only the size when the
// buffer is null, ERROR_MORE_DATA with the size needed when it is too small.
LONG CopyData(const std::vector<Byte>& source, BYTE* data, DWORD* dataSize) {
    const auto size = static_cast<DWORD>(source.size());
    if (!data) {
        if (dataSize) {
            *dataSize = size;
        }
        return ERROR_SUCCESS;
    }
    // With both pointers null the call has already succeeded above, which lets a caller test only
    // whether a value exists. A buffer without its size is refused, since its room is unknown.
    if (!dataSize) {
        return ERROR_INVALID_PARAMETER;
    }
    if (*dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    std::copy(source.begin(), source.end(), data);
    *dataSize = size;
    return ERROR_SUCCESS;
}

// The buffer must also hold the terminating zero, but the length handed back leaves it out: "Font"
// needs a nameLength of 5 and returns 4. Unlike CopyData, a buffer that is too small leaves
// nameLength as it was.
LONG CopyName(const String& source, char* name, DWORD* nameLength) {
    if (!name || !nameLength) {
        return ERROR_INVALID_PARAMETER;
    }
    if (*nameLength < source.size() + 1) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, source.c_str(), source.size() + 1);
    *nameLength = static_cast<DWORD>(source.size());
    return ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD /*options*/, REGSAM /*access*/,
                  HKEY* result) {
    if (!result) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    OpenedKey opened;
    if (const LONG error = Resolve(key, opened); error != ERROR_SUCCESS) {
        return error;
    }
    // A path without names skips the loop and gives a second handle to the same key, which has to
    // be closed separately.
    for (const String& name : win32::SplitRegistryPath(NameOf(subKey))) {
        opened.Key = opened.Key->FindSubKey(name);
        if (!opened.Key) {
            return ERROR_FILE_NOT_FOUND;
        }
        ++opened.Depth;
    }
    *result = NewHandle(std::move(opened));
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD /*reserved*/, char* /*keyClass*/,
                    DWORD /*options*/, REGSAM /*access*/, void* /*securityAttributes*/,
                    HKEY* result, DWORD* disposition) {
    if (!result) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    OpenedKey opened;
    if (const LONG error = Resolve(key, opened); error != ERROR_SUCCESS) {
        return error;
    }
    // A key the store could not hold is refused before anything is made.
    const auto names = win32::SplitRegistryPath(NameOf(subKey));
    // Counts from the root, not from the handle: with a limit of 512, a handle at depth 510 can
    // take two more names but not three.
    if (opened.Depth + names.size() > win32::MaxKeyDepth) {
        return ERROR_INVALID_PARAMETER;
    }
    for (const String& name : names) {
        if (name.size() > win32::MaxKeyNameLength || win32::HoldsLineBreak(name)) {
            return ERROR_INVALID_PARAMETER;
        }
    }
    bool created = false;
    // Once one name is missing, the rest are created below the new key, so `created` also tells
    // whether the last key is new.
    for (const String& name : names) {
        ++opened.Depth;
        auto next = opened.Key->FindSubKey(name);
        if (!next) {
            next = opened.Key->AddSubKey(name);
            created = true;
        }
        opened.Key = std::move(next);
    }
    // Opening a key that was already there leaves the hive unmarked.
    if (created) {
        opened.Hive->SetChanged(true);
    }
    if (disposition) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *result = NewHandle(std::move(opened));
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (IsRootHandle(key)) {
        return ERROR_SUCCESS;
    }
    // Does not go through Resolve, so a handle to a deleted key can still be closed. Closing the
    // same handle twice gives ERROR_INVALID_HANDLE.
    return OpenHandles().erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS
                                                                      : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY key) {
    OpenedKey opened;
    if (const LONG error = Resolve(key, opened); error != ERROR_SUCCESS) {
        return error;
    }
    opened.Hive->SetChanged(true);
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                     DWORD* dataSize) {
    OpenedKey opened;
    if (const LONG error = Resolve(key, opened); error != ERROR_SUCCESS) {
        return error;
    }
    const win32::RegistryValue* value = opened.Key->FindValue(NameOf(valueName));
    if (!value) {
        return ERROR_FILE_NOT_FOUND;
    }
    // Set before the data is copied, so the caller learns the type even when the answer is
    // ERROR_MORE_DATA.
    if (type) {
        *type = value->Type;
    }
    return CopyData(value->Data, data, dataSize);
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD /*reserved*/, DWORD type,
                   const BYTE* data, DWORD dataSize) {
    if ((!data && dataSize > 0) || win32::HoldsLineBreak(NameOf(valueName))) {
        return ERROR_INVALID_PARAMETER;
    }
    OpenedKey opened;
    if (const LONG error = Resolve(key, opened); error != ERROR_SUCCESS) {
        return error;
    }
    // Null data with size 0 stores an empty value.
    std::vector<Byte> bytes;
    if (data) {
        bytes.assign(data, data + dataSize);
    }
    opened.Key->SetValue(NameOf(valueName), type, std::move(bytes));
    opened.Hive->SetChanged(true);
    return ERROR_SUCCESS;
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
    OpenedKey opened;
    if (const LONG error = Resolve(key, opened); error != ERROR_SUCCESS) {
        return error;
    }
    if (!opened.Key->DeleteValue(NameOf(valueName))) {
        return ERROR_FILE_NOT_FOUND;
    }
    opened.Hive->SetChanged(true);
    return ERROR_SUCCESS;
}

LONG RegDeleteKey(HKEY key, const char* subKey) {
    OpenedKey opened;
    if (const LONG error = Resolve(key, opened); error != ERROR_SUCCESS) {
        return error;
    }
    const auto names = win32::SplitRegistryPath(NameOf(subKey));
    // A key is removed through its parent, so a path without names, meaning the handle's own key,
    // is refused.
    if (names.empty()) {
        return ERROR_ACCESS_DENIED;
    }
    auto parent = opened.Key;
    // Stops one name short: for the names A, B, C it walks to B, and C is then removed from B.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        parent = parent->FindSubKey(names[i]);
        if (!parent) {
            return ERROR_FILE_NOT_FOUND;
        }
    }
    if (!parent->RemoveSubKey(names.back())) {
        return ERROR_FILE_NOT_FOUND;
    }
    opened.Hive->SetChanged(true);
    return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* /*reserved*/,
                  DWORD* type, BYTE* data, DWORD* dataSize) {
    OpenedKey opened;
    if (const LONG error = Resolve(key, opened); error != ERROR_SUCCESS) {
        return error;
    }
    const auto& values = opened.Key->Values();
    // The index is a position in the list as it stands now; no cursor is kept between calls.
    if (index >= values.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    const win32::RegistryValue& value = values[index];
    // On success nameLength shrinks from the buffer's size to the name's length, so a caller must
    // set it again before each call, even when repeating one whose data did not fit. After a
    // 4-character name, a leftover 4 would fail for that same name, which needs 5.
    if (const LONG error = CopyName(value.Name, name, nameLength); error != ERROR_SUCCESS) {
        return error;
    }
    if (type) {
        *type = value.Type;
    }
    return CopyData(value.Data, data, dataSize);
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* /*reserved*/,
                  char* keyClass, DWORD* classLength, void* /*lastWriteTime*/) {
    OpenedKey opened;
    if (const LONG error = Resolve(key, opened); error != ERROR_SUCCESS) {
        return error;
    }
    const auto& subKeys = opened.Key->SubKeys();
    if (index >= subKeys.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    // RegCreateKeyEx drops the class it is given, so the class is reported as empty.
    if (keyClass && classLength && *classLength > 0) {
        keyClass[0] = '\0';
        *classLength = 0;
    }
    return CopyName(subKeys[index]->Name(), name, nameLength);
}

LONG RegQueryInfoKey(HKEY key, char* keyClass, DWORD* classLength, DWORD* /*reserved*/,
                     DWORD* subKeyCount, DWORD* maxSubKeyLength, DWORD* maxClassLength,
                     DWORD* valueCount, DWORD* maxValueNameLength, DWORD* maxValueLength,
                     DWORD* securityDescriptorSize, void* /*lastWriteTime*/) {
    OpenedKey opened;
    if (const LONG error = Resolve(key, opened); error != ERROR_SUCCESS) {
        return error;
    }
    const RegistryKey& node = *opened.Key;
    // The maxima start at 0, which is the answer for a key with no subkeys or values. For subkeys
    // "A" and "Fonts" the longest is 5, so a buffer for RegEnumKeyEx needs 6.
    std::size_t longestSubKey = 0;
    for (const auto& subKey : node.SubKeys()) {
        longestSubKey = std::max(longestSubKey, subKey->Name().size());
    }
    std::size_t longestName = 0;
    std::size_t longestData = 0;
    for (const auto& value : node.Values()) {
        longestName = std::max(longestName, value.Name.size());
        longestData = std::max(longestData, value.Data.size());
    }
    // Must come before classLength is zeroed below, because the test reads the buffer size from
    // it.
    if (keyClass && classLength && *classLength > 0) {
        keyClass[0] = '\0';
    }
    if (classLength) {
        *classLength = 0;
    }
    if (subKeyCount) {
        *subKeyCount = static_cast<DWORD>(node.SubKeys().size());
    }
    if (maxSubKeyLength) {
        *maxSubKeyLength = static_cast<DWORD>(longestSubKey);
    }
    if (maxClassLength) {
        *maxClassLength = 0;
    }
    if (valueCount) {
        *valueCount = static_cast<DWORD>(node.Values().size());
    }
    if (maxValueNameLength) {
        *maxValueNameLength = static_cast<DWORD>(longestName);
    }
    if (maxValueLength) {
        *maxValueLength = static_cast<DWORD>(longestData);
    }
    if (securityDescriptorSize) {
        *securityDescriptorSize = 0;
    }
    return ERROR_SUCCESS;
}
