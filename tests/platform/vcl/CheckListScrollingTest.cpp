// The check list scrolled as a person scrolls it: clicks on its scroll bars'
// arrows, track and thumb, and the wheel, all through the window manager.

#include "VclTestSupport.h"

#include "platform/vcl/CheckLst.h"
#include "platform/win32/ScriptedUser.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vcltest;

namespace {

// Twenty items of 13 pixels in a list that shows seven whole rows.
class CheckListScrolling : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp(); // a fresh window manager, without an input source
        user = std::make_unique<win32::ScriptedUser>();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(100, 100, 300, 200);
        list = new TCheckListBox(form.get());
        list->SetBounds(10, 10, 200, 2 + 7 * 13 + 2);
        list->SetItemHeight(13);
        list->SetParent(form.get());
        for (int item = 0; item < 20; ++item) {
            list->Items()->Add("C:\\Folder" + std::to_string(item));
        }
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        form.reset();
        user.reset();
        VclTest::TearDown();
    }

    // The screen point in the middle of a part of a scroll bar.
    POINT Middle(const RECT& part) {
        POINT point{(part.left + part.right) / 2, (part.top + part.bottom) / 2};
        ClientToScreen(list->Handle(), &point);
        return point;
    }
    win32::ScrollBarParts Parts(int bar) {
        win32::ScrollBarParts parts;
        EXPECT_TRUE(win32::GetScrollBarParts(list->Handle(), bar, parts));
        return parts;
    }
    void Play() {
        while (!user->Finished()) {
            Application->ProcessMessages();
        }
        Application->ProcessMessages();
    }

    std::unique_ptr<TForm> form;
    TCheckListBox* list = nullptr;
    std::unique_ptr<win32::ScriptedUser> user;
};

TEST_F(CheckListScrolling, TheVerticalBarScrollsByLinePageThumbAndWheelAndStopsAtTheLastPage) {
    ASSERT_EQ(list->VisibleRows(), 7);
    EXPECT_EQ(list->ClientWidth(), 200 - 2 - win32::ScrollBarSize) << "the bar takes its room";
    win32::ScrollBarParts none;
    EXPECT_FALSE(win32::GetScrollBarParts(list->Handle(), SB_HORZ, none)) << "nothing to the side";

    struct Step {
        const char* gesture;
        Integer topIndex;
    };
    const std::vector<Step> steps = {
        {"line down", 1},    {"line down", 2},        {"line up", 1},    {"page down", 8},
        {"page up", 1},      {"page down", 8},        {"page down", 13}, {"line down", 13},
        {"thumb to top", 0}, {"thumb to bottom", 13}, {"wheel up", 10},  {"wheel down", 13},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.gesture);
        const String gesture = step.gesture;
        const win32::ScrollBarParts parts = Parts(SB_VERT);
        if (gesture == "line down") {
            user->ClickAt(Middle(parts.lineDown));
        } else if (gesture == "line up") {
            user->ClickAt(Middle(parts.lineUp));
        } else if (gesture == "page down") {
            user->ClickAt(Middle(
                RECT{parts.bar.left, parts.thumb.bottom, parts.bar.right, parts.thumb.bottom + 1}));
        } else if (gesture == "page up") {
            user->ClickAt(Middle(
                RECT{parts.bar.left, parts.thumb.top - 1, parts.bar.right, parts.thumb.top}));
        } else if (gesture == "thumb to top" || gesture == "thumb to bottom") {
            const POINT from = Middle(parts.thumb);
            const int to = gesture == "thumb to top" ? parts.lineUp.top : parts.lineDown.bottom;
            POINT target{0, to};
            ClientToScreen(list->Handle(), &target);
            user->Drag(from, POINT{from.x, target.y});
        } else {
            user->Wheel(Middle(parts.bar), gesture == "wheel up" ? 1 : -1);
        }
        Play();
        EXPECT_EQ(list->TopIndex(), step.topIndex);
        EXPECT_EQ(GetScrollPos(list->Handle(), SB_VERT), step.topIndex);
    }
    // At the end the last item fills the last row: no blank row below it.
    EXPECT_EQ(list->ItemRect(19).Bottom, list->RowsArea().Top + 7 * 13);
}

TEST_F(CheckListScrolling, ARowIsHitWhereItIsPainted) {
    list->SetTopIndex(5);
    UpdateWindow(list->Handle());
    // Each painted text: a click on its first pixels selects that item.
    int clicked = 0;
    const std::vector<win32::PaintOperation> painted = win32::WindowPicture(list->Handle());
    for (const win32::PaintOperation& operation : painted) {
        if (operation.kind != win32::PaintOperation::Text) {
            continue;
        }

        POINT point{operation.rect.left + 1, operation.rect.top + 1};
        ClientToScreen(list->Handle(), &point);
        user->ClickAt(point);
        Play();
        ASSERT_GE(list->ItemIndex(), 0);
        EXPECT_EQ("C:\\Folder" + std::to_string(list->ItemIndex()), operation.text);
        // The bottom pixel row of the text's cell belongs to the same item.
        point = POINT{operation.rect.left + 1, operation.rect.top + 12};
        ClientToScreen(list->Handle(), &point);
        EXPECT_EQ(list->ItemAtPos(list->ScreenToClient(Point(point.x, point.y)), true),
                  list->ItemIndex());
        ++clicked;
    }
    EXPECT_EQ(clicked, 7);
}

TEST_F(CheckListScrolling, TheHorizontalExtentScrollsALongEntryIntoView) {
    const String longEntry = "C:\\" + String(60, 'x') + "\\End";
    list->Items()->Add(longEntry);
    const Integer width = list->Canvas()->TextWidth(longEntry) + list->GetCheckWidth() + 4;
    list->SetHorizontalExtent(width);
    ASSERT_GT(width, list->RowsArea().Width());

    const win32::ScrollBarParts parts = Parts(SB_HORZ);
    user->ClickAt(Middle(parts.lineDown));
    Play();
    EXPECT_EQ(list->LeftOffset(), list->Font()->CharWidth());

    // Dragged to the right end, the row's end is the area's right edge.
    const win32::ScrollBarParts now = Parts(SB_HORZ);
    POINT end{now.lineDown.right, 0};
    ClientToScreen(list->Handle(), &end);
    const POINT from = Middle(now.thumb);
    user->Drag(from, POINT{end.x, from.y});
    Play();
    EXPECT_EQ(list->LeftOffset(), width - list->RowsArea().Width());
    EXPECT_EQ(list->ItemRect(0).Right, list->RowsArea().Right);
    // What shows of the long entry now is its end.
    list->SetTopIndex(list->Count() - 1);
    UpdateWindow(list->Handle());
    bool endShown = false;
    for (const win32::PaintOperation& operation : win32::WindowPicture(list->Handle())) {
        if (operation.kind == win32::PaintOperation::Text && operation.text.size() >= 4 &&
            operation.text.substr(operation.text.size() - 4) == "\\End") {
            endShown = operation.rect.right <= list->RowsArea().Right;
        }
    }
    EXPECT_TRUE(endShown);
}

} // namespace
