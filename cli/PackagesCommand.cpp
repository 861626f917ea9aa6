// `pathlark packages`: the packages the IDE loaded, one a line: the file as
// a host path, a tab, the description.

#include "cli/Command.h"
#include "cli/Session.h"
#include "cli/TextArguments.h"

#include <ostream>

namespace cli {
namespace {

const CommandRegistration packages(Command{
    .Name = "packages",
    .Summary = "list the packages the IDE loaded, with their descriptions",
    .Run =
        [](Session& session, const std::vector<String>& /*arguments*/, std::ostream& out) {
            for (const ide::LoadedPackage& package : session.Ide().Packages()) {
                // A folder's name may hold a C1 control, which Windows
                // names can hold too.
                out << ForTerminal(package.NativePath) << '\t' << ForTerminal(package.Description)
                    << '\n';
            }
            return ExitSuccess;
        },
    .Details = "One package a line: its file, a tab, its description. Every run installs the "
               "add-in's package in the IDE's \"Known Packages\" first.",
    .ReadsOnly = &AlwaysReadsOnly,
});

} // namespace
} // namespace cli
