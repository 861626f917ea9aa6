// The two path lists worked as a user works them: adding folders under the
// add rules, deleting, moving, toggling, copying an entry into the folder
// field, the known packages, and the changed flag of the library list.

#include "ConfigFixture.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StringTable.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/System.h"

namespace config_test {
namespace {

// Picks the list, the tab and the storage together. ListOf, ShowPage and Store each test for
// Library and treat anything else as Custom, so a third value would end up on the custom list
// unnoticed.
enum class Page { Library, Custom };

// The tests fill the stored lists first, then create the form, script the user's gestures inside
// Run and inspect the form once Run has returned. The form object outlives its dialog, which is
// why list contents and the changed flag can still be read after Cancel or OK.
class PathListsTest : public ConfigFixture {
protected:
    void SetUp() override {
        // The folders are chosen for the add rules: C:\Delphi4Tools shares its beginning with the
        // installation folder without lying below it, and C:\A;B holds the separator of the
        // library path. C:\Nope must stay out of this list, because the cases for missing folders
        // depend on it.
        SetRootDir("C:\\Delphi4");
        for (const char* folder : {"C:\\Delphi4", "C:\\Delphi4\\Lib", "C:\\Delphi4Tools", "C:\\Src",
                                   "C:\\Other", "C:\\A;B"}) {
            FVolume.AddFolder(folder);
        }
    }

    // The message quotes the folder exactly as typed. The add test passes the raw field text, so
    // blanks and a trailing backslash have to turn up in the expected message too.
    static String Refused(const String& folder) { return Format(LoadStr(65523), folder); }

    static TCheckListBox* ListOf(TfrmTestHookTemplate& form, Page page) {
        return page == Page::Library ? form.DelphiList : form.CustomList;
    }
    static void ShowPage(ScriptedUser& user, TfrmTestHookTemplate& form, Page page) {
        ClickTab(user, form, page == Page::Library ? form.DelphiSheet : form.CustomSheet);
    }
    // Stores the list's entries (library: as the library path, all enabled).
    static void Store(Page page, const std::vector<ListEntry>& entries) {
        // The library is one string, so the checked flag of a library entry is dropped here:
        // {"C:\\A", true} and {"C:\\B", true} become "C:\\A;C:\\B". An empty list writes an empty
        // path, which is how the add test clears the library between cases.
        if (page == Page::Library) {
            String path;
            for (const auto& [text, checked] : entries) {
                path += (path.empty() ? "" : ";") + text;
            }
            ide::WriteLibraryPath(path);
        } else {
            WriteList(SubKeyCustomPaths, entries);
        }
    }
};

TEST_F(PathListsTest, AddingAFolderFollowsTheAddRules) {
    // Each case starts from `before`, types one folder and expects either a new last entry or the
    // refusal. The custom list treats the macro form by direction: with C:\Delphi4\Lib listed,
    // $(DELPHI)\Lib is refused, but with $(DELPHI)\Lib listed, C:\Delphi4\Lib is taken. The
    // library refuses both.
    const struct {
        const char* name;
        Page page;
        std::vector<ListEntry> before;
        String typed;
        std::optional<ListEntry> added; // nullopt: refused with the message
    } cases[] = {
        {"a trailing backslash is dropped",
         Page::Custom,
         {},
         "C:\\Src\\",
         ListEntry{"C:\\Src", false}},
        {"surrounding blanks are dropped",
         Page::Custom,
         {},
         "  C:\\Src ",
         ListEntry{"C:\\Src", false}},
        {"a drive root keeps its colon", Page::Custom, {}, "C:\\", ListEntry{"C:", false}},
        {"blanks alone are refused", Page::Custom, {}, "   ", std::nullopt},
        {"a missing folder is refused", Page::Custom, {}, "C:\\Nope", std::nullopt},
        {"the same folder in another case is refused",
         Page::Custom,
         {{"C:\\Src", true}},
         "c:\\SRC",
         std::nullopt},
        {"the same folder with a backslash is refused",
         Page::Custom,
         {{"C:\\Src", true}},
         "C:\\Src\\",
         std::nullopt},
        {"%projectdir% in any case becomes the token",
         Page::Custom,
         {},
         "%ProjectDir%",
         ListEntry{"%PROJECTDIR%", false}},
        {"the token only once",
         Page::Custom,
         {{"%PROJECTDIR%", false}},
         "%projectdir%",
         std::nullopt},
        {"custom: the macro form of a folder on the list spelled out is refused",
         Page::Custom,
         {{"C:\\Delphi4\\Lib", false}},
         "$(DELPHI)\\Lib",
         std::nullopt},
        {"custom: the folder spelled out next to its macro form is taken",
         Page::Custom,
         {{"$(DELPHI)\\Lib", false}},
         "C:\\Delphi4\\Lib",
         ListEntry{"C:\\Delphi4\\Lib", false}},
        {"library: a folder below the installation is stored in macro form",
         Page::Library,
         {},
         "c:\\delphi4\\Lib\\",
         ListEntry{"$(DELPHI)\\Lib", true}},
        {"library: a sibling of the installation folder goes into macro form too",
         Page::Library,
         {},
         "C:\\Delphi4Tools",
         ListEntry{"$(DELPHI)Tools", true}},
        {"library: the macro form of a folder on the list spelled out is refused",
         Page::Library,
         {{"C:\\Delphi4\\Lib", true}},
         "$(DELPHI)\\Lib",
         std::nullopt},
        {"library: the folder spelled out next to its macro form is refused",
         Page::Library,
         {{"$(DELPHI)\\Lib", true}},
         "C:\\DELPHI4\\LIB",
         std::nullopt},
        {"library: the token is refused", Page::Library, {}, "%PROJECTDIR%", std::nullopt},
        {"library: a missing folder is refused", Page::Library, {}, "C:\\Nope", std::nullopt},
        {"library: a folder whose name holds the separator \";\" is refused",
         Page::Library,
         {},
         "C:\\A;B",
         std::nullopt},
        {"custom: a folder whose name holds \";\" is taken",
         Page::Custom,
         {},
         "C:\\A;B",
         ListEntry{"C:\\A;B", false}},
        {"library: a new folder is appended enabled",
         Page::Library,
         {{"C:\\Other", true}},
         "C:\\Src",
         ListEntry{"C:\\Src", true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // SetUp runs once for the whole table, so the custom entries of the previous case have
            // to be removed by hand. The block ends the life of the registry object before the
            // lists are stored.
            TRegistry registry;
            registry.DeleteKey(ListPath(SubKeyCustomPaths));
        }
        // The library is emptied before the case's own list is stored. The other way round, a
        // library case would lose its `before` entries.
        Store(Page::Library, {});
        Store(c.page, c.before);
        Messages.clear();
        auto form = NewForm();
        Run(*form, [&](ScriptedUser& user) {
            ShowPage(user, *form, c.page);
            AddFolder(user, *form, c.typed);
            Click(user, form->btCancel);
        });
        std::vector<ListEntry> expected = c.before;
        if (c.page == Page::Library) {
            // Store writes library entries as a plain path, so they come back enabled whatever
            // flag the case gave them.
            for (auto& entry : expected) {
                entry.second = true;
            }
        }
        if (c.added) {
            expected.push_back(*c.added);
            EXPECT_TRUE(Messages.empty());
        } else {
            // Comparing the whole vector also proves that a refusal shows one message and not
            // several.
            EXPECT_EQ(Messages, std::vector<String>{Refused(c.typed)});
        }
        EXPECT_EQ(Entries(ListOf(*form, c.page)), expected);
        EXPECT_EQ(form->DirEdit->Text(), c.typed) << "the field keeps its text";
        // The flag belongs to the library alone, and a refused folder leaves it unset. A custom
        // entry that was added must not set it either.
        EXPECT_EQ(form->DelphiPathChanged(), c.page == Page::Library && c.added.has_value());
        EXPECT_EQ(ListOf(*form, c.page == Page::Library ? Page::Custom : Page::Library)->Count(), 0)
            << "the other list is left alone";
    }
}

TEST_F(PathListsTest, TheDuplicateTestFollowsTheListAsItChanges) {
    // Entries deleted, loaded or added by other ways count as they stand now.
    Store(Page::Custom, {{"C:\\Other", false}});
    auto form = NewForm();
    Run(*form, [&](ScriptedUser& user) {
        AddFolder(user, *form, "C:\\Src");
        ClickItem(user, form->CustomList, 1);
        Click(user, form->btDelete);
        AddFolder(user, *form, "c:\\src");     // taken again once deleted
        AddFolder(user, *form, "C:\\Other\\"); // refused: on the list as loaded
        user.Do([&] { form->CustomList->Items()->Delete(0); }, "the loaded entry goes elsewhere");
        AddFolder(user, *form, "C:\\Other"); // taken: no longer on the list
        AddFolder(user, *form, "C:\\SRC");   // refused
        Click(user, form->btCancel);
    });
    EXPECT_EQ(Messages, (std::vector<String>{Refused("C:\\Other\\"), Refused("C:\\SRC")}));
    EXPECT_EQ(Entries(form->CustomList),
              (std::vector<ListEntry>{{"c:\\src", false}, {"C:\\Other", false}}));
}

TEST_F(PathListsTest, TheRecurseMarkCountsOnTheCustomListAlone) {
    // The folder browser hands its folders over with the recurse mark
    // ("...recursing") and without it ("Add").
    const WindowQuery browser = WindowQuery::TopLevel(win32::kBrowseCaption);
    auto browse = [&](ScriptedUser& user, TfrmTestHookTemplate& form, const String& folder,
                      const char* button) {
        TypeInto(user, form.DirEdit, folder);
        Click(user, form.btBrowse);
        user.WaitForWindow(browser);
        user.Click(WindowQuery::ControlCaptioned(win32::kBrowseCaption, button));
        user.WaitForIdle();
        user.Click(WindowQuery::ControlCaptioned(win32::kBrowseCaption, "Cancel"));
        user.WaitUntil([browser] { return win32::FindWindowMatching(browser) == nullptr; },
                       "the browser closed");
    };
    auto form = NewForm();
    Run(*form,
        [&](ScriptedUser& user) {
            browse(user, *form, "C:\\Src", "...recursing");
            ShowPage(user, *form, Page::Library);
            browse(user, *form, "C:\\Other", "Add");
            Click(user, form->btCancel);
        },
        {"&Yes"});
    EXPECT_EQ(Messages.size(), 1u) << "only the confirmation";
    EXPECT_EQ(Entries(form->CustomList), (std::vector<ListEntry>{{"C:\\Src", true}}));
    EXPECT_EQ(Entries(form->DelphiList), (std::vector<ListEntry>{{"C:\\Other", true}}));
}

TEST_F(PathListsTest, DeletingSelectsTheEntryThatTakesThePlace) {
    Store(Page::Custom, {{"C:\\A", false}, {"C:\\B", true}, {"C:\\C", false}});
    auto form = NewForm();
    std::vector<Integer> selections;
    auto note = [&](ScriptedUser& user) {
        // The index is read through user.Do, as a step of the script, so that it is taken at its
        // place between the clicks and not after the last one.
        user.Do([&] { selections.push_back(form->CustomList->ItemIndex()); }, "note the selection");
    };
    Run(*form, [&](ScriptedUser& user) {
        Click(user, form->btDelete); // nothing selected: nothing happens
        note(user);
        ClickItem(user, form->CustomList, 0);
        Click(user, form->btDelete); // A goes, B takes its place
        note(user);
        // After the first delete the list is B, C with B selected. Selecting C is what leads to
        // the case where the last entry goes and no entry can move up into its place.
        ClickItem(user, form->CustomList, 1);
        Click(user, form->btDelete); // the last goes, the new last is selected
        note(user);
        Click(user, form->btDelete); // the only entry goes
        note(user);
        Click(user, form->btCancel);
    });
    // Traced: nothing selected gives -1; deleting A from A, B, C leaves B at 0; deleting C from B,
    // C falls back to B at 0; deleting B empties the list and gives -1.
    EXPECT_EQ(selections, (std::vector<Integer>{-1, 0, 0, -1}));
    EXPECT_EQ(form->CustomList->Count(), 0);
    EXPECT_FALSE(form->DelphiPathChanged()) << "the custom list marks nothing";
}

TEST_F(PathListsTest, MovingKeepsTheCheckStateAndTheSelection) {
    Store(Page::Custom, {{"C:\\A", true}, {"C:\\B", false}, {"C:\\C", false}});
    auto form = NewForm();
    std::vector<std::vector<ListEntry>> states;
    auto note = [&](ScriptedUser& user) {
        user.Do([&] { states.push_back(Entries(form->CustomList)); }, "note the list");
    };
    // ItemIndex returns -1 for no selection, so -2 can be told apart from it should the step that
    // fills this variable not run.
    Integer selected = -2;
    Run(*form, [&](ScriptedUser& user) {
        Click(user, form->btUp); // nothing selected
        ClickItem(user, form->CustomList, 0);
        Click(user, form->btUp); // the first: nothing moves
        note(user);
        // A is not clicked again between the presses. The second Down can move it from index 1 to
        // 2 just because the selection travels with the entry; if it stayed at 0, B would be moved
        // instead.
        Click(user, form->btDown);
        Click(user, form->btDown); // walks A to the end
        note(user);
        Click(user, form->btDown); // the last: nothing moves
        user.Do([&] { selected = form->CustomList->ItemIndex(); }, "note the selection");
        Click(user, form->btCancel);
    });
    // A is the one checked entry, so its flag shows whether the check state moved with the text.
    // Finding `start` in the first note proves that neither Up, without a selection or on the
    // first entry, changed the order.
    const std::vector<ListEntry> start{{"C:\\A", true}, {"C:\\B", false}, {"C:\\C", false}};
    const std::vector<ListEntry> walked{{"C:\\B", false}, {"C:\\C", false}, {"C:\\A", true}};
    EXPECT_EQ(states, (std::vector<std::vector<ListEntry>>{start, walked}));
    EXPECT_EQ(Entries(form->CustomList), walked);
    EXPECT_EQ(selected, 2);
    EXPECT_FALSE(form->DelphiPathChanged());
}

TEST_F(PathListsTest, TheLibraryListIsMarkedChangedWhereTheUserChangesIt) {
    // Up and Down mark the library as changed even when no entry moves, while Delete without a
    // selection does not. The custom page case shows that the same button leaves the flag alone
    // when the other list is in front.
    const struct {
        const char* name;
        std::function<void(ScriptedUser&, TfrmTestHookTemplate&)> gesture;
        bool changed;
    } cases[] = {
        {"Up with nothing selected", [](ScriptedUser& u, auto& f) { Click(u, f.btUp); }, true},
        {"Down on the last entry",
         [](ScriptedUser& u, auto& f) {
             // Two entries are stored for each case, so index 1 is the last one and Down has
             // nowhere to move it.
             ClickItem(u, f.DelphiList, 1);
             Click(u, f.btDown);
         },
         true},
        {"a click on a check box",
         [](ScriptedUser& u, auto& f) { ClickItem(u, f.DelphiList, 0, true); }, true},
        {"a double click on an entry",
         [](ScriptedUser& u, auto& f) {
             // The click comes first because a double click inverts the selected entry. The
             // "selecting an entry" case shows that this click does not set the flag by itself.
             ClickItem(u, f.DelphiList, 0);
             DoubleClickItem(u, f.DelphiList, 0);
         },
         true},
        {"Delete with nothing selected", [](ScriptedUser& u, auto& f) { Click(u, f.btDelete); },
         false},
        {"selecting an entry", [](ScriptedUser& u, auto& f) { ClickItem(u, f.DelphiList, 1); },
         false},
        {"Up on the custom page",
         [](ScriptedUser& u, auto& f) {
             // The loop has already brought the library page to the front, so this case has to go
             // back to the custom page before pressing Up.
             ClickTab(u, f, f.CustomSheet);
             Click(u, f.btUp);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store(Page::Library, {{"C:\\A", true}, {"C:\\B", true}});
        auto form = NewForm();
        Run(*form, [&](ScriptedUser& user) {
            ShowPage(user, *form, Page::Library);
            c.gesture(user, *form);
            Click(user, form->btCancel);
        });
        // Every gesture is followed by Cancel, so this also shows that cancelling does not take
        // the mark back.
        EXPECT_EQ(form->DelphiPathChanged(), c.changed);
    }
}

TEST_F(PathListsTest, ADoubleClickInvertsTheSelectedEntry) {
    Store(Page::Library, {{"C:\\A", true}});
    Store(Page::Custom, {{"C:\\B", false}});
    auto form = NewForm();
    Run(*form, [&](ScriptedUser& user) {
        ClickItem(user, form->CustomList, 0);
        DoubleClickItem(user, form->CustomList, 0);
        ShowPage(user, *form, Page::Library);
        ClickItem(user, form->DelphiList, 0);
        DoubleClickItem(user, form->DelphiList, 0);
        // This run ends with OK, unlike the other list tests around it, because the setting read
        // at the end belongs to saving and not to the form.
        Click(user, form->btOK);
    });
    EXPECT_EQ(Entries(form->CustomList), (std::vector<ListEntry>{{"C:\\B", true}}));
    EXPECT_EQ(Entries(form->DelphiList), (std::vector<ListEntry>{{"C:\\A", false}}));
    EXPECT_TRUE(form->DelphiPathChanged());
    // Disabled entries are left out of the path. C:\A was the one library entry, so unchecking it
    // leaves an empty string although the list still shows it.
    EXPECT_EQ(form->GetDelphiPath(), "");
    EXPECT_EQ(ReadSetting(ValuePathBackup), "") << "no enabled entry: an empty backup";
}

TEST_F(PathListsTest, CopyItemPutsTheSelectedEntryIntoTheFolderField) {
    Store(Page::Library, {{"C:\\Lib", true}});
    Store(Page::Custom, {{"C:\\A", false}, {"C:\\B", false}});
    auto form = NewForm();
    std::vector<String> fieldTexts;
    bool defaultItemBold = false;
    auto note = [&](ScriptedUser& user) {
        user.Do([&] { fieldTexts.push_back(form->DirEdit->Text()); }, "note the field");
    };
    // Both lists' menus carry an item with this caption, so one query serves for both. It finds
    // whichever menu is open at the time, and each menu is used up by its click before the next
    // one opens.
    const WindowQuery copyItem = WindowQuery::Caption("Copy item to edit control");
    Run(*form, [&](ScriptedUser& user) {
        // A right click on the selected entry opens the custom list's menu.
        ClickItem(user, form->CustomList, 1);
        RightClickItem(user, form->CustomList, 1);
        // The menu window has to exist before its item can be looked up, hence the wait. If no
        // control is found for the window, the flag stays false and the expectation after the run
        // fails instead of the script crashing.
        user.WaitForWindow(copyItem).Do(
            [&] {
                TWinControl* item = TWinControl::FindControl(win32::FindWindowMatching(copyItem));
                defaultItemBold = item && item->Font()->Style().Contains(fsBold);
            },
            "look at the menu");
        user.Click(copyItem);
        note(user);
        // The context-menu key on the library list opens its own menu.
        ShowPage(user, *form, Page::Library);
        // The click selects the entry and gives the list the focus, which the context-menu key
        // needs, as a key press names no control.
        ClickItem(user, form->DelphiList, 0);
        user.Press(VK_APPS);
        user.Click(copyItem);
        note(user);
        Click(user, form->btCancel);
    });
    EXPECT_TRUE(defaultItemBold);
    // C:\B is the second custom entry, so a command that copied the first entry instead of the
    // selected one would show up here.
    EXPECT_EQ(fieldTexts, (std::vector<String>{"C:\\B", "C:\\Lib"}));
    EXPECT_FALSE(form->DelphiPathChanged());
}

TEST_F(PathListsTest, KnownPackagesAddTheirFoldersOnceAndSilently) {
    FVolume.AddFolder("C:\\Delphi4\\Bin");
    FVolume.AddFolder("C:\\Pkg");
    {
        TRegistry registry;
        // The package paths are the names of the values under this key and the text is just their
        // data. Passing true creates the key, and the assertion stops the test early if there is
        // nothing to write to.
        ASSERT_TRUE(registry.OpenKey(ide::BaseRegistryKey + "\\" + ide::KnownPackagesKey, true));
        for (const char* package : {"$(DELPHI)\\Bin\\dclstd40.bpl", "C:\\Delphi4\\Bin\\dcldb40.bpl",
                                    "C:\\Missing\\gone.bpl", "C:\\Pkg\\mine.bpl"}) {
            registry.WriteString(package, "a package");
        }
    }
    Store(Page::Library, {{"C:\\Src", true}});
    auto form = NewForm();
    bool enabledOnCustomPage = true;
    Run(*form, [&](ScriptedUser& user) {
        user.Do([&] { enabledOnCustomPage = form->btPackages->Enabled(); }, "look at the button");
        ShowPage(user, *form, Page::Library);
        Click(user, form->btPackages);
        // The second press must add nothing, since the folders are on the list by then, and no
        // message may appear for that.
        Click(user, form->btPackages);
        Click(user, form->btOK);
    });
    EXPECT_FALSE(enabledOnCustomPage);
    EXPECT_TRUE(Messages.empty());
    // Four packages give two new folders. The first two lie in the same Bin folder, once in macro
    // form and once spelled out, and share one entry; C:\Missing is not on the volume and is
    // skipped; C:\Pkg lies outside the installation and stays as it is.
    EXPECT_EQ(
        Entries(form->DelphiList),
        (std::vector<ListEntry>{{"C:\\Src", true}, {"$(DELPHI)\\Bin", true}, {"C:\\Pkg", true}}));
    EXPECT_TRUE(form->DelphiPathChanged());
    EXPECT_EQ(form->GetDelphiPath(), "C:\\Src;$(DELPHI)\\Bin;C:\\Pkg");
}

} // namespace
} // namespace config_test

namespace config_test {
namespace {

TEST(PathFormsTest, TheThreeFormsOfAFolder) {
    // This test has no fixture, so it sets the global installation folder itself. It is cleared
    // again further down, where the functions are tried without one.
    BasePath = "C:\\Delphi4";
    // Expanding replaces the macro at the start of the text alone, so a second one after ";"
    // stays. Collapsing compares beginnings without regard to case and needs no backslash after
    // the match, which turns C:\Delphi4Tools into $(DELPHI)Tools. The key puts a to z into upper
    // case, leaves \xE4 alone and ends in one backslash, added where there is none; it does not
    // expand the macro.
    const struct {
        String path;
        String expanded;
        String collapsed;
        String key;
    } cases[] = {
        {"$(DELPHI)\\Lib", "C:\\Delphi4\\Lib", "$(DELPHI)\\Lib", "$(DELPHI)\\LIB\\"},
        {"$(delphi)\\Lib;$(DELPHI)", "C:\\Delphi4\\Lib;$(DELPHI)", "$(delphi)\\Lib;$(DELPHI)",
         "$(DELPHI)\\LIB;$(DELPHI)\\"},
        {"c:\\delphi4\\lib\\", "c:\\delphi4\\lib\\", "$(DELPHI)\\lib\\", "C:\\DELPHI4\\LIB\\"},
        {"C:\\Delphi4Tools", "C:\\Delphi4Tools", "$(DELPHI)Tools", "C:\\DELPHI4TOOLS\\"},
        {"D:\\Other\\\xE4", "D:\\Other\\\xE4", "D:\\Other\\\xE4", "D:\\OTHER\\\xE4\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Debug output piles up over the cases. It is cleared first and checked right after
        // ExpandPath, so that the two lines can come from no other call.
        win32::ClearDebugOutput();
        EXPECT_EQ(ExpandPath(c.path), c.expanded);
        EXPECT_EQ(win32::DebugOutput(), (std::vector<String>{"$(DELPHI)", c.path}));
        EXPECT_EQ(CollapsePath(c.path), c.collapsed);
        EXPECT_EQ(PathKey(c.path), c.key);
    }
    BasePath.clear();
    EXPECT_EQ(CollapsePath("C:\\Delphi4\\Lib"), "C:\\Delphi4\\Lib") << "no installation folder";
    // With an empty installation folder the macro is still replaced, by nothing, whereas
    // collapsing leaves the path untouched.
    EXPECT_EQ(ExpandPath("$(DELPHI)\\Lib"), "\\Lib");
}

} // namespace
} // namespace config_test
