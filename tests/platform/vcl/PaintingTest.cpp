#include "VclTestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace vcltest;

namespace {

// A dialog with one control of each kind, shown and painted.
class Painting : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(0, 0, 300, 200);
        // Added first, so it is the first in tab order and has the focus once the form is shown.
        ok = Add<TButton>(10, 150, 75, 25);
        ok->SetCaption("OK");
        ok->SetDefault(true);
        other = Add<TButton>(100, 150, 75, 25);
        other->SetCaption("&Other");
        edit = Add<TEdit>(10, 40, 150, 21);
        // A label has no window of its own: its parent paints it. It is therefore absent from
        // PaintCounts, and changes to it show up in the form's count.
        label = new TLabel(form);
        label->SetBounds(10, 10, 100, 13);
        label->SetCaption("&Name:");
        label->SetParent(form);
        box = Add<TCheckBox>(10, 80, 120, 17);
        box->SetCaption("&Recurse");
        panel = Add<TPanel>(180, 10, 100, 100);
        form->Show();
        // Lets the first painting finish, so that the tests start from a count of one for each
        // window.
        Application->ProcessMessages();
    }
    // The bounds are set before the parent, so the control joins the form at its final place. The
    // order of the calls also decides the tab order.
    template <typename Control>
    Control* Add(Integer left, Integer top, Integer width, Integer height) {
        auto* control = new Control(form);
        control->SetBounds(left, top, width, height);
        control->SetParent(form);
        return control;
    }
    std::map<String, int> PaintCounts() const {
        return {{"form", win32::PaintCount(form->Handle())},
                {"ok", win32::PaintCount(ok->Handle())},
                {"other", win32::PaintCount(other->Handle())},
                {"edit", win32::PaintCount(edit->Handle())},
                {"box", win32::PaintCount(box->Handle())},
                {"panel", win32::PaintCount(panel->Handle())}};
    }
    // The texts a window shows with their colours.
    static std::vector<std::pair<String, COLORREF>> Texts(TWinControl* control) {
        // Texts come in painting order, so a caption drawn twice, as on disabled buttons, gives
        // two entries.
        std::vector<std::pair<String, COLORREF>> texts;
        for (const win32::PaintOperation& op : win32::WindowPicture(control->Handle())) {
            if (op.kind == win32::PaintOperation::Text) {
                texts.emplace_back(op.text, op.color);
            }
        }
        return texts;
    }

    TForm* form = nullptr;
    TButton* ok = nullptr;
    TButton* other = nullptr;
    TEdit* edit = nullptr;
    TLabel* label = nullptr;
    TCheckBox* box = nullptr;
    TPanel* panel = nullptr;
};

const COLORREF black = RGBColor(0, 0, 0);
const COLORREF shadow = RGBColor(128, 128, 128);
// Serves both as the light edge of raised frames and as the colour of text on a selection.
const COLORREF highlight = RGBColor(255, 255, 255);
const COLORREF face = RGBColor(192, 192, 192);

// What the window's own painting shows at a pixel of its client area: the
// colour of the last fill, image or line (horizontal, vertical or diagonal,
// its end pixel left out) over it; CLR_INVALID when nothing is.
COLORREF ColourAt(HWND window, int x, int y) {
    // The operations are replayed from first to last, and a later one that covers the pixel
    // replaces the colour found so far.
    COLORREF shown = CLR_INVALID;
    for (const win32::PaintOperation& op : win32::WindowPicture(window)) {
        const RECT& r = op.rect;
        switch (op.kind) {
        case win32::PaintOperation::Fill:
            // The right and bottom edges lie outside the rectangle: one from 0 to 75 covers the
            // pixels 0 to 74.
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                shown = op.color;
            }
            break;
        case win32::PaintOperation::Image:
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                // Pixels are stored row by row. In an image 10 wide at left 5 and top 2, the pixel
                // (7, 3) has the index 1 * 10 + 2 = 12.
                const COLORREF pixel = op.pixels[static_cast<std::size_t>(
                    (y - r.top) * (r.right - r.left) + (x - r.left))];
                // CLR_INVALID within an image marks a transparent pixel, which lets the colour
                // beneath show.
                shown = pixel == CLR_INVALID ? shown : pixel;
            }
            break;
        case win32::PaintOperation::Line: {
            const int dx = r.right - r.left;
            const int dy = r.bottom - r.top;
            // The longer extent gives the number of pixels. A line from (0, 0) to (3, 0) takes
            // three steps and covers x = 0, 1 and 2. A line without length takes none, so the
            // divisions below cannot be by zero.
            const int steps = std::max(std::abs(dx), std::abs(dy));
            for (int step = 0; step < steps; ++step) {
                if (r.left + step * dx / steps == x && r.top + step * dy / steps == y) {
                    shown = op.color;
                }
            }
            break;
        }
        // Text is skipped, so a pixel under a letter reports the background behind it.
        case win32::PaintOperation::Text:
            break;
        }
    }
    return shown;
}

} // namespace

TEST_F(Painting, OnlyTheWindowsAChangeConcernsArePaintedAndEachOnce) {
    for (const auto& [window, count] : PaintCounts()) {
        EXPECT_EQ(count, 1) << window << " is painted once when the form is shown";
    }
    // The focus cases below count the windows that lose the focus, so the starting point must be
    // known.
    ASSERT_TRUE(ok->Focused()) << "the first control in tab order";
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<String> painted;
    };
    // The cases build on each other and their order matters. The focus goes from OK to the field
    // and from there to the other button, so that last move concerns three windows: the field
    // loses the focus, the other button gains it along with the default frame, and OK gives that
    // frame up. Moving the panel from 180 to 170 uncovers a strip of the form from 270 to 280.
    const Case cases[] = {
        {"nothing", [] {}, {}},
        {"a button's caption", [&] { other->SetCaption("Again"); }, {"other"}},
        {"a label's caption and alignment: its parent paints it",
         [&] {
             // Two changes in a row still cost the form only one painting.
             label->SetCaption("&Folder:");
             label->SetAlignment(taRightJustify);
         },
         {"form"}},
        {"checking the box", [&] { box->SetChecked(true); }, {"box"}},
        {"the focus moves into the field", [&] { edit->SetFocus(); }, {"ok", "edit"}},
        {"a key typed into the field",
         [&] { PostMessage(edit->Handle(), WM_CHAR, 'x', 0); },
         {"edit"}},
        {"the focus moves to a button: it takes Enter from the default one",
         [&] { other->SetFocus(); },
         {"ok", "other", "edit"}},
        {"disabling a button", [&] { ok->SetEnabled(false); }, {"ok"}},
        {"moving the panel uncovers the form", [&] { panel->SetLeft(170); }, {"form", "panel"}},
        {"hiding the label", [&] { label->Hide(); }, {"form"}},
    };
    for (const Case& c : cases) {
        // Counts only grow, so each case is judged by the difference and not by the total.
        const std::map<String, int> before = PaintCounts();
        c.change();
        Application->ProcessMessages();
        const std::map<String, int> after = PaintCounts();
        for (const auto& [window, count] : after) {
            // Windows that are not listed are checked as well: they must not have been painted at
            // all.
            const bool expected =
                std::find(c.painted.begin(), c.painted.end(), window) != c.painted.end();
            EXPECT_EQ(count - before.at(window), expected ? 1 : 0) << c.what << ": " << window;
        }
    }
}

TEST_F(Painting, ControlsShowTheirStateAsTheClassicLookDoes) {
    struct Case {
        const char* what;
        std::function<void()> change;
        TWinControl* control;
        std::vector<std::pair<String, COLORREF>> texts;
    };
    // The ampersand of a caption marks its access key and is not part of the text shown. Etched
    // text is painted twice, first in the highlight colour and then in shadow over it.
    const Case cases[] = {
        {"an enabled button", [] {}, other, {{"Other", black}}},
        {"a disabled button: etched",
         [&] { other->SetEnabled(false); },
         other,
         {{"Other", highlight}, {"Other", shadow}}},
        {"a disabled check box: etched",
         [&] { box->SetEnabled(false); },
         box,
         {{"Recurse", highlight}, {"Recurse", shadow}}},
        {"a disabled field: grey text",
         [&] {
             edit->SetText("C:\\Units");
             edit->SetEnabled(false);
         },
         edit,
         {{"C:\\Units", shadow}}},
    };
    for (const Case& c : cases) {
        c.change();
        Application->ProcessMessages();
        EXPECT_EQ(Texts(c.control), c.texts) << c.what;
    }

    // Focus marks: a dotted rectangle on a focused button, the selection on
    // the highlight in a focused field.
    edit->SetEnabled(true);
    // The field was enabled again first because a disabled window cannot take the focus.
    edit->SetFocus();
    edit->SelectAll();
    Application->ProcessMessages();
    EXPECT_EQ(Texts(edit), (std::vector<std::pair<String, COLORREF>>{{"C:\\Units", highlight}}));
    ok->SetFocus();
    Application->ProcessMessages();
    // The focus rectangle consists of four dotted lines, one for each side.
    int dotted = 0;
    for (const win32::PaintOperation& op : win32::WindowPicture(ok->Handle())) {
        dotted += op.kind == win32::PaintOperation::Line && op.dotted ? 1 : 0;
    }
    EXPECT_EQ(dotted, 4);
    // The selection shows only while the field has the focus, so its text is black again.
    EXPECT_EQ(Texts(edit), (std::vector<std::pair<String, COLORREF>>{{"C:\\Units", black}}));
}

TEST_F(Painting, TheClassicLookOfPressedButtonsCheckMarksActiveTabsAndBevels) {
    // A button raised (highlight at the top left, dark shadow at the bottom
    // right); pushed while the mouse holds it (a shadow frame, the caption a
    // pixel down and right), inside the dark frame of the button that has
    // the focus and so takes Enter.
    HWND button = other->Handle();
    // Finds where the caption was painted, or (-1, -1) if there is none. It reads the current
    // picture at each call, so the raised position has to be kept before the button is pressed.
    const auto caption = [button] {
        for (const win32::PaintOperation& op : win32::WindowPicture(button)) {
            if (op.kind == win32::PaintOperation::Text && op.color == black) {
                return POINT{op.rect.left, op.rect.top};
            }
        }
        return POINT{-1, -1};
    };
    EXPECT_EQ(ColourAt(button, 0, 0), highlight);
    // The button is 75 by 25, so (74, 24) is its last pixel at the bottom right.
    EXPECT_EQ(ColourAt(button, 74, 24), black);
    const POINT raised = caption();
    PostMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    Application->ProcessMessages();
    // Pressing also moves the focus here, and the dark frame takes the outermost pixel on each
    // side. The button's own edge therefore starts at (1, 1) and ends at (73, 23).
    EXPECT_EQ(ColourAt(button, 0, 0), black);
    EXPECT_EQ(ColourAt(button, 1, 1), shadow);
    EXPECT_EQ(ColourAt(button, 73, 23), shadow);
    EXPECT_EQ(caption().x, raised.x + 1);
    EXPECT_EQ(caption().y, raised.y + 1);
    PostMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    Application->ProcessMessages();
    // The frame stays after the release because the button keeps the focus; only the edge inside
    // it turns back to raised.
    EXPECT_EQ(ColourAt(button, 0, 0), black);
    EXPECT_EQ(ColourAt(button, 1, 1), highlight);
    EXPECT_EQ(caption().x, raised.x);

    // A check box: its mark, in the window-text colour, only when checked.
    const auto markPixels = [this] {
        // Counts black pixels in a nine by nine square, columns 2 to 10 and rows 4 to 12. The
        // caption cannot disturb the count, since ColourAt passes over text.
        int count = 0;
        for (int y = 2 + 2; y < 2 + 11; ++y) {
            for (int x = 2; x < 11; ++x) {
                count += ColourAt(box->Handle(), x, y) == black ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_EQ(markPixels(), 0);
    box->SetChecked(true);
    Application->ProcessMessages();
    EXPECT_GT(markPixels(), 9);

    // Two pages: the active tab's top edge two pixels above the others',
    // and open at the bottom onto the raised frame of its page.
    auto* pages = Add<TPageControl>(10, 100, 160, 45);
    for (const char* name : {"One", "Two"}) {
        auto* sheet = new TTabSheet(form);
        sheet->SetCaption(name);
        sheet->SetPageControl(pages);
    }
    // The second page is the active one, so tab 0 serves as the inactive tab in the checks below.
    pages->SetActivePageIndex(1);
    Application->ProcessMessages();
    const TRect one = pages->TabRect(0);
    const TRect two = pages->TabRect(1);
    const int pagesTop = pages->DisplayRect().Top;
    // Sampling halfway along a tab keeps clear of its corners and side edges.
    const auto middle = [](const TRect& tab) { return tab.Left + tab.Width() / 2; };
    HWND control = pages->Handle();
    EXPECT_EQ(ColourAt(control, middle(one), one.Top), highlight);
    EXPECT_EQ(ColourAt(control, middle(one), one.Top - 2), face);
    EXPECT_EQ(ColourAt(control, middle(two), two.Top - 2), highlight);
    // Searches downwards from the inactive tab to the page area for the first highlight row, the
    // top edge of the page frame. It gives -1 when there is none, which the check below turns into
    // a failure.
    const int frameTop = [&] {
        for (int y = one.Bottom; y < pagesTop; ++y) {
            if (ColourAt(control, middle(one), y) == highlight) {
                return y;
            }
        }
        return -1;
    }();
    ASSERT_GT(frameTop, 0) << "the frame runs below the inactive tab";
    // The same row is read under the active tab, where the frame must be interrupted.
    EXPECT_EQ(ColourAt(control, middle(two), frameTop), face) << "and not below the active one";

    // A bevel along its top edge, lowered: a shadow line over a highlight
    // line, painted by its parent.
    auto* bevel = new TBevel(form);
    // Placed below the panel, which ends at 110, and wide enough for x = 210 to lie on its line.
    // The rest of its height stays in the form's colour because only the top line is drawn.
    bevel->SetBounds(200, 120, 26, 14);
    bevel->SetShape(bsTopLine);
    bevel->SetParent(form);
    Application->ProcessMessages();
    EXPECT_EQ(ColourAt(form->Handle(), 210, 120), shadow);
    EXPECT_EQ(ColourAt(form->Handle(), 210, 121), highlight);
    EXPECT_EQ(ColourAt(form->Handle(), 210, 122), face);
}

TEST_F(Painting, TheDroppedDownListIsAWindowBelowTheComboBoxAndPartOfThePicture) {
    // The box ends at 176 + 21 = 197 in a form 200 high, so the list has to reach beyond the form.
    auto* combo = Add<TComboBox>(10, 176, 150, 21);
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        combo->Items()->Add(name);
    }
    combo->SetItemIndex(1);
    Application->ProcessMessages();
    combo->SetDroppedDown(true);
    Application->ProcessMessages();
    HWND list = combo->DropDownWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(win32::WindowClassName(list), "ComboLBox");
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(GetActiveWindow(), form->Handle()) << "the list takes no activation";
    RECT bounds{};
    GetWindowRect(list, &bounds);
    // The lower left corner of the combo box in screen coordinates, where the list must begin.
    const TPoint below = combo->ClientToScreen(Point(0, 21));
    EXPECT_EQ(bounds.left, below.X);
    EXPECT_EQ(bounds.top, below.Y);
    // Three rows of 13 pixels and a border of one pixel above and below: 41.
    EXPECT_EQ(bounds.bottom - bounds.top, 3 * 13 + 2);

    // The form's picture shows the list over and below the form, the
    // chosen item on the highlight.
    const win32::Picture picture = win32::ComposeWindow(form->Handle());
    std::vector<std::pair<String, COLORREF>> items;
    for (const win32::PaintOperation& op : picture.operations) {
        if (op.kind == win32::PaintOperation::Text && op.window == list) {
            EXPECT_EQ(op.rect.left, 10 + 1 + 2);
            // The number of items found so far is the row index, so the rows begin at 198, 211 and
            // 224.
            EXPECT_EQ(op.rect.top, 176 + 21 + 1 + static_cast<LONG>(items.size()) * 13);
            items.emplace_back(op.text, op.color);
        }
    }
    EXPECT_EQ(items, (std::vector<std::pair<String, COLORREF>>{
                         {"Alpha", black}, {"Beta", highlight}, {"Gamma", black}}));
    EXPECT_EQ(picture.extent.bottom, 176 + 21 + 3 * 13 + 2); // beyond the form's 200

    // Closing the list destroys its window at once, without a round of messages; the old handle is
    // good only for the IsWindow check.
    combo->SetDroppedDown(false);
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(combo->DropDownWindow(), nullptr);
}

namespace {

TEST_F(Painting, AControlsCanvasRecordsWhatItsLastPaintDrew) {
    // A window that stays open and is painted again and again keeps no
    // record of every paint it made.
    const auto paint = [this] {
        InvalidateRect(panel->Handle(), nullptr, TRUE);
        UpdateWindow(panel->Handle());
        return panel->Canvas()->Operations().size();
    };
    const std::size_t once = paint();
    ASSERT_GT(once, 0u);
    for (int time = 0; time < 3; ++time) {
        EXPECT_EQ(paint(), once);
    }
}

} // namespace
