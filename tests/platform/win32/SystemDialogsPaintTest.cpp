// What the system's own dialogs show: the message box and the folder
// browser paint their controls (faces, captions, texts, icons, the tree's
// rows where they are hit-tested) through their own paint cycles.

#include "platform/rtl/Files.h"
#include "platform/win32/MemoryVolume.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/StandardControls.h"
#include "platform/win32/TreeView.h"
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using win32::PaintOperation;
using win32::WindowQuery;

const COLORREF black = RGBColor(0, 0, 0);
const COLORREF white = RGBColor(255, 255, 255);
const COLORREF face = RGBColor(192, 192, 192);
const COLORREF shadow = RGBColor(128, 128, 128);
// The highlight behind the selected row; its presence or absence is compared with the row's
// selected flag.
const COLORREF navy = RGBColor(0, 0, 128);

// Holds no file system of its own; a test that browses folders installs a volume itself.
class SystemDialogsPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::ResetWindowManager();
        win32::RegisterStandardControls();
    }
    void TearDown() override { win32::ResetWindowManager(); }

    // Carries out the pending paints of the window and its children at once, then combines them
    // into one picture. It does not invalidate anything, so it shows what the dialog itself asked
    // to have painted. The result is a value and can be examined after the dialog has closed.
    static win32::Picture Painted(HWND window) {
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return win32::ComposeWindow(window);
    }
    // Each text with the colours it is drawn in.
    static std::map<String, std::vector<COLORREF>> Texts(const win32::Picture& picture) {
        std::map<String, std::vector<COLORREF>> texts;
        for (const PaintOperation& op : picture.operations) {
            if (op.kind == PaintOperation::Text) {
                // Keeps the colours in painting order, so a disabled caption drawn twice gives
                // white followed by shadow.
                texts[op.text].push_back(op.color);
            }
        }
        return texts;
    }
    // Whether something of that colour was filled (or, asked, written)
    // within the rectangle.
    static bool Filled(const win32::Picture& picture, COLORREF color, const RECT& within,
                       bool orWritten = false) {
        for (const PaintOperation& op : picture.operations) {
            const bool kind =
                op.kind == PaintOperation::Fill || (orWritten && op.kind == PaintOperation::Text);
            // The operation must lie wholly inside the rectangle. A fill of the whole dialog
            // background therefore does not count as a fill of a button in it.
            if (kind && op.color == color && op.rect.left >= within.left &&
                op.rect.right <= within.right && op.rect.top >= within.top &&
                op.rect.bottom <= within.bottom) {
                return true;
            }
        }
        return false;
    }
    // Client area of a control in the coordinates of the dialog, the same ones the composed
    // picture uses. MapWindowPoints treats the rectangle as two points, hence the count of 2.
    static RECT BoundsIn(HWND window, HWND top) {
        RECT rect;
        GetClientRect(window, &rect);
        MapWindowPoints(window, top, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
};

} // namespace

// Every case answers the box with Enter, so it also relies on the default button closing it. The
// script is set up before MessageBox, which returns only when the box is gone.
TEST_F(SystemDialogsPaintTest, AMessageBoxShowsItsIconTextAndButtons) {
    struct Case {
        UINT type;
        COLORREF iconColour; // a colour only the icon has
        std::vector<const char*> buttons;
        int defaultId;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONHAND, RGBColor(255, 0, 0), {"OK"}, IDOK},
        {MB_YESNO | MB_ICONQUESTION, RGBColor(0, 0, 255), {"Yes", "No"}, IDYES},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, RGBColor(255, 255, 0), {"OK", "Cancel"}, IDOK},
        {MB_RETRYCANCEL | MB_ICONASTERISK, RGBColor(0, 0, 255), {"Retry", "Cancel"}, IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons.front());
        win32::Picture picture;
        RECT icon{};
        RECT first{};
        win32::ScriptedUser user;
        user.WaitForWindow(WindowQuery::TopLevel("Question"))
            .Do(
                [&] {
                    HWND box = FindWindow("#32770", "Question");
                    picture = Painted(box);
                    // Takes the first Static child as the icon, so the order in which the box
                    // creates its controls matters here.
                    HWND iconWindow = FindWindowEx(box, nullptr, "Static", nullptr);
                    icon = BoundsIn(iconWindow, box);
                    first = BoundsIn(GetDlgItem(box, c.defaultId), box);
                },
                "look")
            .Press(VK_RETURN);
        MessageBox(nullptr, "Cannot read the disk in drive A:. Try again or go on?", "Question",
                   c.type);
        const auto texts = Texts(picture);
        // A map's count is 0 or 1, so this shows that the text was drawn, not how many times.
        EXPECT_EQ(texts.count("Cannot read the disk in drive A:. Try again or go on?"), 1u);
        for (const char* caption : c.buttons) {
            EXPECT_EQ(texts.count(caption), 1u) << caption;
        }
        // The icon's colour may come from a fill or from a written character; the last argument
        // accepts both.
        EXPECT_TRUE(Filled(picture, c.iconColour, icon, true));
        // The first button is the default one: black framed around its face.
        bool framed = false;
        for (const PaintOperation& op : picture.operations) {
            // Only a black fill starting exactly at the button's top left corner counts as the
            // frame, which keeps black fills elsewhere from passing.
            framed = framed || (op.kind == PaintOperation::Fill && op.color == black &&
                                op.rect.left == first.left && op.rect.top == first.top);
        }
        EXPECT_TRUE(framed);
    }
}

TEST_F(SystemDialogsPaintTest, TheFolderBrowserPaintsItsTreeWhereItsRowsAreHit) {
    win32::MemoryVolume volume;
    volume.AddFolder("C:\\Src\\Lib");
    volume.AddFolder("C:\\Src\\Tests");
    // Declared after the volume and so destroyed before it; the volume is never released while
    // still installed.
    rtl::ScopedFileSystem installed(volume);
    win32::Picture picture;
    std::vector<win32::TreeRow> rows;
    RECT ok{};
    RECT tree{};
    win32::ScriptedUser user;
    user.WaitForWindow(WindowQuery::TopLevel(win32::kBrowseCaption))
        .Do(
            [] {
                HWND box = FindWindow("#32770", win32::kBrowseCaption);
                // No callback is set in this test, so the script sends the dialog the messages a
                // callback would send. The Right key that follows opens C:\Src and brings Lib and
                // Tests into view.
                SendMessage(box, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>("C:\\Src"));
                // Disables OK although a real folder is selected, so that the etched caption can
                // be checked.
                SendMessage(box, BFFM_ENABLEOK, 0, FALSE);
            },
            "select C:\\Src")
        .Press(VK_RIGHT)
        .WaitForIdle()
        .Do(
            [&] {
                HWND box = FindWindow("#32770", win32::kBrowseCaption);
                HWND treeWindow = FindWindowEx(box, nullptr, WC_TREEVIEW, nullptr);
                picture = Painted(box);
                rows = win32::VisibleTreeRows(treeWindow);
                tree = BoundsIn(treeWindow, box);
                ok = BoundsIn(GetDlgItem(box, IDOK), box);
            },
            "look")
        .Press(VK_ESCAPE);
    BROWSEINFO info{};
    char name[MAX_PATH] = {};
    info.pszDisplayName = name;
    info.lpszTitle = "Choose a folder:";
    // Escape ends the dialog, so there is no item list to free.
    EXPECT_EQ(SHBrowseForFolder(&info), nullptr);

    const auto texts = Texts(picture);
    EXPECT_EQ(texts.at("Choose a folder:"), std::vector<COLORREF>{black});
    // OK disabled: etched; Cancel black.
    EXPECT_EQ(texts.at("OK"), (std::vector<COLORREF>{white, shadow}));
    EXPECT_EQ(texts.at("Cancel"), std::vector<COLORREF>{black});
    EXPECT_TRUE(Filled(picture, face, ok));
    // Every row's text is drawn inside the rectangle the tree hit-tests, the
    // selected one white on the highlight.
    ASSERT_EQ(rows.size(), 6u);
    // The six rows are Desktop, My Computer, (C:), Src, Lib and Tests.
    for (const win32::TreeRow& row : rows) {
        SCOPED_TRACE(row.text);
        // Moves the row from the tree's coordinates to the dialog's: with the tree at left 10, a
        // row at left 40 starts at 50.
        const RECT where{tree.left + row.rect.left, tree.top + row.rect.top,
                         tree.left + row.rect.right, tree.top + row.rect.bottom};
        // Counted so that a row left unpainted or painted twice fails; the checks inside the loop
        // would pass silently if no text matched.
        int drawn = 0;
        for (const PaintOperation& op : picture.operations) {
            if (op.kind == PaintOperation::Text && op.text == row.text) {
                ++drawn;
                EXPECT_GE(op.rect.left, where.left);
                EXPECT_LE(op.rect.right, where.right);
                EXPECT_GE(op.rect.top, where.top);
                EXPECT_LE(op.rect.bottom, where.bottom);
                EXPECT_EQ(op.color, row.selected ? white : black);
            }
        }
        EXPECT_EQ(drawn, 1);
        // Works in both directions: the selected row must have the highlight and the others must
        // not.
        EXPECT_EQ(Filled(picture, navy, where), row.selected);
    }
}
