// `pathlark lsp`: the add-in's first job as "go to definition" in any editor
// that speaks the Language Server Protocol. The server is LanguageServer;
// here it is registered as a command and gets the command line and standard
// input and output.

#include "cli/Command.h"
#include "cli/Options.h"
#include "lsp/LanguageServer.h"

#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace cli {
namespace {

int RunLanguageServer(const GlobalOptions& options, const std::vector<String>& /*arguments*/) {
    // Protocol messages go to the output as it was given; anything else
    // written to standard output (by the IDE, a package) goes to standard
    // error, where the logs are, and cannot break the framing.
    std::cout.flush();
    const int protocol = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (protocol < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::cerr << "pathlark: lsp: cannot set up standard output\n";
        return ExitFailure;
    }
    // A client that goes away is noticed as a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    lsp::LanguageServer server(options, STDIN_FILENO, protocol);
    const int status = server.Run();
    std::cerr.flush();
    // The IDE is shut down and the store written: what is left is memory
    // that the process gives back as it ends.
    std::_Exit(status);
}

const CommandRegistration lspCommand(Command{
    .Name = "lsp",
    .Summary = "a language server: go to definition opens the file of the name, as the hot key",
    .Details =
        "Speaks the Language Server Protocol on standard input and output (logs on standard "
        "error), for editors: \"go to definition\" (or declaration) on a name, or on the file "
        "name of an include directive, puts the IDE's editor there and presses the add-in's hot "
        "key; the answer is the file found, then every other match in search order. The "
        "client's unsaved text counts. Nothing found: an empty answer and a log message saying "
        "where the search looked.\n\n"
        "The store is the one the global options name, or initializationOptions.registry of "
        "initialize; the current project (for %PROJECTDIR%) is the nearest .dpr or .dpk in the "
        "workspace folder, else that folder. The server reads the store again when another "
        "command changed it, and takes its lock only to write what it changed.\n\n"
        "Exit status: 0 after shutdown and exit, 1 when the input ended or exit came without "
        "shutdown.",
    .RunFrontEnd = &RunLanguageServer,
});

} // namespace
} // namespace cli
