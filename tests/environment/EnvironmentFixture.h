#pragma once
// A running IDE with the add-in's two experts created as the package's
// Register creates them, on settings the test writes first; and what the
// tests need to watch the Environment Options dialog.

#include "platform/ide/IdeTestFixture.h"

#include "config/PathlarkSettings.h"
#include "config/dclZVPathlarkCfg.h"
#include "environment/HookExpert.h"
#include "expert/dclZVPathlarkExpt.h"
#include "platform/ide/EnvironmentDialog.h"
#include "platform/ide/IdeSettings.h"
#include "platform/ide/MenuInterfaces.h"
#include "platform/rtl/FileSystem.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/MemoryVolume.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

using win32::ScriptedUser;
using win32::WindowQuery;

inline const String DialogCaption = "Environment Options";
inline const String FormCaption = "Customize path settings";
// Two folders of drive C: that exist.
inline const String StartPath = "C:\\Lib;C:\\Other";

class EnvironmentFixture : public IdeTestFixture {
protected:
    EnvironmentFixture() : FInstalled(FVolume) {
        FVolume.AddDrive('C');
        FVolume.AddFolder("C:\\Lib");
        FVolume.AddFolder("C:\\Other");
    }
    ~EnvironmentFixture() override { ReleaseExperts(); }

    // The library path the IDE holds, as its dialog's OK leaves it: in
    // memory and in the settings.
    void SetIdeLibraryPath(const String& path) {
        Ide().SetLibraryPath(path);
        ide::WriteLibraryPath(path);
    }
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

    // The configuration form the dialog owns, or null.
    static TfrmTestHookTemplate* EmbeddedForm(TComponent* dialog) {
        for (int index = 0; index < dialog->ComponentCount(); ++index) {
            if (auto* form = dynamic_cast<TfrmTestHookTemplate*>(dialog->Components(index))) {
                return form;
            }
        }
        return nullptr;
    }
    static std::vector<String> PageNames(ide::TPasEnvironmentDialog* dialog) {
        std::vector<String> names;
        TPageControl* pages = dialog->PropertySheetControl1;
        for (int index = 0; index < pages->PageCount(); ++index) {
            names.push_back(pages->Pages(index)->Name());
        }
        return names;
    }
    static std::optional<String> ReadSetting(const String& name) {
        TRegistry registry;
        if (!registry.OpenKey(ide::BaseRegistryKey + "\\" + SectionName, false) ||
            !registry.ValueExists(name)) {
            return std::nullopt;
        }
        return registry.ReadString(name);
    }
    static std::vector<std::pair<String, bool>> ReadList(const String& subKey) {
        std::vector<std::pair<String, bool>> entries;
        TRegistry registry;
        if (registry.OpenKey(ListKeyPath(ide::BaseRegistryKey, subKey), false)) {
            TStringList names;
            registry.GetValueNames(names);
            for (Integer index = 0; index < names.Count(); ++index) {
                entries.emplace_back(names.Strings(index), registry.ReadBool(names.Strings(index)));
            }
        }
        return entries;
    }

    // Chooses Tools, Environment Options; `inDialog` runs once the dialog is
    // on screen and gives the gestures that close it.
    void OpenEnvironmentOptions(
        const std::function<void(ScriptedUser&, ide::TPasEnvironmentDialog*)>& inDialog) {
        ScriptedUser user;
        user.WhenShown(WindowQuery::TopLevel(DialogCaption),
                       [&](ScriptedUser& u, HWND) { inDialog(u, OpenDialog()); });
        Ide().MainForm()->ToolsOptionsItem()->Click();
        EXPECT_TRUE(user.Finished()) << "the dialog closed before the user was done";
        EXPECT_EQ(OpenDialog(), nullptr) << "the dialog is still open";
    }

    // --- Gestures, their points taken when they are played ---------------
    static POINT ScreenPoint(TControl* control, TPoint point) {
        const TPoint screen = control->ClientToScreen(point);
        return POINT{screen.X, screen.Y};
    }
    static void ClickTab(ScriptedUser& user, TPageControl* pages, const String& pageName) {
        user.Do(
            [pages, pageName] {
                for (Integer index = 0; index < pages->PageCount(); ++index) {
                    if (pages->Pages(index)->Name() == pageName) {
                        const TRect tab = pages->TabRect(index);
                        win32::PostClick(ScreenPoint(
                            pages, Point(tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2)));
                    }
                }
            },
            "click the tab " + pageName);
    }
    static void ClickCheckBox(ScriptedUser& user, TCheckListBox* list, Integer index) {
        user.Do(
            [list, index] {
                const TRect row = list->ItemRect(index);
                win32::PostClick(ScreenPoint(
                    list, Point(row.Left + list->GetCheckWidth() / 2, row.Top + row.Height() / 2)));
            },
            "click the check box of item " + std::to_string(index));
    }
    static void TypeInto(ScriptedUser& user, TControl* edit, const String& text) {
        user.Do(
            [edit] {
                win32::PostClick(ScreenPoint(edit, Point(edit->Width() / 2, edit->Height() / 2)));
            },
            "click " + edit->Name());
        user.Press(VK_HOME).Press(VK_END, win32::ShiftModifier).Press(VK_DELETE).Type(text);
    }
    static void Press(ScriptedUser& user, const String& button) {
        user.Click(WindowQuery::ControlCaptioned(DialogCaption, button));
    }

    // Chooses Tools, "Modify path settings..."; `inForm` runs once the form
    // is on screen and gives the gestures that close it. `user` may carry
    // reactions of its own.
    void ModifyPathSettings(const std::function<void(ScriptedUser&, TfrmTestHookTemplate*)>& inForm,
                            ScriptedUser* user = nullptr) {
        std::optional<ScriptedUser> own;
        if (user == nullptr) {
            user = &own.emplace();
        }
        user->WhenShown(WindowQuery::TopLevel(FormCaption), [&](ScriptedUser& u, HWND window) {
            inForm(u, dynamic_cast<TfrmTestHookTemplate*>(TWinControl::FindControl(window)));
        });
        ide::FindMenuItemByName(Tools(), "Pathes_DCL_ZV_Pathlark")->Click();
        EXPECT_TRUE(user->Finished()) << "the form closed before the user was done";
    }
    static void EraseSettings() {
        TRegistry().DeleteKey(ide::BaseRegistryKey + "\\" + SectionName);
    }
    static void PressIn(ScriptedUser& user, const String& window, const String& button) {
        user.Click(WindowQuery::ControlCaptioned(window, button));
    }

    TzvTestHookExpert* FHookExpert = nullptr;
    TLoaderExpert* FLoader = nullptr;
    win32::MemoryVolume FVolume;
    rtl::ScopedFileSystem FInstalled;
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
