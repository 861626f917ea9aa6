// `pathlark`: runs the simulated IDE with the add-in's package loaded,
// against the host's file system and a settings store in a REGEDIT4 file.

#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/Session.h"
#include "platform/rtl/Exceptions.h"

#include <iostream>

namespace {

const char* const Version = "pathlark 4.1.0";

void PrintUsage(std::ostream& out) {
    out << "usage: pathlark [global options] COMMAND [arguments]\n"
           "\n"
           "Commands:\n";
    for (const cli::Command* command : cli::Commands()) {
        String synopsis = command->Name;
        if (!command->Synopsis.empty()) {
            synopsis += " " + command->Synopsis;
        }
        out << "  " << synopsis;
        const std::size_t width = 30;
        out << (synopsis.size() < width ? String(width - synopsis.size(), ' ') : String("  "))
            << command->Summary << '\n';
    }
    out << "\n"
           "Global options (before or after the command):\n"
           "  --registry FILE   the settings store, a REGEDIT4 file (default:\n"
           "                    $PATHLARK_REGISTRY, else $XDG_CONFIG_HOME/pathlark/registry.reg,\n"
           "                    else ~/.config/pathlark/registry.reg)\n"
           "  --drive L:=DIR    map drive L: to the folder DIR (Z: is / unless mapped)\n"
           "  --help            show this help\n"
           "  --version         show the version\n";
}

int UsageFailure(const String& message) {
    std::cerr << "pathlark: " << message << "\n\n";
    PrintUsage(std::cerr);
    return cli::ExitFailure;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<String> arguments(argv + 1, argv + argc);
    cli::GlobalOptions options;
    try {
        options = cli::ParseCommandLine(arguments);
    } catch (const cli::UsageError& error) {
        return UsageFailure(error.what());
    }
    if (options.Help) {
        PrintUsage(std::cout);
        return cli::ExitSuccess;
    }
    if (options.Version) {
        std::cout << Version << '\n';
        return cli::ExitSuccess;
    }
    if (options.Command.empty()) {
        return UsageFailure("no command given");
    }
    const cli::Command* command = cli::FindCommand(options.Command);
    if (command == nullptr) {
        return UsageFailure("unknown command \"" + options.Command + "\"");
    }
    try {
        if (command->CheckArguments) {
            command->CheckArguments(options.Arguments);
        }
        cli::Session session(options, command->ReadsOnly && command->ReadsOnly(options.Arguments));
        int status = command->Run(session, options.Arguments, std::cout);
        std::cout.flush();
        session.Finish();
        if (session.ErrorsReported()) {
            status = cli::ExitFailure;
        }
        return status;
    } catch (const cli::UsageError& error) {
        return UsageFailure(error.what());
    } catch (const Exception& error) {
        std::cerr << "pathlark: " << error.Message() << '\n';
        return cli::ExitFailure;
    } catch (const std::exception& error) {
        std::cerr << "pathlark: " << error.what() << '\n';
        return cli::ExitFailure;
    }
}
