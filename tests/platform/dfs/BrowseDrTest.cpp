/*
 * Runs the folder dialog over an in-memory volume while a script plays the person's part. Execute
 * is modal, so a test sets the properties, hooks OnCreate and registers the scripted answer before
 * it calls Execute. OnCreate looks at the controls while the dialog is open and leaves what it
 * finds in locals, which are compared once Execute has returned. The fixture installs the volume
 * for the whole life of the form and the dialog.
 */
#include "platform/vcl/VclTestSupport.h"

#include "platform/dfs/BrowseDr.h"
#include "platform/rtl/Files.h"
#include "platform/win32/MemoryVolume.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/StandardControls.h"
#include "platform/win32/TreeView.h"

#include <vector>

using namespace vcltest;

namespace {

class BrowseDirectory : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        volume.AddFolder("C:\\Src\\Lib");
        volume.AddFolder("C:\\Src\\App");
        // The former file system is kept so that TearDown can put it back for the tests that
        // follow.
        previous = rtl::InstallFileSystem(&volume);
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        form->Show();
        dialog = new TBrowseDirectoryDlg(form.get());
        dialog->SetTitle("Paths will be added here");
    }
    void TearDown() override {
        // The form owns the dialog, so this frees both, and does so while the volume is still
        // installed.
        form.reset();
        rtl::InstallFileSystem(previous);
        VclTest::TearDown();
    }
    static HWND Browse() { return FindWindow("#32770", win32::kBrowseCaption); }
    static String Text(HWND window) {
        char text[MAX_PATH] = {};
        GetWindowText(window, text, MAX_PATH);
        return text;
    }

    win32::MemoryVolume volume;
    rtl::FileSystem* previous = nullptr;
    std::unique_ptr<TForm> form;
    TBrowseDirectoryDlg* dialog = nullptr;
};

TEST_F(BrowseDirectory, OpensAtTheSelectionModalToItsOwnerAndAnswersTheChosenFolder) {
    // Given in lower case on purpose: the status text read below has the volume's own spelling,
    // C:\Src\Lib.
    dialog->SetSelection("c:\\src\\lib");
    dialog->SetEnableOKButton(false);
    dialog->SetShowSelectionInStatus(true);
    struct AtCreate {
        bool called = false;
        std::vector<String> tree;
        String status, title;
        // Both flags start as the opposite of what is expected, so a hook that did not set them
        // would fail the test.
        bool okEnabled = false, ownerEnabled = true;
        HWND window = nullptr;
    } atCreate;
    dialog->OnCreate = [&](TObject* sender) {
        EXPECT_EQ(sender, dialog);
        atCreate.called = true;
        atCreate.window = dialog->DlgWnd();
        HWND browse = Browse();
        atCreate.tree = win32::TreeSelectionTexts(GetDlgItem(browse, IDC_BROWSE_TREE));
        atCreate.status = Text(GetDlgItem(browse, IDC_BROWSE_STATUS));
        atCreate.title = Text(GetDlgItem(browse, IDC_BROWSE_TITLE));
        atCreate.okEnabled = IsWindowEnabled(GetDlgItem(browse, IDOK));
        atCreate.ownerEnabled = IsWindowEnabled(form->Handle());
    };
    win32::ScriptedUser user;
    user.WhenShown(win32::WindowQuery::TopLevel(win32::kBrowseCaption),
                   [](win32::ScriptedUser& u, HWND) {
                       u.Press(VK_UP); // from Lib to App, sorted before it
                       u.Click(win32::WindowQuery::ControlCaptioned(win32::kBrowseCaption, "OK"));
                   });
    ASSERT_TRUE(dialog->Execute());
    ASSERT_TRUE(atCreate.called);
    EXPECT_NE(atCreate.window, nullptr);
    // The path from the root of the tree down to the selected folder, one text for each level.
    const std::vector<String> tree{"Desktop", "My Computer", "(C:)", "Src", "Lib"};
    EXPECT_EQ(atCreate.tree, tree);
    EXPECT_EQ(atCreate.status, "C:\\Src\\Lib");
    EXPECT_EQ(atCreate.title, "Paths will be added here");
    EXPECT_TRUE(atCreate.okEnabled); // the shell enabled it for the folder
    EXPECT_FALSE(atCreate.ownerEnabled);
    // The owner was disabled while the dialog was open and must take input again afterwards.
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));
    EXPECT_EQ(dialog->Selection(), "C:\\Src\\App");
    // The handle was set inside OnCreate and is null again once the dialog has closed.
    EXPECT_EQ(dialog->DlgWnd(), nullptr);
}

TEST_F(BrowseDirectory, OptionsAndCancel) {
    struct Case {
        TBrowseFlags options;
        bool inStatus;
        bool edit, status, okAtStart;
    };
    const Case cases[] = {
        {TBrowseFlags{bfDirectoriesOnly}, false, false, false, false},
        {TBrowseFlags{bfDirectoriesOnly, bfEditBox}, true, true, true, false},
    };
    for (const Case& c : cases) {
        dialog->SetOptions(c.options);
        dialog->SetShowSelectionInStatus(c.inStatus);
        dialog->SetSelection(String());
        dialog->SetEnableOKButton(false);
        // ok starts true because both cases expect false; if OnCreate were not called, the
        // comparison would fail.
        bool edit = false, status = false, ok = true;
        // Assigned anew in each round, since it writes to locals that live only for that round.
        dialog->OnCreate = [&](TObject*) {
            edit = GetDlgItem(Browse(), IDC_BROWSE_EDIT) != nullptr;
            status = GetDlgItem(Browse(), IDC_BROWSE_STATUS) != nullptr;
            ok = IsWindowEnabled(GetDlgItem(Browse(), IDOK));
        };
        win32::ScriptedUser user;
        user.WhenShown(
            win32::WindowQuery::TopLevel(win32::kBrowseCaption), [](win32::ScriptedUser& u, HWND) {
                u.Click(win32::WindowQuery::ControlCaptioned(win32::kBrowseCaption, "Cancel"));
            });
        EXPECT_FALSE(dialog->Execute());
        EXPECT_EQ(edit, c.edit);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(ok, c.okAtStart);
        // Cancel leaves the selection as it was set before the call, here empty.
        EXPECT_EQ(dialog->Selection(), "");
    }
}

} // namespace
