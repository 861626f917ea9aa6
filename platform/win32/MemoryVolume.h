#pragma once
// An in-memory file system for tests: drives, folders and files with their
// attributes, listed in the order the test gives (creation order unless set).

#include "platform/rtl/FileSystem.h"

#include <map>
#include <memory>
#include <vector>

namespace win32 {

class MemoryVolume : public rtl::FileSystem {
public:
    MemoryVolume();
    ~MemoryVolume() override;

    // Building the volume. Paths resolve like any other (relative ones
    // against the current directory); missing drives and parent folders are
    // created. A file in the way raises an exception.
    void AddDrive(char letter);
    void AddFolder(const String& path, Integer attributes = 0); // faDirectory is added
    void AddFile(const String& path, Integer attributes = faArchive, Int64 size = 0);
    void SetAttributes(const String& path, Integer attributes);
    // Removes a file or a folder with everything below it; false if missing.
    bool Remove(const String& path);
    // Lists the named entries of a folder first, in this order; the others
    // follow in their previous order.
    void SetListingOrder(const String& folder, const std::vector<String>& names);
    // A folder that cannot be listed (names below it still resolve).
    void SetUnreadable(const String& folder, bool unreadable);
    // A drive without a disk: its root is there, but every name below it and
    // every listing of it fail, each time reporting the critical error.
    void SetDriveReady(char letter, bool ready);
    // How many folder listings were asked for.
    int ListingCount() const { return FListingCount; }

    bool Lookup(const rtl::WindowsPath& path, rtl::FileEntry& entry) override;
    rtl::ListResult List(const rtl::WindowsPath& folder,
                         std::vector<rtl::FileEntry>& entries) override;

private:
    struct Node {
        rtl::FileEntry entry;
        bool unreadable = false;
        std::vector<std::unique_ptr<Node>> children;
    };
    Node* Find(const rtl::WindowsPath& path);
    Node* FindChild(Node& folder, const String& name);
    Node& Require(const String& path, rtl::WindowsPath& resolved);
    Node& MakeFolders(const rtl::WindowsPath& path);

    bool NotReady(const rtl::WindowsPath& path, bool listing);

    std::map<char, std::unique_ptr<Node>> FDrives;
    std::map<char, bool> FNotReady;
    int FListingCount = 0;
};

} // namespace win32
