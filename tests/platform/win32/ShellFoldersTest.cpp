/*
 * Drives the shell's folder browser dialog with scripted input and checks what it shows, what it
 * reports and what it returns. The fixture installs an in-memory volume as the file system, so the
 * tree's contents are known exactly. SHBrowseForFolder blocks until the dialog closes, so a test
 * first hands its steps to a ScriptedUser and then makes the call. While the dialog is open, the
 * steps read its windows into local variables and the callback records what it is told. The
 * expectations run after the call, on those stored values, because the dialog's windows are gone
 * by then.
 */
#include "platform/win32/ShellFolders.h"
#include "platform/rtl/Files.h"
#include "platform/win32/MemoryVolume.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/StandardControls.h"
#include "platform/win32/TreeView.h"
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// C:\Src with the folders B, a (listed first), a hidden .git and a file;
// drive D: empty.
class FolderBrowser : public ::testing::Test {
protected:
    // The standard controls are registered before the owner is created, because the owner's class
    // is "Static". The volume is filled before it is installed, so the browser cannot see a
    // half-built tree.
    void SetUp() override {
        win32::ResetWindowManager();
        volume.AddFolder("C:\\Src\\B\\Deep");
        volume.AddFolder("C:\\Src\\a");
        volume.AddFolder("C:\\Src\\.git", faHidden);
        volume.AddFile("C:\\Src\\unit.pas");
        // Lists B before a on purpose: rows that come out as a, B then prove that the browser
        // sorts by name and does not just keep the listing order.
        volume.SetListingOrder("C:\\Src", {"B", "unit.pas", "a"});
        volume.AddDrive('D');
        previous = rtl::InstallFileSystem(&volume);
        win32::RegisterStandardControls();
        owner = CreateWindowEx(0, "Static", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr,
                               nullptr, nullptr, nullptr);
    }
    // The windows go first, while the volume is still installed. The previous file system must be
    // back before the fixture is destroyed, since the installed pointer refers to its member.
    void TearDown() override {
        win32::ResetWindowManager();
        rtl::InstallFileSystem(previous);
    }
    static HWND Browse() { return FindWindow("#32770", win32::kBrowseCaption); }
    // Looked up again on every call, so it gives a tree only while the dialog is open; use it from
    // a script step, not after the browser has returned.
    static HWND Tree() { return FindWindowEx(Browse(), nullptr, WC_TREEVIEW, nullptr); }
    static String Path(LPCITEMIDLIST item) {
        char path[MAX_PATH];
        return SHGetPathFromIDList(item, path) ? String(path) : String("<none>");
    }
    // Flattens the visible rows into strings indented by two spaces per level, so one comparison
    // checks both order and nesting: (C:) at level 2 becomes "    (C:)".
    static std::vector<String> Rows() {
        std::vector<String> rows;
        for (const auto& row : win32::VisibleTreeRows(Tree())) {
            rows.push_back(String(static_cast<std::size_t>(row.level) * 2, ' ') + row.text);
        }
        return rows;
    }

    // Filled by Callback through a raw pointer, so it must live until the browser has returned.
    struct Seen {
        std::vector<String> selections; // the path (or <none>) and whether OK was enabled
        bool initialized = false;
        String select; // selected by the initialisation
    };
    // The shell calls a plain function and hands back only the lParam of BROWSEINFO, which is why
    // the record travels as an integer and is cast back here.
    static int Callback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
        auto* seen = reinterpret_cast<Seen*>(data);
        if (message == BFFM_INITIALIZED) {
            seen->initialized = true;
            if (!seen->select.empty()) {
                // TRUE says that lParam is a path string; FALSE would make it an item list.
                SendMessage(window, BFFM_SETSELECTION, TRUE,
                            reinterpret_cast<LPARAM>(seen->select.c_str()));
            }
        } else if (message == BFFM_SELCHANGED) {
            // Read during the notification itself, so a log entry such as "C:\Src ok" also proves
            // that the button was updated before the callback was told.
            const bool ok = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
            seen->selections.push_back(Path(reinterpret_cast<LPCITEMIDLIST>(lParam)) +
                                       (ok ? " ok" : " -"));
            // Echoes the entry in the status line. The pointer into the vector is good for this
            // call because SendMessage returns only after the text has been handled.
            SendMessage(window, BFFM_SETSTATUSTEXT, 0,
                        reinterpret_cast<LPARAM>(seen->selections.back().c_str()));
        }
        return 0;
    }
    // Blocks until the dialog closes. The caller owns the returned item list and releases it with
    // ILFree; a cancelled dialog gives null.
    LPITEMIDLIST Run(Seen& seen, UINT flags) {
        BROWSEINFO info{};
        info.hwndOwner = owner;
        info.pszDisplayName = displayName;
        info.lpszTitle = "Pick one";
        info.ulFlags = flags;
        info.lpfn = &Callback;
        info.lParam = reinterpret_cast<LPARAM>(&seen);
        return SHBrowseForFolder(&info);
    }

    win32::MemoryVolume volume;
    rtl::FileSystem* previous = nullptr;
    HWND owner = nullptr;
    // The shell writes the chosen item's display name here without being told a size; it expects
    // room for MAX_PATH characters.
    char displayName[MAX_PATH] = {};
};

// The first Down goes from Desktop to My Computer. Right opens a closed branch, and on an open one
// it moves to the first child. So after Src is selected, one Right opens it, the next selects a,
// and the last Down reaches B.
TEST_F(FolderBrowser, KeysWalkTheTreeAndOkIsOnlyForFileSystemFolders) {
    win32::ScriptedUser user;
    std::vector<String> shown;
    bool ownerDisabled = false;
    user.WhenShown(win32::WindowQuery::TopLevel(win32::kBrowseCaption),
                   [&](win32::ScriptedUser& u, HWND) {
                       // Must be read while the dialog is up, because the owner is enabled again
                       // once the browser returns.
                       ownerDisabled = !IsWindowEnabled(owner);
                       // Desktop > My Computer > (C:) > Src > a
                       u.Press(VK_DOWN).Press(VK_RIGHT).Press(VK_DOWN).Press(VK_RIGHT);
                       u.Press(VK_DOWN).Press(VK_RIGHT).Press(VK_RIGHT).Press(VK_DOWN);
                       // Given as a step so that it takes its turn after the keys; calling Rows()
                       // directly here would read the tree before they have acted.
                       u.Do([&] { shown = Rows(); }, "read the tree");
                       u.Click(win32::WindowQuery::ControlCaptioned(win32::kBrowseCaption, "OK"));
                   });
    Seen seen;
    LPITEMIDLIST chosen = Run(seen, BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(Browse(), nullptr);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(Path(chosen), "C:\\Src\\B");
    EXPECT_STREQ(displayName, "B");
    ILFree(chosen);
    // Six entries for six selected items: the start item Desktop, then My Computer, C:\, Src, a
    // and B. The Right keys that only open a branch add none.
    const std::vector<String> selections{"<none> -",   "<none> -",      "C:\\ ok",
                                         "C:\\Src ok", "C:\\Src\\a ok", "C:\\Src\\B ok"};
    EXPECT_EQ(seen.selections, selections);
    // Sorted by name, without the hidden folder and the file.
    const std::vector<String> rows{"Desktop",   "  My Computer", "    (C:)", "      Src",
                                   "        a", "        B",     "    (D:)"};
    EXPECT_EQ(shown, rows);
}

// The screen point of a row's text, or of its button left of it.
POINT RowPoint(HWND tree, const String& text, bool button) {
    for (const auto& row : win32::VisibleTreeRows(tree)) {
        if (row.text == text) {
            // The button's centre lies left of the text by the icon's room plus half an indent.
            // For the text itself, three pixels inside its left edge are enough to hit it.
            POINT point{button ? row.rect.left - win32::kTreeIconRoom - win32::kTreeIndent / 2
                               : row.rect.left + 3,
                        (row.rect.top + row.rect.bottom) / 2};
            // Row rectangles are relative to the tree's client area, while the posted clicks take
            // screen points.
            ClientToScreen(tree, &point);
            return point;
        }
    }
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // and a dummy point is returned.
    ADD_FAILURE() << "no row " << text;
    return POINT{0, 0};
}

TEST_F(FolderBrowser, TheMouseSelectsARowAndOpensAndClosesItsBranch) {
    win32::ScriptedUser user;
    std::vector<std::vector<String>> shown;
    auto look = [&] { shown.push_back(Rows()); };
    // Each step works out its point when it runs, not when the script is written: (C:) has no row
    // until My Computer is open, and opening a branch moves the rows below it.
    user.WhenShown(win32::WindowQuery::TopLevel(win32::kBrowseCaption), [&](win32::ScriptedUser& u,
                                                                            HWND) {
        // My Computer's button opens it; a click on (C:) selects it.
        u.Do([] { win32::PostClick(RowPoint(Tree(), "My Computer", true)); },
             "click the button of My Computer");
        u.Do([] { win32::PostClick(RowPoint(Tree(), "(C:)", false)); }, "click (C:)");
        u.Do(look, "look");
        u.Do(
            [] {
                win32::PostDoubleClick(win32::MouseButton::Left, RowPoint(Tree(), "(C:)", false));
            },
            "double-click (C:)");
        u.Do(look, "look");
        u.Do(
            [] {
                win32::PostDoubleClick(win32::MouseButton::Left, RowPoint(Tree(), "(C:)", false));
            },
            "double-click (C:) again");
        u.Do(look, "look");
        u.Click(win32::WindowQuery::ControlCaptioned(win32::kBrowseCaption, "OK"));
    });
    Seen seen;
    LPITEMIDLIST chosen = Run(seen, BIF_RETURNONLYFSDIRS);
    EXPECT_EQ(Path(chosen), "C:\\");
    ILFree(chosen);
    const std::vector<std::vector<String>> expected{
        {"Desktop", "  My Computer", "    (C:)", "    (D:)"},
        {"Desktop", "  My Computer", "    (C:)", "      Src", "    (D:)"},
        {"Desktop", "  My Computer", "    (C:)", "    (D:)"},
    };
    EXPECT_EQ(shown, expected);
    // Opening and closing branches does not report a selection, nor do the double-clicks on (C:),
    // which is already selected.
    EXPECT_EQ(seen.selections, (std::vector<String>{"<none> -", "C:\\ ok"}));
}

// The callback selects a path while the dialog initialises; the script then reads the status line
// and cancels. The lower-case path comes back in the volume's own spelling, C:\Src\B\Deep.
TEST_F(FolderBrowser, TheInitialisationSelectsAPathAndCancelAnswersNothing) {
    struct Case {
        WORD key;             // 0: click Cancel
        const char* select;   // what the callback selects
        const char* selected; // the tree's selection then
    };
    const Case cases[] = {
        {0, "c:\\src\\b\\deep", "C:\\Src\\B\\Deep ok"},
        {VK_ESCAPE, "C:\\Missing", "<none> -"},   // nothing to select: the start item stays
        {0, "C:\\Src\\.git", "C:\\Src\\.git ok"}, // hidden, but asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        win32::ScriptedUser user;
        String status;
        user.WhenShown(
            win32::WindowQuery::TopLevel(win32::kBrowseCaption),
            [&](win32::ScriptedUser& u, HWND browse) {
                char text[MAX_PATH];
                // The status already holds the callback's text at this point, so the initial
                // selection has been made and reported before the script starts.
                GetWindowText(GetDlgItem(browse, IDC_BROWSE_STATUS), text, MAX_PATH);
                status = text;
                if (c.key) {
                    u.Press(c.key);
                } else {
                    u.Click(win32::WindowQuery::ControlCaptioned(win32::kBrowseCaption, "Cancel"));
                }
            });
        Seen seen;
        seen.select = c.select;
        EXPECT_EQ(Run(seen, BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT), nullptr);
        EXPECT_TRUE(seen.initialized);
        // Exactly one report is expected even though the callback changes the selection during
        // initialisation. This has to be an ASSERT, since the next line indexes the first entry.
        ASSERT_EQ(seen.selections.size(), 1u);
        EXPECT_EQ(seen.selections[0], c.selected);
        EXPECT_EQ(status, c.selected);
    }
}

TEST_F(FolderBrowser, TheButtonsStandInOneRowBelowTheTree) {
    win32::ScriptedUser user;
    std::vector<String> classes;
    RECT tree{}, ok{}, cancel{};
    HWND firstButton = nullptr;
    bool okEnabledAtStart = true;
    user.WhenShown(win32::WindowQuery::TopLevel(win32::kBrowseCaption),
                   [&](win32::ScriptedUser& u, HWND browse) {
                       // Walks the children in z-order. Neither a status line nor an edit field is
                       // expected among them, as the flags ask for neither.
                       for (HWND child = GetWindow(browse, GW_CHILD); child;
                            child = GetWindow(child, GW_HWNDNEXT)) {
                           classes.push_back(win32::WindowClassName(child));
                       }
                       firstButton = FindWindowEx(browse, nullptr, "Button", nullptr);
                       GetWindowRect(Tree(), &tree);
                       GetWindowRect(GetDlgItem(browse, IDOK), &ok);
                       GetWindowRect(GetDlgItem(browse, IDCANCEL), &cancel);
                       okEnabledAtStart = IsWindowEnabled(GetDlgItem(browse, IDOK));
                       u.Press(VK_RETURN); // OK is disabled: nothing happens
                       u.Press(VK_ESCAPE);
                   });
    Seen seen;
    EXPECT_EQ(Run(seen, BIF_RETURNONLYFSDIRS), nullptr);
    const std::vector<String> expected{"Static", "SysTreeview32", "Button", "Button"};
    EXPECT_EQ(classes, expected);
    EXPECT_FALSE(okEnabledAtStart);
    // Equal tops and bottoms put both buttons in one row; the next two checks place OK left of
    // Cancel and the row below the tree.
    EXPECT_EQ(ok.top, cancel.top);
    EXPECT_EQ(ok.bottom, cancel.bottom);
    EXPECT_LT(ok.right, cancel.left);
    EXPECT_GT(ok.top, tree.bottom);
    EXPECT_NE(firstButton, nullptr);
}

TEST_F(FolderBrowser, AFolderTypedIntoTheEditFieldIsTakenOrValidated) {
    struct Case {
        const char* typed;
        UINT flags;
        const char* expected;
        int validateFailures;
    };
    const Case cases[] = {
        {"B", BIF_EDITBOX, "C:\\Src\\B", 0},              // below the selected folder
        {"D:\\", BIF_EDITBOX, "D:\\", 0},                 // a full path
        {"nope", BIF_EDITBOX, "C:\\Src", 0},              // not a folder: the selection
        {"nope", BIF_EDITBOX | BIF_VALIDATE, nullptr, 1}, // the callback lets it close
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        win32::ScriptedUser user;
        user.WhenShown(win32::WindowQuery::TopLevel(win32::kBrowseCaption),
                       [&](win32::ScriptedUser& u, HWND browse) {
                           HWND edit = GetDlgItem(browse, IDC_BROWSE_EDIT);
                           // The click gives the edit field the focus; three backspaces are then
                           // enough to remove "Src", the selected folder's name, before the new
                           // text is typed.
                           u.ClickAt(win32::WindowCentre(edit));
                           for (int i = 0; i < 3; ++i) {
                               u.Press(VK_BACK);
                           }
                           u.Type(c.typed).Press(VK_RETURN);
                       });
        // A lambda without captures is needed for the function pointer, so the counter is static.
        // It keeps its value between cases and must be reset for each.
        static int failures = 0;
        failures = 0;
        BROWSEINFO info{};
        info.hwndOwner = owner;
        info.ulFlags = BIF_RETURNONLYFSDIRS | c.flags;
        info.lpfn = [](HWND window, UINT message, LPARAM, LPARAM) -> int {
            if (message == BFFM_INITIALIZED) {
                SendMessage(window, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>("C:\\Src"));
            } else if (message == BFFM_VALIDATEFAILED) {
                ++failures;
            }
            // For BFFM_VALIDATEFAILED, zero lets the dialog close and a nonzero answer would keep
            // it open. That is why the last case ends with null and one counted failure.
            return 0;
        };
        LPITEMIDLIST chosen = SHBrowseForFolder(&info);
        EXPECT_EQ(chosen ? Path(chosen) : String("<null>"),
                  c.expected ? String(c.expected) : String("<null>"));
        EXPECT_EQ(failures, c.validateFailures);
        ILFree(chosen);
    }
}

} // namespace
