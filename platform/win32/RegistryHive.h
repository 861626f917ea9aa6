#pragma once
// The registry kept in memory: a hive with the two roots the add-in uses, keys
// and values whose names compare without regard to case (ASCII letters) while
// keeping their spelling. Values enumerate in the order of their creation;
// rewriting a value keeps its place. Names are found through an index, so a
// key with many values or subkeys costs the same per lookup as a small one.
// The Reg* calls (Registry.h) work on the process-wide current hive, which
// tests and the program may replace.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WinTypes.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace win32 {

// The registry's own limits: a key name holds at most 255 characters and a
// key lies at most 512 levels below its root.
inline constexpr std::size_t MaxKeyNameLength = 255;
inline constexpr std::size_t MaxKeyDepth = 512;

// True when the two names are equal with ASCII letters folded to one case.
bool SameRegistryName(const String& left, const String& right);
// The name with ASCII letters folded to one case: equal for names that are
// the same.
String FoldedRegistryName(const String& name);
// True when the name cannot be stored: it holds a line break or a zero.
bool HoldsLineBreak(const String& name);

struct RegistryValue {
    String Name;
    DWORD Type = 0;
    std::vector<Byte> Data;
};

class RegistryKey {
public:
    explicit RegistryKey(String name);
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    const String& Name() const { return FName; }

    // Subkeys in creation order.
    const std::vector<std::shared_ptr<RegistryKey>>& SubKeys() const { return FSubKeys; }
    std::shared_ptr<RegistryKey> FindSubKey(const String& name) const;
    // The existing subkey of that name, or a new one appended at the end.
    std::shared_ptr<RegistryKey> AddSubKey(const String& name);
    // Removes the subkey with all of its subkeys; false when there is none.
    bool RemoveSubKey(const String& name);

    // Values in creation order.
    const std::vector<RegistryValue>& Values() const;
    const RegistryValue* FindValue(const String& name) const;
    // Replaces the data of an existing value in its place (its stored spelling
    // stays), or appends a new value.
    void SetValue(const String& name, DWORD type, std::vector<Byte> data);
    bool DeleteValue(const String& name);

    // A key removed from its hive stays readable through open handles but
    // reports itself deleted.
    bool Deleted() const { return FDeleted; }

private:
    void MarkDeleted();
    void IndexSubKeys();
    // Drops the slots of deleted values, keeping the order of the rest.
    void Compact() const;

    String FName;
    std::vector<std::shared_ptr<RegistryKey>> FSubKeys;
    std::unordered_map<String, std::size_t> FSubKeyIndex; // folded name -> place
    // Deleting a value only marks its slot; the slots are dropped at the
    // next enumeration, so that deleting every value costs linear time.
    mutable std::vector<RegistryValue> FValues;
    mutable std::vector<bool> FValueRemoved;
    mutable std::size_t FRemovedValues = 0;
    mutable std::unordered_map<String, std::size_t> FValueIndex; // folded name -> slot
    bool FDeleted = false;
};

class RegistryHive {
public:
    RegistryHive();

    // The root key for HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE; null for any
    // other handle.
    std::shared_ptr<RegistryKey> Root(HKEY root) const;
    // The key at the path ("a\b\c") below the root, or null.
    std::shared_ptr<RegistryKey> Find(HKEY root, const String& path) const;

    // Set by every change made through the Reg* calls; the owner of a store
    // clears it after saving.
    bool Changed() const { return FChanged; }
    void SetChanged(bool changed) { FChanged = changed; }

private:
    std::shared_ptr<RegistryKey> FCurrentUser;
    std::shared_ptr<RegistryKey> FLocalMachine;
    bool FChanged = false;
};

// The names of a key path, empty parts dropped: "a\\b\" gives {"a", "b"}.
std::vector<String> SplitRegistryPath(const String& path);

std::shared_ptr<RegistryHive> CurrentRegistryHive();
// Installs a hive (a fresh empty one when null) and returns the previous one.
std::shared_ptr<RegistryHive> SetCurrentRegistryHive(std::shared_ptr<RegistryHive> hive);

// Installs a fresh (or given) hive for the lifetime of the object and puts the
// previous one back afterwards; for tests.
class ScopedRegistryHive {
public:
    explicit ScopedRegistryHive(std::shared_ptr<RegistryHive> hive = nullptr);
    ~ScopedRegistryHive();
    ScopedRegistryHive(const ScopedRegistryHive&) = delete;
    ScopedRegistryHive& operator=(const ScopedRegistryHive&) = delete;

    RegistryHive& Hive() const { return *FHive; }

private:
    std::shared_ptr<RegistryHive> FHive;
    std::shared_ptr<RegistryHive> FPrevious;
};

} // namespace win32
