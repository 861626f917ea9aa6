/*
 * Works a dialog by polling: each call looks at the dialog's present state and makes the next move
 * at most. PressHotKeyAndWorkDialog sends the hot key and pumps messages, while the window watcher
 * calls DialogWorker::React again and again. React answers true when it has queued a gesture and
 * false when there is nothing to do yet. Progress is kept in the worker, results go to the
 * caller's outcome, and window handles are looked up afresh for each reaction instead of being
 * stored.
 */
#include "cli/OpenDialogUser.h"

#include "cli/PressShortCut.h"
#include "cli/Session.h"
#include "platform/ide/AppBuilder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"

#include <memory>

namespace cli {
namespace {

const String DialogCaption = "Open File";
// The file dialog that "..." opens.
const String PickDialogCaption = "Open";
const String HiddenItemName = "Hidden_DCL_ZV_Pathlark";

HWND Dialog() {
    win32::WindowQuery query = win32::WindowQuery::TopLevel(DialogCaption);
    return win32::FindWindowMatching(query);
}

HWND DialogControl(const String& className) {
    win32::WindowQuery query = win32::WindowQuery::Class(className);
    query.topLevelCaption = DialogCaption;
    return win32::FindWindowMatching(query);
}

HWND Field() {
    return DialogControl("TComboBox");
}

HWND Button(const String& caption) {
    return win32::FindWindowMatching(win32::WindowQuery::ControlCaptioned(DialogCaption, caption));
}

// The buffer has one extra character for the terminating null that GetWindowText writes, and is
// then cut to the copied count. For "a.pas" that is 6 characters, cut back to 5. An empty text or
// a failed call gives an empty string.
String WindowText(HWND window) {
    const int length = GetWindowTextLength(window);
    String text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowText(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

std::vector<String> ListItems(HWND combo) {
    std::vector<String> items;
    const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    // CB_GETCOUNT answers -1 on error, so the loop then does not run and the list stays empty.
    for (LRESULT index = 0; index < count; ++index) {
        const LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length < 0) {
            continue;
        }
        // CB_GETLBTEXT is given no buffer size, so the buffer must be sized from the length asked
        // just before.
        String text(static_cast<std::size_t>(length) + 1, '\0');
        const LRESULT copied = SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                           reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
        items.push_back(text);
    }
    return items;
}

// The dialog is idle when its Ok button is enabled: the searching look
// disables it.
bool DialogIdle() {
    HWND ok = Button("Ok");
    return ok != nullptr && IsWindowEnabled(ok);
}

// The dialog has started once its start message gave the focus to its field.
bool FieldHasFocus() {
    HWND field = Field();
    // GetFocus sees only the calling thread's focus, so this must run on the thread that owns the
    // dialog. The focus may sit in the combo box's inner edit control, hence the IsChild test.
    HWND focus = GetFocus();
    return field != nullptr && focus != nullptr && (focus == field || IsChild(field, focus));
}

// Works the dialog step by step from the scripted user's reactions, which
// are asked whenever the IDE waits for input.
class DialogWorker {
public:
    DialogWorker(Session& session, const DialogPlan& plan, DialogOutcome& outcome)
        : FSession(session), FPlan(plan), FOutcome(outcome) {}

    bool React(win32::ScriptedUser& user) {
        HWND dialog = Dialog();
        if (dialog == nullptr) {
            // Before the dialog has first been seen, its absence means "not open yet" and is not
            // reported.
            if (FOutcome.DialogShown && FPlan.WhenIdle) {
                FPlan.WhenIdle();
            }
            return false;
        }
        FOutcome.DialogShown = true;
        // A window of its own (the file dialog of "...") is up: the dialog
        // takes no clicks until it is closed.
        if (!DialogIdle() || !IsWindowEnabled(dialog)) {
            return false;
        }
        if (FPlan.WhenIdle) {
            FPlan.WhenIdle();
        }
        if (!FStarted) {
            if (!FieldHasFocus()) {
                return false;
            }
            FStarted = true;
            // List and text are read before any typing, which would change them.
            FOutcome.HistoryItems = ListItems(Field());
            FOutcome.StartText = WindowText(Field());
            if (FPlan.TypeName && !FPlan.TypeName->empty()) {
                // The dialog may complete the typed text from its history;
                // Delete cuts the completed rest that stands selected.
                user.Type(*FPlan.TypeName).Press(VK_DELETE);
                // The buttons wait for a later reaction, when the dialog is idle again. Without a
                // name to type, the first button is handled in this same reaction.
                return true;
            }
        }
        if (FNextButton < FPlan.Buttons.size() && FPlan.Buttons[FNextButton] == "Ok" &&
            FPlan.SkipOk && FPlan.SkipOk()) {
            ++FNextButton;
        }
        std::optional<String> picked;
        if (FNextButton < FPlan.Buttons.size() && FPlan.Buttons[FNextButton] == "...") {
            picked = FPlan.PickFile ? FPlan.PickFile() : std::nullopt;
            if (!picked) {
                ++FNextButton;
            }
        }
        if (FNextButton >= FPlan.Buttons.size()) {
            return false;
        }
        // Each button may be the one that ends the dialog.
        if (FSession.Picture().BeforeClosingGesture(user, dialog)) {
            return true;
        }
        const String caption = FPlan.Buttons[FNextButton++];
        // The index is already advanced: with "&Remove" and "Ok" it is 2 once Ok is taken, so the
        // list read here shows what Remove left.
        if (FNextButton == FPlan.Buttons.size()) {
            FOutcome.HistoryItemsAtLastClick = ListItems(Field());
        }
        // Read before the click, since Ok may close the dialog and take the field with it.
        if (caption == "Ok") {
            FOutcome.SearchedNames.push_back(WindowText(Field()));
        }
        if (picked) {
            // Registered before the click that opens the file dialog. The path is copied into the
            // handler because picked ends with this call.
            user.WhenShown(win32::WindowQuery::TopLevel(PickDialogCaption),
                           [path = *picked](win32::ScriptedUser& self, HWND) {
                               self.Type(path).Click(win32::WindowQuery::ControlCaptioned(
                                   PickDialogCaption, "&Open"));
                           });
        }
        user.Click(win32::WindowQuery::ControlCaptioned(DialogCaption, caption));
        return true;
    }

private:
    // The worker holds references only, so session, plan and outcome must outlive it.
    Session& FSession;
    const DialogPlan& FPlan;
    DialogOutcome& FOutcome;
    bool FStarted = false;
    std::size_t FNextButton = 0;
};

} // namespace

Word HiddenItemHotKey(Session& session) {
    ide::TAppBuilder* mainForm = session.Ide().MainForm();
    TMenuItem* tools = mainForm != nullptr ? mainForm->ToolsMenu() : nullptr;
    if (tools == nullptr) {
        return 0;
    }
    for (int index = 0; index < tools->Count(); ++index) {
        TMenuItem* item = tools->Items(index);
        if (item->Name() == HiddenItemName) {
            return item->ShortCut();
        }
    }
    return 0;
}

HWND ShowMainWindow(Session& session) {
    ide::TAppBuilder* mainForm = session.Ide().MainForm();
    mainForm->Show();
    return mainForm->Handle();
}

DialogOutcome PressHotKeyAndWorkDialog(Session& session, HWND window, const DialogPlan& plan) {
    const Word hotKey = HiddenItemHotKey(session);
    if (hotKey == 0) {
        throw Exception("the add-in's hidden Tools menu item carries no hot key");
    }
    DialogOutcome outcome;
    DialogWorker worker(session, plan, outcome);
    win32::ScriptedUser user;
    // The watcher refers to worker, which is declared before user and so destroyed after it. It is
    // set before the key press so that it is in place when the dialog appears.
    user.WatchWindows([&worker](win32::ScriptedUser& self) { return worker.React(self); });
    user.WaitUntil([window] { return GetActiveWindow() == window; },
                   "the window for the hot key is active");
    PressShortCut(user, hotKey);
    while (!user.Finished()) {
        Application->HandleMessage();
    }
    // Handles what the last gestures left in the queue before the outcome is returned.
    Application->ProcessMessages();
    return outcome;
}

} // namespace cli
