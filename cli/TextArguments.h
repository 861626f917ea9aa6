#pragma once
// Checks of the texts the user gives on the command line: names typed into
// the IDE and folders put into the library path. Every text is UTF-8; what
// the IDE could not take as it is (a control character that would act as a
// key, a name longer than a path can be) is refused with UsageError before
// anything runs.

#include "platform/rtl/SysTypes.h"

namespace cli {

// The longest part of a text given by the user that a message shows.
inline constexpr std::size_t ShownLength = 80;

// A text given by the user, for a message: as ForTerminal shows it, cut
// after `maxLength` bytes (at a character's start) with "..." after it.
String Shown(const String& text, std::size_t maxLength = ShownLength);

// A text for the terminal, whole: every byte of a control character (C0,
// DEL and the C1 controls U+0080 to U+009F, which some terminals take as
// the start of a control sequence) and every byte that is no UTF-8 shown as
// \xNN, so that a name from a buffer, a file or a folder cannot move the
// cursor, retitle the window or forge a line of output. With `keepLineEnds`
// a message's line ends ('\n') stay as they are.
String ForTerminal(const String& text, bool keepLineEnds = false);

// The longest name the Open File dialog is given: the longest Windows path
// (MAX_PATH without its terminating zero), in bytes.
inline constexpr std::size_t MaxNameLength = 259;

// A NAME typed into the Open File dialog (`what` names the argument in the
// message): not empty, UTF-8, no control character (C0, DEL, C1), at most
// MaxNameLength.
void CheckNameArgument(const String& name, const String& what);

// A text typed into a field of a dialog (`what` names the argument):
// UTF-8, no control character, at most `maxLength` bytes.
void CheckTypedTextArgument(const String& text, const String& what, std::size_t maxLength);

// The longest folder argument taken, refused before the IDE starts: far
// beyond any Windows path (MaxNameLength), whose Windows form is checked
// once the IDE's drives are known (CheckWindowsFolder).
inline constexpr std::size_t MaxArgumentLength = 4096;

// A folder as given (`what` names the argument in the message): UTF-8, no
// control character, not beyond MaxArgumentLength, no blank at either end
// (which the form drops from what is typed, and the IDE when it reads the
// library path back); a host path (not `windowsForm`) without '\', which
// would separate folders in the IDE; for the library path also no ';' (which
// separates the entries).
void CheckFolderArgument(const String& folder, const String& what, bool windowsForm,
                         bool libraryPath);

// The absolute host path of a path given on the command line, relative ones
// taken from the current folder, without "." and ".." steps. Exception when
// the current folder cannot be told (it was removed).
String AbsoluteHostPath(const String& path);

// A host folder given relative to the current folder, once resolved
// (`resolved`, from AbsoluteHostPath): the current folder's own names are
// held to the checks of CheckFolderArgument too, since they reach the list.
void CheckResolvedFolder(const String& resolved, const String& folder, const String& what,
                         bool libraryPath);

// What is wrong with the names of a path (a host path, or a Windows path
// after its drive) as Windows names, which cannot hold < > : " | ? *, as
// the end of a sentence about it; empty when nothing is.
String WindowsNameFault(const String& names);

// CheckFolderArgument for `library-path`.
void CheckLibraryFolderArgument(const String& folder);

// The Windows form of a folder as given: refused when empty (no drive
// reaches the folder) or longer than MaxNameLength.
void CheckWindowsFolder(const String& windowsFolder, const String& folder, const String& what);

// Whether the folder is given in the Windows form that `library-path`
// prints ("C:\Lib", "Z:\", "$(DELPHI)\Lib") rather than as a host path.
bool IsWindowsFolderForm(const String& folder);

// The byte column (from 1) of a character column (from 1) in a line of
// UTF-8 text; columns past the line's end count one byte each.
Integer ByteColumn(const String& line, Integer characterColumn);

} // namespace cli
