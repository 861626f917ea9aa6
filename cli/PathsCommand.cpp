// `pathlark paths`: the two path lists of the configuration form, and their
// editing through it. Listing prints one entry a line, the library list
// first: the list, "on" or "off" (the check box), the entry's text, and
// "missing" when the form draws the entry in red, separated by tabs. Every
// change is made as a user makes it in the form ("Modify path settings..."
// from the Tools menu), which is then closed with OK.

#include "cli/Command.h"
#include "cli/ConfigFormUser.h"
#include "cli/Options.h"
#include "cli/Session.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CheckLst.h"
#include "platform/win32/ScriptedUser.h"

#include <cctype>
#include <filesystem>
#include <ostream>

namespace cli {
namespace {

struct ListNames {
    const char* Word;
    const char* Page;
    const char* List;
};

const ListNames Library{"library", "DelphiSheet", "DelphiList"};
const ListNames Custom{"custom", "CustomSheet", "CustomList"};

struct PathsPlan {
    bool ListOnly = true;
    std::vector<const ListNames*> Shown; // the lists printed
    const ListNames* Target = nullptr;
    String Action; // add, remove, up, down, check, uncheck, packages, restore
    std::vector<String> Arguments;
};

PathsPlan ParsePaths(const std::vector<String>& arguments) {
    PathsPlan plan;
    if (arguments.empty()) {
        plan.Shown = {&Library, &Custom};
        return plan;
    }
    const String& which = arguments[0];
    if (which != "library" && which != "custom") {
        throw UsageError("paths: unknown list \"" + which + "\" (library or custom)");
    }
    const ListNames* list = which == "library" ? &Library : &Custom;
    if (arguments.size() == 1) {
        plan.Shown = {list};
        return plan;
    }
    plan.ListOnly = false;
    plan.Target = list;
    plan.Action = arguments[1];
    plan.Arguments.assign(arguments.begin() + 2, arguments.end());
    const String& action = plan.Action;
    const std::size_t count = plan.Arguments.size();
    if (action == "add" || action == "remove") {
        if (count == 0) {
            throw UsageError("paths " + which + " " + action + ": needs at least one " +
                             (action == "add" ? "DIR" : "ENTRY"));
        }
    } else if (action == "up" || action == "down" || action == "check" || action == "uncheck") {
        if (count != 1) {
            throw UsageError("paths " + which + " " + action + ": needs exactly one ENTRY");
        }
    } else if (action == "packages" || action == "restore") {
        if (list != &Library) {
            throw UsageError("paths custom " + action + ": only the library list has " + action);
        }
        if (count != 0) {
            throw UsageError("paths library " + action + ": takes no arguments");
        }
    } else {
        throw UsageError("paths " + which + ": unknown action \"" + action + "\"");
    }
    for (const String& argument : plan.Arguments) {
        if (argument.empty()) {
            throw UsageError("paths " + which + " " + action + ": an empty argument");
        }
    }
    return plan;
}

// A text typed as it stands: the macro form, a token, or a Windows path.
bool IsIdeForm(const String& text) {
    if (text.starts_with("$(DELPHI)") || text.starts_with("%")) {
        return true;
    }
    return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

// A host folder in the IDE's Windows form.
String WindowsFolder(Session& session, const String& folder) {
    if (IsIdeForm(folder)) {
        return folder;
    }
    const std::filesystem::path native =
        std::filesystem::absolute(std::filesystem::path(folder)).lexically_normal();
    return session.ToWindowsPath(native.string());
}

String WithoutTrailingBackslash(String text) {
    while (text.size() > 1 && text.back() == '\\') {
        text.pop_back();
    }
    return text;
}

// The index of the entry that ENTRY names: its text without regard to case,
// or a host folder whose Windows form is the text; -1 when none.
Integer FindEntry(Session& session, TCheckListBox* list, const String& entry) {
    for (Integer i = 0; i < list->Count(); ++i) {
        if (SameText(list->Items()->Strings(i), entry)) {
            return i;
        }
    }
    const String folder = WithoutTrailingBackslash(WindowsFolder(session, entry));
    for (Integer i = 0; i < list->Count(); ++i) {
        if (SameText(WithoutTrailingBackslash(list->Items()->Strings(i)), folder)) {
            return i;
        }
    }
    return -1;
}

// Resolves ENTRY when the step is played; a missing one fails the command.
Integer EntryOrFail(ConfigForm& form, TCheckListBox* list, const ListNames& names,
                    const String& entry) {
    const Integer index = FindEntry(form.session(), list, entry);
    if (index < 0) {
        form.Fail("paths " + String(names.Word) + ": no entry \"" + entry + "\"");
    }
    return index;
}

std::vector<ConfigStep> ChangeSteps(const PathsPlan& plan) {
    std::vector<ConfigStep> steps;
    const ListNames& names = *plan.Target;
    steps.push_back([&names](ConfigForm& form) { form.ClickTab("pcList", names.Page); });
    const String& action = plan.Action;
    for (const String& argument : plan.Arguments) {
        if (action == "add") {
            steps.push_back([argument](ConfigForm& form) {
                form.TypeInto(form.Control("DirEdit"), WindowsFolder(form.session(), argument));
                form.Click(form.Control("btInsert"));
            });
        } else if (action == "remove" || action == "up" || action == "down") {
            steps.push_back([&names, argument, action](ConfigForm& form) {
                TCheckListBox* list = form.List(names.List);
                const Integer index = EntryOrFail(form, list, names, argument);
                if (index < 0) {
                    return;
                }
                form.ClickItem(list, index, false);
                const char* button = action == "remove" ? "btDelete"
                                     : action == "up"   ? "btUp"
                                                        : "btDown";
                form.Click(form.Control(button));
            });
        } else {
            const bool wanted = action == "check";
            steps.push_back([&names, argument, wanted](ConfigForm& form) {
                TCheckListBox* list = form.List(names.List);
                const Integer index = EntryOrFail(form, list, names, argument);
                if (index >= 0 && list->Checked(index) != wanted) {
                    form.ClickItem(list, index, true);
                }
            });
        }
    }
    if (action == "packages") {
        steps.push_back([](ConfigForm& form) { form.Click(form.Control("btPackages")); });
    } else if (action == "restore") {
        steps.push_back([](ConfigForm& form) {
            form.RightClick(form.Control("DelphiList"));
            form.User().Click(win32::WindowQuery::Caption("Restore library path"));
        });
    }
    return steps;
}

struct PrintedEntry {
    String List;
    bool Checked = false;
    String Text;
    bool Missing = false;
};

int RunPaths(Session& session, const std::vector<String>& arguments, std::ostream& out) {
    const PathsPlan plan = ParsePaths(arguments);
    if (!plan.ListOnly) {
        return ReportMessages(WorkConfigForm(session, ChangeSteps(plan), true));
    }
    std::vector<PrintedEntry> printed;
    std::vector<ConfigStep> steps;
    for (const ListNames* names : plan.Shown) {
        steps.push_back([names](ConfigForm& form) { form.ClickTab("pcList", names->Page); });
        steps.push_back([names, &printed](ConfigForm& form) {
            TCheckListBox* list = form.List(names->List);
            for (Integer i = 0; i < list->Count(); ++i) {
                printed.push_back({names->Word, list->Checked(i), list->Items()->Strings(i),
                                   form.DrawnRed(list, i)});
            }
        });
    }
    const int status = ReportMessages(WorkConfigForm(session, steps, false));
    for (const PrintedEntry& entry : printed) {
        out << entry.List << '\t' << (entry.Checked ? "on" : "off") << '\t' << entry.Text
            << (entry.Missing ? "\tmissing" : "") << '\n';
    }
    return status;
}

const CommandRegistration pathsCommand(Command{
    .Name = "paths",
    .Synopsis = "[library|custom [ACTION ARGUMENTS]]",
    .Summary = "list or edit the library path and the custom search path in the configuration form",
    .CheckArguments = [](const std::vector<String>& arguments) { ParsePaths(arguments); },
    .Run = &RunPaths,
    .ReadsOnly = &ReadsOnlyWithoutArguments,
});

} // namespace
} // namespace cli
