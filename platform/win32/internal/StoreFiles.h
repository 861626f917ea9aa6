#pragma once
// The host-file work behind the settings store (RegistryFile.cpp): reading a
// store's file, replacing it atomically, following its links and making its
// folder. Shared by the store's load and save and by RegistryFileSession.

#include "platform/rtl/SysTypes.h"

namespace win32::internal {

String SystemError(int error); // the C library's text for an errno value

// The most a store's file may hold; a larger one is neither read nor written.
inline constexpr std::size_t MaximumStoreBytes = 32 * 1024 * 1024;
inline constexpr const char* MaximumStoreText = "32 MiB";

// Why this process may not write the file in place (EACCES for a
// write-protected file, EROFS), or 0: also when the file does not exist yet.
int WriteProtection(const String& path);
String FolderOf(const String& path); // "." for a bare name
String FileNameOf(const String& path);
// Writes the whole text, going on after EINTR; false on an error (errno set).
bool WriteAll(int descriptor, const String& text);

// Writes the text to a temporary file beside `path`, syncs it and renames it
// over `path`; on failure the old file stays and ERegistryException names
// the reason.
void WriteFileAtomically(const String& path, const String& text);
// Removes the temporary files that killed saves of this store left behind.
void RemoveStaleTemporaryFiles(const String& path);
// The file a store path means, symbolic links followed.
String FollowLinks(const String& path);
// The file's text; empty with `exists` false when there is no file. Anything
// but a regular file is refused, and so is a file whose first line is no
// REGEDIT4 header (before more is read) or that is larger than
// MaximumStoreBytes; errors name `shownPath`.
String ReadStoreText(const String& path, const String& shownPath, bool& exists);
// Creates the folder and its missing parents.
void CreateFolders(const String& folder, const String& shownPath);

} // namespace win32::internal
