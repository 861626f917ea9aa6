#pragma once
// The manual pages of `pathlark`: pathlark(1) and one page a command
// (pathlark-open(1), ...), in roff with the man macros, made from the same
// registrations and texts as the help, so that the two never drift apart.

#include "cli/Command.h"

#include <iosfwd>

namespace cli {

void PrintOverviewManualPage(std::ostream& out);
void PrintCommandManualPage(const Command& command, std::ostream& out);

} // namespace cli
