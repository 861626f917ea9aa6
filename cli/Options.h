#pragma once
// The command line of `pathlark`: global options, which may stand before or
// after the subcommand, the subcommand's name and the arguments left for it.

#include "platform/rtl/SysTypes.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace cli {

// Bad arguments: the message, printed before the usage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct GlobalOptions {
    // The settings store as given by --registry; empty when not given.
    String RegistryFile;
    // Drive letters (upper case) mapped to host folders by --drive L:=DIR.
    std::map<char, String> Drives;
    // --picture FILE: the add-in's dialog painted into FILE (.svg, or .png
    // through a converter); --picture-page NAME: the page shown first.
    String PictureFile;
    String PicturePage;
    // --screen: the picture shows the whole screen, every window on it.
    bool PictureScreen = false;
    bool Help = false;
    bool Version = false;
    // Empty when no subcommand was named.
    String Command;
    // Everything after the subcommand that is not a global option, in order;
    // OptionsEnd stands where the options ended, when operands follow.
    std::vector<String> Arguments;
};

// "--": the arguments after it are operands, also those beginning with '-';
// global options are not looked for there.
inline constexpr const char* OptionsEnd = "--";

// Raises UsageError for a global option without its value, one given twice
// (a drive mapped twice), a malformed --drive or a --picture file that is
// neither .svg nor .png.
GlobalOptions ParseCommandLine(const std::vector<String>& arguments);

// The settings store to use: --registry, else $PATHLARK_REGISTRY, else
// $XDG_CONFIG_HOME/pathlark/registry.reg, else ~/.config/pathlark/registry.reg.
// A relative XDG_CONFIG_HOME is ignored; without an absolute HOME there is
// no default and Exception says so.
String RegistryFileFor(const GlobalOptions& options);

// How long a command waits for the store's lock held by another process:
// it says so after Notice seconds and gives up when one holder kept the
// lock for GiveUp seconds. $PATHLARK_LOCK_NOTICE and $PATHLARK_LOCK_TIMEOUT
// change them; Exception for a value that is no number of seconds.
struct LockWaitSeconds {
    double Notice = 1;
    double GiveUp = 15;
};
LockWaitSeconds LockWaitFor();

// A subcommand's own options: takes the value of "--name VALUE" or
// "--name=VALUE" at position index (advancing it past the value); nothing
// when the argument there is not that option. Raises UsageError when the
// value is missing.
std::optional<String> TakeOptionValue(const std::vector<String>& arguments, std::size_t& index,
                                      const String& name);

} // namespace cli
