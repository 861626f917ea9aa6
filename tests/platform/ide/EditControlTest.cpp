// The edit window as a person works it: every gesture is a key or mouse
// input that goes through the window manager to the edit control.

#include "platform/ide/IdeTestFixture.h"

#include "platform/ide/internal/EditControl.h"
#include "platform/ide/internal/EditorWindow.h"
#include "platform/win32/Clock.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

namespace {

const String File1 = "C:\\Src\\Unit1.pas";
const String File2 = "C:\\Src\\Greeter.pas";
const String Text1 = "unit Unit1;\r\n"
                     "\r\n"
                     "uses Greeter, Sys.Utils;\r\n"
                     "end.";

class EditControlTest : public IdeTestFixture {
protected:
    EditControlTest() {
        // The buffer comes first, because the window activated next is the one that shows it.
        Ide().Editors().OpenBuffer(File1, Text1);
        Window()->Activate();
    }

    // Looked up at each call instead of being kept: closing the last module destroys the window,
    // and the key test does that before every case.
    ide::EditorWindow* Window() { return Ide().Editors().Window(1); }
    ide::TEditControl* Edit() { return Window()->EditControl(); }
    ide::EditorViewState& View() { return *Window()->CurrentView(); }
    // Reads File1 whichever module is current, so it does not show edits made to File2.
    String Text() { return Ide().Editors().Text(File1); }

    // The screen point inside the cell of a line and column, as it is painted.
    POINT Cell(Integer line, Integer column) {
        // The origin is in the control's client coordinates, while the scripted mouse works in
        // screen coordinates. The few pixels added keep the point off the cell's edge, where it
        // could count for the neighbouring column.
        const TPoint origin = Edit()->CellOrigin(line, column);
        const TPoint screen = Edit()->ClientToScreen(Point(origin.X + 2, origin.Y + 3));
        return POINT{screen.X, screen.Y};
    }

    void Play() {
        // Pumps messages until the script has no gestures left. The pass after the loop handles
        // what the last gesture left in the queue, so the checks see its full effect.
        while (!FUser.Finished()) {
            Application->ProcessMessages();
        }
        Application->ProcessMessages();
    }

    // The block as "line:col-line:col" (columns from 1), or "" for none.
    String Block() {
        TIModuleInterface* module = Ide().Editors().GetModuleInterface(File1);
        TIEditorInterface* editor = module->GetEditorInterface();
        const TCharPos start = editor->GetBlockStart();
        const TCharPos after = editor->GetBlockAfter();
        // Released before the empty block returns early, so that neither path keeps a reference to
        // the editor or the module.
        editor->Release();
        module->Release();
        if (start.Line == after.Line && start.CharIndex == after.CharIndex) {
            return "";
        }
        return std::to_string(start.Line) + ":" + std::to_string(start.CharIndex + 1) + "-" +
               std::to_string(after.Line) + ":" + std::to_string(after.CharIndex + 1);
    }

    win32::ScriptedUser FUser;
};

struct Stroke {
    WORD key;
    unsigned modifiers = win32::NoModifiers;
};

TEST_F(EditControlTest, KeysMoveSelectAndEditTheBufferInMemory) {
    // line and column place the cursor at the start; the strokes are played first and the typed
    // text after them. The remaining fields are the cursor, block and whole text expected at the
    // end.
    struct Case {
        const char* name;
        Integer line, column;
        std::vector<Stroke> strokes;
        const char* typed;
        Integer cursorLine, cursorColumn;
        const char* block;
        String text;
    };
    const std::vector<Case> cases = {
        {"End", 3, 1, {{VK_END}}, "", 3, 25, "", Text1},
        {"Home", 3, 9, {{VK_HOME}}, "", 3, 1, "", Text1},
        {"Ctrl+End", 1, 3, {{VK_END, win32::ControlModifier}}, "", 4, 5, "", Text1},
        {"Ctrl+Home", 4, 3, {{VK_HOME, win32::ControlModifier}}, "", 1, 1, "", Text1},
        {"Right past the end goes to the next line", 1, 12, {{VK_RIGHT}}, "", 2, 1, "", Text1},
        {"Left at the start goes to the line before", 2, 1, {{VK_LEFT}}, "", 1, 12, "", Text1},
        {"Up at the first line stays", 1, 4, {{VK_UP}}, "", 1, 4, "", Text1},
        {"Down keeps the column where the line has it",
         1,
         9,
         {{VK_DOWN}, {VK_DOWN}},
         "",
         3,
         9,
         "",
         Text1},
        {"Shift+Right selects",
         3,
         6,
         {{VK_RIGHT, 1}, {VK_RIGHT, 1}, {VK_RIGHT, 1}},
         "",
         3,
         9,
         "3:6-3:9",
         Text1},
        {"Shift+Left selects backwards",
         3,
         9,
         {{VK_LEFT, 1}, {VK_LEFT, 1}},
         "",
         3,
         7,
         "3:7-3:9",
         Text1},
        {"Shift+Down selects over lines",
         1,
         6,
         {{VK_DOWN, 1}, {VK_DOWN, 1}},
         "",
         3,
         6,
         "1:6-3:6",
         Text1},
        {"a plain arrow ends the selection",
         3,
         6,
         {{VK_RIGHT, 1}, {VK_RIGHT}},
         "",
         3,
         8,
         "",
         Text1},
        {"typing inserts",
         3,
         6,
         {},
         "New",
         3,
         9,
         "",
         "unit Unit1;\r\n\r\nuses NewGreeter, Sys.Utils;\r\nend."},
        {"typing replaces the selection",
         3,
         6,
         {{VK_END, 1}},
         "X;",
         3,
         8,
         "",
         "unit Unit1;\r\n\r\nuses X;\r\nend."},
        {"Backspace deletes before the cursor",
         1,
         12,
         {{VK_BACK}},
         "",
         1,
         11,
         "",
         "unit Unit1\r\n\r\nuses Greeter, Sys.Utils;\r\nend."},
        {"Backspace at a line's start joins it to the line before",
         3,
         1,
         {{VK_BACK}},
         "",
         2,
         1,
         "",
         "unit Unit1;\r\nuses Greeter, Sys.Utils;\r\nend."},
        {"Backspace at the start of the text does nothing", 1, 1, {{VK_BACK}}, "", 1, 1, "", Text1},
        {"Delete deletes at the cursor",
         1,
         1,
         {{VK_DELETE}},
         "",
         1,
         1,
         "",
         "nit Unit1;\r\n\r\nuses Greeter, Sys.Utils;\r\nend."},
        {"Delete at a line's end joins the next line",
         3,
         25,
         {{VK_DELETE}},
         "",
         3,
         25,
         "",
         "unit Unit1;\r\n\r\nuses Greeter, Sys.Utils;end."},
        {"Delete takes the selection",
         1,
         1,
         {{VK_DOWN, 1}, {VK_DOWN, 1}, {VK_DELETE}},
         "",
         1,
         1,
         "",
         "uses Greeter, Sys.Utils;\r\nend."},
        {"Enter breaks the line",
         3,
         14,
         {{VK_RETURN}},
         "",
         4,
         1,
         "",
         "unit Unit1;\r\n\r\nuses Greeter,\r\n Sys.Utils;\r\nend."},
        {"Tab types spaces to the next tab stop",
         3,
         6,
         {{VK_TAB}},
         "",
         3,
         9,
         "",
         "unit Unit1;\r\n\r\nuses    Greeter, Sys.Utils;\r\nend."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Without closing and reopening, the text changed by one case would be the starting text
        // of the next.
        Ide().Editors().CloseAll();
        Ide().Editors().OpenBuffer(File1, Text1);
        Ide().Editors().SetCursor(File1, 1, test.line, test.column);
        for (const Stroke& stroke : test.strokes) {
            FUser.Press(stroke.key, stroke.modifiers);
        }
        // Queued after the strokes, so that a selection they make is there for the typing to
        // replace. Nothing has been played up to here; Play runs the whole case.
        FUser.Type(test.typed);
        Play();
        EXPECT_EQ(View().Cursor.Line, test.cursorLine);
        EXPECT_EQ(View().Cursor.Col, test.cursorColumn);
        EXPECT_EQ(Block(), test.block);
        EXPECT_EQ(Text(), test.text);
    }
}

TEST_F(EditControlTest, TheStatusBarShowsTheCursorAndWhetherTheTextChanged) {
    // The click puts the cursor at column 6 and the arrow moves it to 7. The letter typed later
    // moves it to 8 and adds the mark, parted from the position by a tab.
    FUser.ClickAt(Cell(3, 6)).Press(VK_RIGHT);
    Play();
    EXPECT_EQ(Window()->StatusText(), "3: 7");
    FUser.Type("x");
    Play();
    EXPECT_EQ(Window()->StatusText(), "3: 8\tModified");
}

TEST_F(EditControlTest, ClickDragAndDoubleClickPlaceTheCursorAndSelectWhereTheTextIsPainted) {
    FUser.ClickAt(Cell(3, 7));
    Play();
    // The click also has to give the control the keyboard focus.
    EXPECT_EQ(GetFocus(), Edit()->Handle());
    EXPECT_EQ(View().Cursor.Line, 3);
    EXPECT_EQ(View().Cursor.Col, 7);
    EXPECT_EQ(Block(), "");

    // A click beyond a line's end puts the cursor after its last character.
    FUser.ClickAt(Cell(1, 40));
    Play();
    EXPECT_EQ(View().Cursor.Col, 12);

    // From the cell of "G" to the cell of the comma: the end is exclusive, so the block is the
    // seven letters of "Greeter".
    FUser.Drag(Cell(3, 6), Cell(3, 13));
    Play();
    EXPECT_EQ(Block(), "3:6-3:13");
    EXPECT_EQ(GetCapture(), nullptr) << "the release ends the drag";

    // A dot ends the word: only "Utils" of "Sys.Utils".
    FUser.DoubleClickAt(Cell(3, 21));
    Play();
    // The double click falls on the "i" of "Utils", which takes columns 19 to 23; the block ends
    // before column 24, and the cursor goes there.
    EXPECT_EQ(Block(), "3:19-3:24");
    EXPECT_EQ(View().Cursor.Col, 24);
}

TEST_F(EditControlTest, TheWheelAndTheKeysScrollSoThatTheCursorStaysInView) {
    String text;
    for (int line = 1; line <= 200; ++line) {
        text += "line " + std::to_string(line) + "\r\n";
    }
    Ide().Editors().OpenBuffer(File2, text);
    const Integer visible = Edit()->VisibleLines();
    ASSERT_GT(visible, 5);
    FUser.ClickAt(Cell(1, 1)).Wheel(Cell(1, 1), -2);
    Play();
    EXPECT_EQ(View().TopLeft.Line, 7) << "three lines a notch";
    EXPECT_EQ(View().Cursor.Line, 1) << "the wheel leaves the cursor";
    // Five notches up would be 15 lines, but only six lie above, so the top stops at 1.
    FUser.Wheel(Cell(1, 1), 5);
    Play();
    EXPECT_EQ(View().TopLeft.Line, 1) << "never above the first line";

    FUser.Press(VK_NEXT);
    Play();
    EXPECT_EQ(View().Cursor.Line, visible);
    EXPECT_EQ(View().TopLeft.Line, visible);
    FUser.Press(VK_END, win32::ControlModifier);
    Play();
    EXPECT_EQ(View().Cursor.Line, 201);
    // The cursor's line is now the bottom one: with 20 visible lines the top would be 182.
    EXPECT_EQ(View().TopLeft.Line, 201 - visible + 1);
    // The top view position the add-in can read is the one shown.
    TIModuleInterface* module = Ide().Editors().GetModuleInterface(File2);
    TIEditorInterface* editor = module->GetEditorInterface();
    TIEditView* view = editor->GetView(0);
    EXPECT_EQ(view->GetPos(1).Line, 201 - visible + 1);
    view->Release();
    editor->Release();
    module->Release();
}

TEST_F(EditControlTest, TheScrollBarsScrollTheTextByLinePageAndThumb) {
    String text;
    for (int line = 1; line <= 100; ++line) {
        text +=
            "line " + std::to_string(line) + (line == 50 ? String(200, '-') : String()) + "\r\n";
    }
    Ide().Editors().OpenBuffer(File2, text);
    const Integer visible = Edit()->VisibleLines();
    // The parts come in client coordinates, so the middle is turned into the screen point that the
    // script clicks.
    const auto middle = [this](const RECT& part) {
        POINT point{(part.left + part.right) / 2, (part.top + part.bottom) / 2};
        ClientToScreen(Edit()->Handle(), &point);
        return point;
    };
    win32::ScrollBarParts vertical;
    ASSERT_TRUE(win32::GetScrollBarParts(Edit()->Handle(), SB_VERT, vertical));
    FUser.ClickAt(middle(vertical.lineDown)).ClickAt(middle(vertical.lineDown));
    Play();
    EXPECT_EQ(View().TopLeft.Line, 3);
    // Measured again after each scroll, because the thumb has moved and the old rectangles no
    // longer match the screen.
    ASSERT_TRUE(win32::GetScrollBarParts(Edit()->Handle(), SB_VERT, vertical));
    // Ten pixels above the middle of the down button, in line with the thumb, is the track below
    // the thumb; a click there scrolls a page, which is the visible lines less one.
    FUser.ClickAt(POINT{middle(vertical.thumb).x, middle(vertical.lineDown).y - 10});
    Play();
    EXPECT_EQ(View().TopLeft.Line, 3 + visible - 1) << "a page";
    ASSERT_TRUE(win32::GetScrollBarParts(Edit()->Handle(), SB_VERT, vertical));
    const POINT thumb = middle(vertical.thumb);
    FUser.Drag(thumb, POINT{thumb.x, middle(vertical.lineDown).y + 20});
    Play();
    EXPECT_EQ(View().TopLeft.Line, 101 - visible + 1) << "the last page";

    win32::ScrollBarParts horizontal;
    ASSERT_TRUE(win32::GetScrollBarParts(Edit()->Handle(), SB_HORZ, horizontal))
        << "line 50 is wider than the window";
    // On the horizontal bar lineDown is the button at the right, which moves the view by one
    // column.
    FUser.ClickAt(middle(horizontal.lineDown));
    Play();
    EXPECT_EQ(View().TopLeft.Col, 2);
    EXPECT_EQ(View().Cursor.Line, 1) << "scrolling leaves the cursor";
}

TEST_F(EditControlTest, ATabPerModuleAndAClickOnATabMakesItsModuleCurrent) {
    // The buffer opened last becomes the current one, although its tab stands second. The tabs
    // show the bare unit name, the window's caption the full file name.
    Ide().Editors().OpenBuffer(File2, "unit Greeter;");
    ASSERT_EQ(Window()->TabCount(), 2);
    EXPECT_EQ(Window()->TabCaption(0), "Unit1");
    EXPECT_EQ(Window()->TabCaption(1), "Greeter");
    EXPECT_EQ(win32::ScreenCaption(Window()->Handle()), File2);

    const TRect tab = Window()->TabRect(0);
    POINT point{tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2};
    // The tab's rectangle is relative to the tabs' own window, so that handle is used for the
    // conversion, not the edit control's.
    ClientToScreen(Window()->TabsHandle(), &point);
    FUser.ClickAt(point);
    Play();
    EXPECT_EQ(Ide().Editors().GetCurrentFile(), File1);
    EXPECT_EQ(win32::ScreenCaption(Window()->Handle()), File1);
    EXPECT_EQ(Edit()->Buffer()->FileName(), File1);

    // Closing the current module shows the other one; the last closes the
    // window.
    EXPECT_TRUE(Ide().Editors().CloseFile(File1));
    EXPECT_EQ(Ide().Editors().GetCurrentFile(), File2);
    // Taken before the last module closes, since the window cannot be asked for its handle
    // afterwards.
    HWND handle = Window()->Handle();
    EXPECT_TRUE(Ide().Editors().CloseFile(File2));
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(Ide().Editors().GetCurrentFile(), "");
}

TEST_F(EditControlTest, TheTextIsPaintedInAFixedPitchFontWithACaretThatBlinksWhileFocused) {
    win32::ManualClock clock;
    // Installed before the click, so that the blinking that starts with the focus follows this
    // clock, whose time moves only through Advance. Declared after the clock, it is also taken
    // down before it.
    win32::ScopedClock installed(clock);
    FUser.ClickAt(Cell(3, 6));
    Play();
    const TPoint origin = Edit()->CellOrigin(3, 6);
    // Whether the caret shows now, at the cursor's cell.
    const auto caretShown = [&] {
        // Pending messages are handled first and the window is then repainted, so that the picture
        // shows the present state and not an earlier painting.
        Application->ProcessMessages();
        UpdateWindow(Edit()->Handle());
        for (const win32::PaintOperation& operation : win32::WindowPicture(Edit()->Handle())) {
            // The caret: two pixels of the text's colour at the cell's left.
            if (operation.kind == win32::PaintOperation::Fill &&
                operation.color == static_cast<COLORREF>(ColorToRGB(clWindowText)) &&
                operation.rect.left == origin.X - 1 && operation.rect.right == origin.X + 1 &&
                operation.rect.top == origin.Y) {
                return true;
            }
        }
        return false;
    };
    // Makes sure that the checks inside the loop ran at all; if the word were not painted, they
    // would be skipped without a failure.
    bool wordPainted = false;
    for (const win32::PaintOperation& operation : win32::WindowPicture(Edit()->Handle())) {
        // Each word at its cell: "Greeter," in column 6.
        if (operation.kind == win32::PaintOperation::Text && operation.text == "Greeter,") {
            wordPainted = true;
            EXPECT_EQ(operation.face, "Courier New");
            // Column 6 has five cells to its left: at 8 pixels a cell, the word starts 40 pixels
            // after the margin.
            EXPECT_EQ(operation.rect.left, ide::TEditControl::LeftMargin + 5 * Edit()->CellWidth());
            EXPECT_EQ(operation.rect.top, origin.Y);
            for (int advance : operation.advances) {
                EXPECT_EQ(advance, Edit()->CellWidth());
            }
        }
    }
    EXPECT_TRUE(wordPainted);
    EXPECT_EQ(Edit()->CellWidth(), 8) << "Courier New 10 point";

    EXPECT_TRUE(caretShown());
    clock.Advance(ide::TEditControl::BlinkInterval);
    EXPECT_FALSE(caretShown()) << "the caret blinks off";
    clock.Advance(ide::TEditControl::BlinkInterval);
    EXPECT_TRUE(caretShown()) << "and on again";
    // Away from the window it shows no caret.
    SetFocus(nullptr);
    // The clock has not moved since the caret was last seen, so its absence comes from the lost
    // focus and not from a blink.
    EXPECT_FALSE(caretShown());
}

} // namespace
