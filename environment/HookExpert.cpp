#include "environment/HookExpert.h"

#include "config/PathlarkSettings.h"
#include "environment/DialogHooks.h"
#include "environment/HandOffHooks.h"
#include "platform/vcl/Registry.h"

#include <memory>

TzvTestHookExpert* HookExpert = nullptr;
bool DoSubClass = false;
ATOM ConfigAtom = 0;
bool HandOffFailed = false;

TzvTestHookExpert::TzvTestHookExpert() {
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
    // The configuration page comes with the configuration form.
}

void SetNewPath(const String& Path) {
    if (HookExpert != nullptr) {
        HookExpert->FNewPath = Path;
    }
}
