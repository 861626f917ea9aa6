// The main form's menu bar worked as a person works it: clicks on the bar and
// on the items where they are painted, and the keys (Alt, F10, Alt+letter,
// the arrows, Enter and Escape), all as input through the window manager.

#include "platform/ide/IdeTestFixture.h"

#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/internal/MenuBar.h"
#include "platform/win32/MemoryVolume.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// #32768 is the window class Windows gives to menus. The result is null when no menu is open,
// which the tests use to check that one was closed.
HWND DropDown() {
    return FindWindow("#32768", nullptr);
}

// The texts a window painted, in painting order.
std::vector<String> PaintedTexts(HWND window) {
    // Carries out any pending painting first, so that the picture shows the present state.
    UpdateWindow(window);
    std::vector<String> texts;
    for (const win32::PaintOperation& operation : win32::WindowPicture(window)) {
        if (operation.kind == win32::PaintOperation::Text) {
            texts.push_back(operation.text);
        }
    }
    return texts;
}

// Gestures are queued in FUser and played by Play, while FRan collects the names of the commands
// that ran. The members are public because the case lambdas reach them through a MenuBarTest
// reference, which protected access would not allow from a derived test class.
class MenuBarTest : public IdeTestFixture {
public:
    MenuBarTest() {
        Ide().MainForm()->Show();
        Ide().Editors().OpenBuffer("C:\\Src\\Unit1.pas", "unit Unit1;");
        // What add-ins put into the Tools menu: an item, a disabled one and
        // a hidden one with a shortcut.
        AddTool("CheckItem", "&Check", true, true, 0);
        AddTool("DisabledItem", "&Disabled", false, true, 0);
        AddTool("HiddenItem", "Hidden", true, false, TextToShortCut("Ctrl+F9"));
        // The dialog adds its own name to FRan when it appears and then closes itself by key. A
        // command thus counts as run only if its window really came up, and one registration
        // serves several cases.
        FUser.WhenShown(win32::WindowQuery::TopLevel("About Delphi"),
                        [this](win32::ScriptedUser& user, HWND) {
                            FRan.push_back("About");
                            user.Press(VK_RETURN);
                        });
        FUser.WhenShown(win32::WindowQuery::TopLevel("Environment Options"),
                        [this](win32::ScriptedUser& user, HWND) {
                            FRan.push_back("Environment Options");
                            user.Press(VK_ESCAPE);
                        });
    }

    void AddTool(const String& name, const String& caption, bool enabled, bool visible,
                 TShortCut shortCut) {
        auto* item = new TMenuItem(Ide().MainForm());
        item->SetName(name);
        item->SetCaption(caption);
        item->SetEnabled(enabled);
        item->SetVisible(visible);
        item->SetShortCut(shortCut);
        // The name is captured by value because the handler outlives this call.
        item->OnClick = [this, name](TObject*) { FRan.push_back(name); };
        Tools()->Add(item);
    }

    // The screen point in the middle of a bar item.
    static POINT BarItem(Integer index) {
        TCustomForm* form = dynamic_cast<TCustomForm*>(Application->MainForm());
        // The item's rectangle is measured from the window's corner, not the client area's, since
        // the bar lies above the latter. The window's screen position is therefore simply added: a
        // window at 100 and an item from 10 to 50 give 130.
        const TRect item = vcl::MenuBarItemRect(*form, index);
        RECT window{};
        GetWindowRect(form->Handle(), &window);
        return POINT{window.left + (item.Left + item.Right) / 2,
                     window.top + (item.Top + item.Bottom) / 2};
    }
    void ClickBar(Integer index) {
        // The point is worked out when the gesture is played, not when it is queued, so it fits
        // the form's position at that moment.
        FUser.Do([index] { win32::PostClick(BarItem(index)); },
                 "click bar item " + std::to_string(index));
    }
    void MoveToBar(Integer index) {
        FUser.Do([index] { win32::PostMouseMove(BarItem(index)); },
                 "move to bar item " + std::to_string(index));
    }
    // A click on an item of the open drop-down, where its caption is painted.
    void ClickItem(const String& caption) {
        // The item is found by its caption as painted, without the ampersand: the item added as
        // &Check is clicked as Check. The search has to wait until the gesture is played, because
        // the drop-down does not exist when it is queued.
        FUser.Do(
            [caption] {
                HWND dropDown = DropDown();
                ASSERT_NE(dropDown, nullptr) << "no menu is open";
                UpdateWindow(dropDown);
                for (const win32::PaintOperation& operation : win32::WindowPicture(dropDown)) {
                    if (operation.kind == win32::PaintOperation::Text &&
                        operation.text == caption) {
                        POINT point{(operation.rect.left + operation.rect.right) / 2,
                                    (operation.rect.top + operation.rect.bottom) / 2};
                        ClientToScreen(dropDown, &point);
                        win32::PostClick(point);
                        // Leaving at the first match keeps it to one click even for a disabled
                        // item, whose caption is painted twice.
                        return;
                    }
                }
                ADD_FAILURE() << caption << " is not painted in the menu";
            },
            "click menu item " + caption);
    }
    void ClickEditWindow() {
        FUser.Do(
            [this] {
                win32::PostClick(
                    win32::WindowCentre(Ide().Editors().ViewWindow("C:\\Src\\Unit1.pas", 1)));
            },
            "click the edit window");
    }
    void Play() {
        try {
            while (!FUser.Finished()) {
                Application->HandleMessage();
            }
            // Works off messages the last gesture still left in the queue, so that the checks
            // after Play see the final state.
            Application->ProcessMessages();
        } catch (const Exception& error) {
            // The exception becomes a test failure that lists the gestures played so far, which
            // shows where in the sequence it arose.
            String played;
            for (const String& gesture : FUser.Played()) {
                played += gesture + "; ";
            }
            ADD_FAILURE() << error.Message() << " after " << played;
        }
    }

    win32::ScriptedUser FUser;
    std::vector<String> FRan;
};

TEST_F(MenuBarTest, MenusWorkByMouseAndByKeys) {
    using Alt = std::integral_constant<unsigned, win32::AltModifier>;
    struct Case {
        const char* name;
        std::function<void(MenuBarTest&)> gestures;
        std::vector<String> ran;
    };
    const std::vector<Case> cases = {
        {"a click opens, a click on an item runs it",
         [](MenuBarTest& t) {
             // Bar items count from 0: File, Tools, Help. Index 2 is therefore the menu that holds
             // About.
             t.ClickBar(2);
             t.ClickItem("About...");
         },
         {"About"}},
        {"moving along the bar switches the open menu",
         [](MenuBarTest& t) {
             t.ClickBar(0);
             // No second click is needed: with File open, moving onto Tools opens it, and the next
             // step finds its item there.
             t.MoveToBar(1);
             t.ClickItem("Environment Options...");
         },
         {"Environment Options"}},
        {"a click elsewhere closes the menu",
         [](MenuBarTest& t) {
             t.ClickBar(1);
             t.ClickEditWindow();
         },
         {}},
        {"a second click on the open item closes it",
         [](MenuBarTest& t) {
             t.ClickBar(1);
             t.ClickBar(1);
         },
         {}},
        {"a disabled item does not run",
         [](MenuBarTest& t) {
             t.ClickBar(1);
             t.ClickItem("Disabled");
             // The click on the disabled item leaves the menu open, so the first Escape closes the
             // drop-down and the second leaves the bar.
             t.FUser.Press(VK_ESCAPE).Press(VK_ESCAPE);
         },
         {}},
        {"Alt enters the bar, the arrows move, Enter runs",
         [](MenuBarTest& t) {
             // Alt selects File, Right goes on to Tools, Down opens it at its first item and Enter
             // runs that one.
             t.FUser.Press(VK_MENU).Press(VK_RIGHT).Press(VK_DOWN).Press(VK_RETURN);
         },
         {"Environment Options"}},
        {"F10 enters the bar, Escape backs out step by step",
         [](MenuBarTest& t) {
             // F10 selects File and Enter opens it; the two Escapes then undo these steps one at a
             // time.
             t.FUser.Press(VK_F10).Press(VK_RETURN).Press(VK_ESCAPE).Press(VK_ESCAPE);
         },
         {}},
        {"Alt and a letter open a menu, a letter runs its item",
         [](MenuBarTest& t) { t.FUser.Press('H', Alt::value).Type("a"); },
         {"About"}},
        {"Up wraps to the last item; separators and hidden items are passed over",
         [](MenuBarTest& t) {
             // The first Up passes over the hidden item at the end and lands on Disabled, which
             // can be selected though not run. The second goes to Check, and Enter runs it.
             t.FUser.Press('T', Alt::value).Press(VK_UP).Press(VK_UP).Press(VK_RETURN);
         },
         {"CheckItem"}},
        {"Left from the first menu goes to the last",
         [](MenuBarTest& t) { t.FUser.Press('F', Alt::value).Press(VK_LEFT).Press(VK_RETURN); },
         {"About"}},
        {"a hidden item's shortcut runs it",
         [](MenuBarTest& t) { t.FUser.Press(VK_F9, win32::ControlModifier); },
         {"HiddenItem"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The cases share one fixture, so each starts with an empty list and with the edit window
        // active again. For the same reason the checks below insist that no menu and no mouse
        // capture is left over for the next case.
        FRan.clear();
        Ide().Editors().ActivateView("C:\\Src\\Unit1.pas", 1);
        test.gestures(*this);
        // This only queues the input; nothing happens until Play pumps the messages.
        Play();
        EXPECT_EQ(FRan, test.ran);
        EXPECT_EQ(DropDown(), nullptr) << "the menu stays open";
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(MenuBarTest, TheBarAndTheDropDownArePaintedAsTheItemsStand) {
    EXPECT_EQ(win32::ScreenCaption(Ide().MainForm()->Handle()), "Delphi 4 - Project1");
    // Only the bare name reaches the caption: folder and extension are dropped, and
    // C:\Src\Demo.dpr becomes Demo.
    Ide().SetProjectName("C:\\Src\\Demo.dpr");
    EXPECT_EQ(win32::ScreenCaption(Ide().MainForm()->Handle()), "Delphi 4 - Demo");

    // The bar lies above the client area.
    UpdateWindow(Ide().MainForm()->Handle());
    const win32::Picture picture = win32::ComposeWindow(Ide().MainForm()->Handle());
    std::vector<String> bar;
    for (const win32::PaintOperation& operation : picture.operations) {
        if (operation.kind == win32::PaintOperation::Text) {
            // Operations are measured from the window's top, so a text ending above MenuBarHeight
            // lies wholly within the bar.
            EXPECT_LT(operation.rect.bottom, vcl::MenuBarHeight);
            bar.push_back(operation.text);
        }
    }
    EXPECT_EQ(bar, (std::vector<String>{"File", "Tools", "Help"}));
    RECT client{};
    GetClientRect(Ide().MainForm()->Handle(), &client);
    // The client area starts at 0 and loses just the bar: a form 100 high with a bar of 20 would
    // leave 80.
    EXPECT_EQ(client.bottom, Ide().MainForm()->Height() - vcl::MenuBarHeight);

    // The Tools menu: the hidden item is not drawn, the shortcut stands at
    // the right, the disabled item is etched (drawn twice, highlight and grey).
    std::vector<String> shown;
    // The texts must be taken between the key presses, while the menu is open; they are in the
    // list once Play returns.
    FUser.Press('T', win32::AltModifier)
        .Do([&shown] { shown = PaintedTexts(DropDown()); }, "look at the menu")
        .Press(VK_ESCAPE)
        .Press(VK_ESCAPE);
    Play();
    EXPECT_EQ(shown,
              (std::vector<String>{"Environment Options...", "Check", "Disabled", "Disabled"}));
}

TEST_F(MenuBarTest, FileOpenOpensAModuleInANewTabAndFileCloseClosesTheCurrentOne) {
    win32::MemoryVolume volume;
    // Declared after the volume and so destroyed before it: the file system is put back while the
    // volume it refers to still exists.
    rtl::ScopedFileSystem installed(volume);
    volume.AddFolder("C:\\Src");
    volume.AddFile("C:\\Src\\Greeter.pas");
    // The dialog is given a bare file name, which this folder completes to C:\Src\Greeter.pas.
    SetCurrentDir("C:\\Src");
    // The standard Open dialog: the name typed, Enter opens it.
    FUser.WhenShown(win32::WindowQuery::TopLevel("Open"), [](win32::ScriptedUser& user, HWND) {
        user.Type("Greeter.pas").Press(VK_RETURN);
    });
    FUser.Press('F', win32::AltModifier).Type("o");
    Play();
    EXPECT_TRUE(Ide().Editors().IsOpen("C:\\Src\\Greeter.pas"));
    EXPECT_EQ(Ide().Editors().GetCurrentFile(), "C:\\Src\\Greeter.pas");
    // Equal handles for two files mean that one edit window holds both.
    EXPECT_EQ(Ide().Editors().ViewWindow("C:\\Src\\Greeter.pas", 1),
              Ide().Editors().ViewWindow("C:\\Src\\Unit1.pas", 1))
        << "a tab in the same edit window";

    FUser.Press('F', win32::AltModifier).Type("c");
    Play();
    EXPECT_FALSE(Ide().Editors().IsOpen("C:\\Src\\Greeter.pas"));
    EXPECT_EQ(Ide().Editors().GetCurrentFile(), "C:\\Src\\Unit1.pas");
}

} // namespace
