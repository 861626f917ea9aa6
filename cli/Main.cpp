// `pathlark`: runs the simulated IDE with the add-in's package loaded,
// against the host's file system and a settings store in a REGEDIT4 file.

#include "cli/Command.h"
#include "cli/Help.h"
#include "cli/LauncherCheck.h"
#include "cli/Options.h"
#include "cli/Session.h"
#include "cli/StandardStreams.h"
#include "cli/TextArguments.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace {

const char* const Version = "pathlark " PATHLARK_VERSION;

// One line naming the problem, one pointing to the help.
int UsageFailure(const String& message, const String& commandName) {
    std::cerr << "pathlark: " << cli::ForTerminal(message, true) << '\n'
              << cli::HelpHint(commandName) << '\n';
    return cli::ExitFailure;
}

// Writes the command's results, kept until now; a failure is one line
// and exit status 2, whatever the command answered.
int Deliver(const String& output, int status) {
    if (const String fault = cli::WriteStandardOutput(output); !fault.empty()) {
        std::cerr << "pathlark: cannot write the output to standard output: " << fault << '\n';
        return cli::ExitFailure;
    }
    return status;
}

int RunCommand(const cli::Command& command, const cli::GlobalOptions& options) {
    // The command's grammar reads its arguments first: nothing starts and
    // nothing changes for arguments it does not take.
    cli::ParseArguments(command, options.Arguments);
    if (command.CheckArguments) {
        command.CheckArguments(options.Arguments);
    }
    if (command.RunFrontEnd) {
        if (!options.PictureFile.empty()) {
            throw cli::UsageError(command.Name + " shows no dialog to picture");
        }
        return command.RunFrontEnd(options, options.Arguments);
    }
    std::ostringstream out;
    if (command.RunWithoutIde) {
        if (!options.PictureFile.empty()) {
            throw cli::UsageError(command.Name + " shows no dialog to picture");
        }
        const int status = command.RunWithoutIde(options.Arguments, out);
        return Deliver(out.str(), status);
    }
    const cli::StoreUse use = command.SharesStore ? cli::StoreUse::Shared
                              : command.ReadsOnly && command.ReadsOnly(options.Arguments)
                                  ? cli::StoreUse::ReadsOnly
                                  : cli::StoreUse::MayWrite;
    cli::Session session(options, use);
    int status = cli::ExitSuccess;
    {
        // What the command found is shown even when it failed afterwards.
        ScopeGuard deliverOnFailure([&out] { Deliver(out.str(), cli::ExitFailure); });
        status = command.Run(session, options.Arguments, out);
        session.Picture().Write();
        deliverOnFailure.Dismiss();
    }
    session.Finish();
    if (session.ErrorsReported()) {
        status = cli::ExitFailure;
    }
    // The store is saved before the output is written: a reader that went
    // away does not undo the command's change.
    status = Deliver(out.str(), status);
    // The IDE is shut down and the store saved: what is left is memory that
    // the process gives back as it ends, not freed piece by piece.
    std::cerr.flush();
    std::_Exit(status);
}

} // namespace

int main(int argc, char** argv) {
    cli::RebuildWhenSourcesChanged(argv);
    cli::GuardStandardStreams();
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
        return UsageFailure("unknown command \"" + cli::Shown(options.Command) + "\"", String());
    }
    if (options.Help) {
        std::ostringstream out;
        if (command != nullptr) {
            cli::PrintCommandHelp(*command, out);
        } else {
            cli::PrintOverview(out);
        }
        return Deliver(out.str(), cli::ExitSuccess);
    }
    if (options.Version) {
        return Deliver(String(Version) + "\n", cli::ExitSuccess);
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
