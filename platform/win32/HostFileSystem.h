#pragma once
// The host's file system seen with Windows semantics, mapped as Wine maps it:
// drive Z: is the root '/', further drives map to host folders. Each name of
// a path resolves without regard to case (an exact match first); names that
// begin with a dot are hidden; a folder lists as NTFS lists it, sorted by the
// names upper-cased (ordinal), whatever order the host keeps; links are
// followed; a folder that cannot be read lists nothing.
//
// Names are resolved through a cache of folder listings. A listing is reused
// only while the folder's identity and change times (nanoseconds) are the
// ones it was read with, and only once those times are older than the
// timestamp granularity, so that a change within the same clock tick cannot
// hide. Attributes are read afresh on every lookup. The cache is bounded by
// the number of names it holds (50,000 unless set) and drops the least
// recently used folders. Listings of whole folders (FindFirst with a
// wildcard) do not go through it: they read the folder afresh, relative to
// the open parent folder when there is one.
// Like the rest of the platform it is used from one thread.

#include "platform/rtl/FileSystem.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>

struct stat;

namespace win32 {

// Opens a host path (open(2) flags; close-on-exec is added) however long:
// a path the host refuses whole (PATH_MAX) is opened folder by folder, each
// piece relative to the folder before, so that a tree of any depth is
// reached. Answers the descriptor, or -1 with errno set.
int OpenNativePath(const String& nativePath, int flags);

struct ListingCacheStatistics {
    Int64 listings = 0;      // folders read from the host
    Int64 hits = 0;          // listings answered from the cache
    Int64 evictions = 0;     // folders dropped to stay within the limit
    Int64 statCalls = 0;     // attribute and validation queries to the host
    Int64 folderReads = 0;   // folders read afresh for a listing
    Int64 relativeOpens = 0; // of those, opened relative to their open parent
    std::size_t cachedFolders = 0;
    std::size_t cachedNames = 0;
};

class HostFileSystem : public rtl::FileSystem {
public:
    // Z: maps to '/'; the current directory is the process's working folder.
    HostFileSystem();
    ~HostFileSystem() override;

    // Maps a drive letter to an existing host folder; false otherwise.
    bool MapDrive(char letter, const String& nativeFolder);
    // The same from the command-line form "L:=DIR".
    bool MapDrive(const String& mapping);
    void UnmapDrive(char letter);
    // The host folder of a drive, or empty.
    String DriveFolder(char letter) const;

    // Host path to Windows path text, as winepath -w does: relative paths
    // resolve against the process's working folder; the drive whose folder
    // holds the path most closely is used (Z: for anything).
    String ToWindowsPath(const String& nativePath) const;
    // Windows path text to host path, as winepath -u does: each existing name
    // in its stored spelling, the rest as written. Empty for an unmapped
    // drive or a text that names no path.
    String ToNativePath(const String& windowsPath);

    bool Lookup(const rtl::WindowsPath& path, rtl::FileEntry& entry) override;
    rtl::ListResult List(const rtl::WindowsPath& folder,
                         std::vector<rtl::FileEntry>& entries) override;
    // Reads the folder afresh (not through the cache), relative to its open
    // parent when given; each entry's kind comes from the listing itself,
    // only links and entries of unknown kind are asked for theirs.
    rtl::ListResult ListFolder(const rtl::WindowsPath& folder, const rtl::OpenFolder* parent,
                               rtl::ListDetail detail, std::vector<rtl::FileEntry>& entries,
                               std::unique_ptr<rtl::OpenFolder>* opened) override;
    // The host's device and inode of the entry, so that every path through
    // links to it answers the same text.
    String Identity(const rtl::WindowsPath& path) override;
    String IdentityIn(const rtl::OpenFolder& parent, const rtl::WindowsPath& path) override;
    // Host names are UTF-8 bytes: only a to z fold.
    char FoldCharacter(char c) const override;

    // Cache control and figures.
    void SetCacheLimit(std::size_t names);
    void SetCaching(bool enabled); // off: every lookup lists its folder
    void ClearCache();
    const ListingCacheStatistics& Statistics() const;
    void ResetStatistics();
    // The clock (nanoseconds since the epoch) that dates listings; tests
    // replace it to make fresh folders count as old.
    void SetClock(std::function<Int64()> nowNanoseconds);

private:
    class OpenHostFolder;
    const OpenHostFolder* OwnFolder(const rtl::OpenFolder* folder) const;
    static String IdentityText(const struct stat& info);
    struct Listing;
    struct Resolved;
    bool Stat(const String& nativePath, struct stat& info);
    const Listing* GetListing(const String& nativeFolder, const struct stat& info);
    bool Walk(const rtl::WindowsPath& path, Resolved& resolved, bool partial);
    void Evict();

    std::map<char, std::pair<String, String>> FDrives; // letter -> (folder, real folder)
    std::list<String> FRecent;                         // most recently used first
    std::unordered_map<String, std::unique_ptr<Listing>> FCache;
    std::size_t FLimit = 50000;
    bool FCaching = true;
    ListingCacheStatistics FStatistics;
    std::function<Int64()> FClock;
};

} // namespace win32
