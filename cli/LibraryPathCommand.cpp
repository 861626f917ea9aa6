// `pathlark library-path`: the library path the IDE holds, one entry a line,
// as it was taken over. `library-path DIR...` makes those folders (host
// paths, relative ones taken from the current folder) the library path, in
// that order; `library-path --clear` empties it. A folder may also be given
// in the Windows form that `library-path` prints, so that its output can be
// given back. A folder the path could not hold as it is (one holding ';', a
// host name with '\', one that no drive reaches) is refused and nothing
// changes; one that does not exist is kept with a warning, as the IDE keeps
// it. The IDE applies the path and keeps it in its settings store, where the
// add-in's search reads it.

#include "cli/Command.h"
#include "cli/DelphiFolder.h"
#include "cli/Options.h"
#include "cli/Session.h"
#include "cli/TextArguments.h"
#include "platform/ide/Ide.h"
#include "platform/ide/IdeSettings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <filesystem>
#include <iostream>
#include <ostream>
#include <unordered_map>

namespace cli {
namespace {

// The folders given, or none with `clear` for --clear; after "--" every
// argument is a folder, also one that begins with '-'.
std::vector<String> LibraryFolders(const std::vector<String>& arguments, bool& clear) {
    const ParsedArguments parsed = ParseArgumentsOf("library-path", arguments);
    clear = parsed.Has("--clear");
    for (const String& folder : parsed.Operands) {
        if (folder.empty()) {
            throw UsageError("library-path: an empty folder argument");
        }
    }
    return parsed.Operands;
}

void CheckLibraryPathArguments(const std::vector<String>& arguments) {
    bool clear = false;
    for (const String& folder : LibraryFolders(arguments, clear)) {
        CheckLibraryFolderArgument(folder);
        if (!IsWindowsFolderForm(folder)) {
            CheckResolvedFolder(AbsoluteHostPath(folder), folder, "library-path", true);
        }
    }
}

// The entry for a folder given as a host path or in the Windows form, and
// the host folder it stands for (empty when none can be told).
String LibraryEntry(Session& session, const String& folder, String& native) {
    String entry;
    if (IsWindowsFolderForm(folder)) {
        entry = folder;
        const String expanded = ExpandedFolder(entry);
        native = expanded.empty() ? String() : session.ToNativePath(expanded);
    } else {
        native = AbsoluteHostPath(folder);
        entry = session.ToWindowsPath(native);
        if (entry.empty()) {
            throw Exception("library-path: no drive reaches the folder \"" + Shown(folder) +
                            "\" (map one with --drive L:=DIR); the library path was not changed");
        }
        // The IDE finds a folder without regard to case: LIB is the host's
        // lib when only that exists.
        native = session.ToNativePath(entry);
    }
    while (entry.size() > 3 && entry.back() == '\\') {
        entry.pop_back();
    }
    CheckWindowsFolder(entry, folder, "library-path");
    return entry;
}

// The folder an entry stands for, as the configuration form tells entries
// apart: "$(DELPHI)" expanded, without regard to case, with a trailing
// backslash.
String FolderKey(const String& entry) {
    String folder = ExpandedFolder(entry);
    if (folder.empty()) {
        folder = entry;
    }
    return UpperCase(IncludeTrailingBackslash(folder));
}

// Why the IDE cannot reach the folder of an entry that names no host
// folder, as the end of a sentence about it.
String WhyUnreachable(const String& entry) {
    const String expanded = ExpandedFolder(entry);
    if (expanded.empty()) {
        return "stands below $(DELPHI), and the settings store holds no \"RootDir\" below "
               "[HKEY_LOCAL_MACHINE\\" +
               ide::BaseRegistryKey + "] for it";
    }
    // A name holding a character that Windows names cannot hold (a host
    // folder may hold one).
    const auto names = expanded.find('\\');
    if (String fault = WindowsNameFault(expanded.substr(names == String::npos ? 2 : names));
        !fault.empty()) {
        return fault;
    }
    return "lies on a drive that is not mapped";
}

// As the IDE applies a library path: it holds the new one and stores it.
void SetLibraryPath(Session& session, const String& path) {
    session.Ide().SetLibraryPath(path);
    ide::WriteLibraryPath(path);
}

int RunLibraryPath(Session& session, const std::vector<String>& arguments, std::ostream& out) {
    if (arguments.empty()) {
        const String path = session.Ide().LibraryPath();
        String::size_type start = 0;
        while (!path.empty()) {
            const String::size_type end = path.find(';', start);
            out << ForTerminal(path.substr(start, end == String::npos ? String::npos : end - start))
                << '\n';
            if (end == String::npos) {
                break;
            }
            start = end + 1;
        }
        return ExitSuccess;
    }
    String path;
    bool clear = false;
    const std::vector<String> folders = LibraryFolders(arguments, clear);
    if (clear) {
        SetLibraryPath(session, path);
        return ExitSuccess;
    }
    std::vector<String> missing;
    std::unordered_map<String, String> taken; // each folder's argument by its key
    for (const String& folder : folders) {
        String native;
        const String entry = LibraryEntry(session, folder, native);
        // The form keeps one entry per folder: a second one would make
        // its check box and its "DisabledPaths" record ambiguous.
        const auto [first, added] = taken.try_emplace(FolderKey(entry), folder);
        if (!added) {
            const String& other = first->second;
            throw UsageError(
                "library-path: " +
                (folder == other
                     ? "the folder \"" + Shown(folder) + "\" is given twice"
                     : "\"" + Shown(folder) + "\" is the folder \"" + Shown(other) + "\" again") +
                " (" + Shown(entry) + "); the library path takes each folder once");
        }
        std::error_code error;
        if (native.empty()) {
            missing.push_back("the folder \"" + Shown(entry) + "\" " + WhyUnreachable(entry));
        } else if (const auto status = std::filesystem::status(native, error);
                   !std::filesystem::is_directory(status)) {
            missing.push_back(
                "the folder \"" + entry + "\" " +
                (std::filesystem::exists(status) ? "is no folder" : "does not exist"));
        }
        path += (path.empty() ? "" : ";") + entry;
    }
    // Every folder was taken before anything is written.
    SetLibraryPath(session, path);
    for (const String& fault : missing) {
        std::cerr << "pathlark: warning: " << fault << "; it is kept in the library path\n";
    }
    return ExitSuccess;
}

const CommandRegistration libraryPathCommand(Command{
    .Name = "library-path",
    .Summary = "show or set the IDE's library path",
    .CheckArguments = &CheckLibraryPathArguments,
    .Run = &RunLibraryPath,
    .Options = {{"--clear", "", "empty the library path", {}}},
    .Details = "Without arguments: the library path, one entry a line, as the IDE keeps it "
               "(Windows paths: / is drive Z:). With folders: they become the library path, in "
               "that order; relative ones are taken from the current folder. A folder may also be "
               "given in the Windows form that the listing prints; another text beginning with a "
               "drive letter and a colon, or with %, is refused ('./' in front names a host "
               "folder of that name). A folder holding ';', a host "
               "folder holding '\\', one with a control character or a blank at either end, one "
               "that no drive reaches and one longer than 259 bytes as the IDE names it are "
               "refused, also when a relative folder gets them from the current folder, and so is "
               "a folder given twice; the library path stays as it was. A folder that does not "
               "exist is kept, with a warning. Entries unchecked in the configuration form stay "
               "recorded there and come back into its list, unchecked.",
    .Operands = {Completion::Folders, {}},
    .ReadsOnly = &ReadsOnlyWithoutArguments,
    .OperandNames = {{"DIR"}, 0, true},
    .Constraints = {{{"DIR", "--clear"},
                     false,
                     "library-path: --clear empties the library path; it takes no folder"}},
});

} // namespace
} // namespace cli
