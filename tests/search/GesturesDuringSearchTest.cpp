// What the user does while a search runs, besides Escape: picking a file
// with "..." or F3, and closing the window. Either ends the search; the
// dialog ends the way the gesture says, and the search's own match, which
// lies later in the walk, is not taken.

#include "SearchFixture.h"

#include "platform/rtl/Files.h"
#include "platform/win32/ScriptedUser.h"

#include <functional>

namespace search_test {
namespace {

using win32::ScriptedUser;
using win32::WindowQuery;

// Builds a tree of 41 folders (Tree, 20 Sub and 20 Below) whose only match lies in the last
// branch, which leaves time for a gesture during the walk. Picked.txt lies outside the searched
// path and has another extension, so only a pick can return it.
class GesturesDuringSearchTest : public SearchFixture {
protected:
    void SetUp() override {
        SetExtensions(".PAS;.INC");
        SetLibraryPath("C:\\Nothing");
        for (int i = 0; i < 20; ++i) {
            volume.AddFolder("C:\\Tree\\Sub" + std::to_string(i) + "\\Below");
        }
        volume.AddFile("C:\\Tree\\Sub19\\Below\\Unit2.pas");
        volume.AddFile("C:\\Other\\Picked.txt");
        SetCustomPaths({{"C:\\Tree", true}});
    }
    // The open animation serves as the sign that a search is running.
    static bool Searching(TOpenForm* form) { return form->FindAnimate->Open(); }
};

TEST_F(GesturesDuringSearchTest, APickOrACloseEndsTheSearchAndTheDialogEndsAsTheGestureSays) {
    const struct {
        const char* what;
        std::function<void(ScriptedUser&, TOpenForm*)> gesture;
        TModalResult result;
        const char* fileName;
    } cases[] = {
        {"F3", [](ScriptedUser& user, TOpenForm*) { user.Press(VK_F3); }, mrOk,
         "C:\\Other\\Picked.txt"},
        {"...",
         [](ScriptedUser& user, TOpenForm*) {
             user.Click(WindowQuery::ControlCaptioned("Open File", "..."));
         },
         mrOk, "C:\\Other\\Picked.txt"},
        {"Alt+F4", [](ScriptedUser& user, TOpenForm*) { user.Press(VK_F4, win32::AltModifier); },
         mrCancel, ""},
        {"close the window",
         [](ScriptedUser& user, TOpenForm* form) {
             user.Do([form] { PostMessage(form->Handle(), WM_CLOSE, 0, 0); },
                     "close the Open File window");
         },
         mrCancel, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = NewForm("Unit2");
        TOpenForm* dialog = form.get();
        ScriptedUser user;
        // Answers the file picker that F3 and "..." bring up; the two closing cases never show
        // one.
        user.WhenShown(WindowQuery::Caption("Open"), [](ScriptedUser& u, HWND) {
            u.Type("C:\\Other\\Picked.txt").Press(VK_RETURN);
        });
        const int listingsBefore = volume.ListingCount();
        // Requires at least four new listings: starting from 10, the gesture waits for 14. The
        // search is then in the tree and not just beginning.
        user.WaitUntil(
            [&] { return Searching(dialog) && volume.ListingCount() > listingsBefore + 3; },
            "the search runs in the tree");
        c.gesture(user, dialog);
        int listingsAtGesture = 0;
        // Noted in a step after the gesture, as the count is still at its starting value while the
        // script is being written.
        user.Do([&] { listingsAtGesture = volume.ListingCount(); }, "note the walk");
        EXPECT_EQ(form->ShowModal(), c.result);
        EXPECT_EQ(form->FFileName, c.fileName);
        EXPECT_FALSE(dialog->FindAnimate->Open());
        // The walk stopped soon after the gesture, long before the match.
        EXPECT_GT(listingsAtGesture, listingsBefore);
        // Allows two more listings for a walk that is just finishing its current work.
        EXPECT_LE(volume.ListingCount() - listingsAtGesture, 2);
        // Neither the picked file nor the abandoned search leaves an entry in the history.
        EXPECT_EQ(HistoryNames(), std::vector<String>{});
    }
}

// The counterpart to the test above: with an empty script the search runs to its end, which proves
// that the match was there to be found. Its folder goes into the history with a trailing
// backslash.
TEST_F(GesturesDuringSearchTest, WithoutAGestureTheSameSearchFindsTheLaterMatch) {
    auto form = NewForm("Unit2");
    ScriptedUser user;
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(form->FFileName, "C:\\Tree\\Sub19\\Below\\Unit2.pas");
    EXPECT_EQ(History("Unit2"), "C:\\Tree\\Sub19\\Below\\");
}

} // namespace
} // namespace search_test
