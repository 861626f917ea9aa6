#include "expert/dclZVPathlarkExpt.h"

#include "config/PathlarkSettings.h"
#include "config/SharedState.h"
#include "config/dclZVPathlarkCfg.h"
#include "environment/HandOffHooks.h"
#include "environment/HookExpert.h"
#include "expert/InterfaceHolder.h"
#include "expert/internal/NameAtCursor.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Consts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/StringTable.h"
#include "platform/win32/Windows.h"
#include "search/dclZVPathlarkOpen.h"

#include <memory>

TIMenuItemIntf* IMenuItem = nullptr;
TIMenuItemIntf* IMenuItem_Menu = nullptr;

namespace {

const String LoaderName = "Vennick.Loader";

// The hot key's default: Enter with Shift and Ctrl.
TShortCut DefaultHotKey() {
    return ShortCut(VK_RETURN, TShiftState{ssShift, ssCtrl});
}

TShortCut ReadHotKey() {
    auto settings = std::make_unique<TRegIniFile>(ToolServices->GetBaseRegistryKey());
    const String text =
        settings->ReadString(SectionName, ValueHotKey, ShortCutToText(DefaultHotKey()));
    return TextToShortCut(text);
}

bool ReadShowMenu() {
    auto settings = std::make_unique<TRegIniFile>(ToolServices->GetBaseRegistryKey());
    return settings->ReadBool(SectionName, ValueShowMenu, DefaultShowMenu);
}

void InsertMenuItems(TShortCut hotKey) {
    TInterfaceHolder<TIMainMenuIntf> mainMenu(ToolServices->GetMainMenu());
    TInterfaceHolder<TIMenuItemIntf> toolsMenu(mainMenu ? mainMenu->FindMenuItem("ToolsMenu")
                                                        : nullptr);
    if (!toolsMenu) {
        throw EMenuError(SMenuNotFound);
    }
    IMenuItem = toolsMenu->InsertItem(0, "Hidden Pathlark...", "Hidden_DCL_ZV_Pathlark",
                                      "Hint for hidden pathlark", hotKey, 0, 0, mfEnabled,
                                      &TLoaderExpert::OnDialogClick);
    IMenuItem_Menu = toolsMenu->InsertItem(0, LoadStr(65520), "Pathes_DCL_ZV_Pathlark",
                                           "Modifies custom and library path settings", 0, 0, 0,
                                           mfEnabled | mfVisible, &TLoaderExpert::OnMenuClick);
    // The holders release the Tools menu and then the main menu.
}

bool PathSettingsItemVisible() {
    return IMenuItem_Menu != nullptr && (IMenuItem_Menu->GetFlags() & mfVisible) != 0;
}

// The IDE's Environment Options command, clicked as its menu would click
// it; nothing when the main form or the item is not there.
void ClickEnvironmentOptions() {
    TComponent* appBuilder = Application->FindComponent("AppBuilder");
    auto* item = appBuilder
                     ? dynamic_cast<TMenuItem*>(appBuilder->FindComponent("ToolsOptionsItem"))
                     : nullptr;
    if (item != nullptr) {
        item->Click();
    }
}

// The configuration form's save reaches the menu items through the shared
// state; an item that does not exist is passed over.
void ShareMenuItems() {
    SharedState.SetHotKey = [](TShortCut HotKey) {
        if (IMenuItem != nullptr) {
            IMenuItem->SetShortCut(HotKey);
        }
    };
    SharedState.ShowPathSettingsItem = [](bool Visible) {
        if (IMenuItem_Menu != nullptr) {
            IMenuItem_Menu->SetFlags(mfVisible, Visible ? mfVisible : 0);
        }
    };
}

void UnshareMenuItems() {
    SharedState.SetHotKey = nullptr;
    SharedState.ShowPathSettingsItem = nullptr;
}

void ReleaseItem(TIMenuItemIntf*& item) {
    if (item != nullptr && item->Release() == 0) {
        item = nullptr;
    }
}

} // namespace

void HandOffLibraryPath(const String& Path) {
    SetNewPath(Path);
    if (PathSettingsItemVisible()) {
        DoHookMenu();
    }
    HandOffFailed = false;
    // DoSubClass is set exactly while the command runs, and the hook follows
    // the item afterwards, whatever the command did.
    DoSubClass = true;
    {
        ScopeGuard afterCommand([] {
            DoSubClass = false;
            if (!PathSettingsItemVisible()) {
                DoUnhookMenu();
            }
        });
        ClickEnvironmentOptions();
    }
    if (HandOffFailed) {
        HandOffFailed = false;
        throw Exception(LoadStr(65521));
    }
}

void ReportLoaderFailure() {
    const String message = ReleaseException();
    if (ToolServices != nullptr) {
        ToolServices->RaiseException(message);
    }
}

TLoaderExpert::TLoaderExpert() {
    if (ToolServices == nullptr) {
        Abort();
    }
    ShareMenuItems();
    try {
        SetClassLong(Application->Handle(), GCL_HICON,
                     reinterpret_cast<LONG_PTR>(Application->Icon()->Handle()));
        const TShortCut hotKey = ReadHotKey();
        if (IMenuItem != nullptr || IMenuItem_Menu != nullptr) {
            // An earlier loader expert inserted the items: share them.
            if (IMenuItem != nullptr) {
                IMenuItem->AddRef();
            }
            if (IMenuItem_Menu != nullptr) {
                IMenuItem_Menu->AddRef();
            }
            return;
        }
        InsertMenuItems(hotKey);
        if (!ReadShowMenu()) {
            IMenuItem_Menu->SetFlags(mfVisible, 0);
        }
    } catch (...) {
        ReportLoaderFailure();
    }
}

TLoaderExpert::~TLoaderExpert() {
    try {
        ReleaseItem(IMenuItem);
        ReleaseItem(IMenuItem_Menu);
        if (IMenuItem == nullptr && IMenuItem_Menu == nullptr) {
            UnshareMenuItems();
        }
    } catch (...) {
        ReportLoaderFailure();
    }
}

TLoaderExpert* TLoaderExpert::GetNewInstance() {
    return new TLoaderExpert();
}

String TLoaderExpert::GetName() {
    try {
        return LoaderName;
    } catch (...) {
        ReportLoaderFailure();
        return String();
    }
}

String TLoaderExpert::GetAuthor() {
    return String();
}

String TLoaderExpert::GetComment() {
    return String();
}

String TLoaderExpert::GetPage() {
    return String();
}

HICON TLoaderExpert::GetGlyph() {
    return nullptr;
}

TExpertStyle TLoaderExpert::GetStyle() {
    return esAddIn;
}

TExpertState TLoaderExpert::GetState() {
    return 0;
}

String TLoaderExpert::GetIDString() {
    try {
        return LoaderName;
    } catch (...) {
        ReportLoaderFailure();
        return String();
    }
}

String TLoaderExpert::GetMenuText() {
    return String();
}

void TLoaderExpert::Execute() {}

void TLoaderExpert::OnDialogClick(TIMenuItemIntf* /*Sender*/) {
    try {
        const String name = NameAtCursor();
        // Owned by the application, but freed here on every path.
        std::unique_ptr<TOpenForm> dialog(new TOpenForm(Application));
        const String directory = GetCurrentDir();
        dialog->FSearchName = name;
        if (dialog->ShowModal() == mrOk && !dialog->FFileName.empty()) {
            ToolServices->OpenFile(dialog->FFileName);
        }
        // After the open request: the IDE gets the file name while the
        // directory the dialog left is still current.
        SetCurrentDir(directory);
    } catch (...) {
        ReportLoaderFailure();
    }
}

void TLoaderExpert::OnMenuClick(TIMenuItemIntf* /*Sender*/) {
    // Failures are not caught here: they reach the IDE's menu dispatch. The
    // form is freed on every path.
    bool pathChanged = false;
    String path;
    {
        std::unique_ptr<TfrmTestHookTemplate> form(new TfrmTestHookTemplate(nullptr, false));
        if (form->ShowModal() == mrOk) {
            pathChanged = form->DelphiPathChanged();
            path = form->GetDelphiPath();
        }
    }
    // A changed library list is handed to the IDE through its Environment
    // Options dialog.
    if (pathChanged) {
        HandOffLibraryPath(path);
    }
}
