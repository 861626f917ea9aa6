// `pathlark open NAME` and `pathlark open --at FILE:LINE:COL[-ENDCOL]`: the
// add-in's first job, played as a user would. With --at the IDE opens FILE,
// puts the cursor at LINE and COL (or selects COL to ENDCOL of that line) and
// the hot key is pressed in its edit window; with NAME the hot key is
// pressed with no file open and NAME is typed into the Open File dialog.
// While the dialog stays open the user accepts the name with Ok once, then
// gives up with Cancel.
//
// Prints the file the IDE was asked to open as an absolute host path; exit
// status 1 with `pathlark: "NAME" not found` when nothing was found.

#include "cli/Command.h"
#include "cli/OpenDialogUser.h"
#include "cli/Options.h"
#include "cli/Session.h"
#include "cli/TextArguments.h"
#include "platform/ide/EditorManager.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <ostream>

namespace cli {
namespace {

struct EditorPosition {
    String File;
    Integer Line = 0;
    Integer Column = 0;
    Integer EndColumn = 0; // 0: no selection
};

Integer PositiveNumber(const String& text, const String& what, const String& argument) {
    Integer value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 1) {
        throw UsageError("--at " + argument + ": " + what + " must be a number from 1");
    }
    return value;
}

// The editor's positions hold a column of at most ide::MaxEditorColumn; a
// selection's cursor stands after its last character.
void CheckColumns(const EditorPosition& position, const String& argument) {
    const Integer last = position.EndColumn != 0 ? position.EndColumn + 1 : position.Column;
    if (last > ide::MaxEditorColumn) {
        throw UsageError("--at " + argument + ": the column is out of range; the editor's " +
                         "columns go up to " +
                         std::to_string(ide::MaxEditorColumn - (position.EndColumn != 0 ? 1 : 0)));
    }
}

// FILE:LINE:COL[-ENDCOL]; the file may itself hold ':'.
EditorPosition ParsePosition(const String& argument) {
    const auto columnColon = argument.rfind(':');
    const auto lineColon = columnColon == String::npos || columnColon == 0
                               ? String::npos
                               : argument.rfind(':', columnColon - 1);
    if (lineColon == String::npos || lineColon == 0) {
        throw UsageError("--at expects FILE:LINE:COL or FILE:LINE:COL-ENDCOL, not \"" + argument +
                         "\"");
    }
    EditorPosition position;
    position.File = argument.substr(0, lineColon);
    position.Line = PositiveNumber(argument.substr(lineColon + 1, columnColon - lineColon - 1),
                                   "LINE", argument);
    String columns = argument.substr(columnColon + 1);
    if (const auto dash = columns.find('-'); dash != String::npos) {
        position.EndColumn = PositiveNumber(columns.substr(dash + 1), "ENDCOL", argument);
        columns.resize(dash);
    }
    position.Column = PositiveNumber(columns, "COL", argument);
    if (position.EndColumn != 0 && position.EndColumn < position.Column) {
        throw UsageError("--at " + argument + ": ENDCOL lies before COL");
    }
    CheckColumns(position, argument);
    return position;
}

struct OpenArguments {
    std::optional<String> Name;
    std::optional<EditorPosition> At;
    std::optional<String> Project;
};

OpenArguments ParseArguments(const std::vector<String>& arguments) {
    OpenArguments parsed;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        if (auto at = TakeOptionValue(arguments, index, "--at")) {
            if (parsed.At) {
                throw UsageError("open takes one --at");
            }
            parsed.At = ParsePosition(*at);
        } else if (auto project = TakeOptionValue(arguments, index, "--project")) {
            if (project->empty()) {
                throw UsageError("--project needs a file name");
            }
            parsed.Project = *project;
        } else if (!arguments[index].empty() && arguments[index][0] == '-') {
            throw UsageError("open: unknown option " + arguments[index]);
        } else if (parsed.Name) {
            throw UsageError("open takes one NAME, not also \"" + arguments[index] + "\"");
        } else {
            parsed.Name = arguments[index];
        }
    }
    if (parsed.Name.has_value() == parsed.At.has_value()) {
        throw UsageError("open needs either NAME or --at FILE:LINE:COL");
    }
    if (parsed.Name) {
        CheckNameArgument(*parsed.Name, "open");
    }
    return parsed;
}

String AbsoluteNativePath(const String& path) {
    return std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
}

// The text of a line (from 1) of the editor's text; empty past the end.
String LineText(const String& text, Integer line) {
    std::size_t start = 0;
    for (Integer number = 1; number < line; ++number) {
        start = text.find('\n', start);
        if (start == String::npos) {
            return String();
        }
        ++start;
    }
    std::size_t end = text.find('\n', start);
    String found = text.substr(start, end == String::npos ? String::npos : end - start);
    if (!found.empty() && found.back() == '\r') {
        found.pop_back();
    }
    return found;
}

EditorPosition InBytes(EditorPosition position, const String& line) {
    const String argument =
        position.File + ":" + std::to_string(position.Line) + ":" + std::to_string(position.Column);
    position.Column = ByteColumn(line, position.Column);
    if (position.EndColumn != 0) {
        // The selection ends after the last byte of its last character.
        position.EndColumn = ByteColumn(line, position.EndColumn + 1) - 1;
    }
    CheckColumns(position, argument);
    return position;
}

// Opens the file in the IDE's editor with the cursor, or the selection, in
// place; answers its edit window.
HWND OpenAtPosition(Session& session, EditorPosition position) {
    const String native = AbsoluteNativePath(position.File);
    if (!std::filesystem::is_regular_file(std::filesystem::path(native))) {
        throw Exception("cannot open \"" + position.File + "\": not a file");
    }
    const String fileName = session.ToWindowsPath(native);
    ide::EditorManager& editors = session.Ide().Editors();
    if (fileName.empty() || !editors.OpenFile(fileName)) {
        throw Exception("the IDE cannot open \"" + position.File + "\"");
    }
    // Columns count characters; the editor counts the bytes of its 8-bit
    // text, where a character outside ASCII takes several.
    position = InBytes(position, LineText(editors.Text(fileName), position.Line));
    if (position.EndColumn != 0) {
        editors.SetBlock(fileName, position.Line, position.Column, position.Line,
                         position.EndColumn + 1);
        editors.SetCursor(fileName, 1, position.Line, position.EndColumn + 1);
    } else {
        editors.ClearBlock(fileName);
        editors.SetCursor(fileName, 1, position.Line, position.Column);
    }
    editors.ActivateView(fileName, 1);
    return editors.ViewWindow(fileName, 1);
}

int RunOpen(Session& session, const std::vector<String>& arguments, std::ostream& out) {
    const OpenArguments parsed = ParseArguments(arguments);
    if (parsed.Project) {
        session.Ide().SetProjectName(session.ToWindowsPath(AbsoluteNativePath(*parsed.Project)));
    }

    HWND window = nullptr;
    if (parsed.At) {
        window = OpenAtPosition(session, *parsed.At);
    } else {
        window = ShowMainWindow(session);
    }
    const std::size_t ownRequests = session.Ide().Editors().OpenRequests().size();

    DialogPlan plan;
    plan.TypeName = parsed.Name;
    plan.Buttons = {"Ok", "Cancel"};
    const DialogOutcome outcome = PressHotKeyAndWorkDialog(session, window, plan);

    if (session.ErrorsReported()) {
        return ExitFailure;
    }
    const std::vector<String>& requests = session.Ide().Editors().OpenRequests();
    if (requests.size() > ownRequests) {
        for (std::size_t index = ownRequests; index < requests.size(); ++index) {
            out << session.ToNativePath(ExpandFileName(requests[index])) << '\n';
        }
        return ExitSuccess;
    }
    if (!outcome.DialogShown) {
        throw Exception("the hot key showed no Open File dialog");
    }
    if (outcome.SearchedNames.empty() || outcome.SearchedNames.back().empty()) {
        std::cerr << "pathlark: no name to search for\n";
    } else {
        std::cerr << "pathlark: \"" << outcome.SearchedNames.back() << "\" not found\n";
    }
    return ExitNotFound;
}

const CommandRegistration openCommand(Command{
    "open", "NAME | --at FILE:LINE:COL[-ENDCOL] [--project FILE]",
    "find and open a file as the hot key does; print its path",
    [](const std::vector<String>& arguments) { ParseArguments(arguments); }, &RunOpen});

} // namespace
} // namespace cli
