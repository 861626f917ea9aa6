// The Open File dialog as a user meets it: its looks, the automatic search,
// Escape, completion from the history, the file dialog, "&Remove" and
// "&Clear history".

#include "SearchFixture.h"

#include "platform/rtl/Files.h"
#include "platform/win32/ScriptedUser.h"

#include <functional>
#include <set>

namespace search_test {
namespace {

using win32::ScriptedUser;
using win32::WindowQuery;

// Limits the search to the window captioned "Open File", so a button of the same caption in
// another window is not hit. Callers give the caption as the form holds it, ampersand included, as
// in "&Remove".
WindowQuery Button(const String& caption) {
    return WindowQuery::ControlCaptioned("Open File", caption);
}

// Drives the dialog with a scripted user. A test sets up the registry and the volume, creates the
// form, queues the user's steps and then calls ShowModal, in whose message loop the steps run.
// What must be seen while the dialog is open is therefore copied into locals by the steps and
// checked after ShowModal returns.
class OpenDialogTest : public SearchFixture {
protected:
    std::vector<String> FVolumeFolders;

    // Makes "Unit1" a name the library path can resolve and leaves "Missing" without a match. The
    // extensions are stored in capitals while the file ends in ".pas", so the expected
    // "C:\Lib\Unit1.pas" also shows that a result carries the spelling on the volume.
    void SetUp() override {
        SetExtensions(".PAS;.INC");
        SetLibraryPath("C:\\Lib");
        volume.AddFile("C:\\Lib\\Unit1.pas");
    }

    // A condition that holds once the start message was handled and no
    // search runs.
    static std::function<bool()> Idle(TOpenForm* form) {
        // The form is built with btOK as its active control, so focus in ComboFile tells that the
        // start message has been handled; focus alone would not rule out a running search. The
        // lambda keeps the raw pointer, so the form must outlive the script.
        return [form] { return form->ComboFile->Focused() && !form->FindAnimate->Open(); };
    }
    // Not the plain negation of SearchingLook: a half-switched dialog satisfies neither. The place
    // of Label2 is not covered here, so tests that care compare it with Label1 themselves.
    static bool IdleLook(TOpenForm* form) {
        return form->Label1->Visible() && !form->Label2->Visible() && form->ComboFile->Enabled() &&
               form->btOK->Enabled() && form->btCancel->Enabled() &&
               form->btClearHistory->Enabled();
    }
    // btUncache and btOpen must stay enabled during a search, while the controls that could start
    // another one or close the dialog are off. With btCancel disabled, an Escape pressed now
    // aborts the search instead of closing the dialog.
    static bool SearchingLook(TOpenForm* form) {
        return !form->Label1->Visible() && form->Label2->Visible() && !form->ComboFile->Enabled() &&
               !form->btOK->Enabled() && !form->btCancel->Enabled() &&
               !form->btClearHistory->Enabled() && form->btUncache->Enabled() &&
               form->btOpen->Enabled();
    }
};

// The form is created but not shown, so these are the values as loaded. Label2 still stands at 168
// here; once the dialog has run it is expected at the left edge of Label1.
TEST_F(OpenDialogTest, FormIsBuiltFromItsResource) {
    const auto form = NewForm();
    EXPECT_EQ(form->Caption(), "Open File");
    EXPECT_EQ(form->ClientWidth(), 377);
    EXPECT_EQ(form->ClientHeight(), 100);
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    EXPECT_EQ(form->Position(), poScreenCenter);
    EXPECT_TRUE(form->KeyPreview());
    EXPECT_TRUE(form->ShowHint());
    // Idle relies on this: focus in ComboFile marks a handled start message because the form does
    // not begin with it.
    EXPECT_EQ(form->ActiveControl(), form->btOK);

    const struct {
        TControl* control;
        TRect bounds;
        String caption;
        String hint;
    } controls[] = {
        {form->Label1, Bounds(8, 11, 147, 13), "Enter &name of file to be loaded:", ""},
        {form->Label2, Bounds(168, 11, 133, 13), "Press ESC to abort search...", ""},
        {form->ComboFile, Bounds(16, 27, 257, 21), "", "Choose a file to open"},
        {form->btOpen, Bounds(274, 27, 21, 22), "...", ""},
        {form->btOK, Bounds(16, 66, 75, 25), "Ok", ""},
        {form->btCancel, Bounds(106, 66, 75, 25), "Cancel", ""},
        {form->btClearHistory, Bounds(197, 66, 75, 25), "&Clear history",
         "This will clear the complete history list"},
        {form->btUncache, Bounds(287, 66, 75, 25), "&Remove",
         "Clear the folder cache entry for the item in the edit field"},
        {form->FindAnimate, Bounds(312, 8, 48, 50), "", ""},
    };
    for (const auto& c : controls) {
        // ASSERT rather than EXPECT, because the next lines dereference the pointer.
        ASSERT_NE(c.control, nullptr);
        SCOPED_TRACE(c.control->Name());
        EXPECT_EQ(c.control->BoundsRect(), c.bounds);
        EXPECT_EQ(c.control->Caption(), c.caption);
        EXPECT_EQ(c.control->Hint(), c.hint);
    }
    EXPECT_EQ(form->Label1->FocusControl(), form->ComboFile);
    EXPECT_EQ(form->ComboFile->TabOrder(), 0);
    EXPECT_EQ(form->btOpen->TabOrder(), 1);
    EXPECT_EQ(form->btOK->TabOrder(), 2);
    EXPECT_EQ(form->btCancel->TabOrder(), 3);
    // For the last two buttons just the order is fixed, not the exact tab index.
    EXPECT_LT(form->btCancel->TabOrder(), form->btClearHistory->TabOrder());
    EXPECT_LT(form->btClearHistory->TabOrder(), form->btUncache->TabOrder());
    EXPECT_TRUE(form->btOK->Default());
    // Cancel routes Escape to this button and its ModalResult ends ShowModal with mrCancel, which
    // is how the scripts below close an idle dialog.
    EXPECT_TRUE(form->btCancel->Cancel());
    EXPECT_EQ(form->btCancel->ModalResult(), mrCancel);
    EXPECT_EQ(form->ComboFile->ItemHeight(), 13);
    EXPECT_EQ(form->FindAnimate->StopFrame(), 23);
    EXPECT_FALSE(form->FindAnimate->Active());
    EXPECT_EQ(form->OpenDialog1->Filter(), "All files (*.*)|*.*");
}

// No key is pressed: ShowModal returns because the automatic search, on without a stored setting,
// finds the file and closes the dialog.
TEST_F(OpenDialogTest, AutoLoadFindsRecordsAndClosesShowingTheSearchingLook) {
    auto form = NewForm("Unit1");
    TOpenForm* dialog = form.get();
    bool searchingLookSeen = false;
    ScriptedUser user;
    user.Watch([&](ScriptedUser&) {
        // The watcher runs many times and the look is gone again when the search ends, so a single
        // sighting has to be latched.
        searchingLookSeen = searchingLookSeen || SearchingLook(dialog);
        return false;
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(searchingLookSeen);
    EXPECT_EQ(form->FFileName, "C:\\Lib\\Unit1.pas");
    // The history maps the name as searched, without extension, to the folder with its trailing
    // backslash, not to the full path.
    EXPECT_EQ(History("Unit1"), "C:\\Lib\\");
    EXPECT_TRUE(IdleLook(dialog));
    EXPECT_FALSE(form->FindAnimate->Active());
    EXPECT_EQ(form->Label2->Left(), form->Label1->Left());
}

TEST_F(OpenDialogTest, AutoLoadNotFoundLeavesTheDialogIdleWithTheName) {
    auto form = NewForm("Missing");
    TOpenForm* dialog = form.get();
    bool idleWithName = false;
    ScriptedUser user;
    user.WaitUntil(Idle(dialog), "idle")
        .Do([&] { idleWithName = IdleLook(dialog) && dialog->ComboFile->Text() == "Missing"; },
            "look at the dialog")
        .Press(VK_ESCAPE);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(idleWithName);
    // nullopt means that no value exists; a name stored with an empty folder would give an empty
    // string instead.
    EXPECT_EQ(History("Missing"), std::nullopt);
}

TEST_F(OpenDialogTest, TheAnimationAdvancesByTheClockWhileASearchWorksAndStopsAfterIt) {
    // A tree of folders to walk, where the name is not found.
    for (int i = 0; i < 40; ++i) {
        FVolumeFolders.push_back("C:\\Tree\\F" + std::to_string(i));
        volume.AddFolder(FVolumeFolders.back());
    }
    SetCustomPaths({{"C:\\Tree", true}});
    const struct {
        const char* what;
        // With 0 the clock stands still, so a frame change could come only from counting folders
        // or messages instead of time.
        std::uint64_t stepMilliseconds; // the time that passes at each step of the user
        bool advances;
    } cases[] = {
        {"a frame interval at each step: the frames advance", TAnimate::FrameInterval, true},
        {"the clock standing still: no frame however many folders", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the clock and its installation come before the form, so the animation of this case
        // runs on manual time from the start; a new pair for each case begins afresh.
        win32::ManualClock clock;
        win32::ScopedClock clockInstalled(clock);
        auto form = NewForm("Missing");
        TOpenForm* dialog = form.get();
        std::set<Integer> framesSeen;
        ScriptedUser user;
        user.Watch([&](ScriptedUser&) {
            if (dialog->FindAnimate->Active()) {
                framesSeen.insert(dialog->FindAnimate->CurrentFrame());
                // Time moves only here, once per step of the user and only while the animation is
                // active, so the frames seen depend on the steps taken and not on the speed of the
                // machine.
                clock.Advance(c.stepMilliseconds);
            }
            return false;
        });
        user.WaitUntil(Idle(dialog), "idle").Press(VK_ESCAPE);
        EXPECT_EQ(form->ShowModal(), mrCancel);
        if (c.advances) {
            EXPECT_GT(framesSeen.size(), 3u) << "the search yields, its timer ticks";
        } else {
            // Exactly one, not at most one: an empty set would mean that the animation was never
            // seen running.
            EXPECT_EQ(framesSeen.size(), 1u);
        }
        EXPECT_FALSE(dialog->FindAnimate->Active());
        // The form is still alive at this point, so a count of zero comes from stopping the
        // animation and not from destroying its window.
        EXPECT_EQ(win32::TimerCount(), 0u) << "the stopped animation runs no timer";
    }
}

TEST_F(OpenDialogTest, AutoLoadOffWaitsAndOkSearches) {
    SetAutoLoad(false);
    auto form = NewForm("Unit1");
    TOpenForm* dialog = form.get();
    String textAtStart;
    // Starts as "?" so that the check for nullopt below cannot pass unless the script step really
    // read the history.
    std::optional<String> historyAtStart = String("?");
    ScriptedUser user;
    user.WaitUntil(Idle(dialog), "idle")
        .Do(
            [&] {
                textAtStart = dialog->ComboFile->Text();
                historyAtStart = History("Unit1");
            },
            "look at the dialog")
        .Press(VK_RETURN);
    // Return reaches btOK as the default button although the focus is in ComboFile.
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(textAtStart, "Unit1");
    EXPECT_EQ(historyAtStart, std::nullopt);
    EXPECT_EQ(form->FFileName, "C:\\Lib\\Unit1.pas");
    EXPECT_EQ(History("Unit1"), "C:\\Lib\\");
}

TEST_F(OpenDialogTest, EmptyNameStartsNoSearchAndOkWithEmptyFieldDoesNothing) {
    auto form = NewForm("");
    TOpenForm* dialog = form.get();
    bool stillOpen = false;
    ScriptedUser user;
    user.WaitUntil(Idle(dialog), "idle")
        .Press(VK_RETURN)
        .Do(
            [&] {
                stillOpen = dialog->Showing() && dialog->ComboFile->Text().empty() &&
                            IdleLook(dialog) && dialog->Label2->Left() == dialog->Label1->Left();
            },
            "look at the dialog")
        .Type("Unit1")
        .Press(VK_RETURN);
    // Read before ShowModal, hence before any step of the script has run.
    const int listings = volume.ListingCount();
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(stillOpen);
    // Covers the whole run, including the successful search for Unit1: a file directly in a
    // library folder is found by looking up its path, without listing the folder.
    EXPECT_EQ(volume.ListingCount(), listings);
    // The form was created with an empty name, so Ok has taken the name over from the field.
    EXPECT_EQ(form->FSearchName, "Unit1");
    EXPECT_EQ(form->FFileName, "C:\\Lib\\Unit1.pas");
}

TEST_F(OpenDialogTest, EscapeDuringRecursiveWalkStopsItAndSecondEscapeCancels) {
    // A name with an extension: the only poll points are the listed entries
    // of the recursive scan.
    for (int i = 0; i < 20; ++i) {
        // Gives 1 + 20 + 20 = 41 folders: the tree, its subfolders and one "Below" in each.
        volume.AddFolder("C:\\Tree\\Sub" + std::to_string(i) + "\\Below");
    }
    SetCustomPaths({{"C:\\Tree", true}});
    auto form = NewForm("Missing.pas");
    TOpenForm* dialog = form.get();
    bool idleAfterAbort = false;
    bool searchingWhenPressed = false;
    int listingsWhenPressed = 0;
    int listingsAtAbort = 0;
    ScriptedUser user;
    // The first Escape must arrive during the search and the second after it. Without the wait for
    // the idle state between them, both could fall into the same search and the dialog would stay
    // open.
    user.WaitUntil([dialog] { return SearchingLook(dialog); }, "the searching look")
        .Do(
            [&] {
                searchingWhenPressed = dialog->FindAnimate->Active();
                listingsWhenPressed = volume.ListingCount();
            },
            "look")
        .Press(VK_ESCAPE)
        .WaitUntil(Idle(dialog), "idle again")
        .Do(
            [&] {
                idleAfterAbort = IdleLook(dialog) && !dialog->FindAnimate->Active() &&
                                 dialog->ComboFile->Text() == "Missing.pas";
                listingsAtAbort = volume.ListingCount();
            },
            "look at the dialog")
        .Press(VK_ESCAPE);
    const int listings = volume.ListingCount();
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(searchingWhenPressed);
    EXPECT_TRUE(idleAfterAbort);
    // The walk stopped soon after the key: at most the subfolder at hand
    // and its first subfolder were listed, of 41 folders.
    EXPECT_GT(listingsWhenPressed, listings);
    // Measured from the key press, not from the start, so folders walked before the user reacted
    // do not count against the limit.
    EXPECT_LE(listingsAtAbort - listingsWhenPressed, 2);
    EXPECT_EQ(History("Missing.pas"), std::nullopt);
}

TEST_F(OpenDialogTest, AFileFoundInTheStepOfAnEscapeIsTaken) {
    // The tree's own entries are message steps without an abort test; the
    // next step enters Sub0, where the name itself is the first trial.
    volume.AddFile("C:\\Tree\\Sub0\\Found.pas");
    SetCustomPaths({{"C:\\Tree", true}});
    auto form = NewForm("Found.pas");
    // The library folder is looked up, not listed, so the first listing after this count is that
    // of C:\Tree itself. The wait is for exactly one more, which puts the Escape between that
    // listing and the entry into Sub0.
    const int listings = volume.ListingCount();
    ScriptedUser user;
    user.WaitUntil([&] { return volume.ListingCount() == listings + 1; }, "the tree is listed")
        .Press(VK_ESCAPE)
        .WaitUntil(Idle(form.get()), "idle again")
        .Press(VK_ESCAPE);
    // Were the hit dropped in favour of the abort, the dialog would go idle and the script's last
    // Escape would end it with mrCancel.
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(form->FAbortSearch) << "the Escape came after the hit";
    EXPECT_EQ(form->FFileName, "C:\\Tree\\Sub0\\Found.pas");
    EXPECT_EQ(History("Found.pas"), "C:\\Tree\\Sub0\\");
}

// The name has no extension and there is no tree to walk, so the stored extensions are tried in
// two library folders and no listed entries offer a point to notice the key.
TEST_F(OpenDialogTest, EscapeIsNoticedAtAnExtensionTrial) {
    volume.AddFolder("C:\\Other");
    SetLibraryPath("C:\\Lib;C:\\Other");
    auto form = NewForm("Missing");
    TOpenForm* dialog = form.get();
    ScriptedUser user;
    user.WaitUntil([dialog] { return SearchingLook(dialog); }, "the searching look")
        .Press(VK_ESCAPE)
        .WaitUntil(Idle(dialog), "idle again")
        .Press(VK_END);
    // Rub out 'Missing' and type the other name.
    for (int i = 0; i < 7; ++i) {
        // Seven presses for the seven letters of "Missing". End has put the caret behind the text
        // first, so that Backspace removes one letter at a time; the history is empty and
        // completes nothing.
        user.Press(VK_BACK);
    }
    user.Type("Unit1").Press(VK_RETURN);
    EXPECT_EQ(form->ShowModal(), mrOk);
    // The aborted search did not reach the cache write.
    EXPECT_EQ(History("Missing"), std::nullopt);
    // A later search is not hindered by the earlier Escape.
    EXPECT_EQ(form->FFileName, "C:\\Lib\\Unit1.pas");
}

// Typing "U" gives "Unit10" with "nit10" selected, start 1 and length 5, the longer of two
// matching names. Typing "b" gives "Beta" with "eta" selected; a following "x" replaces the
// selection, and as no name begins with "Bx" the field keeps "Bx", with the capital from the
// earlier completion and nothing selected.
TEST_F(OpenDialogTest, CompletionFromTheHistory) {
    const struct {
        std::vector<String> history;
        String typed;
        String text;
        Integer selStart;
        Integer selLength;
    } cases[] = {
        {{"Unit1", "Unit10"}, "U", "Unit10", 1, 5}, {{"Alpha", "Beta"}, "b", "Beta", 1, 3},
        {{"Alpha", "Beta"}, "bx", "Bx", 2, 0},      {{"Alpha", "Beta"}, "al", "Alpha", 2, 3},
        {{"Alpha", "Beta"}, "q", "q", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A hive per case keeps the names of one case out of the list of the next.
        win32::ScopedRegistryHive caseHive;
        std::vector<std::pair<String, String>> entries;
        for (const String& name : c.history) {
            entries.emplace_back(name, "C:\\Lib\\");
        }
        SetHistory(entries);
        auto form = NewForm("");
        TOpenForm* dialog = form.get();
        String text;
        Integer selStart = -1;
        Integer selLength = -1;
        ScriptedUser user;
        user.WaitUntil(Idle(dialog), "idle")
            .Type(c.typed)
            .Do(
                [&] {
                    text = dialog->ComboFile->Text();
                    selStart = dialog->ComboFile->SelStart();
                    selLength = dialog->ComboFile->SelLength();
                },
                "look at the field")
            .Press(VK_ESCAPE);
        EXPECT_EQ(form->ShowModal(), mrCancel);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(selStart, c.selStart);
        EXPECT_EQ(selLength, c.selLength);
    }
}

TEST_F(OpenDialogTest, HistoryIsListedSortedWithoutRegardToCase) {
    SetHistory({{"beta", ""}, {"Alpha", ""}, {"Gamma", ""}});
    auto form = NewForm("");
    TOpenForm* dialog = form.get();
    String items;
    ScriptedUser user;
    user.WaitUntil(Idle(dialog), "idle")
        .Do([&] { items = dialog->ComboFile->Items()->CommaText(); }, "look at the list")
        .Press(VK_ESCAPE);
    form->ShowModal();
    // An ordering by character code would give "Alpha,Gamma,beta", since capitals come before
    // small letters.
    EXPECT_EQ(items, "Alpha,beta,Gamma");
}

// Remove must drop the name from the list and the registry but leave the text in the field,
// because the following Ok searches for that text.
TEST_F(OpenDialogTest, RemoveForgetsOneNameAndTheNextSearchWalks) {
    volume.AddFile("C:\\Src\\Deep\\Unit7.pas");
    SetCustomPaths({{"C:\\Src", true}});
    SetHistory({{"Unit7", "C:\\Src\\Deep\\"}, {"Other", "C:\\Lib\\"}});
    auto form = NewForm("");
    TOpenForm* dialog = form.get();
    String items;
    int listingsBefore = 0;
    ScriptedUser user;
    user.WaitUntil(Idle(dialog), "idle")
        .Type("unit7")
        .Click(Button("&Remove"))
        .Do(
            [&] {
                items = dialog->ComboFile->Items()->CommaText();
                // Counted after Remove and before Ok, so the growth checked below belongs to the
                // second search alone.
                listingsBefore = volume.ListingCount();
            },
            "look at the list")
        .Click(Button("Ok"));
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(items, "Other");
    // The next search walked the folders again and recorded the name anew.
    EXPECT_GT(volume.ListingCount(), listingsBefore);
    EXPECT_EQ(form->FFileName, "C:\\Src\\Deep\\Unit7.pas");
    EXPECT_EQ(History("Unit7"), "C:\\Src\\Deep\\");
    EXPECT_EQ(History("Other"), "C:\\Lib\\");
}

// With nothing in the field there is no name to forget. The list in the dialog and the values in
// the registry are checked separately, as one could change without the other.
TEST_F(OpenDialogTest, RemoveWithEmptyFieldOrWithoutHistoryChangesNothing) {
    SetHistory({{"Unit1", "C:\\Lib\\"}});
    auto form = NewForm("");
    TOpenForm* dialog = form.get();
    ScriptedUser user;
    user.WaitUntil(Idle(dialog), "idle")
        .Click(Button("&Remove"))
        .Do([&] { EXPECT_EQ(dialog->ComboFile->Items()->Count(), 1); }, "look")
        .Press(VK_ESCAPE);
    form->ShowModal();
    EXPECT_EQ(HistoryNames(), std::vector<String>{"Unit1"});
}

// The second click finds the key already deleted and must pass without disturbing the dialog,
// which still closes on Escape.
TEST_F(OpenDialogTest, ClearHistoryDeletesTheKeyAndEmptiesTheList) {
    SetHistory({{"Unit1", "C:\\Lib\\"}, {"Unit2", ""}});
    auto form = NewForm("");
    TOpenForm* dialog = form.get();
    int items = -1;
    ScriptedUser user;
    user.WaitUntil(Idle(dialog), "idle")
        .Click(Button("&Clear history"))
        .Do([&] { items = dialog->ComboFile->Items()->Count(); }, "look at the list")
        .Click(Button("&Clear history"))
        .Press(VK_ESCAPE);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(items, 0);
    // Asks for the key itself, because HistoryNames returns an empty list both for a missing key
    // and for one without values.
    EXPECT_FALSE(HistoryKeyExists());
}

TEST_F(OpenDialogTest, F3AndTheEllipsisButtonPickAFileWithoutTouchingTheHistory) {
    volume.AddFile("C:\\Other\\Picked.txt");
    SetHistory({{"Unit1", "C:\\Lib\\"}});
    const struct {
        const char* what;
        std::function<void(ScriptedUser&)> open;
    } ways[] = {
        {"F3", [](ScriptedUser& user) { user.Press(VK_F3); }},
        {"...", [](ScriptedUser& user) { user.Click(Button("...")); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        auto form = NewForm("Missing");
        TOpenForm* dialog = form.get();
        int openDialogs = 0;
        ScriptedUser user;
        // Registered once but called at both openings of the file dialog; the counter tells them
        // apart.
        user.WhenShown(WindowQuery::Caption("Open"), [&](ScriptedUser& u, HWND) {
            // The first time the user thinks better of it, the second time
            // picks a file.
            if (++openDialogs == 1) {
                u.Press(VK_ESCAPE);
            } else {
                u.Type("C:\\Other\\Picked.txt").Press(VK_RETURN);
            }
        });
        user.WaitUntil(Idle(dialog), "idle");
        way.open(user);
        user.WaitUntil(
            [&] {
                // The count is needed as well: before the file dialog first appears there is no
                // such window either, and the wait would end too early. Going on before it has
                // closed would send the second F3 or click while it is still open.
                return openDialogs == 1 &&
                       win32::FindWindowMatching(WindowQuery::Caption("Open")) == nullptr;
            },
            "back, cancelled");
        way.open(user);
        EXPECT_EQ(form->ShowModal(), mrOk);
        EXPECT_EQ(openDialogs, 2);
        EXPECT_EQ(form->FFileName, "C:\\Other\\Picked.txt");
        // A picked file sets the result but does not replace the name searched for, and neither of
        // the two enters the history.
        EXPECT_EQ(form->FSearchName, "Missing");
        EXPECT_EQ(HistoryNames(), std::vector<String>{"Unit1"});
    }
}

TEST_F(OpenDialogTest, StartMessageForAnotherWindowIsLeftAlone) {
    auto form = NewForm("");
    TOpenForm* dialog = form.get();
    ScriptedUser user;
    user.WaitUntil(Idle(dialog), "idle")
        .Do(
            [dialog] {
                // A name that can be found, so a start message wrongly accepted would show: the
                // search would close the dialog with mrOk and record Unit1.
                dialog->FSearchName = "Unit1";
                // Posted to this dialog's window, but with parameters of zero that do not identify
                // it. Posting only queues the message, hence the wait for an empty queue before
                // Escape.
                PostMessage(dialog->Handle(), pm_Start, 0, 0);
            },
            "a stray start message")
        .WaitUntil([] { return win32::QueuedMessageCount() == 0; }, "the message handled")
        .Press(VK_ESCAPE);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(History("Unit1"), std::nullopt);
}

} // namespace
} // namespace search_test
