// `pathlark library-path`: the library path the IDE holds, one entry a line,
// as it was taken over. `library-path DIR...` makes those folders (host
// paths, relative ones taken from the current folder) the library path, in
// that order; `library-path --clear` empties it. The IDE applies the path and
// keeps it in its settings store, where the add-in's search reads it.

#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/Session.h"
#include "platform/ide/Ide.h"
#include "platform/ide/IdeSettings.h"

#include <filesystem>
#include <ostream>

namespace cli {
namespace {

void CheckLibraryPathArguments(const std::vector<String>& arguments) {
    if (arguments.size() == 1 && arguments.front() == "--clear") {
        return;
    }
    for (const String& folder : arguments) {
        if (folder.empty() || folder[0] == '-') {
            throw UsageError("library-path: not a folder: \"" + folder + "\"");
        }
    }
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
            out << path.substr(start, end == String::npos ? String::npos : end - start) << '\n';
            if (end == String::npos) {
                break;
            }
            start = end + 1;
        }
        return ExitSuccess;
    }
    String path;
    if (arguments.size() == 1 && arguments.front() == "--clear") {
        SetLibraryPath(session, path);
        return ExitSuccess;
    }
    for (const String& folder : arguments) {
        const std::filesystem::path native =
            std::filesystem::absolute(std::filesystem::path(folder)).lexically_normal();
        String text = session.ToWindowsPath(native.string());
        while (text.size() > 3 && text.back() == '\\') {
            text.pop_back();
        }
        path += (path.empty() ? "" : ";") + text;
    }
    SetLibraryPath(session, path);
    return ExitSuccess;
}

const CommandRegistration libraryPathCommand(Command{
    .Name = "library-path",
    .Synopsis = "[DIR... | --clear]",
    .Summary = "show or set the IDE's library path",
    .CheckArguments = &CheckLibraryPathArguments,
    .Run = &RunLibraryPath,
    .Options = {{"--clear", "", "empty the library path", {}}},
    .Details = "Without arguments: the library path, one entry a line, as the IDE keeps it "
               "(Windows paths: / is drive Z:). With folders: they become the library path, in "
               "that order; relative ones are taken from the current folder.",
    .Operands = {Completion::Folders, {}},
});

} // namespace
} // namespace cli
