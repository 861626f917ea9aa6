// `pathlark open NAME` and `pathlark open --at FILE:LINE:COL[-ENDCOL]`: the
// add-in's first job, played as a user would. With --at the IDE opens FILE
// (or, with --stdin, a buffer of that name holding the text read from
// standard input, as an editor's unsaved buffer), puts the cursor at LINE
// and COL (or selects COL to ENDCOL of that line) and the hot key is pressed
// in its edit window; with NAME the hot key is pressed with no file open and
// NAME is typed into the Open File dialog. While the dialog stays open the
// user accepts the name with Ok once, then gives up with Cancel.
//
// Prints the file the IDE was asked to open as an absolute host path; exit
// status 1 with `pathlark: "NAME" not found` when nothing was found.
//
// --explain writes on standard error, as the search runs, every folder in
// the order searched with the names tried there, then the result. --all
// prints every file the search finds, in search order, the first being what
// the hot key opens; the file system answers each one as not there, so that
// the add-in's own search goes on to its end, and the store (the history)
// is left as it was. --match N runs the same search and then picks the N-th
// of those files with the dialog's "..." button, as a user takes another
// file, which leaves the history alone. On a terminal, standard error shows a status line while
// a search runs (PATHLARK_STATUS_DELAY: milliseconds before it appears,
// default 300).

#include "cli/Command.h"
#include "cli/MatchSearch.h"
#include "cli/OpenDialogUser.h"
#include "cli/Options.h"
#include "cli/SearchFolders.h"
#include "cli/SearchWatch.h"
#include "cli/Session.h"
#include "cli/ShellWord.h"
#include "cli/StandardStreams.h"
#include "cli/StoreKeys.h"
#include "cli/TextArguments.h"
#include "platform/ide/EditorManager.h"
#include "platform/ide/IdeSettings.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Registry.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <ostream>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace cli {
namespace {

struct EditorPosition {
    String File;
    Integer Line = 0;
    Integer Column = 0;
    Integer EndColumn = 0; // 0: no selection
};

// The editor keeps a column in 16 bits.
constexpr Integer LargestColumn = ide::MaxEditorColumn;
// An editor's buffer handed over on standard input is refused beyond this.
constexpr std::size_t LargestBuffer = 16 * 1024 * 1024;

Integer PositiveNumber(const String& text, const String& what, const String& argument,
                       Integer largest) {
    Integer value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 1 || value > largest) {
        throw UsageError("--at " + Shown(argument) + ": " + what + " must be a number from 1 to " +
                         std::to_string(largest));
    }
    return value;
}

// The editor's positions hold a column of at most LargestColumn bytes; a
// selection's cursor stands after its last character.
void CheckColumns(const EditorPosition& position, const String& argument) {
    const Integer last = position.EndColumn != 0 ? position.EndColumn + 1 : position.Column;
    if (last > LargestColumn) {
        throw UsageError("--at " + Shown(argument) +
                         ": the column is out of range: in bytes it lies " +
                         "beyond the editor's last column, " + std::to_string(LargestColumn));
    }
}

// FILE:LINE:COL[-ENDCOL]; the file may itself hold ':'.
EditorPosition ParsePosition(const String& argument) {
    const auto columnColon = argument.rfind(':');
    const auto lineColon = columnColon == String::npos || columnColon == 0
                               ? String::npos
                               : argument.rfind(':', columnColon - 1);
    if (lineColon == String::npos || lineColon == 0) {
        throw UsageError("--at expects FILE:LINE:COL or FILE:LINE:COL-ENDCOL, not \"" +
                         Shown(argument) + "\"");
    }
    EditorPosition position;
    position.File = argument.substr(0, lineColon);
    position.Line = PositiveNumber(argument.substr(lineColon + 1, columnColon - lineColon - 1),
                                   "LINE", argument, std::numeric_limits<Integer>::max());
    String columns = argument.substr(columnColon + 1);
    if (const auto dash = columns.find('-'); dash != String::npos) {
        position.EndColumn =
            PositiveNumber(columns.substr(dash + 1), "ENDCOL", argument, LargestColumn - 1);
        columns.resize(dash);
    }
    position.Column = PositiveNumber(columns, "COL", argument, LargestColumn);
    if (position.EndColumn != 0 && position.EndColumn < position.Column) {
        throw UsageError("--at " + Shown(argument) + ": ENDCOL lies before COL");
    }
    return position;
}

struct OpenArguments {
    std::optional<String> Name;
    std::optional<EditorPosition> At;
    std::optional<String> Project;
    bool Explain = false;
    bool All = false;
    std::optional<Integer> Match; // from 1
    bool BufferOnStandardInput = false;
};

// The grammar has read the options and the NAME; here their values are checked.
OpenArguments ParseOpenArguments(const std::vector<String>& arguments) {
    const ParsedArguments given = ParseArgumentsOf("open", arguments);
    OpenArguments parsed;
    if (!given.Operands.empty()) {
        parsed.Name = given.Operands.front();
        CheckNameArgument(*parsed.Name, "open");
    }
    if (auto at = given.Value("--at")) {
        parsed.At = ParsePosition(*at);
    }
    if (auto project = given.Value("--project")) {
        if (project->empty()) {
            throw UsageError("--project needs a file name");
        }
        parsed.Project = *project;
    }
    if (auto match = given.Value("--match")) {
        Integer number = 0;
        const char* end = match->data() + match->size();
        const auto [stop, error] = std::from_chars(match->data(), end, number);
        if (match->empty() || error != std::errc() || stop != end || number < 1) {
            throw UsageError("--match expects the number of a match, from 1, not \"" +
                             Shown(*match) + "\"");
        }
        parsed.Match = number;
    }
    parsed.Explain = given.Has("--explain");
    parsed.All = given.Has("--all");
    parsed.BufferOnStandardInput = given.Has("--stdin");
    return parsed;
}

String AbsoluteNativePath(const String& path) {
    return AbsoluteHostPath(path);
}

// The IDE names files by Windows paths, where '\' separates folders: a host
// path holding one would name another file there (a\b.pas is a/b.pas).
void CheckNamedInTheIde(const String& native, const String& given, const String& what) {
    if (native.find('\\') != String::npos) {
        throw UsageError(what + " \"" + Shown(given) + "\" is \"" + Shown(native) +
                         "\" on this machine: it holds '\\', which separates folders in the " +
                         "IDE, so the IDE would take it for another file");
    }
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

// A UTF-8 byte order mark, which editors show nothing of and count no
// column for; the IDE's editor holds it as the first bytes of line 1.
const String ByteOrderMark = "\xEF\xBB\xBF";

EditorPosition InBytes(EditorPosition position, String line) {
    const String argument =
        position.File + ":" + std::to_string(position.Line) + ":" + std::to_string(position.Column);
    Integer before = 0;
    if (position.Line == 1 && line.starts_with(ByteOrderMark)) {
        line.erase(0, ByteOrderMark.size());
        before = static_cast<Integer>(ByteOrderMark.size());
    }
    position.Column = before + ByteColumn(line, position.Column);
    if (position.EndColumn != 0) {
        // The selection ends after the last byte of its last character.
        position.EndColumn = before + ByteColumn(line, position.EndColumn + 1) - 1;
    }
    CheckColumns(position, argument);
    return position;
}

// The whole of standard input, refused beyond LargestBuffer.
String ReadStandardInput() {
    if (StandardInputWasClosed()) {
        throw Exception("cannot read the buffer from standard input: it is closed");
    }
    // Read with read(2) rather than std::cin, which takes a failed read (a
    // folder on standard input, an I/O error) for the end of the text.
    String text;
    char block[65536];
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, block, sizeof block);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A pipe left non-blocking by the editor: wait for the text.
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (::poll(&input, 1, -1) >= 0 || errno == EINTR) {
                continue;
            }
        }
        if (count < 0) {
            throw Exception(String("cannot read the buffer from standard input: ") +
                            std::strerror(errno));
        }
        if (count == 0) {
            return text;
        }
        text.append(block, static_cast<std::size_t>(count));
        if (text.size() > LargestBuffer) {
            throw Exception("the buffer on standard input is larger than " +
                            std::to_string(LargestBuffer / (1024 * 1024)) + " MiB");
        }
    }
}

// The editor's buffer given with --stdin, read before the IDE starts.
std::optional<String> BufferGiven;

// The arguments' check; with --stdin it also reads the buffer, before the
// store is locked: a standard input that comes slowly (or from a terminal)
// keeps no other command waiting for the lock.
void CheckOpenArgumentsAndReadBuffer(const std::vector<String>& arguments) {
    if (ParseOpenArguments(arguments).BufferOnStandardInput) {
        BufferGiven = ReadStandardInput();
    }
}

// Opens the file in the IDE's editor, or a buffer of that name with the
// text given, with the cursor, or the selection, in place; answers its edit
// window.
HWND OpenAtPosition(Session& session, EditorPosition position, const std::optional<String>& text) {
    const String native = AbsoluteNativePath(position.File);
    if (!text) {
        CheckNamedInTheIde(native, position.File, "--at");
        std::error_code error;
        const auto status = std::filesystem::status(std::filesystem::path(native), error);
        if (!std::filesystem::is_regular_file(status)) {
            const String reason = std::filesystem::exists(status)
                                      ? String("not a file")
                                      : (error ? error.message() : String("no such file"));
            throw Exception("cannot open \"" + Shown(position.File) + "\": " + reason);
        }
        // The IDE only says that it cannot open the file; the reason is
        // told here (no right to read it, say).
        const int readable = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (readable < 0) {
            throw Exception("cannot open \"" + Shown(position.File) +
                            "\": " + std::strerror(errno));
        }
        ::close(readable);
    }
    const String fileName = session.ToWindowsPath(native);
    if (fileName.empty()) {
        throw Exception("\"" + Shown(position.File) + "\" lies on no drive of the IDE");
    }
    ide::EditorManager& editors = session.Ide().Editors();
    if (text) {
        editors.OpenBuffer(fileName, *text);
    } else if (!editors.OpenFile(fileName)) {
        throw Exception("the IDE cannot open \"" + Shown(position.File) + "\"");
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

// The history answers first with the folder it keeps for a name, also once
// that folder is no longer on the paths: when it gave the file found, says
// so, with the command that forgets it.
void NoteCachedFolderOffThePaths(Session& session, const SearchExplainer::History& history,
                                 const String& name, const String& found) {
    const auto kept = std::find_if(history.begin(), history.end(), [&name](const auto& entry) {
        return !entry.second.empty() && SameText(entry.first, name);
    });
    const auto slash = found.rfind('/');
    if (kept == history.end() || slash == String::npos) {
        return;
    }
    String folder = session.ToNativePath(ExpandFileName(kept->second));
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    const String foundIn = slash == 0 ? String("/") : found.substr(0, slash);
    if (folder.empty() || folder != foundIn ||
        ReachedBySearch(session, ReadSearchFolders(session), folder)) {
        return;
    }
    const String shown = ForTerminal(name);
    std::cerr << "pathlark: \"" << shown << "\" came from the folder the history keeps for it, "
              << ForTerminal(folder == "/" ? folder : folder + "/")
              << ", which is no longer on the library path or the custom search path; "
                 "'pathlark history --remove "
              << ForTerminal(ShellWord(name)) << "' forgets it\n";
}

// PATHLARK_STATUS_DELAY, milliseconds up to a day; 300 when unset. Another
// text is refused, as the lock's bounds are, rather than passed over.
// After an error the add-in reported: a name the history keeps with a value
// that is not text (a hand-edited store) makes every search of that name
// fail so; says how to be rid of each.
void HintAtHistoryValuesNotText() {
    TRegistry registry;
    if (!registry.OpenKey(OpenHistoryKey, false)) {
        return;
    }
    TStringList names;
    registry.GetValueNames(names);
    for (Integer i = 0; i < names.Count(); ++i) {
        try {
            registry.ReadString(names.Strings(i));
        } catch (const ERegistryException&) {
            const String name = ForTerminal(names.Strings(i));
            std::cerr << "pathlark: the history keeps \"" << name
                      << "\" with a value that is not text, so a search of that name fails; "
                         "'pathlark history --remove "
                      << ForTerminal(ShellWord(names.Strings(i))) << "' removes it\n";
        }
    }
}

std::chrono::milliseconds StatusLineDelay() {
    const char* text = std::getenv("PATHLARK_STATUS_DELAY");
    if (text == nullptr || *text == 0) {
        return std::chrono::milliseconds(300);
    }
    Integer value = 0;
    const char* end = text + std::char_traits<char>::length(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || value < 0 || value > 86400000) {
        throw Exception("PATHLARK_STATUS_DELAY must be a number of milliseconds, not \"" +
                        Shown(text) + "\"");
    }
    return std::chrono::milliseconds(value);
}

int RunOpen(Session& session, const std::vector<String>& arguments, std::ostream& out) {
    const OpenArguments parsed = ParseOpenArguments(arguments);
    if (parsed.Project) {
        // %PROJECTDIR% is the folder of the project's file.
        const String native = AbsoluteNativePath(*parsed.Project);
        CheckNamedInTheIde(native, *parsed.Project, "--project");
        std::error_code error;
        const std::filesystem::file_status status =
            std::filesystem::status(std::filesystem::path(native), error);
        if (std::filesystem::is_directory(status)) {
            throw UsageError("--project \"" + Shown(*parsed.Project) +
                             "\" is a folder; give the project's file (a .dpr) in it");
        }
        // A project not saved yet may be missing; what is there is a file.
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            throw UsageError("--project \"" + Shown(*parsed.Project) +
                             "\" is no regular file (a FIFO, a device or a socket); give the "
                             "project's file (a .dpr)");
        }
        const String projectName = session.ToWindowsPath(native);
        if (projectName.empty()) {
            throw UsageError("--project \"" + Shown(*parsed.Project) +
                             "\" lies on no drive of the IDE (map one with --drive L:=DIR)");
        }
        session.Ide().SetProjectName(projectName);
    }

    HWND window = nullptr;
    if (parsed.At) {
        window = OpenAtPosition(session, *parsed.At, BufferGiven);
    } else {
        window = ShowMainWindow(session);
    }
    const std::size_t ownRequests = session.Ide().Editors().OpenRequests().size();

    const NativePathOf nativePath = [&session](const String& windowsPath) {
        return session.ToNativePath(ExpandFileName(windowsPath));
    };
    std::unique_ptr<SearchExplainer> explainer;
    if (parsed.Explain) {
        explainer = std::make_unique<SearchExplainer>(std::cerr, nativePath, ReadStoredHistory,
                                                      ReadStoredExtensions);
    }
    std::unique_ptr<SearchStatusLine> statusLine;
    if (!parsed.Explain) {
        statusLine =
            std::make_unique<SearchStatusLine>(STDERR_FILENO, StatusLineDelay(), nativePath);
    }
    SearchStatusLine* shownStatusLine =
        statusLine && statusLine->Enabled() ? statusLine.get() : nullptr;

    const SearchExplainer::History history = ReadStoredHistory();
    DialogOutcome outcome;
    std::optional<std::vector<String>> matches; // with --all and --match
    if (parsed.All || parsed.Match) {
        MatchSearch search;
        search.TypedName = parsed.Name;
        search.Explainer = explainer.get();
        search.StatusLine = shownStatusLine;
        if (parsed.Match) {
            search.Pick = [&parsed](const std::vector<String>&) {
                return std::optional<std::size_t>(static_cast<std::size_t>(*parsed.Match - 1));
            };
        }
        MatchSearchResult found = FindMatches(session, window, search);
        outcome = std::move(found.Outcome);
        matches = std::move(found.Matches);
    } else {
        SearchWatch watch(explainer.get(), nullptr, shownStatusLine);
        DialogPlan plan;
        plan.TypeName = parsed.Name;
        plan.Buttons = {"Ok", "Cancel"};
        plan.WhenIdle = [&watch] { watch.SearchEnded(); };
        if (explainer) {
            // The search that ran at the start is the one shown: not again.
            plan.SkipOk = [&watch] { return watch.Searched(); };
        }
        outcome = PressHotKeyAndWorkDialog(session, window, plan);
        watch.SearchEnded();
    }

    if (session.ErrorsReported()) {
        HintAtHistoryValuesNotText();
        return ExitFailure;
    }
    String opened;
    const std::vector<String>& requests = session.Ide().Editors().OpenRequests();
    for (std::size_t index = ownRequests; index < requests.size(); ++index) {
        opened = session.ToNativePath(ExpandFileName(requests[index]));
        out << opened << '\n';
    }
    if (parsed.All) {
        for (const String& match : *matches) {
            out << match << '\n';
        }
    }
    if (explainer) {
        std::vector<String> found = matches ? *matches : std::vector<String>();
        if (!matches && !opened.empty()) {
            found.push_back(opened);
        }
        for (const String& file : found) {
            std::cerr << "found\t" << ForTerminal(file) << '\n';
        }
        if (found.empty()) {
            std::cerr << "not found\n";
        }
    }
    const String searched =
        outcome.SearchedNames.empty() ? outcome.StartText : outcome.SearchedNames.back();
    // The file the search found first, which the history may have given.
    const String first = !matches ? opened : matches->empty() ? String() : matches->front();
    if (!first.empty()) {
        NoteCachedFolderOffThePaths(session, history, searched, first);
    }
    if (!opened.empty() || (parsed.All && !matches->empty())) {
        return ExitSuccess;
    }
    if (!outcome.DialogShown) {
        throw Exception("the hot key showed no Open File dialog");
    }
    if (searched.empty()) {
        std::cerr << "pathlark: no name to search for\n";
    } else if (parsed.Match && !matches->empty()) {
        std::cerr << "pathlark: \"" << ForTerminal(searched) << "\" has " << matches->size()
                  << (matches->size() == 1 ? " match" : " matches") << ", no match "
                  << *parsed.Match << " ('pathlark open --all' lists them)\n";
    } else {
        std::cerr << "pathlark: \"" << Shown(searched, MaxNameLength) << "\" not found\n";
    }
    return ExitNotFound;
}

const CommandRegistration openCommand(Command{
    .Name = "open",
    .Summary = "find and open a file as the hot key does; print its path",
    .CheckArguments = &CheckOpenArgumentsAndReadBuffer,
    .Run = &RunOpen,
    .Options =
        {
            {"--at",
             "FILE:LINE:COL[-ENDCOL]",
             "open FILE in the editor with the cursor at LINE and COL (from 1, in characters, a "
             "tab counting as one), or with COL to ENDCOL of that line selected, and press the "
             "hot key there",
             {Completion::Files, {}}},
            {"--stdin",
             "",
             "with --at: the editor's text is read from standard input (an editor's unsaved "
             "buffer); FILE only names it",
             {},
             "--at"},
            {"--project",
             "FILE",
             "make FILE the IDE's current project, for %PROJECTDIR%",
             {Completion::Files, {}}},
            {"--explain",
             "",
             "on standard error, every folder in the order searched, with its mark and the "
             "names tried there, then the result",
             {}},
            {"--all",
             "",
             "print every match in search order (the first is what the hot key opens); nothing "
             "is opened and the history is left alone",
             {}},
            {"--match",
             "N",
             "open the N-th match that --all lists (from 1), picked with the dialog's \"...\" "
             "button as a file of the user's choice: the history is left alone",
             {}},
        },
    .Details =
        "NAME is typed into the Open File dialog with no file open. The file found is printed "
        "as an absolute path and its folder is kept in the history, tried first the next time "
        "(see 'pathlark history').\n\n"
        "Where it searches, stopping at the first match: the folder kept for the name in the "
        "history, then each folder of the IDE's library path (not below it), then each folder "
        "of the custom search path (below it where it is marked so); in each, the name as "
        "given, then with each extension of \"Extensions\". After a change of the paths, "
        "'pathlark history --remove NAME' forgets the folder kept; a file that came from a "
        "kept folder no longer on the paths is pointed out on standard error. --explain shows "
        "where it looked.\n\n"
        "--explain writes one line per folder, as it is searched: a mark (cached: the folder "
        "kept for the name, tried first; recurse: a folder the walk listed to go below it; "
        "folder: a folder tried as it stands), the folder and the names tried there, separated "
        "by tabs; then 'found' and the file, or 'not found'. With --explain, --all or --match, "
        "a search that ran when the dialog opened is not run again.\n\n"
        "--match N takes another file than the one the hot key opens: the N-th that --all "
        "lists, picked with the dialog's \"...\" button. N beyond the matches: a message and "
        "exit status 1.\n\n"
        "While a search runs and standard error is a terminal, a status line there shows the "
        "folder being searched and the number of folders so far, and is erased at the end. It "
        "appears once the search has run for PATHLARK_STATUS_DELAY milliseconds (default "
        "300), never with --explain.\n\n"
        "Exit status: 0 found, 1 not found or no name at the position, 2 bad arguments or an "
        "error the add-in reported.",
    .Operands = {Completion::HistoryNames, {}},
    // --all and --match leave the store as it was: they only read.
    .ReadsOnly =
        [](const std::vector<String>& arguments) {
            const OpenArguments parsed = ParseOpenArguments(arguments);
            return parsed.All || parsed.Match.has_value();
        },
    .OperandNames = {{"NAME"}},
    .Constraints = {{{"NAME", "--at"}, true, "open needs either NAME or --at FILE:LINE:COL"},
                    {{"--all", "--match"}, false, "open takes --all or --match, not both"}},
});

} // namespace
} // namespace cli
