#pragma once
// The user at the keyboard for the commands that go through the add-in's
// configuration form: chooses "Modify path settings..." from the IDE's Tools
// menu, or Tools, "&Environment Options..." and there the page "Pathlark
// 4.1"; works the form with clicks and keys once it is idle (no message box
// or menu over it), answers every message box with its default button, and
// finally presses OK, or Cancel where nothing was asked to change (the
// form's own buttons, or the Environment Options dialog's).

#include "cli/Command.h"
#include "platform/rtl/SysTypes.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/WinTypes.h"

#include <functional>
#include <vector>

class TCheckListBox;
class TComponent;
class TControl;
class TCustomForm;

namespace win32 {
class ScriptedUser;
}

namespace cli {

class Session;

// What a step of the plan can do in the form.
class ConfigForm {
public:
    ConfigForm(Session& session, TCustomForm& form, win32::ScriptedUser& user)
        : FSession(session), FForm(form), FUser(user) {}

    Session& session() { return FSession; }
    TCustomForm& Form() { return FForm; }
    win32::ScriptedUser& User() { return FUser; }

    // A component of the form by name; Exception when it has none.
    TComponent* Component(const String& name) const;
    TCheckListBox* List(const String& name) const;
    TControl* Control(const String& name) const;

    // Gestures, their screen points taken when they are played.
    void Click(TControl* control);
    void RightClick(TControl* control);
    // Brings the item into view (the scroll bar) and clicks its text or its
    // check box.
    void ClickItem(TCheckListBox* list, Integer index, bool checkBox);
    // Drags the item and releases it on the item `onto`, or below the last
    // item when `onto` is -1. The list is scrolled to the item first; an
    // item out of view is reached by moving the mouse beyond the list's edge,
    // which scrolls it by one line per move.
    void DragItem(TCheckListBox* list, Integer index, Integer onto);
    // Drops the names from the shell onto the item `onto`, or below the last
    // item when `onto` is -1.
    void DropOnList(TCheckListBox* list, Integer onto, const std::vector<String>& names);
    // Clicks the tab of the page of that name in the page control.
    void ClickTab(const String& pageControl, const String& page);
    // Clicks the edit field, selects its whole text and types over it.
    void TypeInto(TControl* edit, const String& text);

    // For each item, whether the list draws it in red: the list is scrolled a
    // page of rows at a time and each page painted once; it is left
    // scrolled as it was.
    std::vector<bool> DrawnRed(TCheckListBox* list);

    // Ends the plan: the form is cancelled and the command fails with the
    // message (exit status 2, nothing saved).
    void Fail(const String& message);
    bool Failed() const { return !FFailure.empty(); }
    const String& Failure() const { return FFailure; }

private:
    Session& FSession;
    TCustomForm& FForm;
    win32::ScriptedUser& FUser;
    String FFailure;
};

// One step, played once the form is idle; it adds its gestures to the user.
using ConfigStep = std::function<void(ConfigForm& form)>;

struct ConfigOutcome {
    // The texts of the message boxes that the add-in showed as errors.
    std::vector<String> Messages;
    // What the user saw of the message boxes, in order, one line each: the
    // errors, and each question with the answer given.
    std::vector<String> Transcript;
};

// Where the user reaches the form: the menu item, the page in Environment
// Options, or (Any) the menu item when it is visible and else the page.
enum class ConfigWay { Any, Menu, Options };

// The most folders, paths or entries one command gives the form's list.
inline constexpr std::size_t MaxListOperands = 1000;

// The help of --via, and the paragraph that tells the two ways apart.
OptionHelp ViaOptionHelp();
extern const char* const ViaDetails;

// The way WorkConfigForm takes: Any becomes the menu item when it is
// visible, else the page.
ConfigWay ChosenWay(Session& session, ConfigWay way);

// The way that "--via menu|options" among a command's parsed arguments
// asks for; Any without it. Raises UsageError for another value.
ConfigWay ViaOf(const ParsedArguments& arguments, const String& command);

// Reaches the form the chosen way, plays the steps in it, then presses OK
// (or Cancel). Raises Exception when that way is closed (the menu item
// missing or hidden, no page in Environment Options), when a step failed, or
// when the form never came up.
ConfigOutcome WorkConfigForm(Session& session, const std::vector<ConfigStep>& steps, bool pressOk,
                             ConfigWay way = ConfigWay::Any);

// Raises Exception, naming the value and its key, when the setting of that
// name in the add-in's section is stored as another kind than text, which
// would stop the form where it reads the setting.
void CheckSettingIsText(const String& name);

// A message box's text as one line, as a person reads it: its lines and
// paragraphs joined with one blank, the empty lines between them dropped.
String MessageLine(const String& message);

// Prints the transcript, each line with "pathlark: " in front, to standard
// error; answers the exit status: 0 with no error messages, 1 otherwise.
int ReportMessages(const ConfigOutcome& outcome);

} // namespace cli
