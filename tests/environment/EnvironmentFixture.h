#pragma once
// A running IDE with the add-in's two experts created as the package's
// Register creates them, on settings the test writes first; and what the
// tests need to watch the Environment Options dialog.

#include "platform/ide/IdeTestFixture.h"

#include "config/PathlarkSettings.h"
#include "environment/HookExpert.h"
#include "expert/dclZVPathlarkExpt.h"
#include "platform/ide/EnvironmentDialog.h"
#include "platform/ide/IdeSettings.h"
#include "platform/vcl/Registry.h"
#include "platform/win32/Windows.h"

class EnvironmentFixture : public IdeTestFixture {
protected:
    ~EnvironmentFixture() override { ReleaseExperts(); }

    void WriteSetting(const String& name, bool value) {
        TRegIniFile settings(ide::BaseRegistryKey);
        settings.WriteBool(SectionName, name, value);
    }
    // The hook expert first, then the loader expert.
    void CreateExperts() {
        FHookExpert = TzvTestHookExpert::GetNewInstance();
        FLoader = TLoaderExpert::GetNewInstance();
    }
    void ReleaseLoader() {
        if (FLoader) {
            std::exchange(FLoader, nullptr)->Release();
        }
    }
    void ReleaseHookExpert() {
        if (FHookExpert) {
            std::exchange(FHookExpert, nullptr)->Release();
        }
    }
    void ReleaseExperts() {
        ReleaseLoader();
        ReleaseHookExpert();
    }

    static ide::TPasEnvironmentDialog* OpenDialog() {
        return dynamic_cast<ide::TPasEnvironmentDialog*>(
            Application->FindComponent("PasEnvironmentDialog"));
    }
    static bool IsDialogWindow(HWND window) {
        return win32::WindowClassName(window) == "TPasEnvironmentDialog";
    }
    bool PathSettingsItemVisible() const {
        return IMenuItem_Menu && (IMenuItem_Menu->GetFlags() & mfVisible) != 0;
    }

    TzvTestHookExpert* FHookExpert = nullptr;
    TLoaderExpert* FLoader = nullptr;
};

// A call-window-procedure hook of the test's own, installed after the
// add-in's so that it sees each message first; `onMessage` runs before the
// message goes on to the add-in's hook and the window.
class MessageWatch {
public:
    explicit MessageWatch(std::function<void(const CWPSTRUCT&)> onMessage);
    ~MessageWatch();
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;

private:
    static LRESULT Hook(int code, WPARAM wParam, LPARAM lParam);
    HHOOK FHook = nullptr;
    std::function<void(const CWPSTRUCT&)> FOnMessage;
    MessageWatch* FPrevious = nullptr;
};
