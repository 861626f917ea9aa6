/*
 * Turns the argument vector into a GlobalOptions and works out, from that and the environment,
 * which registry file to use and how long to wait for the lock. ParseCommandLine walks the
 * arguments once, left to right, and lends its index to TakeOptionValue, so that a value standing
 * apart from its option is consumed with it. What no global option claims becomes the command or
 * one of its arguments. Wrong arguments raise UsageError, while an unusable HOME or waiting time
 * raises Exception. Nothing is kept between calls.
 */
#include "cli/Options.h"

#include "cli/TextArguments.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace cli {
namespace {

// An unset variable and one set to nothing both come back empty, so callers have one case to test.
String Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? String(value) : String();
}

// Four characters are the least a mapping can have, so "D:=" is refused, while "d:=/x" stores "/x"
// under 'D'. The cast matters because isalpha is undefined for a negative char.
void AddDrive(GlobalOptions& options, const String& mapping) {
    // L:=DIR
    if (mapping.size() < 4 || !std::isalpha(static_cast<unsigned char>(mapping[0])) ||
        mapping[1] != ':' || mapping[2] != '=') {
        throw UsageError("--drive expects L:=DIR, not \"" + Shown(mapping) + "\"");
    }
    // The upper-case letter is the key, so "d:=/a" and "D:=/b" meet as one drive mapped twice.
    const char letter = UpCase(mapping[0]);
    if (options.Drives.contains(letter)) {
        throw UsageError(String("--drive ") + letter + ": is mapped twice, to \"" +
                         Shown(options.Drives[letter]) + "\" and \"" + Shown(mapping.substr(3)) +
                         "\"");
    }
    options.Drives[letter] = mapping.substr(3);
}

// A value that an option takes once; a second one is refused rather than
// silently winning.
void SetOnce(String& field, const String& value, const String& option) {
    // An empty field means "not given yet", which is why callers refuse an empty value before they
    // come here.
    if (!field.empty()) {
        throw UsageError(option + " is given twice (\"" + Shown(field) + "\" and \"" +
                         Shown(value) + "\")");
    }
    field = value;
}

// The sizes are compared first because their difference is unsigned and would wrap round for a
// text shorter than the ending.
bool EndsWithoutRegardToCase(const String& text, const String& end) {
    return text.size() >= end.size() && SameText(text.substr(text.size() - end.size()), end);
}

} // namespace

std::optional<String> TakeOptionValue(const std::vector<String>& arguments, std::size_t& index,
                                      const String& name) {
    const String& argument = arguments[index];
    if (argument == name) {
        if (index + 1 >= arguments.size()) {
            throw UsageError(name + " needs a value");
        }
        // Leaves index on the value; the caller's own loop increment then steps past it. The value
        // is taken whatever it looks like, so `--registry --help` names a file "--help".
        index += 1;
        return arguments[index];
    }
    // With the "=" in the prefix, "--picture" does not match "--picture-page=x". "--picture="
    // gives an empty value, which is not the same as nullopt.
    const String prefix = name + "=";
    if (argument.compare(0, prefix.size(), prefix) == 0) {
        return argument.substr(prefix.size());
    }
    return std::nullopt;
}

namespace {

// "WxH": digits, 'x', digits.
bool IsScreenSize(const String& text) {
    // Splits at the first 'x': "800x600" passes, while "800x", "x600" and "8x6x4" fail in one half
    // or the other.
    const std::size_t cross = text.find('x');
    const auto digits = [](const String& part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return cross != String::npos && digits(text.substr(0, cross)) && digits(text.substr(cross + 1));
}

} // namespace

// Rules that tie two options together are checked after the loop, so --picture-page may stand
// before --picture.
GlobalOptions ParseCommandLine(const std::vector<String>& arguments) {
    GlobalOptions options;
    bool onlyArguments = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const String& argument = arguments[index];
        if (!onlyArguments) {
            if (argument == "--") {
                onlyArguments = true;
                // The command learns where its options end.
                if (!options.Command.empty() && index + 1 < arguments.size()) {
                    // `paths library remove -- -x` leaves "library", "remove", "--", "-x" in
                    // Arguments; a "--" with nothing after it is dropped.
                    options.Arguments.push_back(argument);
                }
                continue;
            }
            if (argument == "--help" || argument == "-h") {
                options.Help = true;
                continue;
            }
            if (argument == "--version") {
                options.Version = true;
                continue;
            }
            // `ui --screen WxH` sizes the page's screen: that one is the
            // command's own, with its size after it.
            if (argument == "--screen" &&
                !(index + 1 < arguments.size() && IsScreenSize(arguments[index + 1]))) {
                // Reached only when no size follows. In `ui --screen 800x600` the word drops
                // through to the end of the loop body and joins the command's arguments, as the
                // size does on the next turn.
                if (options.PictureScreen) {
                    throw UsageError("--screen is given twice");
                }
                options.PictureScreen = true;
                continue;
            }
            if (auto file = TakeOptionValue(arguments, index, "--registry")) {
                if (file->empty()) {
                    throw UsageError("--registry needs a file name");
                }
                SetOnce(options.RegistryFile, *file, "--registry");
                continue;
            }
            if (auto file = TakeOptionValue(arguments, index, "--picture")) {
                if (file->empty()) {
                    throw UsageError("--picture needs a file name");
                }
                if (!EndsWithoutRegardToCase(*file, ".svg") &&
                    !EndsWithoutRegardToCase(*file, ".png")) {
                    throw UsageError("--picture writes a .svg or a .png file, not \"" +
                                     Shown(*file) + "\"");
                }
                SetOnce(options.PictureFile, *file, "--picture");
                continue;
            }
            if (auto page = TakeOptionValue(arguments, index, "--picture-page")) {
                if (page->empty()) {
                    throw UsageError("--picture-page needs a page name");
                }
                SetOnce(options.PicturePage, *page, "--picture-page");
                continue;
            }
            if (auto mapping = TakeOptionValue(arguments, index, "--drive")) {
                AddDrive(options, *mapping);
                continue;
            }
        }
        if (options.Command.empty() && (onlyArguments || argument.empty() || argument[0] != '-')) {
            options.Command = argument;
            // The marker was consumed before there was a command to hand it to, so it is put back
            // here: `-- paths a` gives the command "paths" with the arguments "--" and "a".
            if (onlyArguments && index + 1 < arguments.size()) {
                options.Arguments.push_back(OptionsEnd);
            }
            continue;
        }
        // With no command before it, a word starting with '-' belongs to nobody. After a command
        // the same word is passed on for the command to judge.
        if (options.Command.empty()) {
            throw UsageError("unknown option " + Shown(argument));
        }
        options.Arguments.push_back(argument);
    }
    if (!options.PicturePage.empty() && options.PictureFile.empty()) {
        throw UsageError("--picture-page needs --picture FILE");
    }
    if (options.PictureScreen && options.PictureFile.empty()) {
        throw UsageError("--screen needs --picture FILE");
    }
    return options;
}

String RegistryFileFor(const GlobalOptions& options) {
    if (!options.RegistryFile.empty()) {
        return options.RegistryFile;
    }
    if (String file = Environment("PATHLARK_REGISTRY"); !file.empty()) {
        return file;
    }
    // As the XDG rules say, a folder that is not absolute is ignored.
    if (String config = Environment("XDG_CONFIG_HOME"); !config.empty() && config[0] == '/') {
        return config + "/pathlark/registry.reg";
    }
    // HOME is read last, so a run that found its file by one of the earlier ways works without it.
    const String home = Environment("HOME");
    if (home.empty() || home[0] != '/') {
        throw Exception(String(home.empty() ? "HOME is not set" : "HOME is not an absolute path") +
                        ", so the settings store has no place; give --registry FILE");
    }
    return home + "/.config/pathlark/registry.reg";
}

namespace {

// A number of seconds from the environment; the default when unset.
double Seconds(const char* name, double defaultSeconds) {
    const String text = Environment(name);
    if (text.empty()) {
        return defaultSeconds;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so "5s" is refused. The test is written !(value >= 0)
    // because strtod reads "nan", which fails every comparison; "inf" is stopped by the upper
    // bound.
    if (end != text.c_str() + text.size() || !(value >= 0) || value > 86400) {
        throw Exception(String(name) + " must be a number of seconds, not \"" + Shown(text) + "\"");
    }
    return value;
}

} // namespace

LockWaitSeconds LockWaitFor() {
    LockWaitSeconds wait;
    // The struct's initial values are passed in as the defaults, so they are stated in one place
    // only.
    wait.Notice = Seconds("PATHLARK_LOCK_NOTICE", wait.Notice);
    wait.GiveUp = Seconds("PATHLARK_LOCK_TIMEOUT", wait.GiveUp);
    return wait;
}

} // namespace cli
