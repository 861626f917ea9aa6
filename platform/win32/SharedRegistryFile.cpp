/*
 * Keeps a working copy of the registry next to a baseline, the state last read from or saved to
 * the file. Local edits are never stored as such: comparing baseline and working copy yields them
 * as a list of changes, which can be replayed on a newer hive. A reload replays them on what it
 * has just read, a commit on the hive of a locked file session, and both then take the result as
 * the new baseline. A stamp of the file tells whether it has been replaced since.
 */
#include "platform/win32/SharedRegistryFile.h"

#include "platform/win32/RegistryRoots.h"

#include <sys/stat.h>

namespace win32 {
namespace {

void CopyKey(const RegistryKey& from, RegistryKey& to) {
    for (const RegistryValue& value : from.Values()) {
        to.SetValue(value.Name, value.Type, value.Data);
    }
    for (const auto& subKey : from.SubKeys()) {
        CopyKey(*subKey, *to.AddSubKey(subKey->Name()));
    }
}

// Names are not compared, since the caller has already paired the values by name. The same bytes
// under another type count as a change.
bool SameValue(const RegistryValue& left, const RegistryValue& right) {
    return left.Type == right.Type && left.Data == right.Data;
}

void AddedKey(HKEY root, std::vector<String>& path, const RegistryKey& key,
              std::vector<RegistryChange>& changes) {
    // The key gets an entry of its own, ahead of its contents, so that a key without values or
    // subkeys is not lost.
    changes.push_back({RegistryChange::AddKey, root, path, {}});
    for (const RegistryValue& value : key.Values()) {
        changes.push_back({RegistryChange::SetValue, root, path, value});
    }
    for (const auto& subKey : key.SubKeys()) {
        path.push_back(subKey->Name());
        AddedKey(root, path, *subKey, changes);
        path.pop_back();
    }
}

// Appends what turns `before` into `after`. For values A=1, B=2 before and B=3, C=4 after, that is
// SetValue B, SetValue C, DeleteValue A. `path` is shared by the whole recursion, so each push
// needs its pop; the entries hold copies of it.
void CompareKeys(HKEY root, std::vector<String>& path, const RegistryKey& before,
                 const RegistryKey& after, std::vector<RegistryChange>& changes) {
    for (const RegistryValue& value : after.Values()) {
        const RegistryValue* old = before.FindValue(value.Name);
        if (old == nullptr || !SameValue(*old, value)) {
            changes.push_back({RegistryChange::SetValue, root, path, value});
        }
    }
    for (const RegistryValue& value : before.Values()) {
        if (after.FindValue(value.Name) == nullptr) {
            // Only the name is filled in, as applying a deletion reads nothing else.
            RegistryValue name;
            name.Name = value.Name;
            changes.push_back({RegistryChange::DeleteValue, root, path, name});
        }
    }
    for (const auto& oldKey : before.SubKeys()) {
        if (!after.FindSubKey(oldKey->Name())) {
            path.push_back(oldKey->Name());
            // One entry stands for the whole subtree; what lay below the key is not listed.
            changes.push_back({RegistryChange::RemoveKey, root, path, {}});
            path.pop_back();
        }
    }
    for (const auto& subKey : after.SubKeys()) {
        path.push_back(subKey->Name());
        if (const auto oldKey = before.FindSubKey(subKey->Name())) {
            CompareKeys(root, path, *oldKey, *subKey, changes);
        } else {
            AddedKey(root, path, *subKey, changes);
        }
        path.pop_back();
    }
}

// The key at the path, made where missing.
std::shared_ptr<RegistryKey> MadeKey(RegistryHive& hive, const RegistryChange& change) {
    std::shared_ptr<RegistryKey> key = hive.Root(change.Root);
    for (const String& name : change.Path) {
        if (!key) {
            break;
        }
        key = key->AddSubKey(name);
    }
    return key;
}

// Follows the first `depth` names without making anything; null as soon as one is missing. Depth 0
// gives the root, and the path's size less one gives the parent of the last key.
std::shared_ptr<RegistryKey> ExistingKey(RegistryHive& hive, HKEY root,
                                         const std::vector<String>& path, std::size_t depth) {
    std::shared_ptr<RegistryKey> key = hive.Root(root);
    for (std::size_t index = 0; index < depth && key; ++index) {
        key = key->FindSubKey(path[index]);
    }
    return key;
}

} // namespace

std::shared_ptr<RegistryHive> CopyRegistryHive(const RegistryHive& hive) {
    auto copy = std::make_shared<RegistryHive>();
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        CopyKey(*hive.Root(root), *copy->Root(root));
    }
    // Set last, so the copy ends with the source's flag whatever the filling did to it.
    copy->SetChanged(hive.Changed());
    return copy;
}

std::vector<RegistryChange> RegistryChanges(const RegistryHive& before, const RegistryHive& after) {
    std::vector<RegistryChange> changes;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        std::vector<String> path;
        CompareKeys(root, path, *before.Root(root), *after.Root(root), changes);
    }
    return changes;
}

void ApplyRegistryChanges(RegistryHive& hive, const std::vector<RegistryChange>& changes) {
    for (const RegistryChange& change : changes) {
        switch (change.What) {
        case RegistryChange::RemoveKey:
            // An empty path means a root, which has no parent to remove it from; size() - 1 would
            // also wrap around.
            if (!change.Path.empty()) {
                if (const auto parent =
                        ExistingKey(hive, change.Root, change.Path, change.Path.size() - 1)) {
                    parent->RemoveSubKey(change.Path.back());
                }
            }
            break;
        case RegistryChange::AddKey:
            MadeKey(hive, change);
            break;
        case RegistryChange::SetValue:
            // Makes the key again if it has gone from this hive in the meantime, so a value set
            // here outlives a removal elsewhere.
            if (const auto key = MadeKey(hive, change)) {
                key->SetValue(change.Value.Name, change.Value.Type, change.Value.Data);
            }
            break;
        case RegistryChange::DeleteValue:
            if (const auto key = ExistingKey(hive, change.Root, change.Path, change.Path.size())) {
                key->DeleteValue(change.Value.Name);
            }
            break;
        }
    }
    // Marks the hive even for an empty list, so both callers here test for that first.
    hive.SetChanged(true);
}

SharedRegistryFile::SharedRegistryFile(String path, RegistryLockWait wait)
    : FPath(std::move(path)), FWait(std::move(wait)) {
    FStamp = CurrentStamp();
    Adopt(*LoadRegistryFile(FPath));
}

SharedRegistryFile::Stamp SharedRegistryFile::CurrentStamp() const {
    // Links followed: the file the store means. Every save renames a new
    // file into place, so a save by anyone changes the inode at least.
    struct stat status {};
    Stamp stamp;
    if (::stat(FPath.c_str(), &status) != 0) {
        return stamp;
    }
    stamp.Exists = true;
    stamp.Device = static_cast<unsigned long long>(status.st_dev);
    stamp.Inode = static_cast<unsigned long long>(status.st_ino);
    stamp.Size = static_cast<unsigned long long>(status.st_size);
    stamp.Seconds = static_cast<unsigned long long>(status.st_mtim.tv_sec);
    stamp.Nanoseconds = static_cast<unsigned long long>(status.st_mtim.tv_nsec);
    return stamp;
}

// Two separate copies, so that edits to the working hive leave the baseline alone. The hives are
// replaced, not refilled: a pointer to the former working hive goes on showing the old state.
void SharedRegistryFile::Adopt(const RegistryHive& read) {
    FBaseline = CopyRegistryHive(read);
    FHive = CopyRegistryHive(read);
    FBaseline->SetChanged(false);
    FHive->SetChanged(false);
}

bool SharedRegistryFile::ReloadIfChangedOnDisk() {
    const Stamp stamp = CurrentStamp();
    if (stamp == FStamp) {
        return false;
    }
    // Taken before reading: a save in between makes the next check read
    // again rather than miss it. A damaged file is not retried until it
    // changes again.
    FStamp = stamp;
    const std::shared_ptr<RegistryHive> read = LoadRegistryFile(FPath);
    // Must come before Adopt, which overwrites both sides of the comparison. Local edits win: with
    // X=1 in the baseline, X=2 here and X=3 in the file, the working copy keeps 2 and the baseline
    // becomes 3, so the next commit still finds the edit.
    const std::vector<RegistryChange> pending = RegistryChanges(*FBaseline, *FHive);
    Adopt(*read);
    if (!pending.empty()) {
        ApplyRegistryChanges(*FHive, pending);
    }
    return true;
}

// The baseline stays as it is, so the next commit writes the step back as ordinary changes.
// Without the flag CommitChanges would return before comparing.
void SharedRegistryFile::Rewind(const RegistryHive& earlier) {
    FHive = CopyRegistryHive(earlier);
    FHive->SetChanged(true);
}

bool SharedRegistryFile::CommitChanges() {
    if (!FHive->Changed()) {
        return false;
    }
    const std::vector<RegistryChange> changes = RegistryChanges(*FBaseline, *FHive);
    // The flag may be set with nothing to write, as when a value was changed and then changed
    // back.
    if (changes.empty()) {
        FHive->SetChanged(false);
        return false;
    }
    RegistryFileSession session(FPath, RegistryFileAccess::ReadWrite, FWait);
    // Replays the edits on the session's hive instead of saving the working copy whole, which
    // would undo what others have saved. If A was changed here and B elsewhere, both changes end
    // up in the file.
    ApplyRegistryChanges(*session.Hive(), changes);
    const bool written = session.SaveIfChanged();
    // Still under the lock: nobody else can have saved since.
    FStamp = CurrentStamp();
    Adopt(*session.Hive());
    session.Close();
    return written;
}

} // namespace win32
