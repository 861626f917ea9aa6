/*
 * Keeps a file system in memory: one tree of nodes per drive letter, each node holding its entry
 * and owning its children. The Add and Set methods build and alter the tree and throw an Exception
 * for a path they cannot use, while Lookup and List report failure through their results. Find
 * walks the tree comparing names with SameName; MakeFolders does the same walk but creates what is
 * absent. Roots are stored under upper-case letters, so a path's drive must already be in that
 * form. Drive readiness sits apart from the tree, and both queries test it first.
 */
#include "platform/win32/MemoryVolume.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace win32 {

MemoryVolume::MemoryVolume() = default;
MemoryVolume::~MemoryVolume() = default;

void MemoryVolume::AddDrive(char letter) {
    const char drive = UpCase(letter);
    if (drive < 'A' || drive > 'Z') {
        throw Exception(String("Not a drive letter: ") + letter);
    }
    // Indexing creates an empty slot for a new letter; a drive that exists keeps its tree.
    auto& root = FDrives[drive];
    if (!root) {
        root = std::make_unique<Node>();
        root->entry = rtl::FileEntry{String{drive, ':'}, faDirectory, 0};
    }
}

MemoryVolume::Node* MemoryVolume::FindChild(Node& folder, const String& name) {
    for (auto& child : folder.children) {
        if (SameName(child->entry.name, name)) {
            return child.get();
        }
    }
    return nullptr;
}

MemoryVolume::Node* MemoryVolume::Find(const rtl::WindowsPath& path) {
    const auto drive = FDrives.find(path.drive);
    if (drive == FDrives.end()) {
        return nullptr;
    }
    Node* node = drive->second.get();
    // A file may only be the last name: going below one answers null. A path without names gives
    // the drive's root.
    for (const String& name : path.names) {
        if ((node->entry.attributes & faDirectory) == 0) {
            return nullptr;
        }
        node = FindChild(*node, name);
        if (!node) {
            return nullptr;
        }
    }
    return node;
}

// Existing folders keep their attributes. When a file in the way raises the exception, folders
// made before it stay in the tree.
MemoryVolume::Node& MemoryVolume::MakeFolders(const rtl::WindowsPath& path) {
    AddDrive(path.drive);
    Node* node = FDrives[path.drive].get();
    for (const String& name : path.names) {
        Node* child = FindChild(*node, name);
        if (!child) {
            auto created = std::make_unique<Node>();
            created->entry = rtl::FileEntry{name, faDirectory, 0};
            child = created.get();
            node->children.push_back(std::move(created));
        } else if ((child->entry.attributes & faDirectory) == 0) {
            throw Exception("A file is in the way: " + path.Text());
        }
        node = child;
    }
    return *node;
}

MemoryVolume::Node& MemoryVolume::Require(const String& path, rtl::WindowsPath& resolved) {
    Node* node = Resolve(path, resolved) ? Find(resolved) : nullptr;
    if (!node) {
        throw Exception("No such file or folder: " + path);
    }
    return *node;
}

void MemoryVolume::AddFolder(const String& path, Integer attributes) {
    rtl::WindowsPath resolved;
    if (!Resolve(path, resolved)) {
        throw Exception("Not a path: " + path);
    }
    Node& folder = MakeFolders(resolved);
    // Only the last folder gets the attributes, replacing those it had; parents created on the way
    // get faDirectory alone.
    if (!resolved.IsRoot()) {
        folder.entry.attributes = attributes | faDirectory;
    }
}

void MemoryVolume::AddFile(const String& path, Integer attributes, Int64 size) {
    rtl::WindowsPath resolved;
    if (!Resolve(path, resolved) || resolved.IsRoot()) {
        throw Exception("Not a file path: " + path);
    }
    Node& folder = MakeFolders(resolved.Parent());
    Node* file = FindChild(folder, resolved.names.back());
    if (file && (file->entry.attributes & faDirectory) != 0) {
        throw Exception("A folder is in the way: " + path);
    }
    // An existing file keeps its place in the listing and has only its attributes and size
    // replaced.
    if (!file) {
        folder.children.push_back(std::make_unique<Node>());
        file = folder.children.back().get();
        file->entry.name = resolved.names.back();
    }
    file->entry.attributes = attributes & ~faDirectory;
    file->entry.size = size;
}

void MemoryVolume::SetAttributes(const String& path, Integer attributes) {
    rtl::WindowsPath resolved;
    Node& node = Require(path, resolved);
    // The node's own directory bit survives, so a call cannot turn a file into a folder or back.
    const Integer kind = node.entry.attributes & faDirectory;
    node.entry.attributes = (attributes & ~faDirectory) | kind;
}

bool MemoryVolume::Remove(const String& path) {
    rtl::WindowsPath resolved;
    if (!Resolve(path, resolved) || resolved.IsRoot()) {
        return false;
    }
    Node* parent = Find(resolved.Parent());
    Node* node = parent ? FindChild(*parent, resolved.names.back()) : nullptr;
    if (!node) {
        return false;
    }
    // Erasing the owning pointer frees the whole subtree, so no pointer to a node in it may be
    // used afterwards.
    std::erase_if(parent->children, [node](const auto& child) { return child.get() == node; });
    return true;
}

void MemoryVolume::SetListingOrder(const String& folder, const std::vector<String>& names) {
    rtl::WindowsPath resolved;
    Node& node = Require(folder, resolved);
    std::vector<std::unique_ptr<Node>> ordered;
    for (const String& name : names) {
        for (auto& child : node.children) {
            // Moved children leave null pointers behind, hence the first test; a repeated or
            // unknown name is passed over. With children a, b, c and names c, a the result is c,
            // a, b.
            if (child && SameName(child->entry.name, name)) {
                ordered.push_back(std::move(child));
                break;
            }
        }
    }
    for (auto& child : node.children) {
        if (child) {
            ordered.push_back(std::move(child));
        }
    }
    node.children = std::move(ordered);
}

void MemoryVolume::SetUnreadable(const String& folder, bool unreadable) {
    rtl::WindowsPath resolved;
    // Only List looks at the flag; Lookup still finds what lies below the folder.
    Require(folder, resolved).unreadable = unreadable;
}

void MemoryVolume::SetDriveReady(char letter, bool ready) {
    AddDrive(letter);
    FNotReady[UpCase(letter)] = !ready;
}

bool MemoryVolume::NotReady(const rtl::WindowsPath& path, bool listing) {
    auto found = FNotReady.find(path.drive);
    // A lookup of the root itself is not stopped by a drive that is not ready; listing the root
    // is.
    if (found == FNotReady.end() || !found->second || (!listing && path.IsRoot())) {
        return false;
    }
    rtl::ReportDriveNotReady(path.drive);
    return true;
}

bool MemoryVolume::Lookup(const rtl::WindowsPath& path, rtl::FileEntry& entry) {
    if (NotReady(path, false)) {
        return false;
    }
    const Node* node = Find(path);
    if (!node) {
        return false;
    }
    entry = node->entry;
    return true;
}

rtl::ListResult MemoryVolume::List(const rtl::WindowsPath& folder,
                                   std::vector<rtl::FileEntry>& entries) {
    // Counts each call, failed ones included.
    ++FListingCount;
    entries.clear();
    if (NotReady(folder, true)) {
        return rtl::ListResult::Unreadable;
    }
    const Node* node = Find(folder);
    if (!node) {
        return rtl::ListResult::NotFound;
    }
    if ((node->entry.attributes & faDirectory) == 0) {
        return rtl::ListResult::NotAFolder;
    }
    if (node->unreadable) {
        return rtl::ListResult::Unreadable;
    }
    for (const auto& child : node->children) {
        entries.push_back(child->entry);
    }
    return rtl::ListResult::Listed;
}

} // namespace win32
