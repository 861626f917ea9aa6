#pragma once
// The launcher's up-to-date check, made by the built program itself so that
// a run of a built clone starts no process of its own: the `pathlark`
// script at the clone's root runs the program with PATHLARK_SOURCE_ROOT set
// to the clone, and the program looks for a source newer than the build's
// stamp before it does anything else. When it finds one, it runs the script
// again with PATHLARK_LAUNCH_BUILD=1, which builds and then runs the program
// with the same arguments.

namespace cli {

// Returns when the program was not started by the launcher or is up to date;
// otherwise hands ARGV over to the launcher and does not return (or, when
// that fails, says so and exits with status 2).
void RebuildWhenSourcesChanged(char** argv);

} // namespace cli
