// `pathlark settings`: the configuration form's other settings. Without
// options it prints Extensions, HotKey, AutoLoad, ShowMenu and ShowDialog,
// each with a tab and its value as the form shows it. With options it
// changes them in the form as a user does, in the order given, and closes
// the form with OK.

#include "cli/Command.h"
#include "cli/ConfigFormUser.h"
#include "cli/Options.h"
#include "cli/PressShortCut.h"
#include "cli/Session.h"
#include "cli/TextArguments.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"

#include <ostream>

namespace cli {
namespace {

// The longest extensions text typed into the form's field; a list of
// extensions needs far fewer.
constexpr std::size_t MaxExtensionsLength = 4096;

// Value stays the raw text of the argument. ParseSettings checks it before a Change is made, so
// StepFor and RunSettings can convert it again without handling a bad one.
struct Change {
    String Option; // --extensions, --hotkey, --autoload, --menu, --options
    String Value;
};

// The match is exact: "On", "1" and an empty value all raise UsageError. ParseSettings calls this
// for that error alone, StepFor for the result.
bool OnOff(const String& option, const String& value) {
    if (value == "on") {
        return true;
    }
    if (value == "off") {
        return false;
    }
    throw UsageError("settings " + option + ": \"" + Shown(value) + "\" is neither on nor off");
}

// The changes in the order given; the grammar has read the options, here
// their values are checked.
std::vector<Change> ParseSettings(const ParsedArguments& arguments) {
    std::vector<Change> changes;
    // Nothing is merged or sorted: an option that arrives twice becomes two changes, and so two
    // steps in the form, the later one acting on what the earlier one left.
    for (const auto& [name, value] : arguments.Options) {
        // --via picks the way to the form and changes nothing in it. Skipping it keeps the list
        // empty for a call with --via alone, which RunSettings and ReadsOnly both take to mean
        // that the settings are just shown.
        if (name == "--via") {
            continue;
        }
        if (name == "--extensions") {
            CheckTypedTextArgument(value, "settings --extensions", MaxExtensionsLength);
        }
        if (name == "--hotkey" && TextToShortCut(value) == 0) {
            throw UsageError("settings --hotkey: \"" + Shown(value) + "\" names no shortcut");
        }
        // The empty modifier set makes this match plain Esc alone; Esc with Ctrl, for instance, is
        // a different shortcut value and passes.
        if (name == "--hotkey" && TextToShortCut(value) == ShortCut(VK_ESCAPE, {})) {
            throw UsageError("settings --hotkey: the hot-key field does not take \"" +
                             Shown(value) + "\": Esc presses the dialog's Cancel button");
        }
        // The result is dropped: the call is here to raise on a bad value before the form is
        // opened.
        if (name == "--autoload" || name == "--menu" || name == "--options") {
            OnOff(name, value);
        }
        changes.push_back({name, value});
    }
    return changes;
}

// Turns a checked change into an action on the form, which runs once WorkConfigForm is given it.
// The closures hold their own copies of the value and do not refer to the Change.
ConfigStep StepFor(const Change& change) {
    if (change.Option == "--extensions") {
        return
            [text = change.Value](ConfigForm& form) { form.TypeInto(form.Control("eExt"), text); };
    }
    if (change.Option == "--hotkey") {
        return [text = change.Value](ConfigForm& form) {
            // The cast gives null both when the form has no such component and when it is of
            // another type.
            auto* field = dynamic_cast<THotKey*>(form.Component("HotKey"));
            if (field == nullptr) {
                form.Fail("the configuration form has no hot-key field");
                return;
            }
            const TShortCut typed = TextToShortCut(text);
            // The click comes first so that the field has the focus when the keys are pressed.
            form.Click(field);
            PressShortCut(form.User(), typed);
            // The field shows what it took; a key it does not take (one the
            // dialog keeps for itself) leaves the field as it was.
            const TShortCut expected =
                vcl::ApplyHotKeyRules(typed, field->InvalidKeys(), field->Modifiers());
            const HWND window = field->Handle();
            form.User().Do(
                [&form, field, window, expected, text] {
                    // A key that closed the dialog took the field with it.
                    if (!IsWindow(window) || TWinControl::FindControl(window) != field) {
                        form.Fail("settings --hotkey: \"" + text +
                                  "\" closed the dialog before the hot-key field took it");
                        return;
                    }
                    // The comparison is with the shortcut after the field's rules, not with the
                    // one typed: F5 is taken as Shift+Ctrl+F5, and comparing with plain F5 would
                    // report a key that was accepted.
                    if (field->HotKey() != expected) {
                        form.Fail("settings --hotkey: the hot-key field does not take \"" + text +
                                  "\"");
                    }
                },
                "look at the hot-key field");
        };
    }
    // The two text options have returned above, so the last arm stands for --options. A further
    // option would need its own case here, or it would click chkInEnviron.
    const char* box = change.Option == "--autoload" ? "chkAutoLoad"
                      : change.Option == "--menu"   ? "chkInMenu"
                                                    : "chkInEnviron";
    const bool wanted = OnOff(change.Option, change.Value);
    return [box, wanted](ConfigForm& form) {
        auto* check = dynamic_cast<TCheckBox*>(form.Component(box));
        // A click toggles the box, so it is made just when the state differs: "--autoload on" with
        // the box checked does nothing. The state is read as the step runs, so it includes what
        // earlier steps did, such as one show-where box switching the other.
        if (check != nullptr && check->Checked() != wanted) {
            form.Click(check);
        }
    };
}

int RunSettings(Session& session, const std::vector<String>& arguments, std::ostream& out) {
    const ParsedArguments parsed = ParseArgumentsOf("settings", arguments);
    const ConfigWay way = ViaOf(parsed, "settings");
    const std::vector<Change> changes = ParseSettings(parsed);
    // This check needs the session to learn which way will be taken, so it cannot be part of
    // ParseSettings. ChosenWay is asked last, for a plain Enter alone, and the error comes before
    // the form is opened.
    for (const Change& change : changes) {
        // The Environment Options dialog's OK is its default button.
        if (change.Option == "--hotkey" &&
            TextToShortCut(change.Value) == ShortCut(VK_RETURN, {}) &&
            ChosenWay(session, way) == ConfigWay::Options) {
            throw UsageError("settings --hotkey: the hot-key field on the page in Environment "
                             "Options does not take \"" +
                             change.Value + "\": Enter presses the dialog's OK button");
        }
    }
    if (!changes.empty()) {
        std::vector<ConfigStep> steps;
        for (const Change& change : changes) {
            steps.push_back(StepFor(change));
        }
        return ReportMessages(WorkConfigForm(session, steps, true, way));
    }
    // The step fills this through a reference, so it must outlive WorkConfigForm. If the step does
    // not run, it stays empty and no settings are printed.
    std::vector<std::pair<String, String>> shown;
    const std::vector<ConfigStep> steps{[&shown](ConfigForm& form) {
        auto box = [&form](const char* name) {
            auto* check = dynamic_cast<TCheckBox*>(form.Component(name));
            return String(check != nullptr && check->Checked() ? "on" : "off");
        };
        auto* hotKey = dynamic_cast<THotKey*>(form.Component("HotKey"));
        shown = {{"Extensions", form.Control("eExt")->Text()},
                 {"HotKey", hotKey != nullptr ? ShortCutToText(hotKey->HotKey()) : String()},
                 {"AutoLoad", box("chkAutoLoad")},
                 {"ShowMenu", box("chkInMenu")},
                 {"ShowDialog", box("chkInEnviron")}};
    }};
    const int status = ReportMessages(WorkConfigForm(session, steps, false, way));
    for (const auto& [name, value] : shown) {
        out << name << '\t' << ForTerminal(value) << '\n';
    }
    return status;
}

const CommandRegistration settingsCommand(Command{
    .Name = "settings",
    .Summary = "show or change the configuration form's other settings",
    .CheckArguments =
        [](const std::vector<String>& arguments) {
            // The same parsers as in RunSettings run here for their errors, and their results are
            // dropped.
            const ParsedArguments parsed = ParseArgumentsOf("settings", arguments);
            ViaOf(parsed, "settings");
            ParseSettings(parsed);
        },
    .Run = &RunSettings,
    .Options =
        {
            {"--extensions",
             "TEXT",
             "type TEXT into the extensions field (UTF-8 without control characters, at "
             "most 4096 bytes)",
             {},
             {},
             true},
            {"--hotkey",
             "KEYS",
             "press KEYS (Ctrl+F5, Shift+F5, ...) in the hot-key field, which takes a key "
             "without Ctrl or Alt as Shift+Ctrl with it; a plain Esc (Cancel) and, on the "
             "Environment Options page, a plain Enter (its OK) are refused",
             {},
             {},
             true},
            {"--autoload",
             "on|off",
             "click \"AutoLoad\" when its state differs",
             {Completion::Words, {"on", "off"}},
             {},
             true},
            {"--menu",
             "on|off",
             "click \"...via menu item\" when its state differs",
             {Completion::Words, {"on", "off"}},
             {},
             true},
            {"--options",
             "on|off",
             "click \"...via \"Environment Options\"\" when its state differs",
             {Completion::Words, {"on", "off"}},
             {},
             true},
            ViaOptionHelp(),
        },
    .Details = "Opens the configuration form (see --via). Without options it prints "
               "Extensions, HotKey, AutoLoad, ShowMenu and ShowDialog, each with a tab and its "
               "value as the form shows it, and cancels; with options it acts in their order and "
               "presses OK. The form keeps one of the two show-where boxes checked.\n\n" +
               String(ViaDetails) +
               "\n\n"
               "Exit status: 0 done; 1 when the form showed a message (printed as one line after "
               "\"pathlark: \"), OK still pressed; 2 bad arguments, keys the hot-key field does "
               "not take, a damaged store, or no way to the form (the menu item or the page "
               "missing), with nothing saved.",
    // Showing the settings only reads.
    .ReadsOnly =
        [](const std::vector<String>& arguments) {
            // True when no change is asked for. "--autoload on" counts as writing even if the box
            // is already checked, because that is not known until the form is open.
            return ParseSettings(ParseArgumentsOf("settings", arguments)).empty();
        },
});

} // namespace
} // namespace cli
