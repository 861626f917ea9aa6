/*
 * Covers how the package enters the IDE: through Register or INITEXPERT0017 it hands over the hook
 * expert first and then the loader, which puts two items into the Tools menu. The stored settings,
 * written before registration, shape the shortcut and the visibility of those items. The globals
 * IMenuItem and IMenuItem_Menu are shared by all loader experts and are cleared when the last one
 * goes. Other tests take away the Tools menu or the whole IDE, and the rest check the experts'
 * identity and the message texts.
 */
#include "platform/ide/IdeTestFixture.h"

#include "config/PathlarkSettings.h"
#include "environment/HookExpert.h"
#include "expert/dclZVPathlarkExpt.h"
#include "expert/dclZVPathlarkRegister.h"
#include "platform/ide/IdeSettings.h"
#include "platform/ide/LibraryExperts.h"
#include "platform/ide/MenuInterfaces.h"
#include "platform/vcl/Consts.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/StringTable.h"
#include "platform/win32/Input.h"
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

// The VCL adds modifier bits to the key code: 16384 for Ctrl, 8192 for Shift and 13 for Enter make
// 24589.
const TShortCut CtrlShiftEnter = 24589;

class LoaderExpertTest : public IdeTestFixture {
protected:
    // Has to be called before the experts are registered, since the items take their shape from
    // the settings when they are created. Values are stored as text, switches too, as "0" or "1".
    void WriteSetting(const String& name, const String& value) {
        TRegIniFile settings(ide::BaseRegistryKey);
        settings.WriteString(SectionName, name, value);
    }
    TMenuItem* Item(const String& name) { return ide::FindMenuItemByName(Tools(), name); }
    std::vector<String> ExpertIds() {
        std::vector<String> ids;
        for (TIExpert* expert : ide::RegisteredExperts()) {
            ids.push_back(expert->GetIDString());
        }
        return ids;
    }
};

TEST_F(LoaderExpertTest, RegisterHandsTheHookExpertThenTheLoaderToTheIde) {
    dclZVPathlarkRegister::Register();
    // The order matters to callers: the tests below rely on index 0 being the hook expert and
    // index 1 the loader.
    EXPECT_EQ(ExpertIds(), (std::vector<String>{"Vennick.zv_TestHookExpert", "Vennick.Loader"}));
    EXPECT_EQ(ide::RegisteredExperts()[0], HookExpert);
    EXPECT_TRUE(Ide().ReportedErrors().empty());
}

TEST_F(LoaderExpertTest, InsertsTheTwoItemsIntoTheToolsMenu) {
    dclZVPathlarkRegister::Register();
    ASSERT_EQ(ToolsNames(), (std::vector<String>{"Pathes_DCL_ZV_Pathlark", "Hidden_DCL_ZV_Pathlark",
                                                 "ToolsOptionsItem"}));
    TMenuItem* hidden = Item("Hidden_DCL_ZV_Pathlark");
    EXPECT_EQ(hidden->Caption(), "Hidden Pathlark...");
    EXPECT_EQ(hidden->Hint(), "Hint for hidden pathlark");
    EXPECT_EQ(hidden->ShortCut(), CtrlShiftEnter);
    // Visibility and the enabled state are checked apart, because this item stays out of the menu
    // and yet has to be enabled.
    EXPECT_FALSE(hidden->Visible());
    EXPECT_TRUE(hidden->Enabled());
    TMenuItem* pathSettings = Item("Pathes_DCL_ZV_Pathlark");
    EXPECT_EQ(pathSettings->Caption(), "Modify path settings...");
    // The literal above pins the wording, and this line pins that the caption agrees with the
    // string table.
    EXPECT_EQ(pathSettings->Caption(), LoadStr(65520));
    EXPECT_EQ(pathSettings->Hint(), "Modifies custom and library path settings");
    EXPECT_EQ(pathSettings->ShortCut(), 0);
    EXPECT_TRUE(pathSettings->Visible());
    EXPECT_TRUE(pathSettings->Enabled());
    ASSERT_NE(IMenuItem, nullptr);
    ASSERT_NE(IMenuItem_Menu, nullptr);
    EXPECT_EQ(IMenuItem->GetName(), "Hidden_DCL_ZV_Pathlark");
    EXPECT_EQ(IMenuItem_Menu->GetName(), "Pathes_DCL_ZV_Pathlark");
    // The two that remain are those held by the globals. A third would be an interface that was
    // fetched on the way and never released.
    EXPECT_EQ(Ide().Menus().LiveInterfaces(), 2) << "the Tools menu's interface was kept";

    Ide().Shutdown();
    EXPECT_EQ(IMenuItem, nullptr);
    EXPECT_EQ(IMenuItem_Menu, nullptr);
    EXPECT_EQ(HookExpert, nullptr);
}

struct SettingsCase {
    // Becomes part of the test's name, for which googletest accepts no spaces or punctuation.
    const char* name;
    // An empty optional leaves the value unstored, so that the default applies. That differs from
    // storing a text that cannot be used.
    std::optional<String> hotKey;
    std::optional<String> showMenu;
    TShortCut shortCut;
    bool pathSettingsVisible;
};

class LoaderSettingsTest : public LoaderExpertTest,
                           public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(LoaderSettingsTest, HotKeyAndShowMenuShapeTheItems) {
    const SettingsCase& settingsCase = GetParam();
    if (settingsCase.hotKey) {
        WriteSetting(ValueHotKey, *settingsCase.hotKey);
    }
    if (settingsCase.showMenu) {
        WriteSetting(ValueShowMenu, *settingsCase.showMenu);
    }
    dclZVPathlarkRegister::Register();
    EXPECT_TRUE(Ide().ReportedErrors().empty());
    // Asserted, not just expected, because the lines below dereference the items.
    ASSERT_NE(Item("Hidden_DCL_ZV_Pathlark"), nullptr);
    ASSERT_NE(Item("Pathes_DCL_ZV_Pathlark"), nullptr);
    EXPECT_EQ(Item("Hidden_DCL_ZV_Pathlark")->ShortCut(), settingsCase.shortCut);
    EXPECT_FALSE(Item("Hidden_DCL_ZV_Pathlark")->Visible());
    EXPECT_EQ(Item("Pathes_DCL_ZV_Pathlark")->Visible(), settingsCase.pathSettingsVisible);
    EXPECT_TRUE(Item("Pathes_DCL_ZV_Pathlark")->Enabled());
}

// A stored hot key that cannot be converted gives shortcut 0, meaning none, and does not fall back
// to Ctrl+Shift+Enter. That default is for a missing value. Neither hot key row affects the
// visibility of the path settings item.
INSTANTIATE_TEST_SUITE_P(
    Settings, LoaderSettingsTest,
    ::testing::Values(
        SettingsCase{"NothingStored", std::nullopt, std::nullopt, CtrlShiftEnter, true},
        SettingsCase{"HotKeyCtrlF5", String("Ctrl+F5"), std::nullopt,
                     static_cast<TShortCut>(scCtrl | VK_F5), true},
        SettingsCase{"HotKeyNotConvertible", String("Hyper+Banana"), std::nullopt, 0, true},
        SettingsCase{"ShowMenuOff", std::nullopt, String("0"), CtrlShiftEnter, false},
        SettingsCase{"ShowMenuOn", std::nullopt, String("1"), CtrlShiftEnter, true}),
    [](const auto& testInfo) { return String(testInfo.param.name); });

// Global because the entry point takes a plain function pointer, which cannot carry any state of
// its own. The test clears it before use.
std::vector<TIExpert*> collected;

bool CollectExpert(TIExpert* expert) {
    collected.push_back(expert);
    return true;
}

TEST_F(LoaderExpertTest, BothEntryPointsShareOnePairOfItemsThatGoesWithTheLastExpert) {
    collected.clear();
    TExpertTerminateProc terminate = nullptr;
    EXPECT_TRUE(dclZVPathlarkRegister::INITEXPERT0017(nullptr, &CollectExpert, terminate));
    // The variable is passed by reference, and the package leaves it null: it offers no terminate
    // procedure.
    EXPECT_EQ(terminate, nullptr);
    ASSERT_EQ(collected.size(), 2U);
    EXPECT_EQ(collected[0]->GetIDString(), "Vennick.zv_TestHookExpert");
    EXPECT_EQ(collected[1]->GetIDString(), "Vennick.Loader");

    // Creates a second pair of experts beside the collected ones. The menu must still show one
    // pair of items.
    dclZVPathlarkRegister::Register();
    EXPECT_EQ(ToolsNames(), (std::vector<String>{"Pathes_DCL_ZV_Pathlark", "Hidden_DCL_ZV_Pathlark",
                                                 "ToolsOptionsItem"}));
    // Kept for comparison, to show that the items survive the first loader as the same objects and
    // are not created anew.
    TIMenuItemIntf* hidden = IMenuItem;
    TIMenuItemIntf* pathSettings = IMenuItem_Menu;

    // The first loader expert goes: the second still holds the items.
    collected[1]->Release();
    // The collected experts were handed to the test's own callback, so the test has to release
    // them. The pair from Register is left to the IDE's shutdown.
    collected[0]->Release();
    EXPECT_EQ(IMenuItem, hidden);
    EXPECT_EQ(IMenuItem_Menu, pathSettings);
    EXPECT_EQ(ToolsNames().size(), 3U);
    EXPECT_NE(HookExpert, nullptr) << "the second hook expert is still alive";

    Ide().Shutdown();
    EXPECT_EQ(IMenuItem, nullptr);
    EXPECT_EQ(IMenuItem_Menu, nullptr);
    EXPECT_TRUE(Ide().ReportedErrors().empty());
}

TEST_F(LoaderExpertTest, TheApplicationWindowsClassGetsTheApplicationsIcon) {
    // Clears the class icon first, so that the check below cannot be met by an icon that was there
    // before.
    SetClassLong(Application->Handle(), GCL_HICON, 0);
    dclZVPathlarkRegister::Register();
    EXPECT_EQ(GetClassLong(Application->Handle(), GCL_HICON),
              reinterpret_cast<LONG_PTR>(Application->Icon()->Handle()));
}

TEST_F(LoaderExpertTest, WithoutAToolsMenuTheMenuNotFoundMessageIsReported) {
    // The menu itself stays and loses only its name, which is enough for the loader not to find
    // it.
    Tools()->SetName("RenamedToolsMenu");
    dclZVPathlarkRegister::Register();
    EXPECT_EQ(Ide().ReportedErrors(), std::vector<String>{SMenuNotFound});
    EXPECT_EQ(IMenuItem, nullptr);
    EXPECT_EQ(IMenuItem_Menu, nullptr);
    EXPECT_EQ(ToolsNames(), std::vector<String>{"ToolsOptionsItem"});
    // The failure is reported and does not stop the registration, so both experts are still there
    // to be released at shutdown.
    EXPECT_EQ(ide::RegisteredExperts().size(), 2U) << "the expert exists without items";
}

// Uses no fixture, because the fixture would bring an IDE with it and ToolServices must be null
// here.
TEST(LoaderExpertWithoutIdeTest, AbortsSilentlyWithoutToolServices) {
    ASSERT_EQ(ToolServices, nullptr);
    // EAbort is the VCL's silent exception: it ends the operation without a message to the user.
    EXPECT_THROW(TLoaderExpert::GetNewInstance(), EAbort);
    EXPECT_THROW(dclZVPathlarkRegister::Register(), EAbort);
    EXPECT_EQ(IMenuItem, nullptr);
    EXPECT_EQ(IMenuItem_Menu, nullptr);
    // Register hands over the hook expert before the loader, so an expert can already be
    // registered when the abort comes. Without an IDE object to shut down, the test releases it
    // itself.
    ide::ReleaseRegisteredExperts();
}

struct IdentityCase {
    String name, author, idString;
    TExpertStyle style;
    TExpertState state;
};

TEST(ExpertIdentityTest, BothExpertsAnswerTheirFixedIdentity) {
    // The hook expert can be created before the IDE exists. The loader cannot, so it follows the
    // IDE below.
    TzvTestHookExpert* hook = TzvTestHookExpert::GetNewInstance();
    EXPECT_EQ(HookExpert, hook);
    ide::Ide ide;
    ide.SetErrorSink(nullptr);
    TLoaderExpert* loader = TLoaderExpert::GetNewInstance();
    const std::vector<std::pair<TIExpert*, IdentityCase>> cases = {
        {hook, {"zv_TestHookExpert", "Vennick", "Vennick.zv_TestHookExpert", esAddIn, esEnabled}},
        {loader, {"Vennick.Loader", "", "Vennick.Loader", esAddIn, 0}},
    };
    for (const auto& [expert, expected] : cases) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(expert->GetName(), expected.name);
        EXPECT_EQ(expert->GetAuthor(), expected.author);
        EXPECT_EQ(expert->GetIDString(), expected.idString);
        EXPECT_EQ(expert->GetComment(), "");
        EXPECT_EQ(expert->GetPage(), "");
        EXPECT_EQ(expert->GetMenuText(), "");
        EXPECT_EQ(expert->GetGlyph(), nullptr);
        EXPECT_EQ(expert->GetStyle(), expected.style);
        EXPECT_EQ(expert->GetState(), expected.state);
        EXPECT_EQ(expert->GetVersion(), 3);
        // Must have no effect on either expert; the empty path and the empty error list below
        // confirm it.
        expert->Execute();
    }
    EXPECT_EQ(hook->FNewPath, "");
    // A result of 0 means that the test held the last reference. For the hook expert, the cleared
    // global shows that it is really gone.
    EXPECT_EQ(loader->Release(), 0);
    EXPECT_EQ(hook->Release(), 0);
    EXPECT_EQ(HookExpert, nullptr);
    EXPECT_TRUE(ide.ReportedErrors().empty());
}

TEST(StringTableTest, ThePackagesMessagesAreRegistered) {
    // The texts are compared in full, with their \r line breaks and %s places. A lost %s would
    // drop the folder or path from the message the user sees.
    const std::pair<Integer, String> messages[] = {
        {65520, "Modify path settings..."},
        {65521, "Library path could not be set."},
        {65522, "Library path editing has been moved to the Pathlark tab"},
        {65523, "The folder \"%s\" could not be added to the path.\r\rProbably the folder does "
                "not exist or is already on the path."},
        {65524, "Are you sure that you want to recursively add all paths beginning with \"%s\"?"},
        {65525, "Paths will be added to the "},
        {65526, "The configuration dialog must show up either in the IDE's Environment Options "
                "dialog or as a separate menu item.\r\rYour changes have been reset."},
        {65527, "Do you really want to restore a saved copy of the library path? All current "
                "changes will be cancelled.\r\rYou may undo the restore operation by pressing "
                "Cancel in the dialog."},
        {65528, "Are you certain that you want to restore this path: \r\r%s"},
        {65529, "<No library path>"},
        {65530, "An empty library path will not be restored. Your operation has been cancelled."},
    };
    for (const auto& [id, text] : messages) {
        EXPECT_EQ(LoadStr(id), text) << id;
    }
}

} // namespace
