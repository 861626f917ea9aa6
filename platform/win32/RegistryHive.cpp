/*
 * Keeps trees of keys in memory and swaps which tree is the process-wide current one. A path is
 * split into names and walked down from a root, each step a lookup from folded name to a position
 * in a vector. The vectors keep creation order and the indexes answer by name, so a change to one
 * must be matched in the other. A removed subkey leaves its vector at once, while a deleted value
 * leaves a marked slot behind until Values() compacts them.
 */
#include "platform/win32/RegistryHive.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win32/RegistryRoots.h"

#include <algorithm>
#include <utility>

namespace win32 {

namespace {

// A function-local static is built at first use, so code that runs during static initialization
// already finds a hive. The slot is never null, because SetCurrentRegistryHive replaces a null
// before storing it.
std::shared_ptr<RegistryHive>& CurrentHiveSlot() {
    static std::shared_ptr<RegistryHive> hive = std::make_shared<RegistryHive>();
    return hive;
}

} // namespace

bool SameRegistryName(const String& left, const String& right) {
    return SameText(left, right);
}

String FoldedRegistryName(const String& name) {
    return UpperCase(name);
}

bool HoldsLineBreak(const String& name) {
    // The explicit length of 3 brings the zero into the set; without it the literal would end
    // there and only the two line-break characters would be searched for.
    return name.find_first_of(String("\r\n\0", 3)) != String::npos;
}

RegistryKey::RegistryKey(String name) : FName(std::move(name)) {}

std::shared_ptr<RegistryKey> RegistryKey::FindSubKey(const String& name) const {
    const auto found = FSubKeyIndex.find(FoldedRegistryName(name));
    return found == FSubKeyIndex.end() ? nullptr : FSubKeys[found->second];
}

std::shared_ptr<RegistryKey> RegistryKey::AddSubKey(const String& name) {
    // One emplace both looks up and reserves. The size before the push is the place the new key
    // gets: with three subkeys, a new name maps to 3.
    const auto [place, added] = FSubKeyIndex.emplace(FoldedRegistryName(name), FSubKeys.size());
    if (!added) {
        return FSubKeys[place->second];
    }
    FSubKeys.push_back(std::make_shared<RegistryKey>(name));
    return FSubKeys.back();
}

bool RegistryKey::RemoveSubKey(const String& name) {
    const auto found = FSubKeyIndex.find(FoldedRegistryName(name));
    if (found == FSubKeyIndex.end()) {
        return false;
    }
    const std::size_t place = found->second;
    // Marked before the erase, which may release the last reference. Removing place 1 of 4 moves
    // places 2 and 3 down to 1 and 2, so the index has to be rebuilt.
    FSubKeys[place]->MarkDeleted();
    FSubKeys.erase(FSubKeys.begin() + static_cast<std::ptrdiff_t>(place));
    IndexSubKeys();
    return true;
}

void RegistryKey::IndexSubKeys() {
    FSubKeyIndex.clear();
    for (std::size_t i = 0; i < FSubKeys.size(); ++i) {
        FSubKeyIndex.emplace(FoldedRegistryName(FSubKeys[i]->Name()), i);
    }
}

const std::vector<RegistryValue>& RegistryKey::Values() const {
    Compact();
    return FValues;
}

void RegistryKey::Compact() const {
    if (FRemovedValues == 0) {
        return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FValues.size(); ++i) {
        if (!FValueRemoved[i]) {
            // Survivors move down over removed slots: with the middle one of three removed, slot 2
            // moves to 1 and two are kept. The test avoids moving a value onto itself, which could
            // lose its data.
            if (kept != i) {
                FValues[kept] = std::move(FValues[i]);
            }
            ++kept;
        }
    }
    FValues.resize(kept);
    FValueRemoved.assign(kept, false);
    FRemovedValues = 0;
    FValueIndex.clear();
    for (std::size_t i = 0; i < FValues.size(); ++i) {
        FValueIndex.emplace(FoldedRegistryName(FValues[i].Name), i);
    }
}

// A deleted value is already out of the index, so no compaction is needed. The pointer goes stale
// when a value is appended or the slots are compacted.
const RegistryValue* RegistryKey::FindValue(const String& name) const {
    const auto found = FValueIndex.find(FoldedRegistryName(name));
    return found == FValueIndex.end() ? nullptr : &FValues[found->second];
}

void RegistryKey::SetValue(const String& name, DWORD type, std::vector<Byte> data) {
    const auto [place, added] = FValueIndex.emplace(FoldedRegistryName(name), FValues.size());
    if (!added) {
        RegistryValue& value = FValues[place->second];
        value.Type = type;
        value.Data = std::move(data);
        return;
    }
    // A name deleted earlier is no longer indexed, so setting it again appends it at the end. Both
    // vectors must grow together, as they share slot numbers.
    FValues.push_back(RegistryValue{name, type, std::move(data)});
    FValueRemoved.push_back(false);
}

bool RegistryKey::DeleteValue(const String& name) {
    const auto found = FValueIndex.find(FoldedRegistryName(name));
    if (found == FValueIndex.end()) {
        return false;
    }
    const std::size_t slot = found->second;
    FValueIndex.erase(found);
    FValueRemoved[slot] = true;
    FValues[slot].Data.clear();
    FValues[slot].Data.shrink_to_fit();
    ++FRemovedValues;
    return true;
}

void RegistryKey::MarkDeleted() {
    FDeleted = true;
    for (const auto& subKey : FSubKeys) {
        subKey->MarkDeleted();
    }
}

RegistryHive::RegistryHive()
    : FCurrentUser(std::make_shared<RegistryKey>("HKEY_CURRENT_USER")),
      FLocalMachine(std::make_shared<RegistryKey>("HKEY_LOCAL_MACHINE")) {}

std::shared_ptr<RegistryKey> RegistryHive::Root(HKEY root) const {
    if (root == HKEY_CURRENT_USER) {
        return FCurrentUser;
    }
    if (root == HKEY_LOCAL_MACHINE) {
        return FLocalMachine;
    }
    return nullptr;
}

std::shared_ptr<RegistryKey> RegistryHive::Find(HKEY root, const String& path) const {
    // An unknown root starts the walk at null and ends it there; an empty path yields no names and
    // returns the root itself.
    auto key = Root(root);
    for (const String& name : SplitRegistryPath(path)) {
        if (!key) {
            break;
        }
        key = key->FindSubKey(name);
    }
    return key;
}

std::vector<String> SplitRegistryPath(const String& path) {
    std::vector<String> names;
    String::size_type start = 0;
    while (start <= path.size()) {
        auto end = path.find('\\', start);
        if (end == String::npos) {
            end = path.size();
        }
        if (end > start) {
            names.push_back(path.substr(start, end - start));
        }
        // Taking the end of the text as a last separator ends the loop: for "a\b", start goes 0,
        // 2, 4 and passes the size of 3.
        start = end + 1;
    }
    return names;
}

std::shared_ptr<RegistryHive> CurrentRegistryHive() {
    return CurrentHiveSlot();
}

std::shared_ptr<RegistryHive> SetCurrentRegistryHive(std::shared_ptr<RegistryHive> hive) {
    if (!hive) {
        hive = std::make_shared<RegistryHive>();
    }
    return std::exchange(CurrentHiveSlot(), std::move(hive));
}

// FHive must stay declared before FPrevious, since installing it is part of initializing
// FPrevious. Nested scopes have to end in reverse order.
ScopedRegistryHive::ScopedRegistryHive(std::shared_ptr<RegistryHive> hive)
    : FHive(hive ? std::move(hive) : std::make_shared<RegistryHive>()),
      FPrevious(SetCurrentRegistryHive(FHive)) {}

ScopedRegistryHive::~ScopedRegistryHive() {
    SetCurrentRegistryHive(std::move(FPrevious));
}

} // namespace win32
