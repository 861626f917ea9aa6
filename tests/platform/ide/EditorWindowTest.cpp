/*
 * Drives an editor manager and checks through Win32 calls what became of its windows: class,
 * caption, parent, activation and z-order, and that a key pressed in an edit window reaches a
 * shortcut of the main form's menu. The application object and the window manager are global, so
 * the fixture resets both before and after a test. Input is played only while messages are pumped,
 * so the key test runs its own loop until the scripted user is finished.
 */
#include "platform/ide/EditorManager.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

namespace {

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcl::ResetApplication();
        win32::ResetWindowManager();
    }
    void TearDown() override {
        // The views are closed while the application and window manager they belong to still
        // stand; the manager object itself is destroyed only after TearDown.
        editors.CloseAll();
        vcl::ResetApplication();
        win32::ResetWindowManager();
    }
    ide::EditorManager editors;
};

String ClassOf(HWND window) {
    char name[64] = {};
    GetClassName(window, name, sizeof name);
    return name;
}

String CaptionOf(HWND window) {
    char caption[256] = {};
    GetWindowText(window, caption, sizeof caption);
    return caption;
}

TEST_F(EditorWindowTest, EachViewHasATopLevelEditWindowCaptionedWithItsNumber) {
    editors.OpenBuffer("C:\\Src\\Unit1.pas", "");
    HWND first = editors.ViewWindow("C:\\Src\\Unit1.pas", 1);
    EXPECT_EQ(ClassOf(first), "TEditWindow");
    EXPECT_EQ(GetParent(first), nullptr);
    EXPECT_EQ(CaptionOf(first), "C:\\Src\\Unit1.pas") << "one view: no number";
    EXPECT_EQ(GetActiveWindow(), first);

    editors.AddView("C:\\Src\\Unit1.pas");
    HWND second = editors.ViewWindow("C:\\Src\\Unit1.pas", 2);
    EXPECT_EQ(CaptionOf(first), "C:\\Src\\Unit1.pas:1");
    EXPECT_EQ(CaptionOf(second), "C:\\Src\\Unit1.pas:2");
    EXPECT_EQ(GetActiveWindow(), second);
    // The desktop's first child is the topmost top-level window, so this checks the z-order apart
    // from the activation.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), second);

    editors.OpenBuffer("C:\\Src\\Unit2.pas", "");
    EXPECT_EQ(editors.GetCurrentFile(), "C:\\Src\\Unit2.pas");
    editors.ActivateView("C:\\Src\\Unit1.pas", 1);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), first);
    EXPECT_EQ(editors.GetCurrentFile(), "C:\\Src\\Unit1.pas");

    editors.CloseAll();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(editors.GetCurrentFile(), "");
}

TEST_F(EditorWindowTest, AKeyPressedInAnEditWindowReachesTheMainMenusShortcut) {
    TForm* mainForm = new TForm(Application);
    mainForm->SetCaption("Delphi 4");
    Application->SetMainForm(mainForm);
    auto* menu = new TMainMenu(mainForm);
    auto* tools = new TMenuItem(mainForm);
    tools->SetCaption("&Tools");
    menu->Items()->Add(tools);
    auto* hidden = new TMenuItem(mainForm);
    // The shortcut has to be found although its item is invisible and nested below Tools.
    hidden->SetVisible(false);
    hidden->SetShortCut(TextToShortCut("Shift+Ctrl+Enter"));
    Integer clicks = 0;
    String currentFile;
    hidden->OnClick = [&](TObject*) {
        ++clicks;
        currentFile = editors.GetCurrentFile();
    };
    tools->Add(hidden);
    mainForm->SetMenu(menu);
    mainForm->Show();

    editors.OpenBuffer("C:\\Src\\Unit1.pas", "unit Unit1;");
    // Without this the key might go to the main form, and the test would prove nothing about edit
    // windows.
    ASSERT_EQ(GetActiveWindow(), editors.ViewWindow("C:\\Src\\Unit1.pas", 1));
    win32::ScriptedUser user;
    user.Press(VK_RETURN, win32::ControlModifier | win32::ShiftModifier);
    while (!user.Finished()) {
        Application->ProcessMessages();
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(currentFile, "C:\\Src\\Unit1.pas");
}

} // namespace
