// The folder browser of the configuration form: where it opens, its title and
// options, "Add" and "...recursing" while it stays open, and its OK and
// Cancel, played through the shell's browse window.

#include "ConfigFixture.h"

#include "platform/rtl/Files.h"
#include "platform/win32/HostFileSystem.h"
#include "platform/win32/ScriptedUser.h"
#include "support/TemporaryFolder.h"

#include <filesystem>

namespace config_test {
namespace {

// The helpers play a user at the form. They find the browser by its caption at each use, so no
// window handle is kept from one browser to the next.
class BrowseTest : public ConfigFixture {
protected:
    // The tree that the cases count on: Src holds A, with X in it, and B. A recursive add from
    // C:\Src therefore meets four folders, Src itself included.
    void SetUp() override {
        for (const char* folder : {"C:\\Work", "C:\\Src\\A\\X", "C:\\Src\\B", "C:\\Delphi4\\Lib"}) {
            FVolume.AddFolder(folder);
        }
    }
    static WindowQuery Browser() { return WindowQuery::TopLevel(win32::kBrowseCaption); }
    static WindowQuery BrowserButton(const char* caption) {
        return WindowQuery::ControlCaptioned(win32::kBrowseCaption, caption);
    }
    // Null once the browser is closed; the waits for its end test exactly this.
    static HWND BrowseWindow() { return win32::FindWindowMatching(Browser()); }
    // The texts on the way from the root of the tree to the selected item, so C:\Work reads as
    // Desktop, My Computer, (C:), Work.
    static std::vector<String> TreeSelection() {
        return win32::TreeSelectionTexts(GetDlgItem(BrowseWindow(), IDC_BROWSE_TREE));
    }
    // Types the folder, clicks the browse button and, once the browser is
    // up, lets `inBrowser` act in it.
    void Browse(TfrmTestHookTemplate& form, const String& folder,
                std::function<void(ScriptedUser&)> inBrowser, bool libraryPage = false) {
        Run(form, [&](ScriptedUser& user) {
            if (libraryPage) {
                // The page is chosen before browsing, because it decides which list the browser's
                // buttons add to.
                ClickTab(user, form, form.DelphiSheet);
            }
            TypeInto(user, form.DirEdit, folder);
            Click(user, form.btBrowse);
            user.WhenShown(Browser(), [inBrowser](ScriptedUser& u, HWND) { inBrowser(u); });
            // Without this wait, the click on the form's own Cancel could come while the browser
            // is still up.
            user.WaitUntil([] { return BrowseWindow() == nullptr; }, "the browser closed");
            Click(user, form.btCancel);
        });
    }
    // On the library page, browses from the folder, clicks "...recursing"
    // and closes the browser once the add is done.
    void RecurseOnLibraryPage(TfrmTestHookTemplate& form, const String& folder) {
        Browse(
            form, folder,
            [](ScriptedUser& user) {
                user.Click(BrowserButton("...recursing"));
                user.WaitForIdle();
                user.Click(BrowserButton("Cancel"));
            },
            true);
    }
    // Only the texts, in list order, for tests in which the check marks do not matter.
    static std::vector<String> Texts(TCheckListBox* list) {
        std::vector<String> texts;
        for (Integer i = 0; i < list->Count(); ++i) {
            texts.push_back(list->Items()->Strings(i));
        }
        return texts;
    }
};

TEST_F(BrowseTest, TheBrowserOpensAtTheTypedFolderOrItsNearestExistingAncestor) {
    SetRootDir("C:\\Delphi4");
    // Drive A exists but holds no disk, the state in which Windows may show its "no disk" box when
    // the drive is touched.
    FVolume.SetDriveReady('A', false);
    struct Case {
        const char* typed;
        std::vector<String> selected;
    };
    // The browser climbs from the typed folder until one exists: Deeper and Missing do not, Work
    // does. The second case works only because $(DELPHI) is replaced by the root folder set above.
    // Nothing of Q: exists, not even the drive, so the selection stays at Desktop.
    const Case cases[] = {
        {"C:\\Work\\Missing\\Deeper\\", {"Desktop", "My Computer", "(C:)", "Work"}},
        {"$(DELPHI)\\Lib", {"Desktop", "My Computer", "(C:)", "Delphi4", "Lib"}},
        {"Q:\\Nothing", {"Desktop"}},
        {"A:\\Src", {"Desktop", "My Computer", "(A:)"}}, // a drive without a disk, and no box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto form = NewForm();
        std::vector<String> selected;
        String title;
        bool okEnabled = true;
        int noDiskBoxes = 0;
        Browse(*form, c.typed, [&](ScriptedUser& user) {
            // The box is not expected. Should it appear, it is counted and closed with Escape, so
            // that the test fails on the count below and does not hang on an open box.
            user.WhenShown(WindowQuery::TopLevel(win32::kNoDiskCaption),
                           [&](ScriptedUser& u, HWND) {
                               ++noDiskBoxes;
                               u.Press(VK_ESCAPE);
                           });
            // The values are read while the browser is up, since its controls are gone after
            // Cancel.
            user.Do(
                [&] {
                    selected = TreeSelection();
                    title = win32::ScreenCaption(GetDlgItem(BrowseWindow(), IDC_BROWSE_TITLE));
                    okEnabled = IsWindowEnabled(GetDlgItem(BrowseWindow(), IDOK));
                },
                "look at the browser");
            user.Click(BrowserButton("Cancel"));
        });
        EXPECT_EQ(noDiskBoxes, 0);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(title, "Paths will be added to the Custom search path");
        // A selection of one item is Desktop alone, which is no folder that could be added, so OK
        // must be disabled. Any longer path ends at a drive or folder.
        EXPECT_EQ(okEnabled, c.selected.size() > 1);
        EXPECT_EQ(form->DirEdit->Text(), c.typed) << "Cancel leaves the field alone";
        EXPECT_EQ(BrowseDlg, nullptr);
        // The error mode belongs to the whole process, so a value left behind by the browser would
        // outlast it.
        EXPECT_EQ(GetErrorMode(), 0u);
    }
}

TEST_F(BrowseTest, TheOptionsFollowThePlatform) {
    struct Case {
        bool nt;
        DWORD major, minor;
        bool editBox, status;
    };
    // On NT both extras are absent even with version 4.72 of the common controls. Elsewhere the
    // version decides: 4.71 is too old, 4.72 is enough.
    const Case cases[] = {
        {true, 4, 72, false, false},
        {false, 4, 72, true, true},
        {false, 5, 80, true, true},
        {false, 4, 71, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nt) + " " + std::to_string(c.minor));
        // Both versions are set before the form is made and the browser opened, so that whatever
        // reads them sees this case's values.
        win32::SetWindowsVersion(4, c.nt ? 0 : 10, 1381, c.nt);
        win32::SetCommonControlsVersion(c.major, c.minor, 0);
        auto form = NewForm();
        bool editBox = false, status = false;
        String statusText;
        Browse(*form, "C:\\Src", [&](ScriptedUser& user) {
            user.Do(
                [&] {
                    editBox = GetDlgItem(BrowseWindow(), IDC_BROWSE_EDIT) != nullptr;
                    HWND line = GetDlgItem(BrowseWindow(), IDC_BROWSE_STATUS);
                    status = line != nullptr;
                    // Without a status line the handle is null, and the caption expected for it is
                    // empty.
                    statusText = win32::ScreenCaption(line);
                },
                "look at the browser");
            user.Press(VK_ESCAPE);
        });
        EXPECT_EQ(editBox, c.editBox);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(statusText, c.status ? "C:\\Src" : "");
    }
    // Puts NT 4.0 and version 4.72 back. Otherwise the values of the last case, not NT and 4.71,
    // would still be set when the test ends.
    win32::SetWindowsVersion(4, 0, 1381, true);
    win32::SetCommonControlsVersion(4, 72, 0);
}

TEST_F(BrowseTest, AddAndRecursingAddWhileTheBrowserStaysOpen) {
    struct Case {
        const char* name;
        bool library;
        const char* button;
        std::vector<String> answers; // of the confirmation
        std::vector<ListEntry> expected;
    };
    // The two pages treat "...recursing" differently. The custom page stores one entry, C:\Src,
    // with its flag true; the library page stores the folder and the three below it as entries of
    // their own. A plain Add gives one entry, with the flag false on the custom page and true on
    // the library page.
    const Case cases[] = {
        {"Add on the custom page", false, "Add", {}, {{"C:\\Src", false}}},
        {"Add on the library page", true, "Add", {}, {{"C:\\Src", true}}},
        {"recursing on the custom page", false, "...recursing", {"&Yes"}, {{"C:\\Src", true}}},
        {"recursing on the library page",
         true,
         "...recursing",
         {"&Yes"},
         {{"C:\\Src", true}, {"C:\\Src\\A", true}, {"C:\\Src\\A\\X", true}, {"C:\\Src\\B", true}}},
        {"No to the confirmation", true, "...recursing", {"&No"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The messages are compared as a whole for each case, so those of the case before must go.
        Messages.clear();
        auto form = NewForm();
        bool stillOpen = false;
        bool buttonsInRow = false;
        Run(
            *form,
            [&](ScriptedUser& user) {
                if (c.library) {
                    ClickTab(user, *form, form->DelphiSheet);
                }
                TypeInto(user, form->DirEdit, "C:\\Src");
                Click(user, form->btBrowse);
                user.WhenShown(Browser(), [&](ScriptedUser& u, HWND browse) {
                    RECT ok, add;
                    GetWindowRect(GetDlgItem(browse, IDOK), &ok);
                    GetWindowRect(win32::FindWindowMatching(BrowserButton(c.button)), &add);
                    // Equal top and bottom edges mean that the added button stands in OK's row
                    // with OK's height.
                    buttonsInRow = ok.top == add.top && ok.bottom == add.bottom;
                    u.Click(BrowserButton(c.button));
                    // Lets the add and its confirmation finish before the test looks whether the
                    // browser is still there.
                    u.WaitForIdle();
                    u.Do([&] { stillOpen = BrowseWindow() != nullptr; }, "look");
                    u.Click(BrowserButton("Cancel"));
                });
                user.WaitUntil([] { return BrowseWindow() == nullptr; }, "the browser closed");
                Click(user, form->btCancel);
            },
            c.answers);
        TCheckListBox* list = c.library ? form->DelphiList : form->CustomList;
        EXPECT_EQ(Entries(list), c.expected);
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(buttonsInRow);
        EXPECT_EQ(form->DirEdit->Text(), "C:\\Src");
        // The question is expected for "No" as well: it is asked before anything is added, and the
        // refusal leaves the list empty. A plain Add asks nothing.
        const bool asked = String(c.button) == "...recursing";
        EXPECT_EQ(Messages, asked ? std::vector<String>{"Are you sure that you want to "
                                                        "recursively add all paths beginning "
                                                        "with \"C:\\Src\"?"}
                                  : std::vector<String>{});
    }
}

TEST_F(BrowseTest, OkCopiesTheSelectionIntoTheFieldAndAddsNothing) {
    auto form = NewForm();
    // Counted after the form is built and before the browser opens, so that a difference at the
    // end can only come from the browser.
    const std::size_t procedures = win32::ObjectWindowProcsInUse();
    Browse(*form, "C:\\Src", [](ScriptedUser& user) {
        // In a tree view the first Right opens a closed item and the second moves to its first
        // child.
        user.Press(VK_RIGHT).Press(VK_RIGHT); // into Src's first folder, A
        user.Click(BrowserButton("OK"));
    });
    EXPECT_EQ(form->DirEdit->Text(), "C:\\Src\\A");
    EXPECT_TRUE(Entries(form->CustomList).empty());
    EXPECT_EQ(win32::ObjectWindowProcsInUse(), procedures) << "the browser gave its procedure back";
}

TEST_F(BrowseTest, AFolderAlreadyOnTheListIsReportedAndTheRecursiveAddGoesOn) {
    WriteList(SubKeyDisabledPaths, {});
    // C:\Src\A is on the library path before the form is made, so the form starts with it in its
    // list.
    ide::WriteLibraryPath("C:\\Src\\A");
    auto form = NewForm();
    Run(*form,
        [&](ScriptedUser& user) {
            ClickTab(user, *form, form->DelphiSheet);
            TypeInto(user, form->DirEdit, "C:\\Src");
            Click(user, form->btBrowse);
            user.WhenShown(Browser(), [](ScriptedUser& u, HWND) {
                u.Click(BrowserButton("...recursing"));
                u.WaitForIdle();
                u.Click(BrowserButton("Cancel"));
            });
            user.WaitUntil([] { return BrowseWindow() == nullptr; }, "the browser closed");
            Click(user, form->btCancel);
        },
        {"&Yes"});
    // The folder already listed keeps its first place and the others follow in the order of the
    // walk. X is added although its parent A was refused, so a duplicate does not end the walk
    // below it.
    EXPECT_EQ(Texts(form->DelphiList),
              (std::vector<String>{"C:\\Src\\A", "C:\\Src", "C:\\Src\\A\\X", "C:\\Src\\B"}));
    // The first message is the confirmation, the second the report that names the duplicate. The
    // checks on the second would read past the end if it were missing, hence the ASSERT.
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_NE(Messages[1].find("\"C:\\Src\\A\""), String::npos);
}

// "...recursing" on the library page: the folders it adds and what it
// tells the user besides the confirmation.
TEST_F(BrowseTest, ARecursiveAddJoinsOneBackslashAndSkipsFoldersTooLongToUse) {
    // The lengths are chosen around the limit of 259. "C:\Long\" and 200 letters make 208
    // characters, and "\Short" brings that to 214, which fits. A backslash and 100 more letters
    // make 309, which does not. Below lies under that folder and is not counted, so the message
    // speaks of one folder.
    const String longName(200, 'L');
    const String longer(100, 'M');
    FVolume.AddFolder("C:\\Long\\" + longName + "\\" + longer + "\\Below");
    FVolume.AddFolder("C:\\Long\\" + longName + "\\Short");
    FVolume.AddFolder("D:\\A\\X");
    FVolume.AddFolder("D:\\B");
    struct Case {
        const char* start;
        std::vector<String> added;
        std::vector<String> told;
    };
    const Case cases[] = {
        // A drive's root is stored as its letter and colon, as any folder
        // without its final backslash.
        {"D:\\", {"D:", "D:\\A", "D:\\A\\X", "D:\\B"}, {}},
        {"C:\\Long",
         {"C:\\Long", "C:\\Long\\" + longName, "C:\\Long\\" + longName + "\\Short"},
         {"1 folder(s) below \"C:\\Long\" were not added: their paths are longer than 259 "
          "characters, more than the IDE can use."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Messages.clear();
        auto form = NewForm();
        RecurseOnLibraryPage(*form, c.start);
        // Enter answers the confirmation with its default button, Yes.
        EXPECT_EQ(Texts(form->DelphiList), c.added);
        // The next line starts at the second message, skipping the confirmation, and needs at
        // least one to be there.
        ASSERT_FALSE(Messages.empty());
        EXPECT_EQ(std::vector<String>(Messages.begin() + 1, Messages.end()), c.told);
    }
}

// On real folders: a link inside the tree back to its top, or to the
// folders above it (which hold the tree and a folder beside it), is not
// followed; a link to a folder elsewhere in the tree is no loop, and the
// folder is added under both names, whichever comes first in the listing.
TEST_F(BrowseTest, ARecursiveAddEndsOnATreeWithALinkBackToAnAncestor) {
    // The targets are relative to the temporary folder: the top of the tree, the folder above it,
    // and a sibling of A. Only the last adds "\A\Up" to the result, and B keeps its own entry
    // beside it.
    const struct {
        std::string target;
        std::vector<String> belowTop;
    } cases[] = {
        {"Src", {"\\A", "\\A\\X", "\\B"}},
        {".", {"\\A", "\\A\\X", "\\B"}},
        {"Src/B", {"\\A", "\\A\\Up", "\\A\\X", "\\B"}},
    };
    for (const auto& [target, belowTop] : cases) {
        SCOPED_TRACE(target);
        // A new folder for each target, so the link Up can be created again. It is declared before
        // the form and the file system, and so is removed after they are gone.
        TemporaryFolder folder("pathlark_browse");
        namespace fs = std::filesystem;
        fs::create_directories(folder.Root() / "Src" / "A" / "X");
        fs::create_directories(folder.Root() / "Src" / "B");
        fs::create_directories(folder.Root() / "Beside");
        // The target is made absolute because a relative one would be resolved from the folder
        // that holds the link, Src/A.
        fs::create_directory_symlink(fs::absolute(folder.Root() / target),
                                     folder.Root() / "Src" / "A" / "Up");
        win32::HostFileSystem host;
        rtl::ScopedFileSystem installed(host);
        // The form works with Windows paths, so the host's path is translated before it is typed
        // and compared.
        const String top = host.ToWindowsPath((folder.Root() / "Src").string());
        auto form = NewForm();
        Run(*form,
            [&](ScriptedUser& user) {
                ClickTab(user, *form, form->DelphiSheet);
                TypeInto(user, form->DirEdit, top);
                Click(user, form->btBrowse);
                user.WhenShown(Browser(), [](ScriptedUser& u, HWND) {
                    u.Click(BrowserButton("...recursing"));
                    u.WaitForIdle();
                    u.Click(BrowserButton("Cancel"));
                });
                user.WaitUntil([] { return BrowseWindow() == nullptr; }, "the browser closed");
                Click(user, form->btCancel);
            },
            {"&Yes"});
        std::vector<String> added = Texts(form->DelphiList);
        // The order in which the host lists a folder is not fixed, so the result is sorted; the
        // expected names are written in sorted order already.
        std::sort(added.begin(), added.end());
        std::vector<String> expected{top};
        for (const String& below : belowTop) {
            expected.push_back(top + below);
        }
        EXPECT_EQ(added, expected);
        // The one message is the confirmation. A folder offered a second time would add a report,
        // as in the test of the folder already on the list.
        EXPECT_EQ(Messages.size(), 1u) << "no folder was offered twice";
        Messages.clear();
    }
}

// On real folders: a tree of 16 folders, each linking twice to the next,
// offers 2^15 names below its top; the walk adds the first 10000 folders it
// enters and says that it stopped there.
TEST_F(BrowseTest, ARecursiveAddOfATreeOfLinksStopsAtItsBoundAndSaysSo) {
    namespace fs = std::filesystem;
    TemporaryFolder folder("pathlark_browse");
    const fs::path tree = folder.Root() / "Src";
    for (int level = 1; level <= 16; ++level) {
        fs::create_directories(tree / ("L" + std::to_string(level)));
    }
    // The last folder, L16, gets no links, so the tree ends and has no loop for the walk to
    // detect. The paths through L1 alone number 1 + 2 + 4 and so on up to 2^15, 65535 in all, well
    // over the bound.
    for (int level = 1; level < 16; ++level) {
        for (const char* name : {"x", "y"}) {
            // A relative target is resolved from the link's folder: x in L1 points to "../L2",
            // which is L2 beside it.
            fs::create_directory_symlink("../L" + std::to_string(level + 1),
                                         tree / ("L" + std::to_string(level)) / name);
        }
    }
    win32::HostFileSystem host;
    rtl::ScopedFileSystem installed(host);
    const String top = host.ToWindowsPath(tree.string());
    auto form = NewForm();
    RecurseOnLibraryPage(*form, top);
    // The bound counts the top folder too: it is the first entry, with 9999 below it.
    EXPECT_EQ(form->DelphiList->Count(), 10000);
    EXPECT_EQ(form->DelphiList->Items()->Strings(0), top);
    // The confirmation and the notice of the bound, and nothing else: the same real folder reached
    // under another name is not reported as a duplicate.
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[1], "The recursive add of \"" + top +
                               "\" stopped after 10000 folders, the most one recursive add "
                               "takes; the folders beyond them were not added.");
}

} // namespace
} // namespace config_test
