/*
 * Checks that looking for a folder on a drive without a disk brings up a message box, and that
 * SEM_FAILCRITICALERRORS keeps it away. An in-memory volume stands in as the file system, and a
 * scripted user answers the box.
 */
#include "platform/rtl/Files.h"
#include "platform/win32/MemoryVolume.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

namespace {

TEST(CriticalErrors, ADriveWithoutDiskAsksTheUserUnlessTheErrorModeSaysNot) {
    win32::ResetWindowManager();
    win32::MemoryVolume volume;
    volume.AddFolder("C:\\Src");
    volume.SetDriveReady('A', false);
    rtl::ScopedFileSystem installed(volume);
    struct Case {
        Cardinal mode;
        int boxes;
    };
    for (const Case c : {Case{0, 1}, Case{SEM_FAILCRITICALERRORS, 0}}) {
        SCOPED_TRACE(c.mode);
        win32::ScriptedUser user;
        int boxes = 0;
        String text;
        // Set up before the lookup, which waits until the box is answered.
        user.WhenShown(
            win32::WindowQuery::TopLevel(win32::kNoDiskCaption),
            [&](win32::ScriptedUser& u, HWND box) {
                ++boxes;
                char buffer[200];
                GetWindowText(GetDlgItem(box, IDC_MESSAGE_TEXT), buffer, 200);
                text = buffer;
                u.Click(win32::WindowQuery::ControlCaptioned(win32::kNoDiskCaption, "Cancel"));
            });
        const Cardinal previous = SetErrorMode(c.mode);
        EXPECT_FALSE(DirectoryExists("A:\\Src"));
        EXPECT_TRUE(DirectoryExists("A:\\")); // the drive itself is there
        EXPECT_TRUE(DirectoryExists("C:\\Src"));
        // The mode is process-wide, so it is put back for whatever runs next.
        SetErrorMode(previous);
        // Counts over all three lookups: only the folder on A: asks.
        EXPECT_EQ(boxes, c.boxes);
        if (c.boxes) {
            EXPECT_EQ(text, "There is no disk in the drive. Please insert a disk into drive A:.");
        }
    }
    win32::ResetWindowManager();
}

} // namespace
