/*
 * Changes the expert's settings by working its configuration form with the mouse and keyboard
 * gestures of a scripted user. WorkConfigForm first checks the stored values the form will load,
 * then clicks a Tools menu item while a StepWorker watches for the window, plays the caller's
 * steps through a ConfigForm and closes it with OK or Cancel. The form is reached either as a
 * dialog of its own or as a page of Environment Options, with one worker class for each way.
 * Message boxes are answered on the way and collected in the ConfigOutcome, which ReportMessages
 * prints and turns into an exit status. A failed step turns OK into Cancel.
 */
#include "cli/ConfigFormUser.h"

#include "cli/Options.h"
#include "cli/Session.h"
#include "cli/StoreKeys.h"
#include "cli/TextArguments.h"
#include "platform/ide/AppBuilder.h"
#include "platform/ide/IdeSettings.h"
#include "platform/ide/MenuInterfaces.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"

#include <iostream>
#include <memory>

namespace cli {
namespace {

// FormCaption and DialogCaption are used to find the windows and MenuItemName to find the menu
// item, so they must match what is on the screen exactly. The two other captions just go into
// messages and gesture descriptions.
const String FormCaption = "Customize path settings";
const String MenuItemName = "Pathes_DCL_ZV_Pathlark";
const String MenuItemCaption = "Modify path settings...";
const String DialogCaption = "Environment Options";
const String PageCaption = "Pathlark 4.1";

// Takes a point in the control's client area and gives it in screen coordinates, in the Win32 type
// the posting functions are called with.
POINT ScreenPoint(TControl* control, TPoint point) {
    const TPoint screen = control->ClientToScreen(point);
    return POINT{screen.X, screen.Y};
}

POINT Centre(TControl* control) {
    return ScreenPoint(control, Point(control->Width() / 2, control->Height() / 2));
}

HWND FormWindow() {
    return win32::FindWindowMatching(win32::WindowQuery::TopLevel(FormCaption));
}

String MessageText(HWND box) {
    const win32::WindowQuery text = win32::WindowQuery::Class("TMessageText");
    // Looks at the direct children of the box and takes the first match; a box without such a
    // child gives an empty text.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (text.Matches(child)) {
            return win32::ScreenCaption(child);
        }
    }
    return String();
}

// Makes the item one of the rows the list shows, as the scroll bar does.
void ScrollIntoView(TCheckListBox* list, Integer index) {
    // At least one row is assumed, so that a list too low for a whole row still has a range to
    // test. With the top at 5 and 10 rows, items 5 to 14 are left where they are, and 15 makes the
    // list scroll.
    const Integer rows = std::max(list->VisibleRows(), 1);
    if (index < list->TopIndex() || index >= list->TopIndex() + rows) {
        SendMessage(list->Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    }
}

// Plays the steps whenever its window is idle, shown and the active window:
// first what the way needs to reach the configuration form, then the steps,
// then the picture asked for, then the closing OK or Cancel.
class StepWorker {
public:
    StepWorker(Session& session, const std::vector<ConfigStep>& steps, bool pressOk)
        : FSession(session), FSteps(steps), FPressOk(pressOk) {}
    virtual ~StepWorker() = default;

    // Makes at most one advance per call: reaching the form, one step, one part of the picture or
    // the closing. True means that something was done, false that there is nothing to do at the
    // moment or any more.
    bool React(win32::ScriptedUser& user) {
        if (FDone) {
            return false;
        }
        HWND window = Window();
        // A message box brought up by a step is the active window while it is open, so the next
        // step waits until the box has been answered.
        if (window == nullptr || GetActiveWindow() != window) {
            return false;
        }
        auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(window));
        if (form == nullptr) {
            return false;
        }
        // Set as soon as the window is seen, even if the page turns out to be missing, so that
        // PlayThroughItem can tell "nothing opened" from "closed too early".
        FShown = true;
        // A Reach that returns false must have set FContext, because the code below uses it
        // without a test. One that returns true has made a gesture, and the steps wait for the
        // next call.
        if (!FContext && Reach(*form, user)) {
            return true;
        }
        // The counter moves on before the step runs, so a step is not repeated if it throws. After
        // a failure the remaining steps are skipped.
        if (!FContext->Failed() && FNextStep < FSteps.size()) {
            FSteps[FNextStep++](*FContext);
            return true;
        }
        // Called again on later reactions until it answers false, and before the closing, while
        // the form still shows the result of the steps.
        if (!FContext->Failed() && FSession.Picture().BeforeClosingGesture(user, window)) {
            return true;
        }
        // Set before the closing click: the window may still be there when the next reaction
        // comes, and that one must not click again.
        FDone = true;
        Close(*form, user, FPressOk && !FContext->Failed());
        return true;
    }

    bool Shown() const { return FShown; }
    bool Done() const { return FDone; }
    std::size_t StepCount() const { return FSteps.size(); }
    const ConfigForm* Context() const { return FContext.get(); }

protected:
    // The window the steps are played in, when it is there.
    virtual HWND Window() const = 0;
    // Makes the context for the configuration form in FORM, or ends the
    // worker; true when that took a gesture of its own.
    virtual bool Reach(TCustomForm& form, win32::ScriptedUser& user) = 0;
    // OK is true just when the caller asked for it and no step has failed.
    virtual void Close(TCustomForm& form, win32::ScriptedUser& user, bool ok) = 0;

    Session& FSession;
    // Null until Reach has found the form. DialogWorker also takes a null here as the sign that
    // the page was missing.
    std::unique_ptr<ConfigForm> FContext;
    // Open to the derived classes because DialogWorker ends the work itself when there is no page.
    bool FDone = false;

private:
    // A reference, not a copy: the caller's steps must outlive the worker.
    const std::vector<ConfigStep>& FSteps;
    bool FPressOk;
    std::size_t FNextStep = 0;
    bool FShown = false;
};

// The standalone form: the steps start at once, and its own OK or Cancel
// closes it.
class FormWorker : public StepWorker {
public:
    using StepWorker::StepWorker;

protected:
    HWND Window() const override { return FormWindow(); }
    bool Reach(TCustomForm& form, win32::ScriptedUser& user) override {
        FContext = std::make_unique<ConfigForm>(FSession, form, user);
        // The window found is the form itself, so no gesture was needed and the first step can run
        // in the same reaction.
        return false;
    }
    void Close(TCustomForm&, win32::ScriptedUser&, bool ok) override {
        // React calls this after Reach has succeeded, so FContext is set. The button is clicked
        // through the same gesture that the steps use.
        FContext->Click(FContext->Control(ok ? "btOK" : "btCancel"));
    }
};

// The configuration page of the Environment Options dialog: first the
// page's tab is clicked, and the dialog's OK or Cancel closes it; a dialog
// without the page is cancelled.
class DialogWorker : public StepWorker {
public:
    using StepWorker::StepWorker;

    bool PageFound() const { return FContext != nullptr; }

protected:
    HWND Window() const override {
        return win32::FindWindowMatching(win32::WindowQuery::TopLevel(DialogCaption));
    }
    bool Reach(TCustomForm& dialog, win32::ScriptedUser& user) override {
        // The form is searched for among the dialog's components, and the tab sheet is then looked
        // up in the form that owns it. A sheet that sits in no page control counts as missing too.
        TCustomForm* form = PageForm(dialog);
        auto* page = form ? dynamic_cast<TTabSheet*>(form->FindComponent("tsPathlark2")) : nullptr;
        if (page == nullptr || page->PageControl() == nullptr) {
            // Marks the work as finished so that PlayThroughItem does not report an early close.
            // FContext stays null, and WorkThroughOptions answers false from that.
            FDone = true;
            ClickButton(user, dialog, "CancelButton");
            return true;
        }
        // The context gets the configuration form and not the dialog, so the steps look up their
        // controls in the form.
        FContext = std::make_unique<ConfigForm>(FSession, *form, user);
        TPageControl* pages = page->PageControl();
        user.Do(
            [pages, page] {
                // Aims at the middle of the tab: a tab from 100 with a width of 80 is clicked at x
                // = 140. The rectangle is read inside the gesture, so it is the one valid when the
                // click is made.
                const TRect tab = pages->TabRect(page->PageIndex());
                win32::PostClick(ScreenPoint(
                    pages, Point(tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2)));
            },
            "click the tab " + PageCaption);
        return true;
    }
    void Close(TCustomForm& dialog, win32::ScriptedUser& user, bool ok) override {
        ClickButton(user, dialog, ok ? "OKButton" : "CancelButton");
    }

private:
    // The configuration form the dialog owns: its page is in the dialog.
    static TCustomForm* PageForm(TCustomForm& dialog) {
        for (int index = 0; index < dialog.ComponentCount(); ++index) {
            TComponent* component = dialog.Components(index);
            // Compared by class name, and the first component that matches decides. Null means
            // that the dialog came up without the form.
            if (component->ClassNameIs("TfrmTestHookTemplate")) {
                return dynamic_cast<TCustomForm*>(component);
            }
        }
        return nullptr;
    }
    static void ClickButton(win32::ScriptedUser& user, TCustomForm& dialog, const String& name) {
        auto* button = dynamic_cast<TControl*>(dialog.FindComponent(name));
        // A missing button is reported here, since without it the dialog could not be closed by a
        // gesture.
        if (button == nullptr) {
            throw Exception("the Environment Options dialog has no \"" + name + "\"");
        }
        user.Do([button] { win32::PostClick(Centre(button)); }, "click " + name);
    }
};

// What the user gives at most: a base for reaching and closing the form,
// and for each step far more than its gestures (a path of MAX_PATH typed
// character by character, the message box it may bring).
constexpr std::size_t BaseGestureLimit = 100000;
constexpr std::size_t GesturesPerStep = 1000;

// The reactions every way needs: message boxes answered with their default
// button, the errors among them collected.
void AnswerMessageBoxes(win32::ScriptedUser& user, ConfigOutcome& outcome) {
    // An error box goes into both lists: Messages keeps its text as shown and decides the exit
    // status, while Transcript gets it as one line for printing.
    user.WhenShown(win32::WindowQuery::TopLevel("Error"),
                   [&outcome](win32::ScriptedUser& u, HWND box) {
                       outcome.Messages.push_back(MessageText(box));
                       outcome.Transcript.push_back(MessageLine(outcome.Messages.back()));
                       u.Press(VK_RETURN);
                   });
    // A question is answered with its default button, which has the focus;
    // the user is told what was asked and answered.
    user.WhenShown(
        win32::WindowQuery::TopLevel("Confirm"), [&outcome](win32::ScriptedUser& u, HWND box) {
            // The focused button is read before Return is pressed, as the press closes the box. A
            // focus outside this box says nothing about the answer, so the general wording is used
            // then.
            HWND focused = GetFocus();
            const String answer = focused && GetAncestor(focused, GA_ROOT) == box
                                      ? vcl::StripAccelerator(win32::ScreenCaption(focused))
                                      : String("its default button");
            // Questions go into the transcript alone and so do not turn the exit status into a
            // failure.
            outcome.Transcript.push_back(MessageLine(MessageText(box)));
            outcome.Transcript.push_back("answered " + answer);
            u.Press(VK_RETURN);
        });
}

// Clicks ITEM, as the IDE's menu dispatch runs it, with WORKER playing the
// steps in the window it opens; fails when no window showed, a step failed
// or the window closed before the steps were done.
void PlayThroughItem(TMenuItem& item, StepWorker& worker, ConfigOutcome& outcome,
                     const String& shownNothing, const String& closedEarly) {
    win32::ScriptedUser user;
    // The user's gestures are bounded only against reactions that never
    // stop: every step may type a whole path and answer a message box.
    user.SetGestureLimit(BaseGestureLimit + GesturesPerStep * worker.StepCount());
    // The reactions and the worker have to be in place before the click, because the window is
    // worked while the click is being handled.
    AnswerMessageBoxes(user, outcome);
    user.Watch([&worker](win32::ScriptedUser& self) { return worker.React(self); });
    item.Click();
    // Handles what is still in the message queue before the worker's state is judged.
    Application->ProcessMessages();
    // The checks go from the cause to the consequence: no window at all, then the failure of a
    // step, which says more than the general message, and last a window that closed with work
    // left. A dialog without the page passes all three, so the caller has to ask PageFound.
    if (!worker.Shown()) {
        throw Exception(shownNothing);
    }
    if (worker.Context() && worker.Context()->Failed()) {
        throw Exception(worker.Context()->Failure());
    }
    if (!worker.Done()) {
        throw Exception(closedEarly);
    }
}

TMenuItem* ToolsItem(Session& session, const String& name) {
    // Null stands for three cases alike: no main form, no Tools menu, or no item of that name.
    TMenuItem* tools = session.Ide().MainForm() ? session.Ide().MainForm()->ToolsMenu() : nullptr;
    return tools ? ide::FindMenuItemByName(tools, name) : nullptr;
}

// Built from the captions when the program starts, so both texts must stay below those constants
// in this file.
const String HiddenItem =
    "the Tools menu item \"" + MenuItemCaption + "\" is hidden (the setting \"ShowMenu\" is off)";
const String NoPage = "the Environment Options dialog has no page \"" + PageCaption +
                      "\" (the setting \"ShowDialog\" is off)";

ConfigOutcome WorkThroughMenu(Session& session, const std::vector<ConfigStep>& steps,
                              bool pressOk) {
    TMenuItem* item = ToolsItem(session, MenuItemName);
    if (item == nullptr) {
        throw Exception("the Tools menu has no item \"" + MenuItemCaption + "\"");
    }
    // A hidden item is refused rather than clicked, as a user could not reach it either.
    if (!item->Visible()) {
        throw Exception(HiddenItem + "; --via options uses the page in Environment Options");
    }
    ConfigOutcome outcome;
    FormWorker worker(session, steps, pressOk);
    PlayThroughItem(*item, worker, outcome,
                    "\"" + MenuItemCaption + "\" showed no configuration form",
                    "the configuration form closed before everything asked was done");
    return outcome;
}

// Answers false when the dialog came up without the page (it was cancelled).
bool WorkThroughOptions(Session& session, const std::vector<ConfigStep>& steps, bool pressOk,
                        ConfigOutcome& outcome) {
    TMenuItem* item = ToolsItem(session, "ToolsOptionsItem");
    if (item == nullptr) {
        throw Exception("the Tools menu has no item \"&Environment Options...\"");
    }
    // The outcome belongs to the caller because the return value is taken up by the answer about
    // the page; messages collected before a cancelled dialog stay in it.
    DialogWorker worker(session, steps, pressOk);
    PlayThroughItem(*item, worker, outcome, "\"&Environment Options...\" showed no dialog",
                    "the Environment Options dialog closed before everything asked was done");
    return worker.PageFound();
}

// Builds the exception but leaves the throw to the caller. The parts give a text such as: the
// value "HotKey" of [HKEY_CURRENT_USER\...] in the settings store is not text.
Exception NotOfKind(const char* root, const String& key, const String& name, const char* kind,
                    const char* remedy) {
    return Exception(
        "the value \"" + name + "\" of [" + root + "\\" + key + "] in the settings store is not " +
        kind + ", so the configuration form cannot load its settings; " + remedy + " or remove it");
}

void CheckText(HKEY root, const char* rootName, const String& key, const String& name) {
    TRegistry registry;
    registry.SetRootKey(root);
    // A missing key or value passes the check; just a value of the wrong kind is reported. The
    // false keeps OpenKey from creating the key.
    if (!registry.OpenKey(key, false) || !registry.ValueExists(name)) {
        return;
    }
    try {
        // The text itself is not needed: the read is made for the exception it throws on another
        // kind of value.
        registry.ReadString(name);
    } catch (const ERegistryException&) {
        throw NotOfKind(rootName, key, name, "text", "store it as text");
    }
}

// The values the form reads with a fixed kind as it loads. One of another
// kind (a hand-edited store) stops the form before it shows, and the IDE
// only says "Invalid data type"; it is named here with its key, before the
// form is reached, so that nothing is saved and the user knows what to mend.
void CheckValuesTheFormReads() {
    const auto checkMarks = [](const String& key) {
        // No root is set because TRegistry starts at HKEY_CURRENT_USER, the root named in the
        // message below.
        TRegistry registry;
        if (!registry.OpenKey(key, false)) {
            return;
        }
        TStringList names;
        registry.GetValueNames(names);
        // All values below the key are tried, since their names are entries of the user and not
        // known beforehand. The first bad one ends the check.
        for (Integer i = 0; i < names.Count(); ++i) {
            try {
                registry.ReadBool(names.Strings(i));
            } catch (const ERegistryException&) {
                throw NotOfKind("HKEY_CURRENT_USER", key, names.Strings(i), "a dword",
                                "store it as dword:00000001 (checked) or dword:00000000");
            }
        }
    };
    const String section = ide::BaseRegistryKey + "\\" + SettingsSection;
    CheckText(HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", ide::BaseRegistryKey, "RootDir");
    CheckText(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", ide::BaseRegistryKey + "\\Library",
              "Search Path");
    CheckText(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", section, "Extensions");
    CheckText(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", section, "HotKey");
    checkMarks(section + "\\CustomPaths");
    checkMarks(section + "\\DisabledPaths");
}

} // namespace

OptionHelp ViaOptionHelp() {
    // The two choices are what ViaOf accepts, so a new way has to be added in both places.
    return {"--via",
            "menu|options",
            "reach the configuration form through the Tools menu item \"Modify path "
            "settings...\" (menu) or as the page \"Pathlark 4.1\" of Tools, \"&Environment "
            "Options...\" (options); without it the menu item when it is visible, else the page",
            {Completion::Words, {"menu", "options"}}};
}

const char* const ViaDetails =
    "Through the menu item the form is a dialog of its own: its OK saves, and a changed "
    "library list is then handed to the IDE through its Environment Options dialog, opened "
    "out of sight. Through the page, the Environment Options dialog's OK saves and gives the "
    "IDE the new library path. Either way the IDE then holds the checked entries of the "
    "library list in order, as 'pathlark library-path' prints them. When neither the menu "
    "item nor the page is there, the command fails and says how to get one back.";

ConfigWay ViaOf(const ParsedArguments& arguments, const String& command) {
    // No option gives Any, which leaves the choice to ChosenWay. The comparison is exact, so
    // "Menu" with a capital letter is refused as a usage error.
    const std::optional<String> value = arguments.Value("--via");
    if (!value) {
        return ConfigWay::Any;
    }
    if (*value == "menu") {
        return ConfigWay::Menu;
    }
    if (*value == "options") {
        return ConfigWay::Options;
    }
    throw UsageError(command + " --via: \"" + Shown(*value) + "\" is neither menu nor options");
}

// Throws instead of returning null, so List, Control and ClickTab need to test just the kind of
// what was found.
TComponent* ConfigForm::Component(const String& name) const {
    TComponent* component = FForm.FindComponent(name);
    if (component == nullptr) {
        throw Exception("the configuration form has no \"" + name + "\"");
    }
    return component;
}

TCheckListBox* ConfigForm::List(const String& name) const {
    auto* list = dynamic_cast<TCheckListBox*>(Component(name));
    if (list == nullptr) {
        throw Exception("\"" + name + "\" of the configuration form is no list");
    }
    return list;
}

TControl* ConfigForm::Control(const String& name) const {
    auto* control = dynamic_cast<TControl*>(Component(name));
    if (control == nullptr) {
        throw Exception("\"" + name + "\" of the configuration form is no control");
    }
    return control;
}

void ConfigForm::Click(TControl* control) {
    // The centre is worked out inside the gesture, so the click lands where the control is at that
    // time. The pointer is captured, so the control must still exist then.
    FUser.Do([control] { win32::PostClick(Centre(control)); }, "click " + control->Name());
}

void ConfigForm::RightClick(TControl* control) {
    FUser.Do(
        [control] {
            // The point is taken once and used for both the press and the release, so the two
            // cannot land in different places.
            const POINT point = Centre(control);
            win32::PostMouseDown(win32::MouseButton::Right, point);
            win32::PostMouseUp(win32::MouseButton::Right, point);
        },
        "right-click " + control->Name());
}

void ConfigForm::ClickItem(TCheckListBox* list, Integer index, bool checkBox) {
    FUser.Do(
        [list, index, checkBox] {
            // The list is scrolled first because the rectangle of a row depends on which item is
            // at the top.
            ScrollIntoView(list, index);
            const TRect row = list->ItemRect(index);
            // With the row starting at 0 and a check width of 16, x is 8 for the middle of the box
            // and 24 for the text. A click on the text is meant to select the item without
            // changing its mark.
            const Integer x = checkBox ? row.Left + list->GetCheckWidth() / 2
                                       : row.Left + list->GetCheckWidth() + 8;
            win32::PostClick(ScreenPoint(list, Point(x, row.Top + row.Height() / 2)));
        },
        "click item " + std::to_string(index) + " of " + list->Name());
}

namespace {

// Does not scroll: the item has to be in view already for the point to lie inside the list.
POINT ItemTextPoint(TCheckListBox* list, Integer index) {
    const TRect row = list->ItemRect(index);
    return ScreenPoint(list,
                       Point(row.Left + list->GetCheckWidth() + 8, row.Top + row.Height() / 2));
}

// A point of the list's client area below its last item, scrolling the list
// until there is one.
POINT BelowLastItem(TCheckListBox* list) {
    // An empty list has -1 as its last index, which is raised to 0 here.
    ScrollIntoView(list, std::max<Integer>(list->Count() - 1, 0));
    // ItemRect(Count()) stands for the row after the last item. The list moves up one row at a
    // time until that row starts inside the client area or the last item is at the top.
    while (list->ItemRect(list->Count()).Top >= list->ClientHeight() &&
           list->TopIndex() + 1 < list->Count()) {
        SendMessage(list->Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(list->TopIndex() + 1), 0);
    }
    // Two pixels into the free space, but not past the last line of the client area: with a top of
    // 98 and a height of 100, y is 99 and not 100.
    const TRect below = list->ItemRect(list->Count());
    return ScreenPoint(
        list, Point(list->GetCheckWidth() + 8, std::min(below.Top + 2, list->ClientHeight() - 1)));
}

} // namespace

// A negative onto means a release below the list instead of on an item. The drag is a press, as
// many moves outside the list as are needed to scroll the target into view, a move onto the target
// and the release.
void ConfigForm::DragItem(TCheckListBox* list, Integer index, Integer onto) {
    const Integer rows = std::max(list->VisibleRows(), 1);
    // Where the list stands once the dragged item is in view.
    Integer top = list->TopIndex();
    if (index < top || index >= top + rows) {
        top = index;
    }
    FUser.Do(
        [list, index] {
            ScrollIntoView(list, index);
            win32::PostMouseDown(win32::MouseButton::Left, ItemTextPoint(list, index));
        },
        "press on item " + std::to_string(index) + " of " + list->Name());
    Integer scrolls = 0;
    bool down = true;
    // Counts one row per move. With 10 rows from 0, a target of 14 needs 14 - 10 + 1 = 5 moves
    // down, after which rows 5 to 14 show; with the top at 8, a target of 5 needs 3 moves up.
    if (onto >= top + rows) {
        scrolls = onto - (top + rows) + 1;
    } else if (onto >= 0 && onto < top) {
        scrolls = top - onto;
        down = false;
    }
    for (Integer step = 0; step < scrolls; ++step) {
        FUser.Do(
            [list, down, step] {
                // Four pixels beyond the edge. The x switches between 40 and 41 so that no move
                // repeats the position of the one before it.
                const Integer y = down ? list->Height() + 4 : -4;
                win32::PostMouseMove(ScreenPoint(list, Point(40 + step % 2, y)));
            },
            String("move beyond the list's ") + (down ? "bottom" : "top"));
    }
    // Kept as a function and called inside both gestures, because the position of the target row
    // is right just after the scrolling moves have been played.
    auto target = [list, onto] {
        return onto >= 0 ? ItemTextPoint(list, onto)
                         : ScreenPoint(list, Point(40, list->Height() + 4));
    };
    FUser.Do([target] { win32::PostMouseMove(target()); }, "move onto the target");
    FUser.Do([target] { win32::PostMouseUp(win32::MouseButton::Left, target()); },
             "release the mouse");
}

void ConfigForm::DropOnList(TCheckListBox* list, Integer onto, const std::vector<String>& names) {
    // The names are copied into the gesture, so it does not depend on the caller's list.
    FUser.Do(
        [list, onto, names] {
            POINT point{0, 0};
            if (onto >= 0) {
                ScrollIntoView(list, onto);
                point = ItemTextPoint(list, onto);
            } else {
                // A negative index drops the files on the free space after the last item.
                point = BelowLastItem(list);
            }
            win32::PostFileDrop(point, names);
        },
        "drop files from the shell on " + list->Name());
}

void ConfigForm::ClickTab(const String& pageControl, const String& page) {
    auto* pages = dynamic_cast<TPageControl*>(Component(pageControl));
    auto* sheet = dynamic_cast<TTabSheet*>(Component(page));
    // A missing component has already thrown in Component; this catches one of another kind.
    if (pages == nullptr || sheet == nullptr) {
        throw Exception("the configuration form has no page \"" + page + "\"");
    }
    FUser.Do(
        [pages, sheet] {
            const TRect tab = pages->TabRect(sheet->PageIndex());
            win32::PostClick(
                ScreenPoint(pages, Point(tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2)));
        },
        "click the tab " + sheet->Caption());
}

void ConfigForm::TypeInto(TControl* edit, const String& text) {
    // The click gives the edit the focus, without which the keys would go to another control.
    Click(edit);
    // Home, Shift+End and Delete select and remove the line of text, so the new text replaces the
    // old one. With an empty text the edit is simply left cleared.
    FUser.Press(VK_HOME).Press(VK_END, win32::ShiftModifier).Press(VK_DELETE);
    if (!text.empty()) {
        FUser.Type(text);
    }
}

// Finds out which items are shown in red by repainting the list and reading what was drawn on its
// canvas. This works on the window directly instead of through gestures. The result has one flag
// per item, and an item for which no matching text was drawn stays false.
std::vector<bool> ConfigForm::DrawnRed(TCheckListBox* list) {
    const Integer count = list->Count();
    std::vector<bool> red(static_cast<std::size_t>(count), false);
    const Integer rows = std::max(list->VisibleRows(), 1);
    const Integer shownTop = list->TopIndex();
    HWND window = list->Handle();
    TCanvas* canvas = list->Canvas();
    for (Integer covered = 0; covered < count;) {
        // Goes through the list a screenful at a time. The top row is read back because the list
        // may stop earlier: with 25 items and 10 rows, asking for 20 can give 15, and rows 15 to
        // 24 are then read.
        SendMessage(window, LB_SETTOPINDEX, static_cast<WPARAM>(covered), 0);
        const Integer top = list->TopIndex();
        // Old operations are dropped first, and UpdateWindow paints at once, so the list read
        // below belongs to this top row alone.
        canvas->ClearOperations();
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        const Integer end = std::min(count, top + rows);
        const Integer firstRowTop = list->ItemRect(top).Top;
        const Integer height = std::max(list->ItemHeight(), 1);
        for (const TCanvasOperation& operation : canvas->Operations()) {
            if (operation.Kind != TCanvasOperation::TextRect &&
                operation.Kind != TCanvasOperation::TextOut) {
                continue;
            }
            // The row follows from the height of the drawing: with rows of 16 pixels, text 32
            // pixels below the first row belongs to item top + 2.
            const Integer offset = operation.Rectangle.Top - firstRowTop;
            const Integer index = top + offset / height;
            // Text that does not start exactly at a row or differs from the item's own text is
            // passed over. The order matters: the range tests come first, so Strings is not asked
            // for an index past the end.
            if (offset < 0 || offset % height != 0 || index >= end ||
                operation.Text != list->Items()->Strings(index)) {
                continue;
            }
            // ColorToRGB turns a system colour into its actual value before the comparison. If a
            // row's text was drawn more than once, the last drawing counts.
            red[static_cast<std::size_t>(index)] =
                ColorToRGB(operation.FontColor) == RGB(255, 0, 0);
        }
        // Moves on by at least one item even if the list did not scroll as asked, so the loop
        // ends.
        covered = std::max(end, covered + 1);
    }
    // Puts the list back to the row it showed before, so that later gestures find it unchanged.
    SendMessage(window, LB_SETTOPINDEX, static_cast<WPARAM>(shownTop), 0);
    return red;
}

void ConfigForm::Fail(const String& message) {
    // The first failure is kept, as it is the one PlayThroughItem reports; later ones are dropped.
    if (FFailure.empty()) {
        FFailure = message;
    }
}

ConfigWay ChosenWay(Session& session, ConfigWay way) {
    if (way != ConfigWay::Any) {
        return way;
    }
    // Clicks nothing: it just looks whether the item is there and visible. An explicit way is
    // returned above without a look at the menu.
    TMenuItem* item = ToolsItem(session, MenuItemName);
    return item != nullptr && item->Visible() ? ConfigWay::Menu : ConfigWay::Options;
}

void CheckSettingIsText(const String& name) {
    CheckText(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", ide::BaseRegistryKey + "\\" + SettingsSection,
              name);
}

ConfigOutcome WorkConfigForm(Session& session, const std::vector<ConfigStep>& steps, bool pressOk,
                             ConfigWay way) {
    // Comes before any click, so a bad value is reported without a window having been opened.
    CheckValuesTheFormReads();
    if (way == ConfigWay::Any) {
        way = ChosenWay(session, way);
        if (way == ConfigWay::Options) {
            ConfigOutcome outcome;
            // This way is chosen just when the menu item is missing or hidden, so a missing page
            // means that neither entrance is left. The message therefore says how to get one back
            // instead of naming the other way.
            if (!WorkThroughOptions(session, steps, pressOk, outcome)) {
                throw Exception("the configuration form is neither on the Tools menu nor in "
                                "Environment Options (the settings \"ShowMenu\" and "
                                "\"ShowDialog\" are both off); to bring the menu item back, set "
                                "\"ShowMenu\"=\"1\" below [HKEY_CURRENT_USER\\" +
                                ide::BaseRegistryKey + "\\Pathlark Expert] in the settings store");
            }
            return outcome;
        }
    }
    // Also reached when Any was resolved to Menu above.
    if (way == ConfigWay::Menu) {
        return WorkThroughMenu(session, steps, pressOk);
    }
    ConfigOutcome outcome;
    // The user asked for the page here, so the message points to the menu item as the other way.
    if (!WorkThroughOptions(session, steps, pressOk, outcome)) {
        throw Exception(NoPage + "; --via menu uses the Tools menu item \"" + MenuItemCaption +
                        "\"");
    }
    return outcome;
}

// Trims blanks around the lines of a message and joins them by one blank: "Cannot open\r\n  the
// file " becomes "Cannot open the file".
String MessageLine(const String& message) {
    String joined;
    String line;
    const auto endLine = [&joined, &line] {
        const auto first = line.find_first_not_of(' ');
        // Empty lines add nothing, so the pair \r\n, which ends a line twice, does not leave a
        // double blank.
        if (first != String::npos) {
            const auto last = line.find_last_not_of(' ');
            joined += (joined.empty() ? "" : " ") + line.substr(first, last - first + 1);
        }
        line.clear();
    };
    for (char c : message) {
        if (c == '\r' || c == '\n') {
            endLine();
        } else {
            line += c;
        }
    }
    // The last line has no line break after it and is added here.
    endLine();
    return joined;
}

int ReportMessages(const ConfigOutcome& outcome) {
    for (const String& line : outcome.Transcript) {
        std::cerr << "pathlark: " << ForTerminal(line) << '\n';
    }
    // Just the collected error boxes make the status 1; a transcript with nothing but answered
    // questions still gives 0.
    return outcome.Messages.empty() ? 0 : 1;
}

} // namespace cli
