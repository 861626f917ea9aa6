/*
 * Checks which name NameAtCursor returns for a given editor state, by building that state in a
 * simulated editor and comparing the result. The fixture installs a services object through the
 * global ToolServices, and the services pass requests for the current file and its module on to
 * one editor manager. A test therefore opens buffers, places cursors and blocks and activates a
 * view before it asks for the name. Windows matter too, because with several views the active
 * window's caption selects the view. After each test the interface counts must match those from
 * before it.
 */
#include "expert/internal/NameAtCursor.h"
#include "expert/InterfaceHolder.h"
#include "platform/ide/EditorManager.h"
#include "platform/ide/toolsapi/ExptIntf.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

namespace {

// The captions written out in the tests repeat this path with ":" and a view number, so a change
// here has to be made there too.
const String unitFile = "C:\\Src\\Unit1.pas";

// A module that has no source editor, such as a form-only module.
class ModuleWithoutEditor : public TIModuleInterface {
public:
    TIEditorInterface* GetEditorInterface() override { return nullptr; }
};

// The IDE's services as NameAtCursor uses them, over an editor manager.
class EditorServices : public TIToolServices {
public:
    explicit EditorServices(ide::EditorManager& editors) : FEditors(editors) {}

    String GetBaseRegistryKey() override { return "Software\\Delphi\\4.0"; }
    String GetCurrentFile() override { return FEditors.GetCurrentFile(); }
    TIModuleInterface* GetModuleInterface(const String& FileName) override {
        // The flag is read at each lookup, so a test can switch it between two calls. The module
        // is new each time and nothing here keeps the pointer: releasing it is up to the caller.
        if (WithoutEditor) {
            return new ModuleWithoutEditor;
        }
        return FEditors.GetModuleInterface(FileName);
    }
    String GetProjectName() override { return {}; }
    bool OpenFile(const String& FileName) override { return FEditors.OpenFile(FileName); }
    TIMainMenuIntf* GetMainMenu() override { return nullptr; }
    void RaiseException(const String& Message) override { throw Exception(Message); }
    // The object is a member of the fixture, so references are not counted and a Release can never
    // destroy it.
    Integer AddRef() override { return 1; }
    Integer Release() override { return 1; }

    bool WithoutEditor = false;

private:
    ide::EditorManager& FEditors;
};

class NameAtCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::ResetWindowManager();
        // TearDown compares with this snapshot instead of with zero, so counts left by earlier
        // tests in the same process do not fail this one.
        before = ide::EditorObjects();
        ToolServices = &services;
    }
    void TearDown() override {
        // The global must not go on pointing at the services, which are destroyed with the
        // fixture. Files are closed before the counts are read, so that the comparison is made
        // with no buffer open.
        ToolServices = nullptr;
        editors.CloseAll();
        const auto after = ide::EditorObjects();
        EXPECT_EQ(after.Live(), before.Live()) << "an interface was not released";
        EXPECT_EQ(after.ExtraReleases, before.ExtraReleases);
        EXPECT_EQ(after.UsesAfterRelease, before.UsesAfterRelease);
        win32::ResetWindowManager();
    }

    ide::EditorManager editors;
    // Declared after the editor manager because it stores a reference to it: members are built in
    // this order and destroyed in reverse.
    EditorServices services{editors};
    ide::EditorObjectCounts before;
};

struct Position {
    Integer line;
    Integer column;
};

// Designated initialisers have to follow the order of these fields. A field left out keeps its
// default, so a simple case names just its text, cursor and expected name.
struct NameCase {
    const char* description;
    const char* text;
    Position cursor;          // of view 1
    Position block[2] = {};   // start and after; line 0: no block
    // The loop adds one view for any value above 1, so a case gets at most two.
    Integer views = 1;        // views of the file
    Position secondCursor{};  // of view 2
    Integer activeView = 1;   // the view whose window is active
    const char* caption = ""; // replaces the active window's caption
    bool otherWindowActive = false;
    const char* expected;
};

TEST_F(NameAtCursorTest, TakesTheSelectionOnOneLineElseTheIdentifierAtTheCursor) {
    const char* text = "uses SysUtils;\r\nx := Foo.Bar.Baz;\r\na := 12abc + b_2;";
    const NameCase cases[] = {
        {.description = "inside an identifier",
         .text = text,
         .cursor = {1, 8},
         .expected = "SysUtils"},
        {.description = "directly after an identifier",
         .text = text,
         .cursor = {1, 14},
         .expected = "SysUtils"},
        {.description = "directly before an identifier",
         .text = text,
         .cursor = {1, 6},
         .expected = "SysUtils"},
        {.description = "dotted name, cursor inside its middle part",
         .text = text,
         .cursor = {2, 11},
         .expected = "Bar"},
        {.description = "dotted name, cursor at the dot after a part",
         .text = text,
         .cursor = {2, 9},
         .expected = "Foo"},
        {.description = "dotted name, cursor after the dot",
         .text = text,
         .cursor = {2, 10},
         .expected = "Bar"},
        {.description = "between two characters of no identifier",
         .text = text,
         .cursor = {2, 4},
         .expected = ""},
        {.description = "a word that begins with a digit",
         .text = text,
         .cursor = {3, 7},
         .expected = ""},
        {.description = "digits and underscore inside a name",
         .text = text,
         .cursor = {3, 16},
         .expected = "b_2"},
        {.description = "start of the buffer", .text = text, .cursor = {1, 1}, .expected = "uses"},
        {.description = "start of the buffer, first character no identifier one",
         .text = " Foo",
         .cursor = {1, 2},
         .expected = "Foo"},
        {.description = "cursor inside the first identifier of the buffer",
         .text = "Unit1 x",
         .cursor = {1, 3},
         .expected = "Unit1"},
        {.description = "identifier at the end of the buffer",
         .text = "uses Forms",
         .cursor = {1, 11},
         .expected = "Forms"},
        {.description = "cursor at the end of a line",
         .text = text,
         .cursor = {1, 15},
         .expected = ""},
        {.description = "cursor at the start of a line",
         .text = text,
         .cursor = {2, 1},
         .expected = "x"},
        {.description = "one-line selection, spaces and punctuation kept",
         .text = text,
         .cursor = {1, 1},
         .block = {{2, 6}, {2, 17}},
         .expected = "Foo.Bar.Baz"},
        {.description = "one-line selection of blanks",
         .text = text,
         .cursor = {1, 1},
         .block = {{2, 2}, {2, 3}},
         .expected = " "},
        {.description = "selection over two lines: the identifier",
         .text = text,
         .cursor = {1, 8},
         .block = {{1, 6}, {2, 3}},
         .expected = "SysUtils"},
        {.description = "block whose start and end coincide",
         .text = text,
         .cursor = {1, 8},
         .block = {{2, 6}, {2, 6}},
         .expected = "SysUtils"},
        {.description = "one view: used whatever window is active",
         .text = text,
         .cursor = {1, 8},
         .otherWindowActive = true,
         .expected = "SysUtils"},
        {.description = "two views, the second active",
         .text = text,
         .cursor = {1, 8},
         .views = 2,
         .secondCursor = {2, 7},
         .activeView = 2,
         .expected = "Foo"},
        {.description = "two views, the first active (caption number 1)",
         .text = text,
         .cursor = {1, 8},
         .views = 2,
         .secondCursor = {2, 7},
         .activeView = 1,
         .expected = "SysUtils"},
        {.description = "caption number 0",
         .text = text,
         .cursor = {1, 8},
         .views = 2,
         .secondCursor = {2, 7},
         .caption = "C:\\Src\\Unit1.pas:0",
         .expected = ""},
        {.description = "caption number beyond the views",
         .text = text,
         .cursor = {1, 8},
         .views = 2,
         .secondCursor = {2, 7},
         .caption = "C:\\Src\\Unit1.pas:3",
         .expected = ""},
        {.description = "caption without ':' shows the first view",
         .text = text,
         .cursor = {1, 8},
         .views = 2,
         .secondCursor = {2, 7},
         .activeView = 2,
         .caption = "Unit1.pas",
         .expected = "SysUtils"},
        {.description = "several views, no edit window active",
         .text = text,
         .cursor = {1, 8},
         .views = 2,
         .secondCursor = {2, 7},
         .otherWindowActive = true,
         .expected = ""},
    };
    WNDCLASS otherClass{};
    // CreateWindowEx can only make a window of a registered class; registering it once serves all
    // cases of the loop.
    otherClass.lpfnWndProc = DefWindowProc;
    otherClass.lpszClassName = "TAppBuilder";
    RegisterClass(&otherClass);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.description);
        editors.OpenBuffer(unitFile, test.text);
        editors.SetCursor(unitFile, 1, test.cursor.line, test.cursor.column);
        if (test.block[0].line != 0) {
            editors.SetBlock(unitFile, test.block[0].line, test.block[0].column, test.block[1].line,
                             test.block[1].column);
        }
        if (test.views > 1) {
            editors.AddView(unitFile);
            editors.SetCursor(unitFile, 2, test.secondCursor.line, test.secondCursor.column);
        }
        editors.ActivateView(unitFile, test.activeView);
        // The caption decides, not the view that is really active: with view 2 active and its
        // caption changed to "Unit1.pas", the expected name is SysUtils from view 1, not Foo.
        if (*test.caption != '\0') {
            SetWindowText(editors.ViewWindow(unitFile, test.activeView), test.caption);
        }
        HWND other = nullptr;
        if (test.otherWindowActive) {
            // The caption "Unit1.pas" on an edit window would select the first view. The empty
            // name expected with two views thus depends on this window not being an edit window.
            other = CreateWindowEx(0, "TAppBuilder", "Unit1.pas", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                   100, nullptr, nullptr, nullptr, nullptr);
            ShowWindow(other, SW_SHOW);
            SetActiveWindow(other);
        }
        EXPECT_EQ(NameAtCursor(), test.expected);
        if (other != nullptr) {
            DestroyWindow(other);
        }
        // Closing everything gives the next case a fresh buffer, without the views, block or
        // changed caption of this one.
        editors.CloseAll();
    }
}

// A buffer of one identifier 4 MiB long (a generated file, a minified one):
// the whole identifier comes back, at the cost of reading it once; the name
// was rebuilt and checked whole for each character, which took hours.
TEST_F(NameAtCursorTest, AnIdentifierOfMegabytesIsTakenWhole) {
    const String identifier(std::size_t{4} << 20, 'A');
    editors.OpenBuffer(unitFile, "x := " + identifier + ";");
    // The text before the identifier is 5 characters long, so the identifier starts at column 6
    // and column 10 lies inside it. The name has to be extended in both directions.
    editors.SetCursor(unitFile, 1, 1, 10);
    editors.ActivateView(unitFile, 1);
    EXPECT_EQ(NameAtCursor(), identifier);
}

TEST_F(NameAtCursorTest, ViewIndexComesFromTheActiveEditWindowsCaption) {
    editors.OpenBuffer(unitFile, "unit Unit1;");
    editors.OpenBuffer("C:\\Src\\Unit2.pas", "unit Unit2;");
    editors.AddView(unitFile);
    editors.AddView(unitFile);
    // The third view's caption is the full path plus ":3", 18 characters. It holds a second colon
    // after the drive letter, so the view number is what follows the last one.
    EXPECT_EQ(GetWindowTextLength(editors.ViewWindow(unitFile, 3)),
              static_cast<int>(String("C:\\Src\\Unit1.pas:3").size()));
    // Both holders end with the test body, before TearDown compares the counts, and the editor's
    // goes before the module's.
    TInterfaceHolder<TIModuleInterface> module(editors.GetModuleInterface(unitFile));
    TInterfaceHolder<TIEditorInterface> editor(module->GetEditorInterface());
    // Captions number views from 1 while the index starts at 0, so view 3 gives 2; -1 is left to
    // mean that no view of this file is active.
    for (const Integer view : {2, 1, 3}) {
        editors.ActivateView(unitFile, view);
        EXPECT_EQ(ActiveViewIndex(editor.Get()), view - 1);
    }
    editors.ActivateView("C:\\Src\\Unit2.pas", 1);
    EXPECT_EQ(ActiveViewIndex(editor.Get()), -1) << "another file's window is active";
}

TEST_F(NameAtCursorTest, NoFileNoEditorOrABadCaptionGiveNoName) {
    EXPECT_EQ(NameAtCursor(), "") << "no file open";
    editors.OpenBuffer(unitFile, "unit Unit1;");
    services.WithoutEditor = true;
    EXPECT_EQ(NameAtCursor(), "") << "a module without an editor";
    services.WithoutEditor = false;
    // A second view is needed because with a single one the caption does not matter. No
    // ActivateView follows, so the test relies on the added view's window being the active one.
    editors.AddView(unitFile);
    SetWindowText(editors.ViewWindow(unitFile, 2), "C:\\Src\\Unit1.pas:two");
    // A caption whose view number is no number fails the action, and still
    // every interface is released (checked on tear-down).
    EXPECT_THROW(NameAtCursor(), EConvertError);
}

} // namespace
