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
}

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
