/*
 * Runs message boxes and the file dialog modally while a scripted user answers them. Each test
 * prepares the user's reactions first, because MessageDlg and Execute return only once the dialog
 * is closed; the reactions write what they see into locals of the test, which are checked
 * afterwards. The file dialog works on a volume in memory, so its paths and its current directory
 * do not depend on the machine's disks.
 */
#include "VclTestSupport.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win32/MemoryVolume.h"
#include "platform/win32/ScriptedUser.h"

#include <algorithm>
#include <vector>

using namespace vcltest;

namespace {

// Adds nothing to the base fixture and only gives these tests a group of their own.
class Dialogs : public VclTest {};

// The text of the message window of the box on screen.
String ShownMessage(HWND box) {
    // The message is a child window of the box with a class of its own, so it is found by class
    // and not by its text. The buffer holds 511 characters and a terminator.
    HWND text = FindWindowEx(box, nullptr, "TMessageText", nullptr);
    char buffer[512] = {};
    GetWindowText(text, buffer, sizeof buffer);
    return buffer;
}

} // namespace

// Answers each box by a click on a button or by a key, and compares both the result and the
// message that was on screen.
TEST_F(Dialogs, AMessageBoxIsAnsweredByTheUser) {
    struct Case {
        const char* answer; // caption clicked, or empty for a key
        WORD key;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        const char* caption;
        TModalResult expected;
    };
    // Return gives the result of the default button, here Yes. Escape gives No where there are
    // only Yes and No, and OK where OK is the only button.
    const Case cases[] = {
        {"&Yes", 0, mtConfirmation, {mbYes, mbNo}, "Confirm", mrYes},
        {"&No", 0, mtConfirmation, {mbYes, mbNo}, "Confirm", mrNo},
        {"", VK_ESCAPE, mtConfirmation, {mbYes, mbNo}, "Confirm", mrNo},
        {"", VK_RETURN, mtConfirmation, {mbYes, mbNo}, "Confirm", mrYes},
        {"OK", 0, mtError, {mbOK}, "Error", mrOk},
        {"", VK_ESCAPE, mtError, {mbOK}, "Error", mrOk},
        {"Cancel", 0, mtWarning, mbOKCancel, "Warning", mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.caption) + " " + c.answer);
        win32::ScriptedUser user;
        String seen;
        // Installed before MessageDlg is called, as nothing after that call runs until the box is
        // answered.
        user.WhenShown(win32::WindowQuery::TopLevel(c.caption),
                       [&](win32::ScriptedUser& u, HWND box) {
                           seen = ShownMessage(box);
                           // An empty caption selects the key instead of a click.
                           if (*c.answer) {
                               u.Click(win32::WindowQuery::ControlCaptioned(c.caption, c.answer));
                           } else {
                               u.Press(c.key);
                           }
                       });
        EXPECT_EQ(MessageDlg("Folder missing.\r\rReally?", c.type, c.buttons, 0), c.expected);
        EXPECT_EQ(seen, "Folder missing.\r\rReally?");
    }
    EXPECT_EQ(Application->ComponentCount(), 0); // the box is gone
}

// Gives the dialog two names it has to refuse and one it accepts, all in a single Execute, and
// then cancels a second one.
TEST_F(Dialogs, TheFileDialogRefusesAMissingFileAndChangesTheCurrentDirectory) {
    win32::MemoryVolume volume;
    volume.AddFolder("C:\\Work\\Source");
    volume.AddFile("C:\\Work\\Source\\Unit1.pas");
    // The volume is declared before the guard that installs it, so it is destroyed after the
    // guard. The current directory is set only once the volume is in place, since C:\Work exists
    // there.
    rtl::ScopedFileSystem installed(volume);
    SetCurrentDir("C:\\Work");

    TForm owner(nullptr);
    auto* dialog = new TOpenDialog(&owner);
    dialog->SetOptions({ofHideReadOnly, ofPathMustExist, ofFileMustExist});
    std::vector<String> warnings;
    win32::ScriptedUser user;
    // This watcher answers warnings beside the scripted steps. A box whose text is already in the
    // list is passed over, so one that is still on screen is not answered twice; this relies on
    // the two warnings having different texts.
    user.Watch([&](win32::ScriptedUser& u) {
        HWND box = win32::FindWindowMatching(win32::WindowQuery::TopLevel("Warning"));
        if (!box ||
            std::find(warnings.begin(), warnings.end(), ShownMessage(box)) != warnings.end()) {
            return false;
        }
        warnings.push_back(ShownMessage(box));
        u.Press(VK_RETURN);
        return true;
    });
    // Each wait for a warning holds back the next name until the watcher has recorded the refusal;
    // otherwise the field could be overwritten too early. The names are relative to C:\Work: the
    // first has an existing folder but no such file, the second has no such folder, and the third
    // exists in a different letter case.
    user.WaitForWindow(win32::WindowQuery::TopLevel("Open"))
        .Type("Source\\Unit2.pas")
        .Press(VK_RETURN)
        .WaitUntil([&] { return warnings.size() == 1; }, "the first warning")
        .Do(
            [] {
                HWND edit = win32::FindWindowMatching(win32::WindowQuery::Class("TFileNameEdit"));
                // Replaces the whole text of the field, so nothing of the refused name remains in
                // it.
                SetWindowText(edit, "Missing\\Unit1.pas");
            },
            "retype")
        .Click(win32::WindowQuery::ControlCaptioned("Open", "&Open"))
        .WaitUntil([&] { return warnings.size() == 2; }, "the second warning")
        .Do(
            [] {
                HWND edit = win32::FindWindowMatching(win32::WindowQuery::Class("TFileNameEdit"));
                SetWindowText(edit, "source\\unit1.pas");
            },
            "retype")
        .Click(win32::WindowQuery::ControlCaptioned("Open", "&Open"));
    ASSERT_TRUE(dialog->Execute());
    ASSERT_EQ(warnings.size(), 2u);
    // The two refusals are told apart by their text: a missing file in an existing folder, then a
    // missing folder.
    EXPECT_NE(warnings[0].find("File not found"), String::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("Path does not exist"), String::npos) << warnings[1];
    // Compared in upper case because the name was typed in lower case, and the spelling of the
    // result is not what is being tested.
    EXPECT_EQ(UpperCase(dialog->FileName()), "C:\\WORK\\SOURCE\\UNIT1.PAS");
    // Accepting the file moved the current directory from C:\Work to the folder of the file.
    EXPECT_EQ(UpperCase(GetCurrentDir()), "C:\\WORK\\SOURCE");

    // Cancel leaves everything as it was.
    win32::ScriptedUser second;
    second.WaitForWindow(win32::WindowQuery::TopLevel("Open")).Press(VK_ESCAPE);
    // Kept from the accepted run, to show that Escape leaves the earlier choice in place.
    const String before = dialog->FileName();
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), before);
}

// Takes a picture of each open box and sorts its paint operations into message lines, other texts
// and the icon, using the bounds of the message window.
TEST_F(Dialogs, AMessageBoxPaintsItsIconItsTextInLinesAndItsButtons) {
    struct Case {
        TMsgDlgType type;
        const char* caption;
        COLORREF iconColour; // 0: no icon
    };
    const Case cases[] = {
        {mtError, "Error", RGBColor(255, 0, 0)},
        {mtWarning, "Warning", RGBColor(255, 255, 0)},
        {mtConfirmation, "Confirm", RGBColor(0, 0, 255)},
        {mtInformation, "Information", RGBColor(0, 0, 255)},
        {mtCustom, "", 0},
    };
    // Two lines given, the second too long for one line of the box.
    const String message = "The folder 'D:\\old-units' does not exist.\r\nRemove it from the list "
                           "now, or keep it there for a drive that is not mapped yet?";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The picture and the bounds are filled in while MessageDlg runs and read after it has
        // returned, when the box itself can no longer be examined.
        win32::Picture picture;
        RECT textBounds{};
        win32::ScriptedUser user;
        user.WhenShown(
            win32::WindowQuery::TopLevel(c.caption), [&](win32::ScriptedUser& u, HWND box) {
                // The box handle is captured by value, because it is a parameter of the outer
                // handler and may be gone when this step runs. The other captures are locals of
                // the test, which stay alive throughout MessageDlg.
                u.Do(
                     [&, box] {
                         // Paints outstanding parts of the box and its children now, so that the
                         // picture is complete before Escape closes the box.
                         RedrawWindow(box, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                         picture = win32::ComposeWindow(box);
                         HWND text = FindWindowEx(box, nullptr, "TMessageText", nullptr);
                         GetClientRect(text, &textBounds);
                         // Treats the rectangle as two corner points and converts them from the
                         // text window to the box, so that they can be compared with the
                         // rectangles of the picture.
                         MapWindowPoints(text, box, reinterpret_cast<POINT*>(&textBounds), 2);
                     },
                     "look")
                    .Press(VK_ESCAPE);
            });
        MessageDlg(message, c.type, mbOKCancel, 0);

        std::vector<String> lines;
        bool iconDrawn = false;
        std::vector<String> captions;
        for (const win32::PaintOperation& op : picture.operations) {
            // A text lying wholly inside the message window is a message line. Any other text,
            // such as a button's, goes to the captions.
            if (op.kind == win32::PaintOperation::Text && op.rect.left >= textBounds.left &&
                op.rect.right <= textBounds.right && op.rect.top >= textBounds.top &&
                op.rect.bottom <= textBounds.bottom) {
                lines.push_back(op.text);
            } else if (op.kind == win32::PaintOperation::Text) {
                captions.push_back(op.text);
            }
            // The icon stands left of the text.
            iconDrawn =
                iconDrawn || (c.iconColour != 0 && op.color == c.iconColour &&
                              op.rect.right <= textBounds.left && op.rect.top < textBounds.bottom);
        }
        // The line break in the message gives two lines, and wrapping the long second one makes
        // three.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "The folder 'D:\\old-units' does not exist.");
        // Joined with a space, so the test does not depend on the word at which the line was
        // wrapped.
        EXPECT_EQ(lines[1] + " " + lines[2],
                  "Remove it from the list now, or keep it there for a drive that is not "
                  "mapped yet?");
        // Holds in both directions: the four types with a colour must show an icon, and mtCustom
        // must not.
        EXPECT_EQ(iconDrawn, c.iconColour != 0);
        EXPECT_NE(std::find(captions.begin(), captions.end(), "OK"), captions.end());
        EXPECT_NE(std::find(captions.begin(), captions.end(), "Cancel"), captions.end());
        // Without an icon the text starts at the margin.
        EXPECT_EQ(textBounds.left, c.iconColour != 0 ? 56 : 12);
    }
}
