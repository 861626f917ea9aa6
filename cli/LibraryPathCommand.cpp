// `pathlark library-path`: the IDE's library path, one entry a line as
// stored. `library-path DIR...` makes those folders (host paths, relative
// ones taken from the current folder) the library path, in that order;
// `library-path --clear` empties it. The IDE keeps the path in its settings
// store, where the add-in's search reads it.

#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/Session.h"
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

int RunLibraryPath(Session& session, const std::vector<String>& arguments, std::ostream& out) {
    if (arguments.empty()) {
        const String path = ide::ReadLibraryPath();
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
        ide::WriteLibraryPath(path);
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
    ide::WriteLibraryPath(path);
    return ExitSuccess;
}

const CommandRegistration libraryPathCommand(Command{
    "library-path", "[DIR... | --clear]", "show or set the IDE's library path",
    &CheckLibraryPathArguments, &RunLibraryPath, &ReadsOnlyWithoutArguments});

} // namespace
} // namespace cli
