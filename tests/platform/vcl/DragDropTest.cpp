/*
 * Drags an edit field over a check list with posted mouse input and records each stage of the
 * drag. The list's OnDragOver decides about acceptance, its OnDragDrop notes the entry that was
 * hit, and the edit's OnEndDrag notes the final target, or null if there was none. Gestures are
 * queued on a scripted user and take effect when Play runs the message loop, so the checks have to
 * follow Play.
 */
#include "VclTestSupport.h"

#include "platform/vcl/CheckLst.h"
#include "platform/vcl/DragDrop.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/ScriptedUser.h"

#include <vector>

using namespace vcltest;

namespace {

// An edit field that drags itself onto a list of three entries of 13 pixels;
// the list accepts the edit over an existing entry.
class ControlDrag : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        edit = new TEdit(form.get());
        edit->SetBounds(10, 150, 100, 21);
        edit->SetParent(form.get());
        // A press on the edit is enough to begin a drag, so no test starts one by hand.
        edit->SetDragMode(dmAutomatic);
        list = new TCheckListBox(form.get());
        list->SetBounds(10, 10, 200, 100);
        list->SetItemHeight(13);
        list->SetParent(form.get());
        for (const char* item : {"C:\\one", "C:\\two", "C:\\three"}) {
            list->Items()->Add(item);
        }
        list->OnDragOver = [this](TObject*, TObject* source, Integer x, Integer y, TDragState state,
                                  bool& accept) {
            // Asks for existing items only, so the empty space below the third entry answers -1
            // and is refused, as is any source other than the edit.
            accept = source == edit && list->ItemAtPos(Point(x, y), true) != -1;
            states.push_back(state);
        };
        list->OnDragDrop = [this](TObject*, TObject* source, Integer x, Integer y) {
            EXPECT_EQ(source, edit);
            dropped.push_back(list->ItemAtPos(Point(x, y), true));
        };
        edit->OnEndDrag = [this](TObject*, TObject* target, Integer, Integer) {
            ended.push_back(target);
        };
        form->Show();
    }
    // Gives a screen point well inside an entry. For index 1 the client y is 13 + 6 = 19, and with
    // the 2-pixel edge that row covers 15 to 27.
    POINT Entry(int index) const {
        const TPoint point = list->ClientToScreen(Point(60, index * 13 + 6));
        return POINT{point.X, point.Y};
    }
    // Plays every gesture of the user (a gesture that posts nothing ends a
    // ProcessMessages).
    static void Play(win32::ScriptedUser& user) {
        while (!user.Finished()) {
            Application->ProcessMessages();
        }
        // One more run handles messages the last gesture may have left in the queue.
        Application->ProcessMessages();
    }
    POINT EditPoint() const {
        const TPoint point = edit->ClientToScreen(Point(20, 10));
        return POINT{point.X, point.Y};
    }

    std::unique_ptr<TForm> form;
    TEdit* edit = nullptr;
    TCheckListBox* list = nullptr;
    std::vector<TDragState> states;
    std::vector<Integer> cursors;
    std::vector<Integer> dropped;
    std::vector<TObject*> ended;
};

// Follows an accepted drag from press to release and checks that the source is told which control
// took it.
TEST_F(ControlDrag, DroppingOnAnAcceptingControlCallsItsDragDropAndEndsTheSourcesDrag) {
    win32::ScriptedUser user;
    auto cursor = [&] { cursors.push_back(vcl::DragCursor()); };
    // Press and release are separate steps, so the cursor can be looked at while the button is
    // down.
    user.Do([&] { win32::PostMouseDown(win32::MouseButton::Left, EditPoint()); }, "press");
    // The edit starts at y = 150 and the list ends at 110. Thirty pixels above the edit's point,
    // at 130, the mouse is between them over the bare form, which accepts nothing, so the cursor
    // is crNoDrop.
    user.MoveMouse(POINT{EditPoint().x, EditPoint().y - 30}).Do(cursor, "look");
    user.MoveMouse(Entry(1)).Do(cursor, "look");
    user.Do([&] { win32::PostMouseUp(win32::MouseButton::Left, Entry(1)); }, "release");
    Play(user);
    EXPECT_EQ(dropped, std::vector<Integer>{1});
    EXPECT_EQ(ended, std::vector<TObject*>{list});
    // The mouse enters the list with one move and is released at the same point, so the list sees
    // dsDragEnter and no further state.
    EXPECT_EQ(states, std::vector<TDragState>{dsDragEnter});
    EXPECT_EQ(cursors, (std::vector<Integer>{crNoDrop, crDrag}));
    // No source and no mouse capture may remain, or later input would still go to the finished
    // drag.
    EXPECT_EQ(vcl::DragSource(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

// Three ways to end without a drop. Each must still raise OnEndDrag exactly once, with a null
// target.
TEST_F(ControlDrag, NoDropWhereNothingAcceptsOnEscapeOrWithoutMoving) {
    struct Case {
        const char* name;
        std::function<void(win32::ScriptedUser&)> play;
        bool startsMoving;
        Integer listSelection; // a click after the drag reaches the list
    };
    // Client y = 80 is inside the list, which is 100 pixels high, but below its last entry, so the
    // list is asked and refuses.
    const POINT belowEntries = [this] {
        const TPoint point = list->ClientToScreen(Point(60, 80));
        return POINT{point.X, point.Y};
    }();
    const Case cases[] = {
        {"below the entries", [&](win32::ScriptedUser& u) { u.Drag(EditPoint(), belowEntries, 3); },
         true, -1},
        {"escape",
         [&](win32::ScriptedUser& u) {
             u.MoveMouse(EditPoint());
             u.Do([&] { win32::PostMouseDown(win32::MouseButton::Left, EditPoint()); }, "press");
             // The click after Escape has to select entry 2, which shows that the mouse works
             // normally again once the drag is cancelled.
             u.MoveMouse(Entry(2)).Press(VK_ESCAPE).ClickAt(Entry(2));
         },
         true, 2},
        {"a click",
         [&](win32::ScriptedUser& u) {
             // Pressed and released at one point: the list is never asked, so states stays empty.
             u.Do([&] { win32::PostMouseDown(win32::MouseButton::Left, EditPoint()); }, "press");
             u.Do([&] { win32::PostMouseUp(win32::MouseButton::Left, EditPoint()); }, "release");
         },
         false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one form, so the records and the selection are reset; otherwise entry 2,
        // selected in the escape case, would still be selected in the next.
        states.clear();
        dropped.clear();
        ended.clear();
        list->SetItemIndex(-1);
        win32::ScriptedUser user;
        c.play(user);
        Play(user);
        EXPECT_TRUE(dropped.empty());
        EXPECT_EQ(ended, std::vector<TObject*>{nullptr});
        EXPECT_EQ(!states.empty(), c.startsMoving);
        EXPECT_EQ(vcl::DragSource(), nullptr);
        EXPECT_EQ(list->ItemIndex(), c.listSelection);
    }
}

} // namespace
