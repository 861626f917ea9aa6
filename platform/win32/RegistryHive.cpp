#include "platform/win32/RegistryHive.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win32/RegistryRoots.h"

#include <algorithm>
#include <utility>

namespace win32 {

namespace {

std::shared_ptr<RegistryHive>& CurrentHiveSlot() {
    static std::shared_ptr<RegistryHive> hive = std::make_shared<RegistryHive>();
    return hive;
}

} // namespace

bool SameRegistryName(const String& left, const String& right) {
    return SameText(left, right);
}

RegistryKey::RegistryKey(String name) : FName(std::move(name)) {}

std::shared_ptr<RegistryKey> RegistryKey::FindSubKey(const String& name) const {
    for (const auto& subKey : FSubKeys) {
        if (SameRegistryName(subKey->Name(), name)) {
            return subKey;
        }
    }
    return nullptr;
}

std::shared_ptr<RegistryKey> RegistryKey::AddSubKey(const String& name) {
    if (auto existing = FindSubKey(name)) {
        return existing;
    }
    FSubKeys.push_back(std::make_shared<RegistryKey>(name));
    return FSubKeys.back();
}

bool RegistryKey::RemoveSubKey(const String& name) {
    auto found = std::find_if(FSubKeys.begin(), FSubKeys.end(), [&](const auto& subKey) {
        return SameRegistryName(subKey->Name(), name);
    });
    if (found == FSubKeys.end()) {
        return false;
    }
    (*found)->MarkDeleted();
    FSubKeys.erase(found);
    return true;
}

const RegistryValue* RegistryKey::FindValue(const String& name) const {
    for (const auto& value : FValues) {
        if (SameRegistryName(value.Name, name)) {
            return &value;
        }
    }
    return nullptr;
}

void RegistryKey::SetValue(const String& name, DWORD type, std::vector<Byte> data) {
    for (auto& value : FValues) {
        if (SameRegistryName(value.Name, name)) {
            value.Type = type;
            value.Data = std::move(data);
            return;
        }
    }
    FValues.push_back(RegistryValue{name, type, std::move(data)});
}

bool RegistryKey::DeleteValue(const String& name) {
    auto found = std::find_if(FValues.begin(), FValues.end(), [&](const RegistryValue& value) {
        return SameRegistryName(value.Name, name);
    });
    if (found == FValues.end()) {
        return false;
    }
    FValues.erase(found);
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

ScopedRegistryHive::ScopedRegistryHive(std::shared_ptr<RegistryHive> hive)
    : FHive(hive ? std::move(hive) : std::make_shared<RegistryHive>()),
      FPrevious(SetCurrentRegistryHive(FHive)) {}

ScopedRegistryHive::~ScopedRegistryHive() {
    SetCurrentRegistryHive(std::move(FPrevious));
}

} // namespace win32
