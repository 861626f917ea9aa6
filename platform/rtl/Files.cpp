#include "platform/rtl/Files.h"

#include "platform/rtl/FileSystem.h"
#include "platform/rtl/SysUtils.h"

#include <limits>
#include <vector>

namespace rtl {

// The entries of one enumeration, taken when it started.
struct FindState {
    std::vector<FileEntry> entries;
    std::size_t next = 0;
};

} // namespace rtl

namespace {

bool LookupText(const String& text, rtl::FileEntry& entry) {
    rtl::FileSystem& fileSystem = rtl::CurrentFileSystem();
    rtl::WindowsPath path;
    bool mustBeFolder = false;
    if (!fileSystem.Resolve(text, path, &mustBeFolder) || !fileSystem.Lookup(path, entry)) {
        return false;
    }
    return !mustBeFolder || (entry.attributes & faDirectory) != 0;
}

bool Listed(const rtl::FileEntry& entry, Integer excluded) {
    return (entry.attributes & excluded) == 0;
}

void Fill(TSearchRec& F, const rtl::FileEntry& entry) {
    F.Name = entry.name;
    F.Attr = entry.attributes;
    F.Size = entry.size > std::numeric_limits<Integer>::max() ? std::numeric_limits<Integer>::max()
                                                              : static_cast<Integer>(entry.size);
    F.Time = 0;
}

Cardinal errorMode = 0;

} // namespace

bool FileExists(const String& fileName) {
    rtl::FileEntry entry;
    return LookupText(fileName, entry) && (entry.attributes & faDirectory) == 0;
}

bool DirectoryExists(const String& directory) {
    rtl::FileEntry entry;
    return LookupText(directory, entry) && (entry.attributes & faDirectory) != 0;
}

Integer FileGetAttr(const String& fileName) {
    rtl::FileEntry entry;
    return LookupText(fileName, entry) ? entry.attributes : -1;
}

String FileIdentity(const String& fileName) {
    rtl::FileSystem& fileSystem = rtl::CurrentFileSystem();
    rtl::WindowsPath path;
    if (!fileSystem.Resolve(fileName, path)) {
        return String();
    }
    return fileSystem.Identity(path);
}

Integer FindFirst(const String& path, Integer Attr, TSearchRec& F) {
    F.FindHandle.reset();
    F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    rtl::FileSystem& fileSystem = rtl::CurrentFileSystem();
    String text = path;
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    const String mask = ExtractFileName(text);
    const String folderText = ExtractFilePath(text);
    rtl::WindowsPath folder = fileSystem.CurrentPath();
    if (mask.empty() || (!folderText.empty() && !fileSystem.Resolve(folderText, folder))) {
        return ERROR_FILE_NOT_FOUND;
    }
    auto state = std::make_shared<rtl::FindState>();
    if (rtl::HasWildcards(mask)) {
        std::vector<rtl::FileEntry> entries;
        switch (fileSystem.List(folder, entries)) {
        case rtl::ListResult::Listed:
            break;
        case rtl::ListResult::Unreadable:
            return ERROR_ACCESS_DENIED;
        default:
            return ERROR_PATH_NOT_FOUND;
        }
        if (!folder.IsRoot()) {
            for (const char* dots : {".", ".."}) {
                rtl::FileEntry entry{dots, faDirectory, 0};
                if (rtl::MatchesMask(entry.name, mask, fileSystem) &&
                    Listed(entry, F.ExcludeAttr)) {
                    state->entries.push_back(entry);
                }
            }
        }
        for (auto& entry : entries) {
            if (rtl::MatchesMask(entry.name, mask, fileSystem) && Listed(entry, F.ExcludeAttr)) {
                state->entries.push_back(std::move(entry));
            }
        }
    } else {
        rtl::FileEntry entry;
        if (!fileSystem.Lookup(folder, entry) || (entry.attributes & faDirectory) == 0) {
            return ERROR_PATH_NOT_FOUND;
        }
        rtl::WindowsPath full;
        if (fileSystem.Resolve(text, full) && !full.IsRoot() && fileSystem.Lookup(full, entry) &&
            Listed(entry, F.ExcludeAttr)) {
            state->entries.push_back(std::move(entry));
        }
    }
    if (state->entries.empty()) {
        return ERROR_FILE_NOT_FOUND;
    }
    Fill(F, state->entries[0]);
    state->next = 1;
    F.FindHandle = std::move(state);
    return 0;
}

Integer FindNext(TSearchRec& F) {
    if (!F.FindHandle || F.FindHandle->next >= F.FindHandle->entries.size()) {
        return ERROR_NO_MORE_FILES;
    }
    Fill(F, F.FindHandle->entries[F.FindHandle->next++]);
    return 0;
}

void FindClose(TSearchRec& F) {
    F.FindHandle.reset();
}

String GetCurrentDir() {
    return rtl::CurrentFileSystem().CurrentDirectory();
}

bool SetCurrentDir(const String& directory) {
    return rtl::CurrentFileSystem().SetCurrentDirectory(directory);
}

String ExpandFileName(const String& fileName) {
    rtl::WindowsPath path;
    if (!rtl::CurrentFileSystem().Resolve(fileName, path)) {
        return fileName;
    }
    return path.Text();
}

Cardinal SetErrorMode(Cardinal mode) {
    const Cardinal previous = errorMode;
    errorMode = mode;
    return previous;
}

Cardinal GetErrorMode() {
    return errorMode;
}

namespace rtl {

namespace {
CriticalErrorHandler criticalErrorHandler = nullptr;
}

CriticalErrorHandler SetCriticalErrorHandler(CriticalErrorHandler handler) {
    CriticalErrorHandler previous = criticalErrorHandler;
    criticalErrorHandler = handler;
    return previous;
}

void ReportDriveNotReady(char drive) {
    if ((errorMode & SEM_FAILCRITICALERRORS) != 0 || !criticalErrorHandler) {
        return;
    }
    criticalErrorHandler(String("There is no disk in the drive. Please insert a disk into drive ") +
                         drive + ":.");
}

} // namespace rtl
