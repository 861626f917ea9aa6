#include "environment/HookExpert.h"

#include "config/PathlarkSettings.h"
#include "config/SharedState.h"
#include "config/dclZVPathlarkCfg.h"
#include "environment/HandOffHooks.h"
#include "environment/internal/DialogHooks.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Registry.h"
#include "platform/win32/Atoms.h"

#include <memory>

TzvTestHookExpert* HookExpert = nullptr;
bool DoSubClass = false;
bool HandOffFailed = false;

TzvTestHookExpert::TzvTestHookExpert() {
    // A saved "ShowDialog" installs or removes the CBT hook at once.
    SharedState.WatchEnvironmentDialog = [](bool Watch) {
        if (Watch) {
            DoHookDialog();
        } else {
            DoUnhookDialog();
        }
    };
    if (ToolServices == nullptr) {
        // No IDE: no settings to read and no dialog to hook.
        return;
    }
    auto settings = std::make_unique<TRegIniFile>(ToolServices->GetBaseRegistryKey());
    if (settings->ReadBool(SectionName, ValueShowMenu, DefaultShowMenu)) {
        DoHookMenu();
    }
    if (settings->ReadBool(SectionName, ValueShowDialog, DefaultShowDialog)) {
        DoHookDialog();
    }
}

TzvTestHookExpert::~TzvTestHookExpert() {
    // When both entry points ran, a later hook expert took this one's place:
    // the hooks and HookExpert are that one's.
    if (HookExpert != this) {
        return;
    }
    SharedState.WatchEnvironmentDialog = nullptr;
    DoUnhookDialog();
    DoUnhookMenu();
    HookExpert = nullptr;
}

TzvTestHookExpert* TzvTestHookExpert::GetNewInstance() {
    HookExpert = new TzvTestHookExpert();
    return HookExpert;
}

String TzvTestHookExpert::GetName() {
    return "zv_TestHookExpert";
}

String TzvTestHookExpert::GetAuthor() {
    return "Vennick";
}

String TzvTestHookExpert::GetComment() {
    return String();
}

String TzvTestHookExpert::GetPage() {
    return String();
}

HICON TzvTestHookExpert::GetGlyph() {
    return nullptr;
}

TExpertStyle TzvTestHookExpert::GetStyle() {
    return esAddIn;
}

TExpertState TzvTestHookExpert::GetState() {
    return esEnabled;
}

String TzvTestHookExpert::GetIDString() {
    return "Vennick.zv_TestHookExpert";
}

String TzvTestHookExpert::GetMenuText() {
    return String();
}

void TzvTestHookExpert::Execute() {}

void TzvTestHookExpert::AddToDialog() {
    // A page is there already (a re-activation of the same dialog).
    if (FindAtom(ConfigAtomName) != 0) {
        return;
    }
    // The first Environment Options dialog among the forms.
    TCustomForm* dialog = nullptr;
    for (int index = 0; index < Screen->FormCount() && dialog == nullptr; ++index) {
        if (Screen->Forms(index)->ClassNameIs("TPasEnvironmentDialog")) {
            dialog = Screen->Forms(index);
        }
    }
    if (dialog == nullptr) {
        return;
    }
    // Without its page control the dialog has nowhere to put the page:
    // it is left as the IDE made it, its own library path field usable.
    auto* pages = dynamic_cast<TPageControl*>(dialog->FindComponent("PropertySheetControl1"));
    if (pages == nullptr) {
        return;
    }
    // The dialog owns the form and frees it, with the page, when it goes.
    auto* form = new TfrmTestHookTemplate(dialog, true);
    ScopeGuard freeOnFailure([form] {
        // The dialog's OK must not call the form that goes now.
        form->GiveDialogBack();
        delete form;
    });
    // The page goes into the dialog, as its last page first.
    form->tsPathlark2->SetParent(pages);
    form->tsPathlark2->SetPageControl(pages);
    // Then right after the IDE's library page.
    if (auto* libraryPage = dynamic_cast<TTabSheet*>(form->LibraryPathControl()->Owner())) {
        form->tsPathlark2->SetPageIndex(libraryPage->PageIndex() + 1);
    }
    // Last: moving the page re-created the lists' windows, to which the
    // shell drops and the drag lists belong.
    form->InstallListHooks();
    freeOnFailure.Dismiss();
}

void SetNewPath(const String& Path) {
    if (HookExpert != nullptr) {
        HookExpert->FNewPath = Path;
    }
}
