// `pathlark packages`: the packages the IDE loaded, one a line: the file as
// a host path, a tab, the description.

#include "cli/Command.h"
#include "cli/Session.h"

#include <ostream>

namespace cli {
namespace {

const CommandRegistration packages(Command{
    "packages", "", "list the packages the IDE loaded, with their descriptions",
    NoArguments("packages"),
    [](Session& session, const std::vector<String>& /*arguments*/, std::ostream& out) {
        for (const ide::LoadedPackage& package : session.Ide().Packages()) {
            out << package.NativePath << '\t' << package.Description << '\n';
        }
        return ExitSuccess;
    },
    &AlwaysReadsOnly});

} // namespace
} // namespace cli
