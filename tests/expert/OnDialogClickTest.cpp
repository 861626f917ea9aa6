// The hot-key action in the running IDE, driven by the scripted user: the
// hot key goes to the hidden Tools menu item, the Open File dialog is worked
// with keys and clicks, and the test checks what the IDE was asked to open.

#include "platform/ide/IdeTestFixture.h"

#include "config/PathlarkSettings.h"
#include "expert/dclZVPathlarkRegister.h"
#include "platform/ide/IdeSettings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/Registry.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/HostFileSystem.h"
#include "platform/win32/MemoryVolume.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace {

// Also the key by which the helpers find the dialog's window and controls. The file dialog behind
// the browse button is a different window, captioned "Open".
const String DialogCaption = "Open File";

// The volume, counting every file or folder looked up while it counts.
class CountingVolume : public win32::MemoryVolume {
public:
    bool Lookup(const rtl::WindowsPath& path, rtl::FileEntry& entry) override {
        if (Counting) {
            // Counted before the result is known, so a lookup that finds nothing counts as well.
            ++Lookups;
        }
        return MemoryVolume::Lookup(path, entry);
    }
    bool Counting = false;
    int Lookups = 0;
};

String FieldText() {
    win32::WindowQuery query = win32::WindowQuery::Class("TComboBox");
    query.topLevelCaption = DialogCaption;
    HWND field = win32::FindWindowMatching(query);
    if (field == nullptr) {
        // A missing field gives a text of its own, so a test that expects an empty name cannot
        // pass just because the dialog or its field was not there.
        return "<no field>";
    }
    char text[256] = {};
    GetWindowText(field, text, sizeof text);
    return text;
}

win32::WindowQuery DialogButton(const String& caption) {
    return win32::WindowQuery::ControlCaptioned(DialogCaption, caption);
}

bool DialogIdle() {
    // An enabled Ok button is the sign of idleness; a missing dialog or a disabled button both
    // count as not idle.
    HWND ok = win32::FindWindowMatching(DialogButton("Ok"));
    return ok != nullptr && IsWindowEnabled(ok);
}

class OnDialogClickTest : public IdeTestFixture {
protected:
    // The volume has to be installed and the folder added before SetCurrentDir, so that C:\Work is
    // looked for, and found, in memory.
    OnDialogClickTest() : FInstalled(FVolume) {
        FVolume.AddFolder("C:\\Work");
        FVolume.AddFolder("C:\\Other");
        SetCurrentDir("C:\\Work");
        // Any file name loads as the same short text. The loader runs while the IDE opens the
        // file, which makes it the place to see the directory that is current at that moment.
        Ide().Editors().SetTextLoader([this](const String&) -> std::optional<String> {
            FDirectoryAtOpen = GetCurrentDir();
            return String("unit X;");
        });
        dclZVPathlarkRegister::Register();
        Ide().MainForm()->Show();
        // Taken after registration and showing the form, so that components made by those steps
        // belong to the baseline and only what the action leaves behind makes a difference.
        FComponentsBefore = Application->ComponentCount();
    }

    // Presses the hot key in the active window and lets the IDE handle
    // everything the gestures cause.
    void PressHotKey() {
        // Set up before the key press, since the dialog appears while the messages below are
        // handled. Counting ends here, so Lookups covers the time from the key press until the
        // dialog is shown.
        FUser.WhenShown(win32::WindowQuery::TopLevel(DialogCaption), [this](auto&, HWND) {
            FShownWith = FieldText();
            FVolume.Counting = false;
        });
        FVolume.Counting = true;
        FUser.Press(VK_RETURN, win32::ControlModifier | win32::ShiftModifier);
        // A modal dialog runs its own message loop inside one of these calls, so the loop goes on
        // only once that dialog has closed. The ProcessMessages call after it handles what is
        // still queued when the last gesture is done.
        while (!FUser.Finished()) {
            Application->HandleMessage();
        }
        Application->ProcessMessages();
        // Needed for a run in which the dialog never appears, as when making it fails: the
        // reaction above does not switch counting off then.
        FVolume.Counting = false;
    }

    // Once the dialog is idle after its start: the gestures of `then`.
    void WhenDialogIdle(std::function<void(win32::ScriptedUser&)> then) {
        // The scripted user copies a reaction before each call: the flag
        // lives outside it.
        auto done = std::make_shared<bool>(false);
        // Has to be called before PressHotKey, which returns only when the gestures are finished.
        // False means there is nothing to do yet. The flag is set before the gestures are given,
        // so a dialog that becomes idle again, such as after browsing, does not get them twice.
        FUser.Watch([this, then, done](win32::ScriptedUser& user) {
            if (*done ||
                win32::FindWindowMatching(win32::WindowQuery::TopLevel(DialogCaption)) == nullptr ||
                !DialogIdle()) {
                return false;
            }
            *done = true;
            // Read before the gestures, because one like Cancel closes the dialog and the field
            // goes with it.
            FIdleWith = FieldText();
            then(user);
            return true;
        });
    }

    void ExpectDialogFreed() {
        EXPECT_EQ(win32::FindWindowMatching(win32::WindowQuery::TopLevel(DialogCaption)), nullptr);
        // The window being gone does not prove the form was freed: a form still owned by
        // Application would show up as one component more than before.
        EXPECT_EQ(Application->ComponentCount(), FComponentsBefore);
    }

    CountingVolume FVolume;
    // Must stay below the volume: it is built from it and has to be destroyed first.
    rtl::ScopedFileSystem FInstalled;
    win32::ScriptedUser FUser;
    // No value means that the dialog was never shown, which differs from an empty name in its
    // field.
    std::optional<String> FShownWith;
    std::optional<String> FIdleWith;
    String FDirectoryAtOpen;
    int FComponentsBefore = 0;
};

TEST_F(OnDialogClickTest, WithNoFileOpenTheDialogShowsAnEmptyNameAndSearchesNothing) {
    // The library holds a file that a search could find, so zero lookups show that the empty name
    // started no search.
    FVolume.AddFile("C:\\Lib\\Unit1.pas");
    ide::WriteLibraryPath("C:\\Lib");
    WhenDialogIdle([](win32::ScriptedUser& user) { user.Click(DialogButton("Cancel")); });
    PressHotKey();

    EXPECT_EQ(FShownWith, String());
    EXPECT_EQ(FIdleWith, String());
    EXPECT_EQ(FVolume.Lookups, 0) << "a search ran before the dialog was idle";
    EXPECT_TRUE(Ide().Editors().OpenRequests().empty());
    EXPECT_TRUE(Ide().ReportedErrors().empty());
    ExpectDialogFreed();
}

TEST_F(OnDialogClickTest, CancelOpensNothingAndKeepsTheCurrentDirectory) {
    Ide().Editors().OpenBuffer("C:\\Work\\Main.pas", "uses Missing;");
    // Column 8 lies inside Missing, which starts at column 6.
    Ide().Editors().SetCursor("C:\\Work\\Main.pas", 1, 1, 8);
    WhenDialogIdle([](win32::ScriptedUser& user) { user.Click(DialogButton("Cancel")); });
    PressHotKey();

    // The automatic search found nothing; the name stands in the field.
    EXPECT_EQ(FIdleWith, "Missing");
    EXPECT_TRUE(Ide().Editors().OpenRequests().empty());
    EXPECT_EQ(GetCurrentDir(), "C:\\Work");
    EXPECT_TRUE(Ide().ReportedErrors().empty());
    ExpectDialogFreed();
}

TEST_F(OnDialogClickTest, TheHotKeyInTheSecondViewOfAFileProposesTheNameAtThatViewsCursor) {
    Ide().Editors().OpenBuffer("C:\\Work\\Main.pas", "uses First, Second;");
    Ide().Editors().SetCursor("C:\\Work\\Main.pas", 1, 1, 8);
    Ide().Editors().AddView("C:\\Work\\Main.pas");
    // Column 8 is inside First and column 15 inside Second, so the name in the field tells which
    // view's cursor was used.
    Ide().Editors().SetCursor("C:\\Work\\Main.pas", 2, 1, 15);
    Ide().Editors().ActivateView("C:\\Work\\Main.pas", 2);
    WhenDialogIdle([](win32::ScriptedUser& user) { user.Click(DialogButton("Cancel")); });
    PressHotKey();

    EXPECT_EQ(FIdleWith, "Second");
    EXPECT_TRUE(Ide().ReportedErrors().empty());
    ExpectDialogFreed();
}

TEST_F(OnDialogClickTest, ANameJustTypedInTheEditWindowIsWhatTheHotKeyProposes) {
    Ide().Editors().OpenBuffer("C:\\Work\\Main.pas", "unit Main;");
    // The user clicks into the text, goes to the line's end, types a new
    // line and steps back into the name before pressing the hot key.
    HWND edit = GetFocus();
    // The gestures need the edit window's position on the screen, so without a focused window the
    // test cannot go on.
    ASSERT_NE(edit, nullptr);
    POINT inside{10, 5};
    ClientToScreen(edit, &inside);
    // ClickAt takes screen coordinates, hence the conversion. After typing, the cursor is at
    // column 12; two steps left bring it to column 10, between the last two letters of Fresh.
    FUser.ClickAt(inside)
        .Press(VK_END)
        .Press(VK_RETURN)
        .Type("uses Fresh;")
        .Press(VK_LEFT)
        .Press(VK_LEFT);
    WhenDialogIdle([](win32::ScriptedUser& user) { user.Click(DialogButton("Cancel")); });
    PressHotKey();

    EXPECT_EQ(FIdleWith, "Fresh");
    EXPECT_EQ(Ide().Editors().Text("C:\\Work\\Main.pas"), "unit Main;\r\nuses Fresh;");
    EXPECT_TRUE(Ide().ReportedErrors().empty());
    ExpectDialogFreed();
}

TEST_F(OnDialogClickTest, AFilePickedWithTheBrowseButtonIsOpenedAndTheDirectoryRestored) {
    FVolume.AddFile("C:\\Other\\Picked.txt");
    WhenDialogIdle([](win32::ScriptedUser& user) { user.Click(DialogButton("...")); });
    FUser.WhenShown(win32::WindowQuery::TopLevel("Open"), [](win32::ScriptedUser& user, HWND) {
        user.Type("C:\\Other\\Picked.txt")
            .Click(win32::WindowQuery::ControlCaptioned("Open", "&Open"));
    });
    PressHotKey();

    EXPECT_EQ(Ide().Editors().OpenRequests(), std::vector<String>{"C:\\Other\\Picked.txt"});
    // The file dialog moved to the file's folder: the IDE was asked while it
    // was current, and the action went back to the one from before.
    EXPECT_EQ(FDirectoryAtOpen, "C:\\Other");
    EXPECT_EQ(GetCurrentDir(), "C:\\Work");
    TRegistry registry;
    // A file picked by browsing adds nothing to the open history, whereas a name found by the
    // search does, as the test on a real tree checks.
    EXPECT_FALSE(registry.KeyExists(ListKeyPath(ide::BaseRegistryKey, SubKeyOpenHistory)));
    EXPECT_TRUE(Ide().ReportedErrors().empty());
    ExpectDialogFreed();
}

TEST_F(OnDialogClickTest, AFailedOpenIsReportedTheDialogFreedAndTheDirectoryLeftAsItWas) {
    FVolume.AddFile("C:\\Other\\Picked.txt");
    // Replaces the fixture's loader, so that the failure comes from within the IDE's opening of
    // the file, after the file dialog has changed the directory.
    Ide().Editors().SetTextLoader([](const String& name) -> std::optional<String> {
        throw Exception("Cannot read " + name);
    });
    WhenDialogIdle([](win32::ScriptedUser& user) { user.Click(DialogButton("...")); });
    FUser.WhenShown(win32::WindowQuery::TopLevel("Open"), [](win32::ScriptedUser& user, HWND) {
        user.Type("C:\\Other\\Picked.txt")
            .Click(win32::WindowQuery::ControlCaptioned("Open", "&Open"));
    });
    PressHotKey();

    EXPECT_EQ(Ide().ReportedErrors(), std::vector<String>{"Cannot read C:\\Other\\Picked.txt"});
    // Only the normal path goes back to the directory from before.
    EXPECT_EQ(GetCurrentDir(), "C:\\Other");
    ExpectDialogFreed();
}

TEST_F(OnDialogClickTest, ANameFoundAtOnceIsOpenedWithoutTheUser) {
    FVolume.AddFile("C:\\Lib\\Unit1.pas");
    ide::WriteLibraryPath("C:\\Lib");
    Ide().Editors().OpenBuffer("C:\\Work\\Main.pas", "uses Unit1;");
    Ide().Editors().SetCursor("C:\\Work\\Main.pas", 1, 1, 11);
    // No gesture is scripted for the dialog, so it has to finish by itself. Column 11 is directly
    // after Unit1, which still counts as being at the name.
    PressHotKey();

    EXPECT_EQ(Ide().Editors().OpenRequests(), std::vector<String>{"C:\\Lib\\Unit1.pas"});
    EXPECT_EQ(GetCurrentDir(), "C:\\Work");
    EXPECT_TRUE(Ide().ReportedErrors().empty());
    ExpectDialogFreed();
}

// On a real folder tree mapped as drive T:, along the library path (with a
// folder that is missing) and a recursive custom path.
TEST_F(OnDialogClickTest, OnARealTreeTheHotKeyFindsAlongTheLibraryAndARecursiveCustomPath) {
    TemporaryFolder folder("pathlark_hot_key");
    namespace fs = std::filesystem;
    for (const char* file :
         {"lib/LibUnit.pas", "work/src/a/b/DeepUnit.PAS", "work/src/a/Other.txt"}) {
        fs::create_directories((folder.Root() / file).parent_path());
        std::ofstream(folder.Root() / file).put('x');
    }
    // An empty folder, so that the recursive search also passes through one that holds nothing.
    fs::create_directories(folder.Root() / "work/src/c");
    win32::HostFileSystem host;
    ASSERT_TRUE(host.MapDrive('T', folder.Root().string()));
    // From here on files are looked up on the host instead of in the fixture's memory volume, so
    // drive T: has to be mapped before.
    rtl::ScopedFileSystem installed(host);
    ide::WriteLibraryPath("T:\\lib;T:\\Missing");
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(ListKeyPath(ide::BaseRegistryKey, SubKeyCustomPaths), true));
        // The value's name is the folder and its data tells whether subfolders are searched;
        // DeepUnit, two levels down, is found only with true.
        registry.WriteBool("T:\\work\\src", true);
        TRegIniFile(ide::BaseRegistryKey).WriteString(SectionName, ValueExtensions, ".PAS;.INC");
    }
    // Column 8 is inside libunit and column 17 inside DeepUnit. The first is written in lower
    // case, yet the file is expected under its name on disk, LibUnit.pas.
    Ide().Editors().OpenBuffer("T:\\work\\Main.pas", "uses libunit, DeepUnit;");
    const struct {
        Integer column;
        String fileName;
        String folder;
    } cases[] = {
        {8, "T:\\lib\\LibUnit.pas", "T:\\lib\\"},
        {17, "T:\\work\\src\\a\\b\\DeepUnit.PAS", "T:\\work\\src\\a\\b\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        Ide().Editors().SetCursor("T:\\work\\Main.pas", 1, 1, c.column);
        // The previous round opened another file, so Main.pas has to be made active again before
        // its cursor can supply the name.
        Ide().Editors().ActivateView("T:\\work\\Main.pas", 1);
        PressHotKey();
        // Stops the test here, because back() on an empty vector is undefined.
        ASSERT_FALSE(Ide().Editors().OpenRequests().empty());
        EXPECT_EQ(Ide().Editors().OpenRequests().back(), c.fileName);
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(ListKeyPath(ide::BaseRegistryKey, SubKeyOpenHistory), false));
        // The history keeps the folder, with its closing backslash, under the bare name:
        // T:\lib\LibUnit.pas becomes the value LibUnit with the data T:\lib\.
        EXPECT_EQ(registry.ReadString(ExtractFileName(ChangeFileExt(c.fileName, ""))), c.folder);
        EXPECT_EQ(Ide().ReportedErrors(), std::vector<String>{});
        ExpectDialogFreed();
    }
    EXPECT_EQ(Ide().Editors().OpenRequests().size(), 2u);
}

// The Open File dialogs on the screen.
int DialogsShown() {
    int count = 0;
    // EnumWindows takes a plain function pointer, so the lambda captures nothing and reaches the
    // counter through the LPARAM. It returns TRUE for every window, since FALSE would end the
    // enumeration early.
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            char caption[256] = {};
            GetWindowText(window, caption, sizeof caption);
            if (IsWindowVisible(window) && DialogCaption == caption) {
                ++*reinterpret_cast<int*>(data);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST_F(OnDialogClickTest, TheHotKeyPressedInTheOpenDialogOpensNoSecondDialog) {
    int dialogsAfterPress = 0;
    // The dialog is modal: the IDE's main form is disabled, and so are the
    // shortcuts of its menu until the dialog closes.
    WhenDialogIdle([&dialogsAfterPress](win32::ScriptedUser& user) {
        // The wait lets the IDE handle the key press before the dialogs are counted; counting at
        // once could miss a second one.
        user.Press(VK_RETURN, win32::ControlModifier | win32::ShiftModifier)
            .WaitForIdle()
            .Do(
                [&dialogsAfterPress, &user] {
                    dialogsAfterPress = DialogsShown();
                    // One Escape for each dialog found, so that the run also ends when a second
                    // dialog did open, and the check below can report it.
                    for (int dialog = 0; dialog < dialogsAfterPress; ++dialog) {
                        user.Press(VK_ESCAPE);
                    }
                },
                "count the dialogs and close each");
    });
    PressHotKey();

    EXPECT_EQ(dialogsAfterPress, 1);
    EXPECT_TRUE(Ide().Editors().OpenRequests().empty());
    EXPECT_TRUE(Ide().ReportedErrors().empty());
    ExpectDialogFreed();
}

TEST_F(OnDialogClickTest, AFailureWhileTheDialogIsMadeIsReportedAndNothingIsShown) {
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(ListKeyPath(ide::BaseRegistryKey, SubKeyCustomPaths), true));
        // A text stands where the action expects a yes-or-no value, so reading the custom paths
        // fails while the dialog is being made. The inner block closes the key before the hot key
        // is pressed.
        registry.WriteString("C:\\Src", "1");
    }
    PressHotKey();

    EXPECT_FALSE(FShownWith.has_value());
    ASSERT_EQ(Ide().ReportedErrors().size(), 1u);
    // The message has to name the entry that could not be read; the size check before it guards
    // the index.
    EXPECT_NE(Ide().ReportedErrors()[0].find("C:\\Src"), String::npos) << Ide().ReportedErrors()[0];
    EXPECT_TRUE(Ide().Editors().OpenRequests().empty());
    ExpectDialogFreed();
}

} // namespace
