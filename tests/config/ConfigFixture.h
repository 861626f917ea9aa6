#pragma once
// What the configuration form's tests share: a running IDE with the add-in's
// experts registered (so the form's saving reaches the real menu items), an
// in-memory volume (drive C:) as the file system, and a user who works the
// form with posted clicks and keys and answers its message boxes.

#include "config/PathlarkSettings.h"
#include "config/dclZVPathlarkCfg.h"
#include "expert/dclZVPathlarkRegister.h"
#include "platform/ide/IdeSettings.h"
#include "platform/ide/IdeTestFixture.h"
#include "platform/ide/MenuInterfaces.h"
#include "platform/rtl/FileSystem.h"
#include "platform/vcl/Registry.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/MemoryVolume.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace config_test {

using win32::ScriptedUser;
using win32::WindowQuery;

inline const String FormCaption = "Customize path settings";

// A value of a list subkey as stored: its name and its Boolean.
using ListEntry = std::pair<String, bool>;

class ConfigFixture : public IdeTestFixture {
protected:
    ConfigFixture() : FInstalled(FVolume) {
        FVolume.AddDrive('C');
        BasePath.clear();
        MaxItemWidth = 0;
    }
    ~ConfigFixture() override { BasePath.clear(); }

    // The experts as the IDE loads the package.
    void RegisterAddIn() { dclZVPathlarkRegister::Register(); }

    // --- The store -------------------------------------------------------
    static String ListPath(const String& subKey) {
        return ListKeyPath(ide::BaseRegistryKey, subKey);
    }
    static void WriteList(const String& subKey, const std::vector<ListEntry>& entries) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(ListPath(subKey), true));
        for (const auto& [name, value] : entries) {
            registry.WriteBool(name, value);
        }
    }
    // The values in enumeration order; nullopt when the key is missing.
    static std::optional<std::vector<ListEntry>> ReadList(const String& subKey) {
        TRegistry registry;
        if (!registry.OpenKey(ListPath(subKey), false)) {
            return std::nullopt;
        }
        TStringList names;
        registry.GetValueNames(names);
        std::vector<ListEntry> entries;
        for (Integer i = 0; i < names.Count(); ++i) {
            entries.emplace_back(names.Strings(i), registry.ReadBool(names.Strings(i)));
        }
        return entries;
    }
    static void WriteSetting(const String& name, const String& value) {
        TRegIniFile ini(ide::BaseRegistryKey);
        ini.WriteString(SectionName, name, value);
    }
    static std::optional<String> ReadSetting(const String& name) {
        TRegistry registry;
        if (!registry.OpenKey(ide::BaseRegistryKey + "\\" + SectionName, false) ||
            !registry.ValueExists(name)) {
            return std::nullopt;
        }
        return registry.ReadString(name);
    }
    static void SetRootDir(const String& folder) {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.OpenKey(ide::BaseRegistryKey, true));
        registry.WriteString(ide::RootDirValue, folder);
    }

    // --- The form ----------------------------------------------------------
    static std::unique_ptr<TfrmTestHookTemplate> NewForm() {
        return std::make_unique<TfrmTestHookTemplate>(nullptr, false);
    }

    // The entries of a list as it shows them, with their check states.
    static std::vector<ListEntry> Entries(TCheckListBox* list) {
        std::vector<ListEntry> entries;
        for (Integer i = 0; i < list->Count(); ++i) {
            entries.emplace_back(list->Items()->Strings(i), list->Checked(i));
        }
        return entries;
    }

    // Shows the form modally; `script` gets the user once the form is on
    // screen. Message boxes are answered with `answers` in turn (a caption
    // of a button; Enter, the default button, when the list is used up) and
    // their texts collected in Messages.
    TModalResult Run(TfrmTestHookTemplate& form, const std::function<void(ScriptedUser&)>& script,
                     std::vector<String> answers = {}) {
        ScriptedUser user;
        std::size_t nextAnswer = 0;
        for (const char* caption : {"Error", "Confirm"}) {
            user.WhenShown(WindowQuery::TopLevel(caption),
                           [this, answers, &nextAnswer](ScriptedUser& u, HWND box) {
                               Messages.push_back(MessageText(box));
                               if (nextAnswer < answers.size()) {
                                   u.Click(WindowQuery::ControlCaptioned(win32::ScreenCaption(box),
                                                                         answers[nextAnswer++]));
                               } else {
                                   u.Press(VK_RETURN);
                               }
                           });
        }
        user.WaitForWindow(WindowQuery::TopLevel(FormCaption));
        script(user);
        return form.ShowModal();
    }

    static String MessageText(HWND box) {
        WindowQuery query = WindowQuery::Class("TMessageText");
        HWND text = nullptr;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (query.Matches(child)) {
                text = child;
            }
        }
        return text ? win32::ScreenCaption(text) : String();
    }

    // --- Gestures, their points taken when they are played ---------------
    static POINT ScreenPoint(TControl* control, TPoint point) {
        const TPoint screen = control->ClientToScreen(point);
        return POINT{screen.X, screen.Y};
    }
    static POINT Centre(TControl* control) {
        return ScreenPoint(control, Point(control->Width() / 2, control->Height() / 2));
    }
    // A point on an item's text, or on its check box.
    static POINT ItemPoint(TCheckListBox* list, Integer index, bool checkBox = false) {
        const TRect row = list->ItemRect(index);
        const Integer x = checkBox ? row.Left + list->GetCheckWidth() / 2 : row.Left + 40;
        return ScreenPoint(list, Point(x, row.Top + row.Height() / 2));
    }
    // A user waits until the control's form is the active window again (no
    // message box or menu over it) before the next gesture.
    static void WaitForForm(ScriptedUser& user, TControl* control) {
        user.WaitUntil(
            [control] {
                TCustomForm* form = GetParentForm(control);
                return form && form->HandleAllocated() && GetActiveWindow() == form->Handle();
            },
            "the form of " + control->Name() + " is active");
    }
    static void Click(ScriptedUser& user, TControl* control) {
        WaitForForm(user, control);
        user.Do([control] { win32::PostClick(Centre(control)); }, "click " + control->Name());
    }
    static void ClickItem(ScriptedUser& user, TCheckListBox* list, Integer index,
                          bool checkBox = false) {
        WaitForForm(user, list);
        user.Do([=] { win32::PostClick(ItemPoint(list, index, checkBox)); },
                "click item " + std::to_string(index) + " of " + list->Name());
    }
    static void DoubleClickItem(ScriptedUser& user, TCheckListBox* list, Integer index) {
        WaitForForm(user, list);
        user.Do([=] { win32::PostDoubleClick(win32::MouseButton::Left, ItemPoint(list, index)); },
                "double-click item " + std::to_string(index) + " of " + list->Name());
    }
    static void RightClickItem(ScriptedUser& user, TCheckListBox* list, Integer index) {
        WaitForForm(user, list);
        user.Do(
            [=] {
                const POINT point = ItemPoint(list, index);
                win32::PostMouseDown(win32::MouseButton::Right, point);
                win32::PostMouseUp(win32::MouseButton::Right, point);
            },
            "right-click item " + std::to_string(index) + " of " + list->Name());
    }
    // Clicks the tab of a page of pcList.
    static void ClickTab(ScriptedUser& user, TfrmTestHookTemplate& form, TTabSheet* page) {
        TPageControl* pages = form.pcList;
        WaitForForm(user, pages);
        user.Do(
            [pages, page] {
                const TRect tab = pages->TabRect(page->PageIndex());
                win32::PostClick(ScreenPoint(
                    pages, Point(tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2)));
            },
            "click the tab " + page->Caption());
    }
    // Clicks the folder field, selects its text and types over it.
    static void TypeInto(ScriptedUser& user, TEdit* edit, const String& text) {
        Click(user, edit);
        user.Press(VK_HOME).Press(VK_END, win32::ShiftModifier).Press(VK_DELETE);
        if (!text.empty()) {
            user.Type(text);
        }
    }
    // Types a folder and clicks "+".
    static void AddFolder(ScriptedUser& user, TfrmTestHookTemplate& form, const String& folder) {
        TypeInto(user, form.DirEdit, folder);
        Click(user, form.btInsert);
    }

    std::vector<String> Messages;
    win32::MemoryVolume FVolume;
    rtl::ScopedFileSystem FInstalled;
};

} // namespace config_test
