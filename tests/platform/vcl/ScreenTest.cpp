/*
 * Checks how the open windows are put together into one picture of the screen and written out as
 * SVG. The fixture builds two overlapping forms and pumps their messages; each test then calls
 * ComposeScreen for a 1024 by 768 screen. The first reads the resulting layers directly, the
 * second passes them to ScreenToSvg and searches the text, and the third moves and hides the forms
 * to see layers drop out. The tests share the controls held in the fixture's fields.
 */
#include "VclTestSupport.h"

#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Screen.h"
#include "platform/win32/SvgPicture.h"

#include <cstdint>
#include <string>

using namespace vcltest;

namespace {

// A main form with a button, and over it a dialog with a check box, a
// check list and a page control, all shown and painted.
class Screen : public VclTest {
protected:
    void SetUp() override {
        // Resets the application and the window manager, so it has to run before the first form is
        // made.
        VclTest::SetUp();
        main = new TForm(Application);
        main->SetName("MainForm");
        main->SetCaption("Main");
        main->SetBounds(0, 0, 400, 300);
        Add<TButton>(main, "Run", "&Run", 10, 10, 75, 25);
        Application->SetMainForm(main);
        main->Show();
        dialog = new TForm(Application);
        dialog->SetName("Settings");
        // The caption holds characters that XML reserves, so the SVG test can see them escaped.
        dialog->SetCaption("Settings & <more>");
        dialog->SetBounds(100, 80, 300, 220);
        box = Add<TCheckBox>(dialog, "AutoLoad", "&AutoLoad", 10, 10, 120, 17);
        box->SetChecked(true);
        list = Add<TCheckListBox>(dialog, "Folders", "", 10, 40, 200, 60);
        list->Items()->Add("C:\\one");
        list->Items()->Add("C:\\two");
        // One entry is checked and the other selected, so a mix-up of the two states would show.
        list->SetChecked(1, true);
        list->SetItemIndex(0);
        pages = Add<TPageControl>(dialog, "Pages", "", 10, 110, 280, 100);
        for (const char* caption : {"&Paths", "&Options"}) {
            auto* page = new TTabSheet(dialog);
            page->SetCaption(caption);
            page->SetPageControl(pages);
        }
        // Index 1 is "&Options", which makes the second tab the selected one and names the tab
        // panel.
        pages->SetActivePageIndex(1);
        dialog->Show();
        // Lets the pending paint messages run; the tests read what the windows painted.
        Application->ProcessMessages();
    }
    // Makes the form both owner and parent of the control. An empty caption leaves the control's
    // own caption alone; the pointer itself must not be null.
    template <typename Control>
    Control* Add(TForm* form, const char* name, const char* caption, Integer left, Integer top,
                 Integer width, Integer height) {
        auto* control = new Control(form);
        control->SetName(name);
        if (*caption) {
            control->SetCaption(caption);
        }
        control->SetBounds(left, top, width, height);
        control->SetParent(form);
        return control;
    }
    // The attribute that marks a window's group in the SVG, with the handle as a decimal number.
    // It serves both as expected text and as a key to find a group's position.
    static std::string Hwnd(TWinControl* control) {
        return "data-hwnd=\"" +
               std::to_string(reinterpret_cast<std::uintptr_t>(control->Handle())) + "\"";
    }
    TForm* main = nullptr;
    TForm* dialog = nullptr;
    TCheckBox* box = nullptr;
    TCheckListBox* list = nullptr;
    TPageControl* pages = nullptr;
};

TEST_F(Screen, LayersFollowTheZOrderAndEachWindowKeepsWhatItPainted) {
    const win32::Screen screen = win32::ComposeScreen(1024, 768);
    // Stops here on a wrong count, since the lines below index both layers.
    ASSERT_EQ(screen.layers.size(), 2u);
    EXPECT_EQ(screen.layers[0].window.handle, main->Handle());
    EXPECT_EQ(screen.layers[1].window.handle, dialog->Handle());
    EXPECT_EQ(screen.layers[1].origin.x, 100);
    EXPECT_EQ(screen.layers[1].origin.y, 80);
    EXPECT_TRUE(screen.layers[1].framed);
    EXPECT_TRUE(screen.layers[1].active);
    // The check box's node holds its own caption, not its parent's painting.
    const win32::ScreenWindow* found = nullptr;
    for (const win32::ScreenWindow& child : screen.layers[1].window.children) {
        if (child.handle == box->Handle()) {
            found = &child;
        }
    }
    ASSERT_NE(found, nullptr);
    // The place is relative to the dialog: 10, 10, without the dialog's own 100, 80 added.
    EXPECT_EQ(found->rect.left, 10);
    EXPECT_EQ(found->rect.top, 10);
    bool caption = false;
    for (const win32::PaintOperation& operation : found->operations) {
        EXPECT_EQ(operation.window, box->Handle());
        caption = caption || (operation.kind == win32::PaintOperation::Text &&
                              operation.text.find("AutoLoad") != String::npos);
    }
    EXPECT_TRUE(caption);
}

TEST_F(Screen, EachWindowIsAGroupNamedAsAPersonNamesIt) {
    const std::string svg = win32::ScreenToSvg(win32::ComposeScreen(1024, 768));
    // Pieces of the SVG text, matched exactly, so the order of the attributes counts. Accelerator
    // marks are gone from the labels: "&Run" is expected as "Run".
    const struct {
        std::string group;
    } expected[] = {
        {Hwnd(main) + " data-class=\"TForm\" data-name=\"MainForm\" role=\"window\" "
                      "aria-label=\"Main\""},
        {Hwnd(dialog) + " data-class=\"TForm\" data-name=\"Settings\" role=\"dialog\" "
                        "aria-label=\"Settings &amp; &lt;more&gt;\""},
        {"data-name=\"Run\" role=\"button\" aria-label=\"Run\""},
        {Hwnd(box) + " data-class=\"TCheckBox\" data-name=\"AutoLoad\" role=\"checkbox\" "
                     "aria-label=\"AutoLoad\" aria-checked=\"true\""},
        {"data-name=\"Folders\" role=\"listbox\""},
        {"<g role=\"option\" aria-label=\"C:\\one\" aria-checked=\"false\" "
         "aria-selected=\"true\">"},
        {"<g role=\"option\" aria-label=\"C:\\two\" aria-checked=\"true\" "
         "aria-selected=\"false\">"},
        {"data-name=\"Pages\" role=\"tablist\""},
        {"<g role=\"tab\" aria-label=\"Paths\" aria-selected=\"false\">"},
        {"<g role=\"tab\" aria-label=\"Options\" aria-selected=\"true\">"},
        {"role=\"tabpanel\" aria-label=\"Options\""},
    };
    for (const auto& each : expected) {
        EXPECT_NE(svg.find(each.group), std::string::npos) << each.group << "\n" << svg;
    }
    // The dialog's group lies at its place and holds its windows; the main
    // form's comes first, under it.
    const std::size_t mainAt = svg.find(Hwnd(main));
    const std::size_t dialogAt = svg.find(Hwnd(dialog));
    const std::size_t boxAt = svg.find(Hwnd(box));
    EXPECT_LT(mainAt, dialogAt);
    EXPECT_LT(dialogAt, boxAt);
    EXPECT_NE(svg.find(">Settings &amp; &lt;more&gt;</text>"), std::string::npos);
    EXPECT_NE(svg.find("transform=\"translate(100 80)\"", dialogAt), std::string::npos);
}

TEST_F(Screen, AWindowOffTheScreenOrHiddenIsLeftOut) {
    // Reaches only to -1700, -1780, so no part of it touches the screen.
    dialog->SetBounds(-2000, -2000, 300, 220);
    main->Hide();
    Application->ProcessMessages();
    EXPECT_TRUE(win32::ComposeScreen(1024, 768).layers.empty());
    dialog->SetBounds(1000, 700, 300, 220); // a corner still shows
    // From 1000, 700 a strip of 24 by 68 pixels lies within 1024 by 768. The main form is still
    // hidden, which leaves one layer.
    EXPECT_EQ(win32::ComposeScreen(1024, 768).layers.size(), 1u);
}

} // namespace
