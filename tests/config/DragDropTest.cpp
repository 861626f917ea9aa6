// Drag and drop on the configuration form: entries dragged within their
// list, folders dropped from the shell, the folder field dragged onto a list,
// and the keys of the lists, all played as mouse and keyboard input.

#include "ConfigFixture.h"

#include "platform/vcl/DragDrop.h"
#include "platform/win32/ScriptedUser.h"

namespace config_test {
namespace {

// Each test first stores its settings and library path, then builds a form with NewForm, has Run
// play the queued gestures on it and checks the form's lists after Run has returned. The form is
// closed by then but not freed, so its lists can still be read.
class DragDropTest : public ConfigFixture {
protected:
    // The custom list holds E0 to E5 (E1 checked), the library list L0 to L2.
    void SetUp() override {
        // One checked entry among unchecked ones lets a test tell whether a check mark follows its
        // text or stays behind at its index.
        std::vector<ListEntry> custom;
        for (int i = 0; i < 6; ++i) {
            custom.emplace_back("C:\\E" + std::to_string(i), i == 1);
        }
        WriteList(SubKeyCustomPaths, custom);
        ide::WriteLibraryPath("C:\\L0;C:\\L1;C:\\L2");
        // C:\E2 is an entry of the custom list and here also an existing folder, so when a drop of
        // it is refused, the reason can't be that the folder is missing.
        for (const char* folder : {"C:\\New1", "C:\\New2", "C:\\New3", "C:\\E2"}) {
            FVolume.AddFolder(folder);
        }
        // A path that exists but is not a folder, for the drop that has to skip it.
        FVolume.AddFile("C:\\New1\\unit.pas");
    }
    static std::vector<String> Texts(TCheckListBox* list) {
        std::vector<String> texts;
        for (Integer i = 0; i < list->Count(); ++i) {
            texts.push_back(list->Items()->Strings(i));
        }
        return texts;
    }
    // Builds expected texts from entry numbers: Custom({0, 2, 1}) gives C:\E0, C:\E2, C:\E1.
    static std::vector<String> Custom(std::initializer_list<int> order) {
        std::vector<String> texts;
        for (int i : order) {
            texts.push_back("C:\\E" + std::to_string(i));
        }
        return texts;
    }
    // Presses on one point and releases on another, moving in between; each
    // step a gesture of its own, `look` run after the last move.
    static void DragFromTo(ScriptedUser& user, std::function<POINT()> from,
                           std::function<POINT()> to, std::function<void()> look = {},
                           bool escape = false) {
        // The steps run after this function has returned, so the lambdas hold copies of `from` and
        // `to`; references to the parameters would dangle. The points are functions because a
        // place on the screen has to be worked out when the step runs, with the form showing.
        user.Do([from] { win32::PostMouseDown(win32::MouseButton::Left, from()); }, "press");
        user.Do([to] { win32::PostMouseMove(to()); }, "move");
        // One pixel to the right, so that the second move goes to a new position.
        user.Do([to] { win32::PostMouseMove(POINT{to().x + 1, to().y}); }, "move again");
        if (look) {
            user.Do(look, "look at the screen");
        }
        // Escape comes while the button is still down. The release follows in either case, so no
        // gesture leaves the button pressed for the next one.
        if (escape) {
            user.Press(VK_ESCAPE);
        }
        user.Do([to] { win32::PostMouseUp(win32::MouseButton::Left, to()); }, "release");
    }
    // One past the last index: with six entries ItemPoint is asked for item 6.
    static POINT Below(TCheckListBox* list) { return ItemPoint(list, list->Count()); }
    // Whether the panel shows the black insertion arrow in its margin left
    // of the list.
    static bool ShowsArrow(TWinControl* panel) {
        // The arrow is recognised by what was painted: a fill in colour 0 that ends at x = 12 or
        // further left. The list begins at x = 12 in its panel, so a black fill inside the list
        // does not count.
        for (const win32::PaintOperation& operation : win32::WindowPicture(panel->Handle())) {
            if (operation.kind == win32::PaintOperation::Fill && operation.color == 0 &&
                operation.rect.right <= 12) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(DragDropTest, DraggingAnEntryMovesItBeforeTheEntryItIsReleasedOn) {
    struct Case {
        const char* name;
        int from;
        int onto; // -1: below the last entry
        bool escape;
        std::vector<String> expected;
        Integer selected;
    };
    // The target index is counted before the dragged entry is taken out. Entry 1 dropped on 4
    // lands at index 3, because entries 2 and 3 move up by one; entry 4 dropped on 1 lands at 1,
    // because nothing before it moves. Dropping on entry 5 gives index 4, still before the last
    // entry. The cases that move nothing expect no selection, -1.
    const Case cases[] = {
        {"forwards", 1, 4, false, Custom({0, 2, 3, 1, 4, 5}), 3},
        {"backwards", 4, 1, false, Custom({0, 4, 1, 2, 3, 5}), 1},
        {"onto the last", 1, 5, false, Custom({0, 2, 3, 4, 1, 5}), 4},
        {"below the last", 1, -1, false, Custom({0, 1, 2, 3, 4, 5}), -1},
        {"escape", 1, 4, true, Custom({0, 1, 2, 3, 4, 5}), -1},
        {"begun below the entries", -1, 2, false, Custom({0, 1, 2, 3, 4, 5}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = NewForm();
        TCheckListBox* list = form->CustomList;
        String cursor;
        // Neither an item index nor the -1 for no mark, so the check below fails if the look step
        // never ran.
        int arrow = -2;
        bool arrowShown = false;
        Run(*form, [&](ScriptedUser& user) {
            DragFromTo(
                user, [=] { return c.from < 0 ? Below(list) : ItemPoint(list, c.from); },
                [=] { return c.onto < 0 ? Below(list) : ItemPoint(list, c.onto); },
                [&] {
                    cursor = win32::CursorName(GetCursor());
                    arrow = win32::DragInsertMark(form->pCustom->Handle());
                    arrowShown = ShowsArrow(form->pCustom);
                },
                c.escape);
            Click(user, form->btCancel);
        });
        EXPECT_EQ(Texts(list), c.expected);
        // Taken before Escape is pressed, so the escape case expects the cursor and mark of a
        // running drag. The cursor depends on the place under the mouse, not on the start: the
        // drag begun below the entries shows "move" over entry 2 as well.
        EXPECT_EQ(cursor, c.onto < 0 ? "stop" : "move");
        EXPECT_EQ(arrow, c.onto);
        EXPECT_EQ(list->ItemIndex(), c.selected);
        EXPECT_EQ(arrowShown, c.onto >= 0);
        EXPECT_EQ(win32::DragInsertMark(form->pCustom->Handle()), -1) << "the arrow is gone";
        ASSERT_TRUE(form->pCustom->HandleAllocated());
        EXPECT_FALSE(ShowsArrow(form->pCustom)) << "painted over";
        // The check state travels with the entry.
        const auto found = std::find(c.expected.begin(), c.expected.end(), "C:\\E1");
        EXPECT_TRUE(list->Checked(static_cast<Integer>(found - c.expected.begin())));
        // A drag that ends with a release leaves its start index behind, even if nothing moved;
        // Escape sets it back to -1.
        EXPECT_EQ(form->DragIndex(), c.escape ? -1 : c.from);
        // The flag belongs to the library list, so moves in the custom list must leave it unset.
        EXPECT_FALSE(form->DelphiPathChanged());
        EXPECT_TRUE(Messages.empty());
    }
}

TEST_F(DragDropTest, AMoveInTheLibraryListMarksItChanged) {
    auto form = NewForm();
    Run(*form, [&](ScriptedUser& user) {
        // The library list stands on its own page, which has to be in front before the mouse can
        // reach the entries.
        ClickTab(user, *form, form->DelphiSheet);
        TCheckListBox* list = form->DelphiList;
        DragFromTo(
            user, [=] { return ItemPoint(list, 2); }, [=] { return ItemPoint(list, 0); });
        Click(user, form->btCancel);
    });
    EXPECT_EQ(Texts(form->DelphiList), (std::vector<String>{"C:\\L2", "C:\\L0", "C:\\L1"}));
    // The move itself sets the flag; closing with Cancel does not clear it.
    EXPECT_TRUE(form->DelphiPathChanged());
}

TEST_F(DragDropTest, FoldersDroppedFromTheShellStandAtTheDropPointInReverseOrder) {
    struct Case {
        const char* name;
        int onto; // -1: below the last entry
        std::vector<String> dropped;
        std::vector<String> expected;
    };
    const std::vector<String> three{"C:\\New1", "C:\\New2", "C:\\New3"};
    const Case cases[] = {
        {"onto entry 2",
         2,
         three,
         {"C:\\E0", "C:\\E1", "C:\\New3", "C:\\New2", "C:\\New1", "C:\\E2", "C:\\E3", "C:\\E4",
          "C:\\E5"}},
        {"below the end",
         -1,
         three,
         {"C:\\E0", "C:\\E1", "C:\\E2", "C:\\E3", "C:\\E4", "C:\\E5", "C:\\New3", "C:\\New2",
          "C:\\New1"}},
        {"a file, a duplicate and a missing folder",
         0,
         {"C:\\New1\\unit.pas", "C:\\e2\\", "C:\\Gone"},
         Custom({0, 1, 2, 3, 4, 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = NewForm();
        TCheckListBox* list = form->CustomList;
        Run(*form, [&](ScriptedUser& user) {
            user.Do(
                [=] {
                    win32::PostFileDrop(c.onto < 0 ? Below(list) : ItemPoint(list, c.onto),
                                        c.dropped);
                },
                "drop folders from the shell");
            Click(user, form->btCancel);
        });
        EXPECT_EQ(Texts(list), c.expected);
        // Folders dropped on the custom list come in unchecked, and E1 keeps its check mark.
        for (Integer i = 0; i < list->Count(); ++i) {
            EXPECT_EQ(list->Checked(i), list->Items()->Strings(i) == "C:\\E1");
        }
        EXPECT_TRUE(Messages.empty()) << "refused names are skipped silently";
        // A drop handle has to be released by its receiver, also when all its names were refused.
        EXPECT_EQ(win32::OpenDropCount(), 0);
    }
}

TEST_F(DragDropTest, AFolderBelowTheInstallationDroppedOnTheLibraryListTakesTheMacroForm) {
    SetRootDir("C:\\Delphi4");
    FVolume.AddFolder("C:\\Delphi4\\Lib");
    auto form = NewForm();
    Run(*form, [&](ScriptedUser& user) {
        ClickTab(user, *form, form->DelphiSheet);
        TCheckListBox* list = form->DelphiList;
        user.Do([=] { win32::PostFileDrop(ItemPoint(list, 1), {"C:\\Delphi4\\Lib"}); }, "drop");
        Click(user, form->btCancel);
    });
    // Unlike in the custom list, the new entry comes in checked. The root folder at its start is
    // replaced by $(DELPHI).
    EXPECT_EQ(Entries(form->DelphiList),
              (std::vector<ListEntry>{
                  {"C:\\L0", true}, {"$(DELPHI)\\Lib", true}, {"C:\\L1", true}, {"C:\\L2", true}}));
    EXPECT_TRUE(form->DelphiPathChanged());
}

TEST_F(DragDropTest, TheKeysOfAList) {
    struct Case {
        const char* name;
        Integer selected;
        WORD key;
        unsigned modifiers;
        std::vector<String> expected;
        Integer selectedAfter;
    };
    // After Delete the selection stays at index 2, which is now E3. With Ctrl+Up and Ctrl+Down it
    // goes along with the moved entry, and at the top Ctrl+Up changes nothing. Shift+Delete must
    // not delete.
    const Case cases[] = {
        {"Delete", 2, VK_DELETE, win32::NoModifiers, Custom({0, 1, 3, 4, 5}), 2},
        {"Shift+Delete", 2, VK_DELETE, win32::ShiftModifier, Custom({0, 1, 2, 3, 4, 5}), 2},
        {"Ctrl+Up", 2, VK_UP, win32::ControlModifier, Custom({0, 2, 1, 3, 4, 5}), 1},
        {"Ctrl+Up on the first", 0, VK_UP, win32::ControlModifier, Custom({0, 1, 2, 3, 4, 5}), 0},
        {"Ctrl+Down", 2, VK_DOWN, win32::ControlModifier, Custom({0, 1, 3, 2, 4, 5}), 3},
        {"Down alone moves the selection", 2, VK_DOWN, win32::NoModifiers,
         Custom({0, 1, 2, 3, 4, 5}), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = NewForm();
        TCheckListBox* list = form->CustomList;
        Run(*form, [&](ScriptedUser& user) {
            // The click selects the entry that the key is to act on.
            ClickItem(user, list, c.selected);
            user.Press(c.key, c.modifiers);
            Click(user, form->btCancel);
        });
        EXPECT_EQ(Texts(list), c.expected);
        EXPECT_EQ(list->ItemIndex(), c.selectedAfter);
    }
}

TEST_F(DragDropTest, TheFolderFieldDraggedOntoAnEntryAddsItsFolderThere) {
    struct Case {
        const char* name;
        String text;
        bool ontoEntry;
        std::vector<String> expected;
    };
    // Below the entries the field's folder is refused, whereas folders dropped there from the
    // shell are appended.
    const Case cases[] = {
        {"onto entry 1",
         "C:\\New2",
         true,
         {"C:\\E0", "C:\\New2", "C:\\E1", "C:\\E2", "C:\\E3", "C:\\E4", "C:\\E5"}},
        {"below the entries", "C:\\New2", false, Custom({0, 1, 2, 3, 4, 5})},
        {"a missing folder", "C:\\Gone", true, Custom({0, 1, 2, 3, 4, 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = NewForm();
        TCheckListBox* list = form->CustomList;
        Integer cursor = crDefault;
        Run(*form, [&](ScriptedUser& user) {
            TypeInto(user, form->DirEdit, c.text);
            DragFromTo(
                user, [&] { return Centre(form->DirEdit); },
                [=] { return c.ontoEntry ? ItemPoint(list, 1) : Below(list); },
                [&] { cursor = vcl::DragCursor(); });
            Click(user, form->btCancel);
        });
        EXPECT_EQ(Texts(list), c.expected);
        // The cursor tells about the place, not the folder: a missing folder over an entry still
        // shows crDrag and is turned down at the release.
        EXPECT_EQ(cursor, c.ontoEntry ? crDrag : crNoDrop);
        EXPECT_EQ(form->DirEdit->Text(), c.text);
    }
}

} // namespace
} // namespace config_test
