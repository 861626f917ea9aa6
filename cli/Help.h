#pragma once
// The help of `pathlark`: the overview (`pathlark help`, `--help`) and each
// command's usage (`pathlark help COMMAND`, `COMMAND --help`), built from
// what the commands registered and wrapped to fit 80 columns.

#include "cli/Command.h"

#include <iosfwd>

namespace cli {

// Help lines are at most this wide.
inline constexpr std::size_t HelpWidth = 79;

void PrintOverview(std::ostream& out);
void PrintCommandHelp(const Command& command, std::ostream& out);

// The line that follows a usage error: "see 'pathlark help COMMAND'", or
// "see 'pathlark help'" when no command is known.
String HelpHint(const String& commandName);

} // namespace cli
