#pragma once
// The settings store of a program that runs for long (the language server)
// while people run other commands on the same store. It never holds the
// store's lock for its lifetime:
//
// - it reads the file without a lock and reads it again when the file
//   changed on disk since (ReloadIfChangedOnDisk);
// - it writes what the IDE changed as a merge (CommitChanges): under the
//   lock, just for the write, the keys and values that changed since the
//   file was read are applied to the file as it stands then, so that what
//   another command saved in between stays.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/RegistryFile.h"
#include "platform/win32/RegistryHive.h"

#include <memory>
#include <vector>

namespace win32 {

// A deep copy: keys, values and their order.
std::shared_ptr<RegistryHive> CopyRegistryHive(const RegistryHive& hive);

// One change between two versions of a hive, addressed by its root and key
// path.
struct RegistryChange {
    enum Kind { RemoveKey, AddKey, SetValue, DeleteValue };
    Kind What = SetValue;
    HKEY Root = nullptr;
    std::vector<String> Path;
    RegistryValue Value; // SetValue: the value; DeleteValue: its name
};

// What turns `before` into `after`: removed keys, added keys, values set
// (new or with other data or kind) and values deleted, keys in pre-order.
std::vector<RegistryChange> RegistryChanges(const RegistryHive& before, const RegistryHive& after);
// Applies them; a key a value goes into is made when missing, a key or value
// already gone is no error.
void ApplyRegistryChanges(RegistryHive& hive, const std::vector<RegistryChange>& changes);

class SharedRegistryFile {
public:
    // Reads the store (raises ERegistryException for a damaged or unreadable
    // one); takes no lock.
    SharedRegistryFile(String path, RegistryLockWait wait = RegistryLockWait());

    const String& Path() const { return FPath; }
    // The hive to work on; replaced by a new one when the store is read
    // again or merged, so install it again after those.
    const std::shared_ptr<RegistryHive>& Hive() const { return FHive; }

    // Reads the store again when its file changed since it was read or
    // written here; true when the hive was replaced. Changes not yet
    // committed are applied onto the new version. A damaged file raises
    // ERegistryException and leaves the hive as it was (until the file
    // changes again).
    bool ReloadIfChangedOnDisk();
    // Writes what changed in the hive since it was read, merged onto the
    // store as it stands, under the lock for just that long; true when the
    // file was written. Nothing changed: nothing is written and no lock is
    // taken. Raises ERegistryException when the store cannot be locked,
    // read or written; the changes then stay pending.
    bool CommitChanges();
    // Puts back a copy of the hive as it was (CopyRegistryHive of Hive()
    // taken earlier): what changed since that copy is forgotten, what
    // changed before it stays to be committed.
    void Rewind(const RegistryHive& earlier);

private:
    struct Stamp {
        bool Exists = false;
        unsigned long long Device = 0, Inode = 0, Size = 0, Seconds = 0, Nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp CurrentStamp() const;
    void Adopt(const RegistryHive& read);

    String FPath;
    RegistryLockWait FWait;
    std::shared_ptr<RegistryHive> FHive;
    std::shared_ptr<RegistryHive> FBaseline; // the store as last read or written
    Stamp FStamp;
};

} // namespace win32
