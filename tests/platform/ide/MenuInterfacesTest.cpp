/*
 * Checks the menu interfaces an add-in gets from ToolServices against the real menu of the main
 * form. FindItem and Insert reach the Tools menu through those interfaces, while Tools() and
 * ToolsNames() show what became of it. Reference counting is the main rule here: an inserted item
 * stays in the menu only while a reference to its interface is held, so tests keep the pointer in
 * a holder or release it by hand. Two parameterized suites cover the flags and the shortcuts.
 */
#include "IdeTestFixture.h"

#include "expert/InterfaceHolder.h"
#include "platform/ide/MenuInterfaces.h"
#include "platform/win32/Input.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

namespace {

class MenuInterfacesTest : public IdeTestFixture {
protected:
    // The main menu's reference is dropped on return and the found item stays with the caller. An
    // unknown name gives an empty holder.
    TInterfaceHolder<TIMenuItemIntf> FindItem(const String& name) {
        TInterfaceHolder<TIMainMenuIntf> mainMenu(ToolServices->GetMainMenu());
        return TInterfaceHolder<TIMenuItemIntf>(mainMenu->FindMenuItem(name));
    }

    // Inserts a child of the Tools menu whose clicks are counted.
    TIMenuItemIntf* Insert(Integer index, const String& name, TShortCut shortCut,
                           TIMenuFlags flags) {
        // Only the parent's reference is released here. The caller owns the returned one, and
        // dropping it takes the item out of the menu.
        auto tools = FindItem("ToolsMenu");
        return tools->InsertItem(
            index, "Caption of " + name, name, "Hint of " + name, shortCut, 0, 0, flags,
            [this](TIMenuItemIntf* sender) { FClickedWith.push_back(sender); });
    }

    // Holds the senders for comparison only and takes no references.
    std::vector<TIMenuItemIntf*> FClickedWith;
};

TEST_F(MenuInterfacesTest, FindsItemsAnywhereInTheMenuWithoutRegardToCase) {
    auto options = FindItem("toolsoptionsitem");
    ASSERT_TRUE(options);
    EXPECT_EQ(options->GetName(), "ToolsOptionsItem");
    EXPECT_EQ(options->GetCaption(), "&Environment Options...");
    EXPECT_FALSE(FindItem("NoSuchItem"));
}

TEST_F(MenuInterfacesTest, InsertedItemKeepsWhatItWasGivenAndRunsItsHandlerWithItself) {
    const TShortCut shortCut = ShortCut(VK_F5, TShiftState{ssCtrl});
    TIMenuItemIntf* item = Insert(0, "First", shortCut, mfEnabled | mfVisible);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(ToolsNames(), (std::vector<String>{"First", "ToolsOptionsItem"}));
    TMenuItem* menuItem = Tools()->Items(0);
    EXPECT_EQ(menuItem->Caption(), "Caption of First");
    EXPECT_EQ(menuItem->Hint(), "Hint of First");
    EXPECT_EQ(menuItem->ShortCut(), shortCut);
    EXPECT_EQ(item->GetName(), "First");
    EXPECT_EQ(item->GetCaption(), "Caption of First");
    EXPECT_EQ(item->GetShortCut(), shortCut);
    EXPECT_EQ(item->GetFlags(), mfEnabled | mfVisible);

    // Clicking the real menu item must call the handler with the very interface that InsertItem
    // returned.
    menuItem->Click();
    EXPECT_EQ(FClickedWith, std::vector<TIMenuItemIntf*>{item});

    // Shortcut 0 means none, and the change shows at once in the real item.
    EXPECT_TRUE(item->SetShortCut(0));
    EXPECT_EQ(menuItem->ShortCut(), 0);
    EXPECT_EQ(item->Release(), 0);
}

TEST_F(MenuInterfacesTest, InsertPositionsFollowTheIndexAndClampAtTheEnd) {
    // The holders keep all four items in the menu until the names are compared. The menu grows
    // from A before ToolsOptionsItem to B, A, then C goes last because 99 is past the end, and D
    // at index 1 lands between B and A.
    TInterfaceHolder<TIMenuItemIntf> a(Insert(0, "A", 0, mfEnabled));
    TInterfaceHolder<TIMenuItemIntf> b(Insert(0, "B", 0, mfEnabled));
    TInterfaceHolder<TIMenuItemIntf> c(Insert(99, "C", 0, mfEnabled));
    TInterfaceHolder<TIMenuItemIntf> d(Insert(1, "D", 0, mfEnabled));
    EXPECT_EQ(ToolsNames(), (std::vector<String>{"B", "D", "A", "ToolsOptionsItem", "C"}));
}

// One call of SetFlags: the flags the item is inserted with, the mask and flags passed, and the
// state expected of the real menu item afterwards.
struct FlagsCase {
    TIMenuFlags initial;
    TIMenuFlags mask;
    TIMenuFlags flags;
    bool visible;
    bool enabled;
};

class MenuFlagsTest : public MenuInterfacesTest, public ::testing::WithParamInterface<FlagsCase> {};

// "Enabled", "Visible", "EnabledVisible" or "None".
String FlagNames(TIMenuFlags flags) {
    const String names = String((flags & mfEnabled) != 0 ? "Enabled" : "") +
                         ((flags & mfVisible) != 0 ? "Visible" : "");
    return names.empty() ? "None" : names;
}

// The case's name: the flags it starts from, the mask and the flags set.
String FlagsCaseName(const ::testing::TestParamInfo<FlagsCase>& info) {
    // The first case, for example, becomes Enabled_MaskNone_SetNone. GoogleTest needs these names
    // to be unique and free of spaces and punctuation, which is why the flags are spelled out.
    return FlagNames(info.param.initial) + "_Mask" + FlagNames(info.param.mask) + "_Set" +
           FlagNames(info.param.flags);
}

// The result is the initial flags outside the mask plus the new flags inside it. Starting from
// enabled and visible, mask mfEnabled with flags mfVisible clears only the enabled bit: visible
// was set before and is not masked, so it stays.
TEST_P(MenuFlagsTest, SetFlagsChangesOnlyTheMaskedBits) {
    const FlagsCase& flagsCase = GetParam();
    TInterfaceHolder<TIMenuItemIntf> item(Insert(0, "Item", 0, flagsCase.initial));
    EXPECT_EQ(item->GetFlags(), flagsCase.initial);
    EXPECT_TRUE(item->SetFlags(flagsCase.mask, flagsCase.flags));
    EXPECT_EQ(Tools()->Items(0)->Visible(), flagsCase.visible);
    EXPECT_EQ(Tools()->Items(0)->Enabled(), flagsCase.enabled);
    EXPECT_EQ(item->GetFlags(),
              (flagsCase.visible ? mfVisible : 0) | (flagsCase.enabled ? mfEnabled : 0));
}

// The first case has an empty mask and must change nothing; the last passes both flags but masks
// only one.
INSTANTIATE_TEST_SUITE_P(
    Flags, MenuFlagsTest,
    ::testing::Values(FlagsCase{mfEnabled, 0, 0, false, true},
                      FlagsCase{mfEnabled | mfVisible, mfVisible, 0, false, true},
                      FlagsCase{mfEnabled, mfVisible, mfVisible | 0, true, true},
                      FlagsCase{mfEnabled | mfVisible, mfEnabled, mfVisible, true, false},
                      FlagsCase{0, mfEnabled | mfVisible, mfEnabled | mfVisible, true, true},
                      FlagsCase{mfVisible, mfEnabled, mfEnabled | mfVisible, true, true}),
    FlagsCaseName);

TEST_F(MenuInterfacesTest, InsertedItemLeavesTheMenuWithItsLastReference) {
    TIMenuItemIntf* item = Insert(0, "Shared", 0, mfEnabled);
    {
        // Finding the item again adds a reference to the same object, and the holder gives it back
        // at the end of the block. That is why AddRef below answers 2 and not 3.
        auto found = FindItem("Shared");
        EXPECT_EQ(found.Get(), item) << "one interface object per item";
    }
    EXPECT_EQ(item->AddRef(), 2);
    EXPECT_EQ(item->Release(), 1);
    EXPECT_EQ(ToolsNames(), (std::vector<String>{"Shared", "ToolsOptionsItem"}));
    EXPECT_EQ(item->Release(), 0);
    EXPECT_EQ(ToolsNames(), std::vector<String>{"ToolsOptionsItem"});
    EXPECT_EQ(Ide().Menus().LiveInterfaces(), 0);
}

TEST_F(MenuInterfacesTest, ReleasingTheIdesOwnItemKeepsIt) {
    // Drops the only reference to an item that no add-in inserted. The interface object goes, but
    // the menu item stays.
    FindItem("ToolsMenu").Reset();
    ASSERT_NE(Ide().MainForm()->ToolsMenu(), nullptr);
    EXPECT_EQ(ToolsNames(), std::vector<String>{"ToolsOptionsItem"});
    EXPECT_EQ(Ide().Menus().LiveInterfaces(), 0);
}

TEST_F(MenuInterfacesTest, AnInterfaceHeldPastShutdownAnswersNothingAndReleasesSafely) {
    // Kept as a bare pointer because it has to outlast Shutdown. Its calls then answer with empty
    // values, false or null, and the reference must still be released.
    TIMenuItemIntf* item = Insert(0, "Leaked", 0, mfEnabled);
    Ide().Shutdown();
    EXPECT_EQ(item->GetName(), "");
    EXPECT_EQ(item->GetFlags(), 0);
    EXPECT_FALSE(item->SetFlags(mfVisible, mfVisible));
    EXPECT_EQ(item->InsertItem(0, "x", "x", "", 0, 0, 0, mfEnabled, nullptr), nullptr);
    EXPECT_EQ(item->Release(), 0);
}

// The flags an item is inserted with and whether its shortcut should then run it. Being hidden
// does not stop it, being disabled does.
struct ShortCutCase {
    const char* name;
    TIMenuFlags flags;
    bool runs;
};

class ShortCutDispatchTest : public MenuInterfacesTest,
                             public ::testing::WithParamInterface<ShortCutCase> {};

TEST_P(ShortCutDispatchTest, KeyPressedInAnEditWindowReachesTheItem) {
    const ShortCutCase& shortCutCase = GetParam();
    const TShortCut hotKey = ShortCut(VK_RETURN, TShiftState{ssShift, ssCtrl});
    TInterfaceHolder<TIMenuItemIntf> item(Insert(0, "HotKeyItem", hotKey, shortCutCase.flags));
    // The new buffer's window becomes active, so the key goes to an editor and not to the main
    // form that owns the menu.
    Ide().Editors().OpenBuffer("C:\\Src\\Unit1.pas", "unit Unit1;");
    const HWND editWindow = Ide().Editors().ViewWindow("C:\\Src\\Unit1.pas", 1);
    ASSERT_NE(editWindow, nullptr);
    ASSERT_EQ(GetActiveWindow(), editWindow);

    win32::ScriptedUser user;
    user.Press(VK_RETURN, win32::ControlModifier | win32::ShiftModifier);
    Application->ProcessMessages();

    EXPECT_TRUE(user.Finished());
    // Comparing the whole list also catches a handler that runs twice for one key press.
    EXPECT_EQ(FClickedWith, shortCutCase.runs ? std::vector<TIMenuItemIntf*>{item.Get()}
                                              : std::vector<TIMenuItemIntf*>{});
}

INSTANTIATE_TEST_SUITE_P(Items, ShortCutDispatchTest,
                         ::testing::Values(ShortCutCase{"Hidden", mfEnabled, true},
                                           ShortCutCase{"Visible", mfEnabled | mfVisible, true},
                                           ShortCutCase{"Disabled", mfVisible, false}),
                         [](const auto& testInfo) { return String(testInfo.param.name); });

} // namespace
