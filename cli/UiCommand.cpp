// `pathlark ui`: the simulated IDE in a web page, for a person. The IDE runs
// its message loop on this thread with the page as its input source; the
// server runs beside it (ui/).

#include "cli/Command.h"
#include "cli/ProgramSearch.h"
#include "cli/Session.h"
#include "cli/StandardStreams.h"
#include "cli/TextArguments.h"
#include "platform/ide/EditorManager.h"
#include "platform/vcl/Forms.h"
#include "ui/EmbeddedPage.h"
#include "ui/PageSession.h"
#include "ui/Server.h"

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <ostream>
#include <spawn.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. OpenBrowser hands it to posix_spawn, so that the
// browser starts with this process's environment.
extern char** environ;

namespace cli {
namespace {

// The option values after checking. The initial values stand for options not given; an empty
// AtFile or Project means that no file is opened or no project set.
struct UiArguments {
    std::optional<String> AtFile;
    Integer Line = 1;
    Integer Column = 1;
    std::optional<String> Project;
    unsigned short Port = 0;
    int Width = win32::DefaultScreenWidth;
    int Height = win32::DefaultScreenHeight;
    bool OpenBrowser = true;
};

// Reads a whole decimal number within low and high, both included. from_chars skips no blanks and
// takes no '+', and it stops at the first character that does not fit, so "12x" is caught by stop
// != end. A number too large for long comes back as an error, not as a wrapped value.
long Number(const String& text, long low, long high, const String& what) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
        throw UsageError(what + " must be a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + Shown(text) + "\"");
    }
    return value;
}

// FILE[:LINE[:COL]]: a trailing ":NUMBER" or two are the position; a file
// whose name ends so is given with both.
void ParseAt(const String& argument, UiArguments& parsed) {
    String file = argument;
    std::vector<String> numbers;
    // Takes numbers off the end, at most two, and puts each in front of the one before:
    // "a.pas:12:5" yields 5, then 12, and so {12, 5}. With "a.pas:12" the single number is the
    // line. From "a:7:3:4" the file "a:7" remains.
    for (int i = 0; i < 2; ++i) {
        // A colon at the very start is part of the name, so ":12" is a file. The name therefore
        // cannot shrink to nothing, and the test for an empty file below meets only an empty
        // argument.
        const auto colon = file.rfind(':');
        if (colon == String::npos || colon == 0) {
            break;
        }
        const String tail = file.substr(colon + 1);
        // An empty tail ends the search too: in "a.pas:" the colon stays in the name.
        if (tail.empty() || tail.find_first_not_of("0123456789") != String::npos) {
            break;
        }
        numbers.insert(numbers.begin(), tail);
        file.resize(colon);
    }
    if (file.empty()) {
        throw UsageError("--at expects FILE[:LINE[:COL]], not \"" + Shown(argument) + "\"");
    }
    parsed.AtFile = file;
    if (!numbers.empty()) {
        // The upper bound is the largest Integer, so the long that comes back fits the field.
        parsed.Line = Number(numbers[0], 1, std::numeric_limits<Integer>::max(), "--at LINE");
    }
    if (numbers.size() > 1) {
        parsed.Column = Number(numbers[1], 1, ide::MaxEditorColumn, "--at COL");
    }
}

// The grammar has read the options; here their values are checked.
UiArguments ParseUiArguments(const std::vector<String>& arguments) {
    // Serves two callers: the registration's CheckArguments, which wants just the UsageError, and
    // RunUi, which uses the values. It must stay free of side effects, as both may run for one
    // command.
    const ParsedArguments given = ParseArgumentsOf("ui", arguments);
    UiArguments parsed;
    if (auto at = given.Value("--at")) {
        ParseAt(*at, parsed);
    }
    if (auto project = given.Value("--project")) {
        parsed.Project = *project;
    }
    if (auto number = given.Value("--port")) {
        // The range 0 to 65535 is what makes the narrowing cast lossless.
        parsed.Port = static_cast<unsigned short>(Number(*number, 0, 65535, "--port"));
    }
    if (auto screen = given.Value("--screen")) {
        // Splits at the first 'x': "1024x768" gives 1024 and 768. In "1024x768x2" the height would
        // be "768x2", which Number refuses; a capital X is not accepted.
        const auto times = screen->find('x');
        if (times == String::npos) {
            throw UsageError("--screen expects WIDTHxHEIGHT (1024x768), not \"" + Shown(*screen) +
                             "\"");
        }
        parsed.Width =
            static_cast<int>(Number(screen->substr(0, times), 320, 4096, "--screen WIDTH"));
        parsed.Height =
            static_cast<int>(Number(screen->substr(times + 1), 240, 4096, "--screen HEIGHT"));
    }
    parsed.OpenBrowser = !given.Has("--no-browser");
    return parsed;
}

// The IDE's path of a host path, refused where the IDE would name another
// file or none.
String IdePath(Session& session, const String& given, const String& what) {
    const String native = AbsoluteHostPath(given);
    // Tested on the absolute path, so a '\' in the name of the current folder or one above it is
    // found as well.
    if (native.find('\\') != String::npos) {
        throw UsageError(what + " \"" + Shown(given) +
                         "\" holds '\\', which separates folders in the IDE");
    }
    const String windows = session.ToWindowsPath(native);
    if (windows.empty()) {
        throw UsageError(what + " \"" + Shown(given) +
                         "\" lies on no drive of the IDE (map one with --drive L:=DIR)");
    }
    return windows;
}

void OpenInEditor(Session& session, const UiArguments& parsed) {
    const String native = AbsoluteHostPath(*parsed.AtFile);
    std::error_code error;
    // The host file is tested before the IDE is asked, so a missing file or a folder gets a plain
    // message. With the error code passed in, a path that cannot be examined answers false instead
    // of throwing, and ends in the same message.
    if (!std::filesystem::is_regular_file(std::filesystem::path(native), error)) {
        throw Exception("cannot open \"" + Shown(*parsed.AtFile) + "\": no such file");
    }
    const String fileName = IdePath(session, *parsed.AtFile, "--at");
    ide::EditorManager& editors = session.Ide().Editors();
    if (!editors.OpenFile(fileName)) {
        throw Exception("the IDE cannot open \"" + Shown(*parsed.AtFile) + "\"");
    }
    editors.SetCursor(fileName, 1, parsed.Line, parsed.Column);
    editors.ActivateView(fileName, 1);
}

// The URL goes to the browser through a file only the user can read: a
// command line is visible to everyone on the machine, and the token with it.
String WriteLauncherPage(const String& url) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The runtime folder counts only as an absolute path; unset, empty or relative, it gives way
    // to /tmp.
    String folder = runtime && *runtime == '/' ? runtime : "/tmp";
    String path = folder + "/pathlark-ui-XXXXXX.html";
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    // mkstemps replaces the six X in place, hence the writable, zero-terminated copy; the 5 is the
    // length of ".html" after them. The file is newly created, so one that already exists is not
    // reused.
    const int descriptor = mkstemps(name.data(), 5);
    if (descriptor < 0) {
        return String();
    }
    fchmod(descriptor, 0600);
    const String page = "<!DOCTYPE html><meta charset=\"utf-8\"><meta name=\"referrer\" "
                        "content=\"no-referrer\"><meta http-equiv=\"refresh\" content=\"0;url=" +
                        url + "\"><title>Pathlark</title>";
    // A short write counts as a failure, since a page cut off in the middle could hold half a URL.
    const bool written =
        write(descriptor, page.data(), page.size()) == static_cast<ssize_t>(page.size());
    close(descriptor);
    return written ? String(name.data()) : String();
}

// $BROWSER (its first entry), else xdg-open; its output goes to standard
// error, so that standard output keeps its one line. Answers the launcher
// page to remove once the browser had time to read it.
String OpenBrowser(const String& url) {
    const char* browser = std::getenv("BROWSER");
    String program = browser && *browser ? String(browser) : String("xdg-open");
    // $BROWSER may list several programs separated by ':'. Without a colon find gives npos, and
    // substr keeps the whole text.
    program = program.substr(0, program.find(':'));
    const String found = FindProgram(program);
    if (found.empty()) {
        std::cerr << "pathlark: no browser to open the page (set BROWSER or install xdg-open); "
                     "open the URL above\n";
        return String();
    }
    const String page = WriteLauncherPage(url);
    const String target = page.empty() ? url : "file://" + page;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child alone, in the order added. Standard output is led to standard
    // error, and standard input to /dev/null, so that the browser does not read from the terminal.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // argv wants char* though posix_spawn leaves the strings unchanged. The pointers lead into
    // found and target, which must live until the call returns.
    std::vector<char*> argv{const_cast<char*>(found.c_str()), const_cast<char*>(target.c_str()),
                            nullptr};
    pid_t child = 0;
    // The error comes back as the return value, not in errno. A failed start still returns the
    // page, so that RunUi removes the file.
    if (posix_spawn(&child, found.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::cerr << "pathlark: could not start " << found << "; open the URL above\n";
    }
    posix_spawn_file_actions_destroy(&actions);
    return page;
}

extern "C" void CloseOnSignal(int) {
    // A signal can interrupt the program at nearly any point, so the handler does no more than ask
    // for the close. Whatever is added on this path must be async-signal-safe.
    ui::PageSession::RequestClose();
}

int RunUi(Session& session, const std::vector<String>& arguments, std::ostream& /*out*/) {
    const UiArguments parsed = ParseUiArguments(arguments);
    if (parsed.Project) {
        // The options are all parsed by now, so a wrong value ends the command before the IDE is
        // changed.
        session.Ide().SetProjectName(IdePath(session, *parsed.Project, "--project"));
    }
    // The main form first: the editor opened then is the active window,
    // where the person types.
    if (TCustomForm* main = Application->MainForm()) {
        main->Show();
    }
    if (parsed.AtFile) {
        OpenInEditor(session, parsed);
    }
    // Handles the messages that showing the form and opening the file left waiting, before the
    // page is attached.
    Application->ProcessMessages();
    ui::Server server(parsed.Port, ui::EmbeddedPage());
    // Declared before page because the commit callback refers to it: locals are destroyed in
    // reverse order, so page goes first, then this flag, then the server that page was given.
    bool commitFailed = false;
    ui::PageSession page(server, parsed.Width, parsed.Height,
                         [&session](const String& native) { return session.ToWindowsPath(native); },
                         {.reloadIfChanged =
                              [&session] {
                                  try {
                                      session.ReloadStoreIfChanged();
                                  } catch (const Exception& error) {
                                      // A store damaged meanwhile: the IDE goes on with what it
                                      // read.
                                      std::cerr << "pathlark: " << ForTerminal(error.Message())
                                                << '\n';
                                  }
                              },
                          .commit =
                              [&session, &commitFailed] {
                                  try {
                                      // The flag makes a run of failures one message: two failed
                                      // commits in a row print one line, and a success clears the
                                      // flag, so that a later failure is told again.
                                      session.CommitStore();
                                      commitFailed = false;
                                  } catch (const Exception& error) {
                                      // The changes stay for the next commit; said once a failure.
                                      if (!commitFailed) {
                                          std::cerr << "pathlark: " << ForTerminal(error.Message())
                                                    << '\n';
                                      }
                                      commitFailed = true;
                                  }
                              }});
    // The braces zero the structure, so SA_RESTART is not set and a signal can break off a
    // blocking call with EINTR; WriteStandardOutput repeats its write in that case. The handlers
    // are set once server and page exist and before the URL is out.
    struct sigaction action {};
    action.sa_handler = &CloseOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // The one line goes out at once (a command's results wait for the store
    // to be saved): the person needs it while the IDE runs.
    const String failed = WriteStandardOutput(server.Url() + "\n");
    if (!failed.empty()) {
        throw Exception("cannot write the page's URL: " + failed);
    }
    // Stays empty with --no-browser, without a browser or without a launcher page; then there is
    // nothing to remove at the end.
    String launcher;
    if (parsed.OpenBrowser) {
        launcher = OpenBrowser(server.Url());
    }
    // Holds this thread until the IDE closes. The launcher page stays on disk for that time, so a
    // slow browser can still read it.
    Application->Run();
    // Has to be sent while the server still runs: page and server are destroyed on return, and the
    // pause below gives the message time to leave.
    page.SendClosed();
    if (!launcher.empty()) {
        std::remove(launcher.c_str());
    }
    // The page is told; the server stops with the IDE.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return ExitSuccess;
}

// RunUi is not called by name here; the command is reached through this object. CheckArguments
// drops the parsed values and lets the exception through.
const CommandRegistration ui(Command{
    .Name = "ui",
    .Summary = "show the IDE in a web page, for a person to work it",
    .CheckArguments = [](const std::vector<String>& arguments) { ParseUiArguments(arguments); },
    .Run = &RunUi,
    .Options =
        {
            {.Name = "--at",
             .Value = "FILE[:LINE[:COL]]",
             .Help = "Opens FILE in the editor with the cursor at LINE and COL (from 1).",
             .Values = {Completion::Files}},
            {.Name = "--project",
             .Value = "FILE",
             .Help = "Makes FILE the IDE's current project (for %PROJECTDIR%).",
             .Values = {Completion::Files}},
            {.Name = "--port",
             .Value = "N",
             .Help = "Serves on 127.0.0.1:N; 0, the default, lets the system choose."},
            {.Name = "--screen",
             .Value = "WxH",
             .Help = "The size of the IDE's screen; 1024x768 by default."},
            {.Name = "--no-browser", .Help = "Only prints the URL; opens no browser."},
        },
    .Details = "Prints one line, the page's URL with its access token, and opens it in $BROWSER "
               "(else xdg-open). The page shows the IDE's windows as they paint themselves; the "
               "mouse, the wheel, the keys and files dropped on the page go to the IDE as a "
               "person's input. Only a request with the token is served, on 127.0.0.1 only; a "
               "page opened later takes over from the one before.\n\n"
               "Runs until the IDE is closed (File > Exit, the main form's close box) or until "
               "SIGINT or SIGTERM, which close it the same way: an open dialog is cancelled, the "
               "store keeps what the dialogs saved. Exit status 0.",
    .SharesStore = true,
});

} // namespace
} // namespace cli
