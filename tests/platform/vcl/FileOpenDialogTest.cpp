// The file-open dialog as a person works it: the folder's subfolders and
// files listed as the shell lists them, the filter, going into folders and
// up again by mouse and keys, typed paths and patterns, and what Open and
// Cancel answer.

#include "VclTestSupport.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win32/MemoryVolume.h"
#include "platform/win32/Screen.h"
#include "platform/win32/ScriptedUser.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

using namespace vcltest;
using win32::ScriptedUser;
using win32::WindowQuery;

namespace {

// Each caption is followed by its patterns after a bar, and a type with several patterns parts
// them by semicolons. The filter index counts these pairs from 1, so "Projects and units" is 2.
const char* const Filter =
    "Pascal units (*.pas)|*.pas|Projects and units|*.dpr;*.pas|All files (*.*)|*.*";

using Step = std::function<void(ScriptedUser&)>;

// Gives each test a disk in memory, a form and an open dialog that is not yet shown. Execute
// blocks until the dialog closes, so a test first hands its steps to a ScriptedUser, and they run
// from inside Execute. The helpers that look up windows or rows need the dialog on screen, so they
// are called from steps and not from the test's own body.
class FileOpenDialogTest : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        volume.AddFolder("C:\\Work\\Source\\Lib");
        volume.AddFolder("C:\\Work\\Source\\archive");
        // The hidden folder and the hidden secret.pas are there to be missed: secret.pas matches
        // *.pas, so it would turn up in the expected rows if the dialog listed hidden entries.
        volume.AddFolder("C:\\Work\\Source\\Hidden", faHidden);
        volume.AddFile("C:\\Work\\Source\\Unit1.pas");
        volume.AddFile("C:\\Work\\Source\\Main.dpr");
        volume.AddFile("C:\\Work\\Source\\readme.txt");
        volume.AddFile("C:\\Work\\Source\\Beta.PAS");
        volume.AddFile("C:\\Work\\Source\\secret.pas", faHidden);
        volume.AddFile("C:\\Work\\Source\\Lib\\Tools.pas");
        volume.AddFile("C:\\Other\\Picked.pas");
        volume.AddFile("C:\\Other\\Note.txt");
        // The current directory differs from the folder the dialog starts in, so a test can tell
        // whether Open moved it and whether typed names are resolved against the folder shown.
        SetCurrentDir("C:\\Work");
        dialog = new TOpenDialog(&owner);
        dialog->SetFilter(Filter);
        dialog->SetInitialDir("C:\\Work\\Source");
        dialog->SetOptions({ofHideReadOnly, ofPathMustExist, ofFileMustExist});
    }

    // A window of the dialog by its component's name.
    static HWND Named(const String& name) {
        // The dialog is found by its title, so this works only while a top-level window titled
        // "Open" exists.
        HWND dialogWindow = win32::FindWindowMatching(WindowQuery::TopLevel("Open"));
        struct Search {
            String name;
            HWND found = nullptr;
        } search{name};
        // The callback captures nothing, since the API takes a plain function pointer. The search
        // record travels through the LPARAM instead, and may live on this stack because the
        // enumeration ends before the call returns.
        EnumChildWindows(
            dialogWindow,
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                if (win32::DescribeWindow(window).name == s->name) {
                    s->found = window;
                    // FALSE stops the enumeration, so the first window of that name wins. Without
                    // a match, found stays null.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    static String TextOf(HWND window) {
        // The zeroed buffer makes the answer an empty string when no text is copied. Text beyond
        // 511 characters is cut off.
        char buffer[512] = {};
        GetWindowText(window, buffer, sizeof buffer);
        return buffer;
    }
    // The rows the list shows, as the screen describes them.
    static std::vector<String> Rows() {
        // Only the rows in view are described, in their order on the screen. A list longer than
        // its window gives fewer labels than it has entries.
        std::vector<String> rows;
        for (const win32::ScreenPart& part : win32::DescribeWindow(Named("FileList")).parts) {
            rows.push_back(part.label);
        }
        return rows;
    }
    static String SelectedRow() {
        for (const win32::ScreenPart& part : win32::DescribeWindow(Named("FileList")).parts) {
            if (part.selected == 1) {
                return part.label;
            }
        }
        // An empty string means that no row in view is selected.
        return String();
    }
    // The screen point at the middle of the row of that name.
    static POINT RowPoint(const String& name) {
        // The label must match exactly, case included, and the row must be in view at the moment
        // of the call. The point is fixed then: if the list scrolls before the click is played,
        // the click lands on another row.
        HWND list = Named("FileList");
        for (const win32::ScreenPart& part : win32::DescribeWindow(list).parts) {
            if (part.label == name) {
                POINT point{(part.rect.left + part.rect.right) / 2,
                            (part.rect.top + part.rect.bottom) / 2};
                // The parts are measured in the list's client coordinates, while the gestures take
                // screen coordinates.
                ClientToScreen(list, &point);
                return point;
            }
        }
        // A fatal assertion can't be used in a function that returns a value, so the failure is
        // recorded and the step goes on with the point (0, 0).
        ADD_FAILURE() << "no row " << name;
        return POINT{};
    }
    static POINT Centre(HWND window) {
        RECT rect;
        // GetWindowRect already answers in screen coordinates, so no conversion follows here,
        // unlike in RowPoint.
        GetWindowRect(window, &rect);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    static WindowQuery Button(const String& caption) {
        // The caption is given with its ampersand where the control has one, as in "&Open".
        return WindowQuery::ControlCaptioned("Open", caption);
    }

    // Plays each step's gestures once the dialog is shown and has handled
    // those of the steps before, so that a step finds the rows where the
    // dialog shows them then.
    static void PlaySteps(ScriptedUser& user, std::vector<Step> steps) {
        // This function returns before the dialog is shown, so the queue has to outlive it.
        // Sharing it also makes copies of the watcher take steps from one and the same queue.
        auto remaining = std::make_shared<std::deque<Step>>(steps.begin(), steps.end());
        user.Watch([remaining](ScriptedUser& u) {
            // A step waits until the gestures queued so far are done and the dialog exists. The
            // dialog need not be the front window: while a message box stands over it, the next
            // step still runs and can deal with the box.
            if (remaining->empty() || !u.Finished() ||
                !win32::FindWindowMatching(WindowQuery::TopLevel("Open"))) {
                return false;
            }
            // The step is copied because pop_front destroys the element in the queue.
            const Step step = remaining->front();
            remaining->pop_front();
            step(u);
            return true;
        });
    }

    // What the dialog showed just before it was cancelled: the text of Look in, the rows in view
    // and the text of the file name field.
    struct Shown {
        String folder;
        std::vector<String> rows;
        String field;
    };
    // Plays the steps in the dialog, notes what it shows then, and cancels.
    Shown ShownAfter(std::vector<Step> steps) {
        Shown shown;
        // The steps came by value, so the added one doesn't reach the caller's case table. Do puts
        // the reading into the same queue as the gestures, so it sees the dialog after all of them
        // and before Cancel closes it. The reference to shown holds because Execute returns before
        // this function does.
        steps.push_back([&shown](ScriptedUser& u) {
            u.Do(
                [&shown] {
                    shown.folder = TextOf(Named("LookIn"));
                    shown.rows = Rows();
                    shown.field = TextOf(Named("FileName"));
                },
                "look at the dialog");
            u.Click(Button("Cancel"));
        });
        ScriptedUser user;
        PlaySteps(user, steps);
        // Cancelling also keeps the dialog's filter type as it was, so a test can call this again
        // and again and each round starts from the same state.
        EXPECT_FALSE(dialog->Execute());
        return shown;
    }

    // The volume must be declared before the object that installs it: that one refers to the
    // volume, and members are destroyed in reverse order, so it goes first.
    win32::MemoryVolume volume;
    rtl::ScopedFileSystem installed{volume};
    TForm owner{nullptr};
    // Owned by the form above, which deletes it with its other components, so no test deletes it.
    TOpenDialog* dialog = nullptr;
};

// Folders and files are each sorted without regard to case: by character codes "Lib" would come
// before "archive". Beta.PAS matches *.pas for the same reason. Main.dpr and readme.txt belong to
// other types.
const std::vector<String> sourcePascal = {"archive", "Lib", "Beta.PAS", "Unit1.pas"};

} // namespace

TEST_F(FileOpenDialogTest, ListsTheSubfoldersFirstThenTheFilesOfTheChosenType) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<String> rows;
    };
    // Alt+T moves the focus to the type list, where Down takes the next type and End the last.
    // With two patterns the files still form one sorted run: Main.dpr stands between Beta.PAS and
    // Unit1.pas, not ahead of them.
    const Case cases[] = {
        {"the first type", {}, sourcePascal},
        {"the second type, by keys",
         {[](ScriptedUser& u) { u.Press('T', win32::AltModifier).Press(VK_DOWN); }},
         {"archive", "Lib", "Beta.PAS", "Main.dpr", "Unit1.pas"}},
        {"all files",
         {[](ScriptedUser& u) { u.Press('T', win32::AltModifier).Press(VK_END); }},
         {"archive", "Lib", "Beta.PAS", "Main.dpr", "readme.txt", "Unit1.pas"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown shown = ShownAfter(c.steps);
        EXPECT_EQ(shown.folder, "C:\\Work\\Source");
        EXPECT_EQ(shown.rows, c.rows);
    }
}

TEST_F(FileOpenDialogTest, GoesIntoFoldersAndUpAgainAsTheUserAsks) {
    const Step up = [](ScriptedUser& u) { u.Click(Button("Up One Level")); };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* folder;
        std::vector<String> rows;
        const char* field;
    };
    // Typed names count from the folder shown: "lib" is found in C:\Work\Source, though the
    // current directory C:\Work has no such folder. Case is ignored on input, and Look in shows
    // the name as the volume has it. A typed pattern takes the place of the chosen type, so *.txt
    // lists readme.txt under the Pascal type, but it leaves the folders listed. The field is
    // emptied by going into a folder, except that a pattern stays in it.
    const Case cases[] = {
        {"double-click a folder",
         {[](ScriptedUser& u) { u.DoubleClickAt(RowPoint("Lib")); }},
         "C:\\Work\\Source\\Lib",
         {"Tools.pas"},
         ""},
        {"Enter on a folder selected by keys",
         {[](ScriptedUser& u) { u.ClickAt(RowPoint("archive")).Press(VK_DOWN).Press(VK_RETURN); }},
         "C:\\Work\\Source\\Lib",
         {"Tools.pas"},
         ""},
        {"Backspace in the list",
         {[](ScriptedUser& u) { u.ClickAt(RowPoint("Lib")).Press(VK_BACK); }},
         "C:\\Work",
         {"Source"},
         ""},
        {"the up button", {up}, "C:\\Work", {"Source"}, ""},
        {"up reaches the root and stops there", {up, up, up}, "C:\\", {"Other", "Work"}, ""},
        {"a typed folder",
         {[](ScriptedUser& u) { u.Type("lib").Press(VK_RETURN); }},
         "C:\\Work\\Source\\Lib",
         {"Tools.pas"},
         ""},
        {"a typed parent",
         {[](ScriptedUser& u) { u.Type("..\\..").Press(VK_RETURN); }},
         "C:\\",
         {"Other", "Work"},
         ""},
        {"a typed pattern",
         {[](ScriptedUser& u) { u.Type("*.txt").Press(VK_RETURN); }},
         "C:\\Work\\Source",
         {"archive", "Lib", "readme.txt"},
         "*.txt"},
        {"a typed folder and pattern",
         {[](ScriptedUser& u) { u.Type("C:\\other\\P*").Press(VK_RETURN); }},
         "C:\\Other",
         {"Picked.pas"},
         "P*"},
        {"a pattern stays while going into a folder",
         {[](ScriptedUser& u) { u.Type("*.txt").Press(VK_RETURN); },
          [](ScriptedUser& u) { u.DoubleClickAt(RowPoint("Lib")); }},
         "C:\\Work\\Source\\Lib",
         {},
         "*.txt"},
        {"a folder chosen in Look in",
         {[](ScriptedUser& u) { u.Press('I', win32::AltModifier).Press(VK_HOME); }},
         "C:\\",
         {"Other", "Work"},
         ""},
        {"a folder picked from Look in with the mouse",
         {[](ScriptedUser& u) { u.ClickAt(Centre(Named("LookIn"))); },
          [](ScriptedUser& u) {
              // The drop-down lists the folders from the root; the second is C:\Work.
              HWND list = win32::FindWindowMatching(WindowQuery::Class("ComboLBox"));
              // The list exists only once the click of the step before has opened it, which is why
              // this is a step of its own. The y comes to 20 and has to fall within the second
              // row.
              POINT point{20, 1 + 13 + 6};
              ClientToScreen(list, &point);
              u.ClickAt(point);
          }},
         "C:\\Work",
         {"Source"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown shown = ShownAfter(c.steps);
        EXPECT_EQ(shown.folder, c.folder);
        EXPECT_EQ(shown.rows, c.rows);
        EXPECT_EQ(shown.field, c.field);
    }
}

TEST_F(FileOpenDialogTest, UpSelectsTheFolderItCameFrom) {
    String selected;
    ScriptedUser user;
    PlaySteps(
        user,
        {[](ScriptedUser& u) { u.Click(Button("Up One Level")); },
         [&selected](ScriptedUser& u) {
             // The reading is queued ahead of Escape, because after that key there is no list left
             // to ask.
             u.Do([&selected] { selected = SelectedRow(); }, "look at the list").Press(VK_ESCAPE);
         }});
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(selected, "Source");
}

TEST_F(FileOpenDialogTest, OpenAnswersTheFileTheUserPicked) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* fileName;
        Integer filterIndex;
    };
    const Case cases[] = {
        {"double-click a file",
         {[](ScriptedUser& u) { u.DoubleClickAt(RowPoint("Unit1.pas")); }},
         "C:\\Work\\Source\\Unit1.pas",
         1},
        {"a click puts the name into the field, Open opens it",
         {[](ScriptedUser& u) { u.ClickAt(RowPoint("Beta.PAS")).Click(Button("&Open")); }},
         "C:\\Work\\Source\\Beta.PAS",
         1},
        {"a file of another type, by keys",
         {[](ScriptedUser& u) {
             u.Press('T', win32::AltModifier)
                 .Press(VK_DOWN)
                 .Press(VK_TAB, win32::ShiftModifier)
                 .Press(VK_TAB, win32::ShiftModifier)
                 .Type("m")
                 .Press(VK_RETURN);
         }},
         "C:\\Work\\Source\\Main.dpr",
         2},
        {"a file in a folder gone into",
         {[](ScriptedUser& u) { u.DoubleClickAt(RowPoint("Lib")); },
          [](ScriptedUser& u) { u.DoubleClickAt(RowPoint("Tools.pas")); }},
         "C:\\Work\\Source\\Lib\\Tools.pas",
         1},
        {"a typed path after a pattern",
         {[](ScriptedUser& u) {
             // The pattern stands selected: the path typed replaces it.
             u.Type("*.txt").Press(VK_RETURN).Type("..\\..\\Other\\Note.txt").Press(VK_RETURN);
         }},
         "C:\\Other\\Note.txt",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Open stores the picked name and type in the dialog, so without these two lines a case
        // would start from the answer of the one before.
        dialog->SetFilterIndex(1);
        dialog->SetFileName(String());
        ScriptedUser user;
        PlaySteps(user, c.steps);
        // Fatal on purpose: after a cancelled dialog the checks below would compare leftovers. A
        // failure here also ends the remaining cases.
        ASSERT_TRUE(dialog->Execute());
        EXPECT_EQ(dialog->FileName(), c.fileName);
        EXPECT_EQ(dialog->FilterIndex(), c.filterIndex);
        // Without ofNoChangeDir, Open makes the picked file's folder the current directory. It is
        // set back below for the next case.
        EXPECT_EQ(GetCurrentDir(), ExtractFileDir(c.fileName));
        SetCurrentDir("C:\\Work");
    }
}

TEST_F(FileOpenDialogTest, CancelKeepsTheFileNameTheTypeAndTheCurrentDirectory) {
    dialog->SetFileName("C:\\Work\\Source\\Unit1.pas");
    dialog->SetFilterIndex(2);
    ScriptedUser user;
    // The steps change both the folder and the type before giving up: Down goes from type 2 to
    // type 3. If the dialog stored its choices as they were made, the index would come out as 3
    // below.
    PlaySteps(user, {[](ScriptedUser& u) {
                  u.DoubleClickAt(RowPoint("Lib"))
                      .Press('T', win32::AltModifier)
                      .Press(VK_DOWN)
                      .Press(VK_ESCAPE);
              }});
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), "C:\\Work\\Source\\Unit1.pas");
    EXPECT_EQ(dialog->FilterIndex(), 2);
    EXPECT_EQ(GetCurrentDir(), "C:\\Work");
}

TEST_F(FileOpenDialogTest, EachRowIsPaintedWhereItIsHitTested) {
    volume.AddFolder("C:\\Many");
    // Starting at 100 gives all names three digits, so sorting by name is also sorting by number:
    // File100 first, File129 last.
    for (int i = 0; i < 30; ++i) {
        volume.AddFile("C:\\Many\\File" + IntToStr(100 + i) + ".pas");
    }
    dialog->SetInitialDir("C:\\Many");
    std::vector<win32::ScreenPart> parts;
    win32::Picture picture;
    ScriptedUser user;
    PlaySteps(user, {[](ScriptedUser& u) { u.ClickAt(RowPoint("File100.pas")).Press(VK_END); },
                     [&](ScriptedUser& u) {
                         u.Do(
                              [&] {
                                  HWND list = Named("FileList");
                                  // The rows and the picture are taken in one go with no gesture
                                  // in between, so both describe the same scroll position.
                                  // RDW_UPDATENOW makes the list paint what is still pending, or
                                  // the picture could show the rows from before End was pressed.
                                  parts = win32::DescribeWindow(list).parts;
                                  RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW);
                                  picture = win32::ComposeWindow(list);
                              },
                              "look at the list")
                             .Press(VK_ESCAPE);
                     }});
    EXPECT_FALSE(dialog->Execute());

    // The end of the list is in view, its last row at the bottom, selected.
    ASSERT_FALSE(parts.empty());
    // Fewer parts than files shows that the list really had to scroll. Otherwise painting and hit
    // testing would agree without any offset being involved.
    EXPECT_LT(parts.size(), 30u);
    EXPECT_EQ(parts.back().label, "File129.pas");
    EXPECT_EQ(parts.back().selected, 1);
    for (const win32::ScreenPart& part : parts) {
        SCOPED_TRACE(part.label);
        // Counting catches both a row never painted (0) and one painted twice (2). Only top and
        // bottom are compared, since a label may start anywhere along its row.
        int drawn = 0;
        for (const win32::PaintOperation& op : picture.operations) {
            if (op.kind == win32::PaintOperation::Text && op.text == part.label) {
                ++drawn;
                EXPECT_GE(op.rect.top, part.rect.top);
                EXPECT_LE(op.rect.bottom, part.rect.bottom);
            }
        }
        EXPECT_EQ(drawn, 1);
    }
}

TEST_F(FileOpenDialogTest, TheScrollBarsAndTheWheelScrollTheRows) {
    volume.AddFolder("C:\\Many");
    for (int i = 0; i < 30; ++i) {
        volume.AddFile("C:\\Many\\File" + IntToStr(100 + i) + ".pas");
    }
    // The name starts with Z to sort behind the other files, so it leaves the first rows noted
    // below as they are. Its width is what calls for the horizontal bar.
    volume.AddFile("C:\\Many\\Zeta with a name much longer than the list is wide, so that it "
                   "must be scrolled sideways to be read.pas");
    dialog->SetInitialDir("C:\\Many");
    // A point of a part of a scroll bar of the list, on the screen.
    const auto barPoint = [](int bar, bool lineDown) {
        HWND list = Named("FileList");
        win32::ScrollBarParts parts;
        EXPECT_TRUE(win32::GetScrollBarParts(list, bar, parts));
        const RECT& arrow = lineDown ? parts.lineDown : parts.lineUp;
        POINT point{(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2};
        ClientToScreen(list, &point);
        return point;
    };
    std::vector<String> firstRows;
    Integer firstLeft = 0;
    Integer scrolledLeft = 0;
    // The step is used four times and adds to the same vector each time, so firstRows holds one
    // entry for each stage of the scrolling, in order.
    const auto note = [&](ScriptedUser& u) {
        u.Do([&] { firstRows.push_back(Rows().front()); }, "note the first row");
    };
    ScriptedUser user;
    PlaySteps(
        user,
        {note,
         [&](ScriptedUser& u) {
             // Both points are worked out before either click is played. That is fine for the
             // arrows, which stay in place while the rows move.
             u.ClickAt(barPoint(SB_VERT, true)).ClickAt(barPoint(SB_VERT, true));
         },
         note,
         [&](ScriptedUser& u) {
             // The wheel turns the list with the focus.
             u.ClickAt(RowPoint("File103.pas")).Wheel(RowPoint("File105.pas"), -1);
         },
         note, [&](ScriptedUser& u) { u.ClickAt(barPoint(SB_VERT, false)); }, note,
         [&](ScriptedUser& u) {
             // This is queued before the clicks on the right arrow, so it gives the position
             // before any sideways scrolling.
             u.Do([&] { firstLeft = win32::DescribeWindow(Named("FileList")).parts[0].rect.left; },
                  "note where the rows start");
             for (int i = 0; i < 5; ++i) {
                 u.ClickAt(barPoint(SB_HORZ, true));
             }
         },
         [&](ScriptedUser& u) {
             u.Do(
                 [&] {
                     scrolledLeft = win32::DescribeWindow(Named("FileList")).parts[0].rect.left;
                 },
                 "note where the rows start now");
             u.Press(VK_ESCAPE);
         }});
    EXPECT_FALSE(dialog->Execute());
    // Two lines down, three more for a notch of the wheel, one back up.
    EXPECT_EQ(firstRows,
              (std::vector<String>{"File100.pas", "File102.pas", "File105.pas", "File104.pas"}));
    // Scrolling right moves the rows left, so their left edge gets smaller. The exact distance is
    // left open.
    EXPECT_LT(scrolledLeft, firstLeft);
}

TEST_F(FileOpenDialogTest, TheOptionsDecideWhatOpenTakesAndWhatItChanges) {
    struct Case {
        const char* what;
        TOpenOptions options;
        const char* defaultExt;
        std::vector<Step> steps;
        const char* fileName;
        const char* currentDir;
        bool readOnly;
    };
    // Each set of options replaces the fixture's whole set, so a case has just what it lists.
    // "Unit1" passes ofFileMustExist only because "pas" is added before the file is looked for.
    // New.pas is on no volume and is taken because that option is absent. The last case leaves out
    // ofHideReadOnly to get the box; clicking it takes the focus away, so Alt+N returns to the
    // name field before typing.
    const Case cases[] = {
        {"a default extension for a name without one",
         {ofHideReadOnly, ofFileMustExist},
         "pas",
         {[](ScriptedUser& u) { u.Type("Unit1").Press(VK_RETURN); }},
         "C:\\Work\\Source\\Unit1.pas",
         "C:\\Work\\Source",
         false},
        {"the current directory left as it was",
         {ofHideReadOnly, ofNoChangeDir},
         "",
         {[](ScriptedUser& u) { u.Type("Main.dpr").Press(VK_RETURN); }},
         "C:\\Work\\Source\\Main.dpr",
         "C:\\Work",
         false},
        {"a new name where the file need not exist",
         {ofHideReadOnly, ofPathMustExist},
         "",
         {[](ScriptedUser& u) { u.Type("New.pas").Press(VK_RETURN); }},
         "C:\\Work\\Source\\New.pas",
         "C:\\Work\\Source",
         false},
        {"the read-only box, shown and ticked",
         {ofFileMustExist},
         "",
         {[](ScriptedUser& u) {
             u.Click(Button("Open as &read-only")).Press('N', win32::AltModifier).Type("Beta.PAS");
             u.Press(VK_RETURN);
         }},
         "C:\\Work\\Source\\Beta.PAS",
         "C:\\Work\\Source",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases without ofNoChangeDir leave the current directory in C:\Work\Source, so it is
        // set anew for each case.
        SetCurrentDir("C:\\Work");
        dialog->SetFileName(String());
        dialog->SetOptions(c.options);
        dialog->SetDefaultExt(c.defaultExt);
        ScriptedUser user;
        PlaySteps(user, c.steps);
        ASSERT_TRUE(dialog->Execute());
        EXPECT_EQ(dialog->FileName(), c.fileName);
        EXPECT_EQ(GetCurrentDir(), c.currentDir);
        // The state of the box comes back as ofReadOnly in the dialog's options.
        EXPECT_EQ(dialog->Options().Contains(ofReadOnly), c.readOnly);
    }
}

TEST_F(FileOpenDialogTest, AFolderThatCannotBeReadIsRefusedAndTheDialogStaysWhereItWas) {
    // The folder is still listed as a row of its parent; only going into it fails.
    volume.SetUnreadable("C:\\Work\\Source\\Lib", true);
    const struct {
        const char* what;
        Step gesture;
    } ways[] = {
        {"double-click", [](ScriptedUser& u) { u.DoubleClickAt(RowPoint("Lib")); }},
        {"typed", [](ScriptedUser& u) { u.Type("Lib").Press(VK_RETURN); }},
        {"typed with a pattern", [](ScriptedUser& u) { u.Type("Lib\\*.txt").Press(VK_RETURN); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        String message;
        const Shown shown = ShownAfter(
            {way.gesture, [&message](ScriptedUser& u) {
                 u.Do(
                      [&message] {
                          HWND box = win32::FindWindowMatching(WindowQuery::TopLevel("Error"));
                          char text[256] = {};
                          // The message is a child window of the box, found by its class name.
                          GetWindowText(FindWindowEx(box, nullptr, "TMessageText", nullptr), text,
                                        sizeof text);
                          message = text;
                      },
                      "read the message")
                     .Press(VK_RETURN);
             }});
        EXPECT_EQ(message, "C:\\Work\\Source\\Lib is not accessible.\r\n\r\nAccess is denied.");
        // After the pattern typed along with the folder the rows are unchanged too, so a refused
        // folder takes its pattern with it.
        EXPECT_EQ(shown.folder, "C:\\Work\\Source");
        EXPECT_EQ(shown.rows, sourcePascal);
    }
}
