#include "platform/win32/HostFileSystem.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

// Folder times closer than this to the moment of reading may still change
// within the same timestamp tick (coarse kernel clocks, file systems that keep
// whole or even seconds), so such a listing is not reused.
constexpr Int64 timestampGranularity = 2'000'000'000;

Int64 Nanoseconds(const struct timespec& time) {
    return static_cast<Int64>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

Int64 RealTime() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// Names compare with a to z folded, as UpperCase folds them.
String Fold(const String& name) {
    return UpperCase(name);
}

// Sorts in the order in which NTFS lists a folder: by the names upper-cased
// with the file system's case table, compared as unsigned bytes (ordinal,
// as std::string compares). Names that differ only in case, which a host
// folder may hold, follow in byte order, so that the order never depends
// on how the host happened to list them. Each name is folded once.
template <typename Item, typename NameOf>
void SortInListingOrder(std::vector<Item>& items, NameOf nameOf) {
    if (items.size() < 2) {
        return;
    }
    // The folded names side by side in one buffer; the sort moves only small
    // keys, and the items once at the end.
    std::size_t total = 0;
    for (const Item& item : items) {
        total += nameOf(item).size();
    }
    String folded;
    folded.reserve(total);
    struct Key {
        std::size_t start;
        std::size_t length;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const String& name = nameOf(items[i]);
        keys.push_back(Key{folded.size(), name.size(), i});
        for (char c : name) {
            folded += UpCase(c);
        }
    }
    const auto foldedName = [&folded](const Key& key) {
        return std::string_view(folded).substr(key.start, key.length);
    };
    std::sort(keys.begin(), keys.end(), [&](const Key& left, const Key& right) {
        const int order = foldedName(left).compare(foldedName(right));
        return order != 0 ? order < 0 : nameOf(items[left.index]) < nameOf(items[right.index]);
    });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const Key& key : keys) {
        sorted.push_back(std::move(items[key.index]));
    }
    items = std::move(sorted);
}

String Join(const String& folder, const String& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Lexically normalised absolute host path: no ".", "..", or repeated '/'.
String NormaliseNative(const String& path) {
    String absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        char buffer[PATH_MAX];
        const String cwd = getcwd(buffer, sizeof buffer) ? String(buffer) : String("/");
        absolute = absolute.empty() ? cwd : Join(cwd, absolute);
    }
    std::vector<String> names;
    std::size_t start = 0;
    while (start <= absolute.size()) {
        auto end = absolute.find('/', start);
        if (end == String::npos) {
            end = absolute.size();
        }
        const String name = absolute.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
            continue;
        }
        names.push_back(name);
    }
    String result;
    for (const String& name : names) {
        result += "/" + name;
    }
    return result.empty() ? "/" : result;
}

// The names below root when path lies in it, else false.
bool Below(const String& root, const String& path, String& rest) {
    if (root == "/") {
        rest = path.substr(1);
        return true;
    }
    if (path.compare(0, root.size(), root) != 0) {
        return false;
    }
    if (path.size() == root.size()) {
        rest.clear();
        return true;
    }
    if (path[root.size()] != '/') {
        return false;
    }
    rest = path.substr(root.size() + 1);
    return true;
}

// stat(2) of a host path however long (see OpenNativePath).
bool StatNativePath(const String& path, struct stat& info) {
    if (path.size() < PATH_MAX) {
        return ::stat(path.c_str(), &info) == 0;
    }
    const auto slash = path.rfind('/');
    const int folder = OpenNativePath(path.substr(0, slash), O_PATH | O_DIRECTORY);
    if (folder < 0) {
        return false;
    }
    const bool found = fstatat(folder, path.c_str() + slash + 1, &info, 0) == 0;
    const int error = errno;
    close(folder);
    errno = error;
    return found;
}

// A Windows volume holds files and folders only: a FIFO, a device or a
// socket (also behind a link) is not shown, since reading one could wait
// for ever or never end.
bool IsFileOrFolder(const struct stat& info) {
    return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

bool IsFileOrFolderType(unsigned char type) {
    return type != DT_FIFO && type != DT_CHR && type != DT_BLK && type != DT_SOCK;
}

Integer AttributesOf(const String& name, const struct stat& info) {
    Integer attributes = 0;
    if (S_ISDIR(info.st_mode)) {
        attributes |= faDirectory;
    } else {
        attributes |= faArchive;
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            attributes |= faReadOnly;
        }
    }
    if (!name.empty() && name[0] == '.') {
        attributes |= faHidden;
    }
    return attributes;
}

} // namespace

int OpenNativePath(const String& nativePath, int flags) {
    if (nativePath.size() < PATH_MAX) {
        return ::open(nativePath.c_str(), flags | O_CLOEXEC);
    }
    // Pieces that each fit, cut at a '/'; every piece but the last is a
    // folder, opened only to reach the next piece from it.
    int folder = AT_FDCWD;
    std::size_t start = 0;
    for (;;) {
        const bool last = nativePath.size() - start < PATH_MAX;
        const std::size_t end =
            last ? nativePath.size() : nativePath.rfind('/', start + PATH_MAX - 1);
        int opened = -1;
        if (end == String::npos || end < start) {
            errno = ENAMETOOLONG; // a single name beyond any file system's limit
        } else {
            // The first piece of an absolute path keeps its leading '/'.
            const String piece = end == 0 ? String("/") : nativePath.substr(start, end - start);
            opened = openat(folder, piece.c_str(),
                            last ? flags | O_CLOEXEC : O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (folder != AT_FDCWD) {
            const int error = errno;
            close(folder);
            errno = error;
        }
        if (opened < 0 || last) {
            return opened;
        }
        folder = opened;
        start = end + 1;
    }
}

// One folder's names in listing order, with the identity and times it
// was read with.
struct HostFileSystem::Listing {
    dev_t device = 0;
    ino_t inode = 0;
    Int64 modified = 0;
    Int64 changed = 0;
    bool trusted = false; // old enough to be reused while the times hold
    std::vector<String> names;
    std::vector<unsigned char> types; // readdir's d_type of each name
    std::unordered_map<String, std::size_t> exact;
    std::unordered_map<String, std::size_t> folded; // first in listing order
    std::list<String>::iterator recent;

    bool Matches(const struct stat& info) const {
        return device == info.st_dev && inode == info.st_ino &&
               modified == Nanoseconds(info.st_mtim) && changed == Nanoseconds(info.st_ctim);
    }
    // The stored name that a Windows name resolves to: exact first.
    const String* Find(const String& name) const {
        auto found = exact.find(name);
        if (found == exact.end()) {
            found = folded.find(Fold(name));
            if (found == folded.end()) {
                return nullptr;
            }
        }
        return &names[found->second];
    }
};

struct HostFileSystem::Resolved {
    String native;     // host path, as far as it resolved
    String storedName; // stored spelling of the last name
    struct stat info {};
    bool complete = false; // every name resolved
};

HostFileSystem::HostFileSystem() : FClock(RealTime) {
    FDrives['Z'] = {"/", "/"};
    rtl::WindowsPath current;
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) && Resolve(ToWindowsPath(buffer), current)) {
        SetCurrentPath(current);
    } else {
        SetCurrentPath(rtl::WindowsPath{'Z', {}});
    }
}

HostFileSystem::~HostFileSystem() = default;

bool HostFileSystem::MapDrive(char letter, const String& nativeFolder) {
    const char drive = UpCase(letter);
    struct stat info {};
    const String folder = NormaliseNative(nativeFolder);
    if (drive < 'A' || drive > 'Z' || ::stat(folder.c_str(), &info) != 0 ||
        !S_ISDIR(info.st_mode)) {
        return false;
    }
    char real[PATH_MAX];
    FDrives[drive] = {folder, realpath(folder.c_str(), real) ? String(real) : folder};
    return true;
}

bool HostFileSystem::MapDrive(const String& mapping) {
    if (mapping.size() < 4 || mapping[1] != ':' || mapping[2] != '=') {
        return false;
    }
    return MapDrive(mapping[0], mapping.substr(3));
}

void HostFileSystem::UnmapDrive(char letter) {
    FDrives.erase(UpCase(letter));
}

String HostFileSystem::DriveFolder(char letter) const {
    const auto found = FDrives.find(UpCase(letter));
    return found == FDrives.end() ? String() : found->second.first;
}

String HostFileSystem::ToWindowsPath(const String& nativePath) const {
    const String path = NormaliseNative(nativePath);
    char bestDrive = 0;
    std::size_t bestLength = 0;
    String bestRest;
    for (const auto& [drive, folders] : FDrives) {
        for (const String& root : {folders.first, folders.second}) {
            String rest;
            const std::size_t length = root == "/" ? 0 : root.size();
            if (Below(root, path, rest) && (bestDrive == 0 || length > bestLength)) {
                bestDrive = drive;
                bestLength = length;
                bestRest = rest;
            }
        }
    }
    if (bestDrive == 0) {
        return String();
    }
    String text{bestDrive, ':', '\\'};
    for (char c : bestRest) {
        text += c == '/' ? '\\' : c;
    }
    return text;
}

bool HostFileSystem::Stat(const String& nativePath, struct stat& info) {
    ++FStatistics.statCalls;
    return StatNativePath(nativePath, info);
}

void HostFileSystem::Evict() {
    // The most recent listing stays, whatever its size: a caller may hold it.
    while (FStatistics.cachedNames > FLimit && FRecent.size() > 1) {
        const auto found = FCache.find(FRecent.back());
        FRecent.pop_back();
        if (found != FCache.end()) {
            FStatistics.cachedNames -= found->second->names.size();
            FCache.erase(found);
            ++FStatistics.evictions;
        }
    }
    FStatistics.cachedFolders = FCache.size();
}

const HostFileSystem::Listing* HostFileSystem::GetListing(const String& nativeFolder,
                                                          const struct stat& info) {
    auto found = FCache.find(nativeFolder);
    if (found != FCache.end()) {
        Listing& cached = *found->second;
        if (cached.trusted && cached.Matches(info)) {
            ++FStatistics.hits;
            FRecent.splice(FRecent.begin(), FRecent, cached.recent);
            return &cached;
        }
        FStatistics.cachedNames -= cached.names.size();
        FRecent.erase(cached.recent);
        FCache.erase(found);
    }
    if (!S_ISDIR(info.st_mode)) {
        FStatistics.cachedFolders = FCache.size();
        return nullptr;
    }
    // Date the listing before reading it: a change made while it is read
    // leaves times newer than those taken from info.
    const Int64 readAt = FClock();
    const int handle = OpenNativePath(nativeFolder, O_RDONLY | O_DIRECTORY);
    DIR* folder = handle < 0 ? nullptr : fdopendir(handle);
    if (!folder) {
        if (handle >= 0) {
            close(handle);
        }
        FStatistics.cachedFolders = FCache.size();
        return nullptr;
    }
    ++FStatistics.listings;
    auto listing = std::make_unique<Listing>();
    listing->device = info.st_dev;
    listing->inode = info.st_ino;
    listing->modified = Nanoseconds(info.st_mtim);
    listing->changed = Nanoseconds(info.st_ctim);
    listing->trusted =
        readAt - std::max(listing->modified, listing->changed) > timestampGranularity;
    std::vector<std::pair<String, unsigned char>> read;
    while (const dirent* entry = readdir(folder)) {
        String name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        read.emplace_back(std::move(name), entry->d_type);
    }
    closedir(folder);
    // In listing order, so that of two names differing only in case the one
    // listed first is the one a name in another case resolves to.
    SortInListingOrder(read, [](const auto& entry) -> const String& { return entry.first; });
    for (auto& [name, type] : read) {
        const std::size_t index = listing->names.size();
        listing->exact.emplace(name, index);
        listing->folded.emplace(Fold(name), index);
        listing->names.push_back(std::move(name));
        listing->types.push_back(type);
    }
    FStatistics.cachedNames += listing->names.size();
    FRecent.push_front(nativeFolder);
    listing->recent = FRecent.begin();
    const Listing* result = listing.get();
    // Kept when caching is off too until the next lookup replaces it, so the
    // caller's pointer stays valid; only trusted listings are ever reused.
    if (!FCaching) {
        listing->trusted = false;
    }
    FCache[nativeFolder] = std::move(listing);
    Evict();
    FStatistics.cachedFolders = FCache.size();
    return result;
}

bool HostFileSystem::Walk(const rtl::WindowsPath& path, Resolved& resolved, bool partial) {
    const auto drive = FDrives.find(path.drive);
    if (drive == FDrives.end()) {
        return false;
    }
    resolved.native = drive->second.first;
    resolved.storedName = String{path.drive, ':'};
    resolved.complete = false;
    std::size_t first = 0;
    // The folder as written usually exists: one query then stands for the
    // walk down to it.
    if (path.names.size() > 1) {
        String parent = resolved.native;
        for (std::size_t i = 0; i + 1 < path.names.size(); ++i) {
            parent = Join(parent, path.names[i]);
        }
        if (Stat(parent, resolved.info) && S_ISDIR(resolved.info.st_mode)) {
            resolved.native = parent;
            first = path.names.size() - 1;
        }
    }
    if (first == 0 && !Stat(resolved.native, resolved.info)) {
        return false;
    }
    for (std::size_t i = first; i < path.names.size(); ++i) {
        const Listing* listing = GetListing(resolved.native, resolved.info);
        const String* stored = listing ? listing->Find(path.names[i]) : nullptr;
        if (!listing) {
            // A folder that cannot be listed (no read permission) still lets
            // an entry be reached by its exact name.
            stored = &path.names[i];
        }
        if (!stored) {
            if (partial) {
                for (std::size_t rest = i; rest < path.names.size(); ++rest) {
                    resolved.native = Join(resolved.native, path.names[rest]);
                }
            }
            return false;
        }
        const String next = Join(resolved.native, *stored);
        resolved.storedName = *stored;
        if (!Stat(next, resolved.info)) {
            // A dangling link, or removed since the listing was read.
            if (partial) {
                resolved.native = next;
                for (std::size_t rest = i + 1; rest < path.names.size(); ++rest) {
                    resolved.native = Join(resolved.native, path.names[rest]);
                }
            }
            return false;
        }
        resolved.native = next;
    }
    resolved.complete = true;
    return true;
}

String HostFileSystem::ToNativePath(const String& windowsPath) {
    rtl::WindowsPath path;
    if (!Resolve(windowsPath, path) || FDrives.find(path.drive) == FDrives.end()) {
        return String();
    }
    Resolved resolved;
    Walk(path, resolved, true);
    return resolved.native;
}

bool HostFileSystem::Lookup(const rtl::WindowsPath& path, rtl::FileEntry& entry) {
    Resolved resolved;
    if (!Walk(path, resolved, false) || (!path.IsRoot() && !IsFileOrFolder(resolved.info))) {
        return false;
    }
    entry.name = resolved.storedName;
    entry.attributes = path.IsRoot() ? faDirectory : AttributesOf(entry.name, resolved.info);
    entry.size = S_ISDIR(resolved.info.st_mode) ? 0 : resolved.info.st_size;
    return true;
}

// A folder held open by a listing: its handle, for the listings of its
// subfolders and their identities.
class HostFileSystem::OpenHostFolder : public rtl::OpenFolder {
public:
    OpenHostFolder(const HostFileSystem& owner, int handle) : FOwner(owner), FHandle(handle) {}
    ~OpenHostFolder() override { close(FHandle); }
    OpenHostFolder(const OpenHostFolder&) = delete;
    OpenHostFolder& operator=(const OpenHostFolder&) = delete;
    bool BelongsTo(const HostFileSystem& fileSystem) const { return &FOwner == &fileSystem; }
    int Handle() const { return FHandle; }

private:
    const HostFileSystem& FOwner;
    int FHandle;
};

const HostFileSystem::OpenHostFolder*
HostFileSystem::OwnFolder(const rtl::OpenFolder* folder) const {
    const auto* own = dynamic_cast<const OpenHostFolder*>(folder);
    return own != nullptr && own->BelongsTo(*this) ? own : nullptr;
}

rtl::ListResult HostFileSystem::List(const rtl::WindowsPath& folder,
                                     std::vector<rtl::FileEntry>& entries) {
    return ListFolder(folder, nullptr, rtl::ListDetail::Full, entries, nullptr);
}

rtl::ListResult HostFileSystem::ListFolder(const rtl::WindowsPath& folder,
                                           const rtl::OpenFolder* parent, rtl::ListDetail detail,
                                           std::vector<rtl::FileEntry>& entries,
                                           std::unique_ptr<rtl::OpenFolder>* opened) {
    entries.clear();
    if (opened) {
        opened->reset();
    }
    // A subfolder of an open folder is opened relative to it, by the name as
    // written: no path to resolve. Any other spelling goes the long way.
    int handle = -1;
    if (const OpenHostFolder* open = OwnFolder(parent); open != nullptr && !folder.IsRoot()) {
        ++FStatistics.relativeOpens;
        handle =
            openat(open->Handle(), folder.names.back().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (handle < 0 && errno != ENOENT) {
            return errno == ENOTDIR ? rtl::ListResult::NotAFolder : rtl::ListResult::Unreadable;
        }
    }
    if (handle < 0) {
        Resolved resolved;
        if (!Walk(folder, resolved, false)) {
            return rtl::ListResult::NotFound;
        }
        if (!S_ISDIR(resolved.info.st_mode)) {
            return rtl::ListResult::NotAFolder;
        }
        handle = OpenNativePath(resolved.native, O_RDONLY | O_DIRECTORY);
        if (handle < 0) {
            return rtl::ListResult::Unreadable;
        }
    }
    ++FStatistics.folderReads;
    // The folder's entries are read straight from its handle, a buffer at a
    // time: opened with O_DIRECTORY, it needs none of the checks a directory
    // stream makes. The kind comes with each name; only links and unknown
    // kinds are asked (relative to the open folder), and files too when
    // their read-only bit and size are wanted.
    alignas(dirent64) char buffer[32 * 1024];
    for (;;) {
        const ssize_t filled = getdents64(handle, buffer, sizeof buffer);
        if (filled <= 0) {
            break;
        }
        for (ssize_t at = 0; at < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) {
                continue;
            }
            const bool hidden = name[0] == '.';
            if (!IsFileOrFolderType(entry->d_type)) {
                continue;
            }
            if (entry->d_type == DT_DIR) {
                entries.push_back(
                    rtl::FileEntry{name, hidden ? faDirectory | faHidden : faDirectory, 0});
                continue;
            }
            if (entry->d_type == DT_REG && detail == rtl::ListDetail::Kinds) {
                entries.push_back(
                    rtl::FileEntry{name, hidden ? faArchive | faHidden : faArchive, 0});
                continue;
            }
            struct stat info {};
            ++FStatistics.statCalls;
            if (fstatat(handle, name, &info, 0) != 0 || !IsFileOrFolder(info)) {
                continue; // dangling link, gone since, or neither file nor folder
            }
            String stored = name;
            const Integer attributes = AttributesOf(stored, info);
            entries.push_back(rtl::FileEntry{std::move(stored), attributes,
                                             S_ISDIR(info.st_mode) ? 0 : info.st_size});
        }
    }
    SortInListingOrder(entries,
                       [](const rtl::FileEntry& entry) -> const String& { return entry.name; });
    if (opened) {
        *opened = std::make_unique<OpenHostFolder>(*this, handle);
    } else {
        close(handle);
    }
    return rtl::ListResult::Listed;
}

String HostFileSystem::Identity(const rtl::WindowsPath& path) {
    Resolved resolved;
    if (!Walk(path, resolved, false)) {
        return String();
    }
    return IdentityText(resolved.info);
}

String HostFileSystem::IdentityIn(const rtl::OpenFolder& parent, const rtl::WindowsPath& path) {
    const OpenHostFolder* open = OwnFolder(&parent);
    if (open != nullptr && !path.IsRoot()) {
        struct stat info {};
        ++FStatistics.statCalls;
        if (fstatat(open->Handle(), path.names.back().c_str(), &info, 0) == 0) {
            return IdentityText(info);
        }
        if (errno != ENOENT) {
            return String();
        }
    }
    return Identity(path);
}

String HostFileSystem::IdentityText(const struct stat& info) {
    char text[64];
    std::snprintf(text, sizeof text, "host:%llu:%llu", static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    return text;
}

char HostFileSystem::FoldCharacter(char c) const {
    return UpCase(c);
}

void HostFileSystem::SetCacheLimit(std::size_t names) {
    FLimit = names;
    Evict();
}

void HostFileSystem::SetCaching(bool enabled) {
    FCaching = enabled;
    ClearCache();
}

void HostFileSystem::ClearCache() {
    FCache.clear();
    FRecent.clear();
    FStatistics.cachedFolders = 0;
    FStatistics.cachedNames = 0;
}

const ListingCacheStatistics& HostFileSystem::Statistics() const {
    return FStatistics;
}

void HostFileSystem::ResetStatistics() {
    const auto folders = FStatistics.cachedFolders;
    const auto names = FStatistics.cachedNames;
    FStatistics = ListingCacheStatistics{};
    FStatistics.cachedFolders = folders;
    FStatistics.cachedNames = names;
}

void HostFileSystem::SetClock(std::function<Int64()> nowNanoseconds) {
    FClock = nowNanoseconds ? std::move(nowNanoseconds) : std::function<Int64()>(RealTime);
    ClearCache();
}

} // namespace win32
