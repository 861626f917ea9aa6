// `pathlark`: runs the simulated IDE with the add-in's package loaded,
// against the host's file system and a settings store in a REGEDIT4 file.

#include "cli/Command.h"
#include "cli/Help.h"
#include "cli/Options.h"
#include "cli/Session.h"
#include "cli/TextArguments.h"
#include "platform/rtl/Exceptions.h"

#include <cstdlib>
#include <iostream>

namespace {

const char* const Version = "pathlark 4.1.0";

// One line naming the problem, one pointing to the help.
int UsageFailure(const String& message, const String& commandName) {
    std::cerr << "pathlark: " << cli::ForTerminal(message, true) << '\n'
              << cli::HelpHint(commandName) << '\n';
    return cli::ExitFailure;
}

int RunCommand(const cli::Command& command, const cli::GlobalOptions& options) {
    if (command.CheckArguments) {
        command.CheckArguments(options.Arguments);
    }
    if (command.RunWithoutIde || command.RunFrontEnd) {
        if (!options.PictureFile.empty()) {
            throw cli::UsageError(command.Name + " shows no dialog to picture");
        }
        if (command.RunFrontEnd) {
            return command.RunFrontEnd(options, options.Arguments);
        }
        return command.RunWithoutIde(options.Arguments, std::cout);
    }
    cli::Session session(options, command.ReadsOnly && command.ReadsOnly(options.Arguments));
    int status = command.Run(session, options.Arguments, std::cout);
    std::cout.flush();
    session.Picture().Write();
    session.Finish();
    if (session.ErrorsReported()) {
        status = cli::ExitFailure;
    }
    // The IDE is shut down and the store saved: what is left is memory that
    // the process gives back as it ends, not freed piece by piece.
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<String> arguments(argv + 1, argv + argc);
    cli::GlobalOptions options;
    try {
        options = cli::ParseCommandLine(arguments);
    } catch (const cli::UsageError& error) {
        return UsageFailure(error.what(), String());
    }
    const cli::Command* command =
        options.Command.empty() ? nullptr : cli::FindCommand(options.Command);
    if (!options.Command.empty() && command == nullptr) {
        return UsageFailure("unknown command \"" + options.Command + "\"", String());
    }
    if (options.Help) {
        if (command != nullptr) {
            cli::PrintCommandHelp(*command, std::cout);
        } else {
            cli::PrintOverview(std::cout);
        }
        return cli::ExitSuccess;
    }
    if (options.Version) {
        std::cout << Version << '\n';
        return cli::ExitSuccess;
    }
    if (command == nullptr) {
        return UsageFailure("no command given", String());
    }
    try {
        return RunCommand(*command, options);
    } catch (const cli::UsageError& error) {
        return UsageFailure(error.what(), command->Name);
    } catch (const Exception& error) {
        std::cerr << "pathlark: " << cli::ForTerminal(error.Message(), true) << '\n';
        return cli::ExitFailure;
    } catch (const std::exception& error) {
        std::cerr << "pathlark: " << cli::ForTerminal(error.what(), true) << '\n';
        return cli::ExitFailure;
    }
}
