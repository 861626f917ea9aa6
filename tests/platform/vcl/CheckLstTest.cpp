/*
 * Drives a small check list through window messages and compares what its handlers, its canvas and
 * the window manager recorded. The fixture builds a form and a list of three 13-pixel items but
 * does not show them, so a test can install handlers and set state before the first paint.
 * Painting tests then call Show and either force a repaint or let the message queue deliver one;
 * input tests send mouse and key messages straight to the list's handle. Rows start below a
 * 2-pixel edge, so with the top row at 0, item i covers y from 2 + 13 * i up to, but not
 * including, 15 + 13 * i.
 */
#include "VclTestSupport.h"

#include "platform/vcl/CheckLst.h"
#include "platform/win32/ControlMessages.h"

#include <vector>

using namespace vcltest;

namespace {

// A list of three items, 13 pixels each, in a form.
class CheckList : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        list = new TCheckListBox(form.get());
        list->SetBounds(10, 10, 200, 100);
        // With this style the list hands the drawing of its items to OnDrawItem, and all rows
        // share the one height set next.
        list->SetStyle(lbOwnerDrawFixed);
        list->SetItemHeight(13);
        list->SetParent(form.get());
        for (const char* item : {"C:\\one", "C:\\two", "C:\\three"}) {
            list->Items()->Add(item);
        }
    }
    // Takes client coordinates of the list. SendMessage returns only after the window has handled
    // the message, so the effects of a press can be checked at once, without running the message
    // queue.
    void Press(Integer x, Integer y) {
        SendMessage(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessage(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    // The form owns the list, which is why the list is held by a plain pointer and not deleted by
    // the tests.
    std::unique_ptr<TForm> form;
    TCheckListBox* list = nullptr;
};

// One call of the draw handler: its arguments, and the brush and font colours the canvas held on
// entry.
struct Drawn {
    Integer index;
    TRect rect;
    bool selected;
    TColor brush;
    TColor font;
};

} // namespace

// Checks both sides of owner drawing: what the list prepares before it calls the handler, and what
// the handler's own drawing leaves on the canvas.
TEST_F(CheckList, OwnerDrawingGetsTheItemRectRightOfTheCheckBoxAndTheItemsColours) {
    std::vector<Drawn> drawn;
    list->OnDrawItem = [&](TWinControl* control, Integer index, TRect rect, TOwnerDrawState state) {
        auto* self = static_cast<TCheckListBox*>(control);
        TCanvas* canvas = self->Canvas();
        // Recorded before the handler changes anything. Item 2 is therefore noted with
        // clWindowText, although its text is drawn in red a few lines further on.
        drawn.push_back({index, rect, state.Contains(odSelected), canvas->Brush()->Color(),
                         canvas->Font()->Color()});
        canvas->FillRect(rect);
        if (index == 2) {
            canvas->Font()->SetColor(clRed);
        }
        canvas->TextRect(rect, rect.Left + 2, rect.Top, self->Items()->Strings(index));
    };
    list->SetItemIndex(1);
    form->Show(); // only a visible window paints
    // Drops canvas operations left from before, so the texts compared below come from this one
    // Repaint. The drawn vector is not cleared here: its size of three also shows that Show by
    // itself drew no item.
    list->Canvas()->ClearOperations();
    list->Repaint();

    // The check box takes the left part of a row, so the handler's rectangle begins after it. For
    // item 1 the expected rectangle runs from y = 2 + 13 = 15 to 28.
    const Integer check = list->GetCheckWidth();
    ASSERT_EQ(drawn.size(), 3u);
    for (Integer i = 0; i < 3; ++i) {
        EXPECT_EQ(drawn[i].index, i);
        // Inside the list's 2-pixel edge, where the row is hit-tested too.
        EXPECT_EQ(drawn[i].rect,
                  Rect(2 + check, 2 + 13 * i, list->ClientWidth() - 2, 2 + 13 * i + 13));
        EXPECT_EQ(drawn[i].selected, i == 1);
        EXPECT_EQ(drawn[i].brush, i == 1 ? clHighlight : clWindow);
        EXPECT_EQ(drawn[i].font, i == 1 ? clHighlightText : clWindowText);
    }
    // The colour stored with each text is the one in force when it was drawn, so the handler's red
    // shows up here for item 2 only, and the next paint must start again from the list's own
    // colours.
    std::vector<std::pair<String, TColor>> texts;
    for (const TCanvasOperation& op : list->Canvas()->Operations()) {
        if (op.Kind == TCanvasOperation::TextRect) {
            texts.emplace_back(op.Text, op.FontColor);
        }
    }
    EXPECT_EQ(texts,
              (std::vector<std::pair<String, TColor>>{
                  {"C:\\one", clWindowText}, {"C:\\two", clHighlightText}, {"C:\\three", clRed}}));

    // One update repaints once, at its end.
    drawn.clear();
    // Index 3 exists only after the Add, so the order of the two changes matters. Neither may
    // leave a pending paint while the update is open; the request appears with EndUpdate.
    list->Items()->BeginUpdate();
    list->Items()->Add("C:\\four");
    list->SetChecked(3, true);
    EXPECT_FALSE(win32::NeedsPaint(list->Handle()));
    list->Items()->EndUpdate();
    EXPECT_TRUE(win32::NeedsPaint(list->Handle()));
}

// Counts paint cycles and handler calls while the message queue does the painting, then reads the
// finished window picture instead of the canvas record.
TEST_F(CheckList, ItemsArePaintedInTheListsOwnPaintCycleOncePerChange) {
    int drawn = 0;
    list->OnDrawItem = [&](TWinControl* control, Integer index, TRect rect, TOwnerDrawState) {
        ++drawn;
        auto* self = static_cast<TCheckListBox*>(control);
        TCanvas* canvas = self->Canvas();
        canvas->FillRect(rect);
        if (index == 2) {
            canvas->Font()->SetColor(clRed);
        }
        canvas->TextRect(rect, rect.Left + 2, rect.Top, self->Items()->Strings(index));
    };
    // Selection and check mark are set before the window is shown, so the first paint already
    // includes them and the count stays at one.
    list->SetItemIndex(1);
    list->SetChecked(0, true);
    form->Show();
    EXPECT_EQ(drawn, 0) << "painting waits for the queue";
    Application->ProcessMessages();
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(win32::PaintCount(list->Handle()), 1);

    // What the list shows: the texts in the item's colours, the selected
    // item on the highlight, the check mark of item 0; all inside the list's
    // 2-pixel edge.
    struct Shown {
        String text;
        COLORREF color;
        Integer top;
        // Lets EXPECT_EQ compare whole vectors of Shown, including the order in which the texts
        // were painted.
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> texts;
    int highlighted = 0;
    int checkMarks = 0;
    int focusLines = 0;
    for (const win32::PaintOperation& op : win32::WindowPicture(list->Handle())) {
        if (op.kind == win32::PaintOperation::Text) {
            // Only the top of the cell is kept, which is enough to tell the rows apart: 2, 15 and
            // 28.
            texts.push_back({op.text, op.color, op.rect.top});
        } else if (op.kind == win32::PaintOperation::Fill &&
                   op.color == static_cast<COLORREF>(ColorToRGB(clHighlight))) {
            // Highlight fills may start only at y = 15, the top of the selected item 1. Their
            // number is left open and only has to be above zero.
            EXPECT_EQ(op.rect.top, 2 + 13);
            ++highlighted;
        } else if (op.kind == win32::PaintOperation::Line && op.dotted) {
            // The focused list marks its selected item.
            EXPECT_GE(std::min(op.rect.top, op.rect.bottom), 2 + 13);
            // Both ends of a dotted line have to stay within item 1, from y = 15 to below 28. The
            // min and max make the check independent of the direction the line was drawn in.
            EXPECT_LT(std::max(op.rect.top, op.rect.bottom), 2 + 26);
            ++focusLines;
        } else if (op.kind == win32::PaintOperation::Line) {
            // Undotted lines are taken as strokes of the check mark. Only item 0 is checked, so
            // they must start above y = 15.
            EXPECT_LT(op.rect.top, 2 + 13);
            ++checkMarks;
        }
    }
    const COLORREF black = RGBColor(0, 0, 0);
    EXPECT_EQ(texts, (std::vector<Shown>{{"C:\\one", black, 2},
                                         {"C:\\two", RGBColor(255, 255, 255), 2 + 13},
                                         {"C:\\three", RGBColor(255, 0, 0), 2 + 26}}));
    EXPECT_GT(highlighted, 0);
    EXPECT_GT(checkMarks, 0);
    // Four dotted lines are the sides of one focus rectangle, drawn only while the list has the
    // focus.
    EXPECT_EQ(focusLines, list->Focused() ? 4 : 0);
    EXPECT_TRUE(list->Focused());

    // An update of several changes repaints once; no change, no paint.
    list->Items()->BeginUpdate();
    list->Items()->Add("C:\\four");
    list->SetChecked(3, true);
    // Three items plus one added minus one deleted leaves three, so a single repaint raises the
    // handler count from 3 to 6. A repaint for each change would raise it further.
    list->Items()->Delete(0);
    list->Items()->EndUpdate();
    Application->ProcessMessages();
    EXPECT_EQ(win32::PaintCount(list->Handle()), 2);
    EXPECT_EQ(drawn, 6);
    // Nothing has changed since the last paint, so another run of the queue must leave the count
    // at 2.
    Application->ProcessMessages();
    EXPECT_EQ(win32::PaintCount(list->Handle()), 2);
}

// The log records both events in one sequence, so the order of selecting and toggling is checked
// together with the number of calls.
TEST_F(CheckList, APressInTheCheckAreaTogglesAndRaisesOnClickCheck) {
    std::vector<String> log;
    list->OnClickCheck = [&](TObject*) {
        // Reads the state inside the handler, so the log shows that the item is already selected
        // and toggled when OnClickCheck is raised.
        log.push_back("check " + std::to_string(list->ItemIndex()) + " " +
                      (list->Checked(list->ItemIndex()) ? "on" : "off"));
    };
    list->OnClick = [&](TObject*) { log.push_back("select " + std::to_string(list->ItemIndex())); };

    // y = 19 lies in row (19 - 2) / 13 = 1, and x = 5 lies in the check area. The first press
    // selects and toggles; the second finds the item selected already, so it logs only the toggle.
    Press(5, 13 + 6); // check box of item 1
    Press(5, 13 + 6);
    Press(60, 26 + 6);                            // the text of item 2: selects, no toggle
    SendMessage(list->Handle(), WM_CHAR, ' ', 0); // space toggles the selected item
    Press(5, 90);                                 // below the items: nothing
    EXPECT_EQ(log, (std::vector<String>{"select 1", "check 1 on", "check 1 off", "select 2",
                                        "check 2 on"}));
    EXPECT_FALSE(list->Checked(0));
    // Two toggles have cancelled each other out.
    EXPECT_FALSE(list->Checked(1));
    EXPECT_TRUE(list->Checked(2));

    // Moving an item does not carry its check state; replacing a text keeps it.
    list->Items()->Move(2, 0);
    EXPECT_FALSE(list->Checked(0));
    list->SetChecked(0, true);
    list->Items()->SetStrings(0, "C:\\renamed");
    EXPECT_TRUE(list->Checked(0));
}

TEST_F(CheckList, ItemAtPosAnswersTheItemBelowTheLastOrOutside) {
    struct Case {
        TPoint point;
        bool existing;
        Integer expected;
    };
    // The rows start inside the 2-pixel edge, as they are painted.
    const Integer height = list->ClientHeight();
    // The three rows end at y = 2 + 39 = 41, the first point below them. There the answer is -1 if
    // an existing item is asked for, otherwise 3, the item count. Points on the edge or outside
    // the window, such as y = height - 2 or x = 1, give -1 in either mode.
    const Case cases[] = {
        {Point(5, 2), true, 0},           {Point(150, 40), true, 2},
        {Point(5, 41), true, -1},         {Point(5, 41), false, 3},
        {Point(5, height - 3), false, 3}, {Point(5, height - 2), false, -1},
        {Point(1, 5), false, -1},         {Point(5, 1), true, -1},
        {Point(-1, 5), false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list->ItemAtPos(c.point, c.existing), c.expected)
            << c.point.X << "," << c.point.Y << " existing " << c.existing;
    }
    // A list that shows two rows, scrolled by one item through the window as
    // a drag list would; the top row goes no further than the last full page.
    list->SetHeight(2 + 2 * 13 + 2);
    SendMessage(list->Handle(), LB_SETTOPINDEX, 1, 0);
    EXPECT_EQ(SendMessage(list->Handle(), LB_GETTOPINDEX, 0, 0), 1);
    // With three items and room for two, the highest top row is 3 - 2 = 1, so asking for 2 leaves
    // it at 1.
    SendMessage(list->Handle(), LB_SETTOPINDEX, 2, 0);
    EXPECT_EQ(SendMessage(list->Handle(), LB_GETTOPINDEX, 0, 0), 1);
    EXPECT_EQ(list->ItemAtPos(Point(5, 2), true), 1);
    EXPECT_EQ(list->ItemAtPos(Point(5, 15), false), 2);
    RECT rect{};
    // The rectangle is relative to the scrolled view: item 2 is now the second visible row, so its
    // top is 2 + (2 - 1) * 13 = 15.
    ASSERT_EQ(SendMessage(list->Handle(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rect)), 1);
    EXPECT_EQ(rect.top, 15);
    EXPECT_EQ(rect.bottom, 28);
    EXPECT_EQ(SendMessage(list->Handle(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(list->Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 16)), 2);
    // The low word of the answer holds an item index and the high word is 1 for a point outside
    // the client area. The earlier call had to return exactly 2, so its high word was 0. The list
    // is 30 pixels high, which puts y = 30 just outside.
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(
                  SendMessage(list->Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 30)))),
              1);

    // Set by message and read through the property, so both must work on the same value.
    SendMessage(list->Handle(), LB_SETHORIZONTALEXTENT, 250, 0);
    EXPECT_EQ(list->HorizontalExtent(), 250);
}
