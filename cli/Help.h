#pragma once
// The help of `pathlark`: the overview (`pathlark help`, `--help`) and each
// command's usage (`pathlark help COMMAND`, `COMMAND --help`), built from
// what the commands registered and wrapped to fit 80 columns.

#include "cli/Command.h"

#include <iosfwd>
#include <utility>
#include <vector>

namespace cli {

// Help lines are at most this wide.
inline constexpr std::size_t HelpWidth = 79;

// A section that closes the overview (the environment, the exit statuses,
// the files, examples): a paragraph, then rows of a two-column table. The
// manual page shows the same sections.
struct HelpSection {
    String Title{};
    String Text{};
    std::vector<std::pair<String, String>> Rows{};
};
const std::vector<HelpSection>& OverviewSections();

// The text before the commands in the overview.
extern const char* const OverviewDescription;

void PrintOverview(std::ostream& out);
void PrintCommandHelp(const Command& command, std::ostream& out);

// A usage line's arguments wrapped to the width, broken only between groups
// ("[--menu on|off]" stays whole).
std::vector<String> WrapSynopsis(const String& synopsis, std::size_t width);

// The line that follows a usage error: "see 'pathlark help COMMAND'", or
// "see 'pathlark help'" when no command is known.
String HelpHint(const String& commandName);

} // namespace cli
