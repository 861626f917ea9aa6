// `pathlark paths`: the two path lists of the configuration form, and their
// editing through it. Listing prints one entry a line, the library list
// first: the list, "on" or "off" (the check box), the entry's text, and
// "missing" when the form draws the entry in red, separated by tabs. Every
// change is made as a user makes it in the form ("Modify path settings..."
// from the Tools menu), which is then closed with OK.

#include "cli/Command.h"
#include "cli/ConfigFormUser.h"
#include "cli/DelphiFolder.h"
#include "cli/Options.h"
#include "cli/Session.h"
#include "cli/TextArguments.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CheckLst.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"

#include <cctype>
#include <ostream>

namespace cli {
namespace {

// What tells one list from the other: Word is typed and printed, Page is the tab brought forward
// in pcList, and List is the name by which the form finds the list box.
struct ListNames {
    const char* Word;
    const char* Page;
    const char* List;
};

// Plans and steps point to these two objects, and `list == &Library` compares addresses. Pass them
// by pointer or reference: a copy would not compare equal, and a step could outlive it.
const ListNames Library{"library", "DelphiSheet", "DelphiList"};
const ListNames Custom{"custom", "CustomSheet", "CustomList"};

// A checked command, ready to be played. When ListOnly is true, Shown is filled and Target is
// null; otherwise Target is set and Shown is empty. ChangeSteps dereferences Target, so it must
// get only a plan that is not ListOnly.
struct PathsPlan {
    bool ListOnly = true;
    std::vector<const ListNames*> Shown; // the lists printed
    const ListNames* Target = nullptr;
    // add, remove, up, down, check, uncheck, packages, restore, drag, drop,
    // browse-add, add-tree
    String Action;
    std::vector<String> Arguments;
    String Onto;        // drag: the entry released on; drop: the entry dropped on
    bool Below = false; // drag --below, drop without --onto
};

// A text typed as it stands: the macro form, a token, or a Windows path.
bool IsIdeForm(const String& text) {
    // A text shorter than nine characters gives a shorter substr and fails the comparison, so no
    // length test is needed. "$(delphi)\Lib" matches, as case does not count.
    if (SameText(text.substr(0, 9), "$(DELPHI)") || text.starts_with("%")) {
        return true;
    }
    // A letter and a colon are enough: "C:" and "c:lib" both count as Windows paths and are not
    // resolved against the current folder.
    return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

// Whether the action's arguments are folders (or paths) that reach a list.
bool TakesFolders(const String& action) {
    // The actions left out name entries already on a list. Those are looked up, not added, so the
    // rules for new folders do not apply to them.
    return action == "add" || action == "drop" || action == "browse-add" || action == "add-tree";
}

// The grammar has read the list, the action and its operands; here the
// operands are checked.
PathsPlan ParsePaths(const ParsedArguments& parsed) {
    // Works without a Session, so that the arguments can be checked before there is one. Checks
    // that need the drive mapping are left to RunPaths.
    PathsPlan plan;
    if (parsed.Words.empty()) {
        // The order here is the order of printing.
        plan.Shown = {&Library, &Custom};
        return plan;
    }
    const String& which = parsed.Words[0];
    // PathsGrammar offers only "library" and "custom" as first words, so what is not the one is
    // the other.
    const ListNames* list = which == "library" ? &Library : &Custom;
    if (parsed.Words.size() == 1) {
        plan.Shown = {list};
        return plan;
    }
    plan.ListOnly = false;
    plan.Target = list;
    plan.Action = parsed.Words[1];
    plan.Arguments = parsed.Operands;
    const String& action = plan.Action;
    if (action == "drag") {
        // --below takes the place of the ONTO operand. Without it, reading Arguments[1] relies on
        // the grammar having asked for two operands; the second moves to Onto, so that Arguments
        // holds just the entry dragged.
        if (parsed.Has("--below")) {
            plan.Below = true;
        } else {
            plan.Onto = plan.Arguments[1];
            plan.Arguments.resize(1);
        }
    } else if (action == "drop") {
        // Every operand of a drop is a path to be dropped, so the target comes as an option, and
        // leaving it out means below the last entry.
        if (auto onto = parsed.Value("--onto")) {
            plan.Onto = *onto;
        } else {
            plan.Below = true;
        }
    }
    // Counted before the loop below, so that an overlong command is refused without resolving any
    // of its paths.
    if (plan.Arguments.size() > MaxListOperands) {
        const char* what = action == "add" ? "folders" : action == "drop" ? "paths" : "entries";
        throw UsageError("paths " + which + " " + action + ": " +
                         std::to_string(plan.Arguments.size()) + " " + what +
                         " given; one command takes at most " + std::to_string(MaxListOperands) +
                         ", so give the rest to another");
    }
    for (const String& argument : plan.Arguments) {
        if (argument.empty()) {
            throw UsageError("paths " + which + " " + action + ": an empty argument");
        }
        // A folder the list could not hold as it is never reaches the form.
        if (TakesFolders(action)) {
            const String what = "paths " + which + " " + action;
            // The text is checked as typed first, then, for a host path, as resolved. The last
            // argument says whether the library list is meant, which takes no folder holding ';'.
            CheckFolderArgument(argument, what, IsIdeForm(argument), list == &Library);
            // A relative "lib" can pass by itself and still be refused here, because the current
            // folder brings in a character the list cannot hold. A text in the IDE's form is no
            // host path and has nothing to resolve.
            if (!IsIdeForm(argument)) {
                const String resolved = AbsoluteHostPath(argument);
                CheckResolvedFolder(resolved, argument, what, list == &Library);
                // An empty answer means no fault; any other is the end of the sentence that the
                // message begins.
                if (const String fault = WindowsNameFault(resolved); !fault.empty()) {
                    throw UsageError(what + ": the folder \"" + Shown(argument) + "\" " + fault);
                }
            }
        }
    }
    return plan;
}

// A host folder in the IDE's Windows form.
String WindowsFolder(Session& session, const String& folder) {
    // Passing such a text through unchanged lets "$(DELPHI)\Lib" reach the list with its macro.
    // Expansion is left to the code that compares folders or looks them up.
    if (IsIdeForm(folder)) {
        return folder;
    }
    return session.ToWindowsPath(AbsoluteHostPath(folder));
}

// Used to compare folders, so both sides must go through it. "C:\Lib\\" becomes "C:\Lib" and "C:\"
// becomes "C:", while a lone "\" stays, as the last character is never removed.
String WithoutTrailingBackslash(String text) {
    while (text.size() > 1 && text.back() == '\\') {
        text.pop_back();
    }
    return text;
}

// The indexes of the entries that ENTRY names: those with its text, without
// regard to case, or else those that stand for the same folder, a host
// folder by its Windows form, "$(DELPHI)" expanded on either side.
std::vector<Integer> FindEntries(Session& session, TCheckListBox* list, const String& entry) {
    // Both passes below share this scan and differ only in the test they hand in. The indexes come
    // back in rising order.
    const auto find = [list](const auto& matches) {
        std::vector<Integer> found;
        for (Integer i = 0; i < list->Count(); ++i) {
            if (matches(list->Items()->Strings(i))) {
                found.push_back(i);
            }
        }
        return found;
    };
    // The text goes first so that one of several entries for the same folder can be picked by
    // typing it as printed. The folder comparison runs only when no text matches.
    if (std::vector<Integer> found =
            find([&entry](const String& text) { return SameText(text, entry); });
        !found.empty()) {
        return found;
    }
    // Both sides are expanded and stripped alike. With $(DELPHI) standing for C:\D, the entry
    // "$(DELPHI)\Lib\" and the argument "C:\D\Lib" both become "C:\D\Lib" and match.
    const String folder = WithoutTrailingBackslash(ExpandedFolder(WindowsFolder(session, entry)));
    // Without this test an ENTRY that comes to nothing would equal each list entry that comes to
    // nothing too.
    if (folder.empty()) {
        return {};
    }
    return find([&folder](const String& text) {
        return SameText(WithoutTrailingBackslash(ExpandedFolder(text)), folder);
    });
}

// Resolves ENTRY when the step is played; one that names no entry, or more
// than one, fails the command (answers -1).
Integer EntryOrFail(ConfigForm& form, TCheckListBox* list, const ListNames& names,
                    const String& entry) {
    // An index found when the steps were built could be stale: once `remove A B` has deleted A, a
    // B below it has moved up by one.
    const std::vector<Integer> found = FindEntries(form.session(), list, entry);
    const String what = "paths " + String(names.Word) + ": ";
    if (found.empty()) {
        // Fail is followed by ordinary code, so callers must test for -1 before they use the
        // answer. DragItem and DropOnList would take it for "below the last entry".
        form.Fail(what + "no entry \"" + Shown(entry) + "\"");
        return -1;
    }
    if (found.size() > 1) {
        // Which one a gesture would change cannot be told.
        const String first = list->Items()->Strings(found[0]);
        // When the texts differ, say one with $(DELPHI) and one written out, typing either as
        // printed settles it in the first pass of FindEntries. When they are the same, no text can
        // tell them apart, so the advice is to get rid of the double.
        bool sameText = true;
        for (Integer index : found) {
            sameText = sameText && SameText(list->Items()->Strings(index), first);
        }
        form.Fail(what + "\"" + Shown(entry) + "\" names " + std::to_string(found.size()) +
                  " entries of the list; " +
                  (sameText ? "the library path holds the folder twice, or also as an unchecked "
                              "entry: set the library path without it (pathlark library-path "
                              "DIR...), then remove what is left"
                            : "give the entry's text as 'pathlark paths' prints it"));
        return -1;
    }
    return found[0];
}

// The browse window, once it is the window the user works in.
HWND ActiveBrowser() {
    // Being there is not enough: while another window of the form, such as a confirmation, is the
    // active one, the answer is null although the browser is still open.
    HWND browser = win32::FindWindowMatching(win32::WindowQuery::TopLevel(win32::kBrowseCaption));
    return browser && GetActiveWindow() == browser ? browser : nullptr;
}

// The texts the browser's tree shows from the desktop down to a folder.
std::vector<String> TreeTextsOf(const String& folder) {
    // Builds the chain of captions from the root of the tree: for C:\Src\Lib it is "Desktop", "My
    // Computer", "(C:)", "Src", "Lib". A folder that cannot be resolved gives an empty chain.
    std::vector<String> texts{"Desktop", "My Computer"};
    rtl::WindowsPath path;
    if (!rtl::CurrentFileSystem().Resolve(folder, path)) {
        return {};
    }
    texts.push_back(String("(") + path.drive + ":)");
    texts.insert(texts.end(), path.names.begin(), path.names.end());
    return texts;
}

// Order and length count, but case does not, as Windows names ignore it: the tree may show "Lib"
// for a typed "lib".
bool SameTexts(const std::vector<String>& a, const std::vector<String>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameText(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

// Types DIR, opens the browser, makes sure it shows DIR selected, presses
// "Add" or "...recursing" (the confirmation is answered Yes) and then Cancel.
ConfigStep BrowseStep(const ListNames& names, const String& argument, bool recursing) {
    // The step is played after this function has returned, so argument is copied. names may stay a
    // reference because Library and Custom live as long as the program.
    return [&names, argument, recursing](ConfigForm& form) {
        // Two forms of one folder: typed keeps a macro as the user wrote it and goes into the
        // field, while folder is expanded for the existence test and for the comparison with the
        // tree.
        const String typed = WithoutTrailingBackslash(WindowsFolder(form.session(), argument));
        const String folder = ExpandedFolder(typed);
        // Tested before anything is typed or opened, so a wrong DIR leaves no browser behind to be
        // closed.
        if (folder.empty() || !DirectoryExists(folder)) {
            form.Fail("paths " + String(names.Word) + ": \"" + Shown(argument) + "\" is no folder");
            return;
        }
        form.TypeInto(form.Control("DirEdit"), typed);
        form.Click(form.Control("btBrowse"));
        win32::ScriptedUser& user = form.User();
        const win32::WindowQuery browser = win32::WindowQuery::TopLevel(win32::kBrowseCaption);
        const char* button = recursing ? "...recursing" : "Add";
        // folder, argument and button are copied into the handler because they are locals of the
        // step, which may have ended when the browser appears.
        user.WhenShown(browser, [&form, &names, folder, argument, button](win32::ScriptedUser& u,
                                                                          HWND window) {
            const std::vector<String> shown =
                win32::TreeSelectionTexts(GetDlgItem(window, IDC_BROWSE_TREE));
            // The button adds whatever the tree has selected, so it is pressed only when the whole
            // chain of captions agrees. After a mismatch the steps below still run and close the
            // browser.
            if (!SameTexts(shown, TreeTextsOf(folder))) {
                form.Fail("paths " + String(names.Word) + ": the browser does not show \"" +
                          Shown(argument) + "\"");
            } else {
                u.Click(win32::WindowQuery::ControlCaptioned(win32::kBrowseCaption, button));
            }
            // "...recursing" brings up a confirmation first. Cancel must wait until that is
            // answered and the browser is the active window again.
            u.WaitUntil([] { return ActiveBrowser() != nullptr; }, "the browser is back");
            u.Click(win32::WindowQuery::ControlCaptioned(win32::kBrowseCaption, "Cancel"));
        });
        // Holds the script until the browser is gone, so that the next gesture, the closing OK
        // among them, meets the form itself.
        user.WaitUntil(
            [] {
                return win32::FindWindowMatching(
                           win32::WindowQuery::TopLevel(win32::kBrowseCaption)) == nullptr;
            },
            "the browser closed");
    };
}

// Builds the gestures without playing them. The drag and drop steps hold plan by reference, so the
// plan must live until WorkConfigForm has returned; the other steps copy the argument they need.
std::vector<ConfigStep> ChangeSteps(const PathsPlan& plan) {
    std::vector<ConfigStep> steps;
    const ListNames& names = *plan.Target;
    // The page comes first because the later gestures aim at the list on it.
    steps.push_back([&names](ConfigForm& form) { form.ClickTab("pcList", names.Page); });
    const String& action = plan.Action;
    if (action == "drag") {
        steps.push_back([&names, &plan](ConfigForm& form) {
            TCheckListBox* list = form.List(names.List);
            const Integer index = EntryOrFail(form, list, names, plan.Arguments[0]);
            // Here -1 has two meanings: asked for with --below, it is the place under the last
            // entry; otherwise it is a failed lookup. The condition that follows keeps them apart,
            // so an unknown ONTO does not turn into a drag to the end.
            const Integer onto = plan.Below ? -1 : EntryOrFail(form, list, names, plan.Onto);
            if (index >= 0 && (plan.Below || onto >= 0)) {
                form.DragItem(list, index, onto);
            }
        });
        return steps;
    }
    if (action == "drop") {
        steps.push_back([&names, &plan](ConfigForm& form) {
            TCheckListBox* list = form.List(names.List);
            const Integer onto = plan.Below ? -1 : EntryOrFail(form, list, names, plan.Onto);
            // Stops before the -1 of a failed lookup can reach DropOnList, where it would stand
            // for "below the last entry".
            if (!plan.Below && onto < 0) {
                return;
            }
            // All paths travel in a single drop, as when several files are dragged together, hence
            // one step for the whole command and not one for each path.
            std::vector<String> dropped;
            for (const String& path : plan.Arguments) {
                dropped.push_back(WithoutTrailingBackslash(WindowsFolder(form.session(), path)));
            }
            form.DropOnList(list, onto, dropped);
        });
        return steps;
    }
    if (action == "browse-add" || action == "add-tree") {
        // The grammar asks for one DIR with both actions, so the first argument is there.
        steps.push_back(BrowseStep(names, plan.Arguments[0], action == "add-tree"));
        return steps;
    }
    // One step for each argument, in the order given, so each finds the list as the ones before it
    // left it. packages and restore take no operands; they pass this loop without adding a step
    // and get theirs below.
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
                // The buttons work on the selected entry, so it is clicked first. false aims the
                // click at the entry itself; the check step passes true to hit its check box.
                form.ClickItem(list, index, false);
                const char* button = action == "remove" ? "btDelete"
                                     : action == "up"   ? "btUp"
                                                        : "btDown";
                form.Click(form.Control(button));
            });
        } else {
            // Only check and uncheck should get this far. A new action that takes operands needs
            // its own branch above, or it would be played as an uncheck.
            const bool wanted = action == "check";
            steps.push_back([&names, argument, wanted](ConfigForm& form) {
                TCheckListBox* list = form.List(names.List);
                const Integer index = EntryOrFail(form, list, names, argument);
                // A click toggles the box, so clicking an entry already in the wanted state would
                // turn it round. Such an entry is left alone, and that is no failure.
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
            // The list is named outright because the grammar offers restore for the library list
            // alone.
            form.RightClick(form.Control("DelphiList"));
            form.User().Click(win32::WindowQuery::Caption("Restore library path"));
        });
    }
    return steps;
}

// One line of output, copied from the list box while the form is open, since printing waits until
// the form has been worked.
struct PrintedEntry {
    String List;
    bool Checked = false;
    String Text;
    bool Missing = false;
};

// Changing and listing both go through WorkConfigForm. Its third argument says whether the form is
// closed with OK, which saves, or with Cancel.
int RunPaths(Session& session, const std::vector<String>& arguments, std::ostream& out) {
    const ParsedArguments parsed = ParseArgumentsOf("paths", arguments);
    const ConfigWay way = ViaOf(parsed, "paths");
    const PathsPlan plan = ParsePaths(parsed);
    if (!plan.ListOnly) {
        if (TakesFolders(plan.Action)) {
            // The Windows form of a host path depends on the session's drives, so ParsePaths could
            // not check it. Doing it for all arguments before the form opens means that a bad
            // third folder is refused before the first two are typed.
            for (const String& argument : plan.Arguments) {
                CheckWindowsFolder(WindowsFolder(session, argument), argument,
                                   "paths " + String(plan.Target->Word) + " " + plan.Action);
            }
        }
        if (plan.Action == "restore") {
            // Only the restore reads the saved copy; every save rewrites it.
            CheckSettingIsText("PathBackup");
        }
        return ReportMessages(WorkConfigForm(session, ChangeSteps(plan), true, way));
    }
    // The steps write into printed through a reference, so it has to be declared here, outside
    // them, and outlive the call that plays them.
    std::vector<PrintedEntry> printed;
    std::vector<ConfigStep> steps;
    for (const ListNames* names : plan.Shown) {
        steps.push_back([names](ConfigForm& form) { form.ClickTab("pcList", names->Page); });
        steps.push_back([names, &printed](ConfigForm& form) {
            TCheckListBox* list = form.List(names->List);
            // The form is asked once for the whole list and answers with one flag for each entry,
            // read below by the entry's index. The cast is needed because Integer is signed.
            const std::vector<bool> red = form.DrawnRed(list);
            for (Integer i = 0; i < list->Count(); ++i) {
                printed.push_back({names->Word, list->Checked(i), list->Items()->Strings(i),
                                   red[static_cast<std::size_t>(i)]});
            }
        });
    }
    // The steps have been played when this returns, so printed is full. The entries are written
    // out whatever the status is, and the status is returned after them.
    const int status = ReportMessages(WorkConfigForm(session, steps, false, way));
    for (const PrintedEntry& entry : printed) {
        // A control character of a hand-edited store (a tab among them)
        // would break the columns or reach the terminal.
        out << entry.List << '\t' << (entry.Checked ? "on" : "off") << '\t'
            << ForTerminal(entry.Text) << (entry.Missing ? "\tmissing" : "") << '\n';
    }
    return status;
}

// The lists, their actions and what each action takes.
std::vector<OperandWord> PathsGrammar() {
    // What may be offered to complete the words after an action: folders for a DIR, the list's own
    // entries for an ENTRY.
    const Completion folders{Completion::Folders, {}};
    const Completion entries{Completion::PathEntries, {}};
    const auto action = [](const char* word, const Completion& rest, OperandRule operands,
                           std::vector<OptionHelp> options = {}) {
        return OperandWord{
            .Word = word, .Rest = rest, .Operands = std::move(operands), .Options = options};
    };
    // ParsePaths and ChangeSteps trust this table to have refused unknown actions and missing
    // operands. An action added here also needs its steps in ChangeSteps and, if it takes folders,
    // a place in TakesFolders.
    const auto actions = [&](bool library) {
        // The number is how many operands are needed; the true after it lets the last one repeat,
        // as in `remove ~/old ~/older`.
        std::vector<OperandWord> words = {
            action("add", folders, {{"DIR"}, 1, true}),
            action("remove", entries, {{"ENTRY"}, 1, true}),
            action("up", entries, {{"ENTRY"}, 1}),
            action("down", entries, {{"ENTRY"}, 1}),
            action("check", entries, {{"ENTRY"}, 1}),
            action("uncheck", entries, {{"ENTRY"}, 1}),
        };
        if (library) {
            words.push_back(action("packages", {}, {}));
            words.push_back(action("restore", {}, {}));
        }
        words.push_back(action("drag", entries, {{"ENTRY", "ONTO"}, 2},
                               {{.Name = "--below",
                                 .Help = "drag: release below the last entry",
                                 .StandsFor = "ONTO"}}));
        words.push_back(action("drop", {Completion::Files, {}}, {{"PATH"}, 1, true},
                               {{.Name = "--onto",
                                 .Value = "ENTRY",
                                 .Help = "drop: onto the entry ENTRY, not below the last entry"}}));
        words.push_back(action("browse-add", folders, {{"DIR"}, 1}));
        words.push_back(action("add-tree", folders, {{"DIR"}, 1}));
        return words;
    };
    // MayStop lets the command end after the list's name, the case in which ParsePaths sees a
    // single word and plans a listing.
    return {{.Word = "library", .Next = actions(true), .NextKind = "action", .MayStop = true},
            {.Word = "custom", .Next = actions(false), .NextKind = "action", .MayStop = true}};
}

// CheckArguments, Run and ReadsOnly all go through ParsePaths, so a rule added there holds for the
// three of them.
const CommandRegistration pathsCommand(Command{
    .Name = "paths",
    .Summary = "list or edit the library path and the custom search path in the configuration "
               "form",
    .CheckArguments =
        [](const std::vector<String>& arguments) {
            // The results are dropped here; what counts is the UsageError that any of these calls
            // may raise.
            const ParsedArguments parsed = ParseArgumentsOf("paths", arguments);
            ViaOf(parsed, "paths");
            ParsePaths(parsed);
        },
    .Run = &RunPaths,
    .Options = {ViaOptionHelp()},
    .Details =
        "Opens the configuration form (see --via) and works it as a user: "
        "add types DIR into the folder field and clicks \"+\"; remove, up and down select the "
        "entry and click the delete, up or down button; check and uncheck click its check box "
        "when its state differs; packages clicks the known-packages button; restore chooses "
        "\"Restore library path\" and answers Yes twice. Then OK; listing ends with Cancel.\n\n"
        "drag presses on ENTRY, moves the mouse and releases it on the entry ONTO (the entry "
        "lands just before it), or below the last entry with --below (nothing moves). drop "
        "drops the PATHs from the file manager onto the entry ENTRY, or below the last entry "
        "without --onto: the folders not yet on the list stand there in the reverse of the "
        "given order; files, missing and listed folders are skipped silently. browse-add and "
        "add-tree type DIR into the folder field, click the browse button, find DIR selected in "
        "the folder browser and press \"Add\" or \"...recursing\" (answering Yes), then its "
        "Cancel, so the browser stays open until then; \"...recursing\" adds one recursing "
        "entry on the custom page, and DIR with every folder below it on the library page.\n\n" +
        String(ViaDetails) +
        "\n\n"
        "Listing prints one entry a line, the library list first: library or custom, on or off "
        "(the check box), the entry as the list holds it (a control character shown as \\xNN), "
        "and missing when the form draws it in red, separated by tabs.\n\n"
        "A DIR or PATH is a host path (relative ones from the current folder), typed in its "
        "Windows form; a text starting with $(DELPHI), % or a drive letter and a colon is typed "
        "as it stands. A DIR or PATH with a control character or not UTF-8 or a blank at either "
        "end, a host path holding '\\' or a character no Windows name can hold (: * ? \" < > |), "
        "one that no drive reaches or longer than 259 bytes in "
        "its Windows form, and on the library list one holding ';' are refused, also when a "
        "relative one gets them from the current folder. An ENTRY "
        "is an entry's text (any case) or a host folder of that Windows form (also one the "
        "list holds in its $(DELPHI) form).\n\n"
        "One command takes at most 1000 DIRs, PATHs or ENTRYs; more are refused before the "
        "form opens.\n\n"
        "Each question the form asks is printed on standard error with the answer given (Yes).\n\n"
        "Exit status: 0 done; 1 when the form showed a message (printed as one line after "
        "\"pathlark: \"), OK still pressed; 2 bad arguments, an ENTRY that names no entry, a "
        "DIR that is no folder, a damaged store, or no way to the form (the menu item or the "
        "page missing), with nothing saved.",
    .OperandWords = PathsGrammar(),
    // Listing one list or both only reads.
    .ReadsOnly =
        [](const std::vector<String>& arguments) {
            // This is the full parse with its checks, so wrong arguments raise UsageError here too
            // and do not simply answer false.
            return ParsePaths(ParseArgumentsOf("paths", arguments)).ListOnly;
        },
    .WordsKind = "list",
    .WordsOptional = true,
    .SingleDashOperands = true,
    .Examples =
        {
            {"pathlark paths library add-tree ~/src/lib",
             "add ~/src/lib and every folder below it to the library path"},
            {"pathlark paths custom add-tree ~/src",
             "search ~/src and every folder below it: one entry, checked to recurse"},
            {"pathlark paths custom drop ~/a ~/b",
             "drop two folders from the file manager below the last entry"},
            {"pathlark paths library uncheck '$(DELPHI)\\Lib'",
             "keep an entry in the list but leave it out of the library path"},
            {"pathlark paths library remove ~/old ~/older", "take two folders off the list"},
            {"pathlark paths library restore",
             "put back the library path saved at the last OK (both questions answered Yes)"},
        },
});

} // namespace
} // namespace cli
