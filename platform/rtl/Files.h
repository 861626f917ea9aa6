#pragma once
// Files and folders over the current file system (see FileSystem.h), with the
// platform's names and results. Relative names resolve against the current
// directory; names compare without regard to case.

#include "platform/rtl/ErrorCodes.h"
#include "platform/rtl/FileAttributes.h"
#include "platform/rtl/SysTypes.h"

#include <memory>

namespace rtl {
struct FindState;

// Watches the file functions as they are used, in the order they are asked:
// the folders FindFirst lists and the names FileExists tests. One observer
// for the process (not owned); the file functions call it on their own
// thread, inside the call.
class FileObserver {
public:
    FileObserver() = default;
    FileObserver(const FileObserver&) = delete;
    FileObserver& operator=(const FileObserver&) = delete;
    virtual ~FileObserver();
    // FindFirst lists a folder for a mask with wildcards. `folderText` is
    // the path's folder part as written, ending in its separator, or empty
    // for the current directory.
    virtual void FolderListed(const String& folderText);
    // FileExists was asked for `fileName` and found `exists`. The answer is
    // what the caller gets: an observer may hide a file it has noted.
    virtual bool FileTested(const String& fileName, bool exists);
};

// Installs the observer (null removes it); returns the one installed before.
FileObserver* SetFileObserver(FileObserver* observer);
} // namespace rtl

// One found entry. Name is the stored spelling; FindHandle is the open
// enumeration, released by FindClose.
struct TSearchRec {
    Integer Time = 0;
    Integer Size = 0;
    Integer Attr = 0;
    String Name;
    Integer ExcludeAttr = 0;
    std::shared_ptr<rtl::FindState> FindHandle;
};

// FindFirst and FindNext answer 0 (found) or one of the error codes of
// platform/rtl/ErrorCodes.h.

// True for an existing file, hidden or not; false for a folder.
bool FileExists(const String& fileName);
bool DirectoryExists(const String& directory);
// The attributes of a file or folder, or -1 when it does not exist.
Integer FileGetAttr(const String& fileName);
// A text naming the file or folder itself, equal for every name that leads
// to it (through links too); empty when it does not exist.
String FileIdentity(const String& fileName);

// Starts an enumeration of the entries that match the path's last name (with
// '*' and '?' wildcards) in its folder. Normal, read-only and archive entries
// are always listed; hidden, system and directory entries only when their bit
// is in Attr. Subfolders list "." and ".." first. Returns 0 with the first
// entry in F, else an error code (ERROR_FILE_NOT_FOUND when nothing matches,
// ERROR_PATH_NOT_FOUND when the folder does not exist).
//
// A file's faReadOnly bit and its Size are reported when Attr asks for
// faReadOnly; without it a listing may leave them out, so that a file system
// that keeps them apart from the folder (the host's) need not ask for each
// file. Folder, hidden and system bits are always exact.
//
// While an enumeration with wildcards is open, the folder stays open (at
// most 128 at a time; past that, folders are found by their paths): a
// listing of one of its subfolders opens it relative to this one, and, as
// long as it is the newest enumeration started, FileExists and FileIdentity
// answer names directly in it (written with the same folder text) from what
// it listed or holds open, without asking the file system again.
Integer FindFirst(const String& path, Integer Attr, TSearchRec& F);
// The next entry: 0, or ERROR_NO_MORE_FILES at the end.
Integer FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);

// The current directory without a trailing backslash (except for a root).
String GetCurrentDir();
// Makes an existing folder current; false otherwise.
bool SetCurrentDir(const String& directory);
// The full path of a name, resolved against the current directory.
String ExpandFileName(const String& fileName);

// The process's critical-error mode (SEM_* bits). Returns the previous mode.
inline constexpr Cardinal SEM_FAILCRITICALERRORS = 0x0001;
inline constexpr Cardinal SEM_NOOPENFILEERRORBOX = 0x8000;
Cardinal SetErrorMode(Cardinal mode);
Cardinal GetErrorMode();

namespace rtl {

// A drive that is not ready (no disk in it) was touched. Unless the error
// mode holds SEM_FAILCRITICALERRORS the system asks the user with a box of
// its own, through the handler that the window manager installs; either
// way the access then fails.
void ReportDriveNotReady(char drive);
// The system's box for critical errors (the message names the drive);
// returns the handler installed before.
using CriticalErrorHandler = void (*)(const String& message);
CriticalErrorHandler SetCriticalErrorHandler(CriticalErrorHandler handler);

} // namespace rtl
