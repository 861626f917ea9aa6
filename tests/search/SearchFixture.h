#pragma once
// What the Open File dialog's tests share: a fresh registry hive, an
// in-memory volume (drive C:) as the current file system, a small services
// object as ToolServices, and helpers to store settings and read the history.

#include "config/PathlarkSettings.h"
#include "platform/ide/toolsapi/ExptIntf.h"
#include "platform/rtl/FileSystem.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Registry.h"
#include "platform/win32/MemoryVolume.h"
#include "platform/win32/RegistryHive.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Windows.h"
#include "search/dclZVPathlarkOpen.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace search_test {

inline constexpr char BaseKey[] = "Software\\Delphi\\4.0";

class TestServices : public TIToolServices {
public:
    String GetBaseRegistryKey() override { return BaseKey; }
    String GetCurrentFile() override { return String(); }
    TIModuleInterface* GetModuleInterface(const String&) override { return nullptr; }
    String GetProjectName() override { return ProjectName; }
    bool OpenFile(const String& FileName) override {
        Opened.push_back(FileName);
        return true;
    }
    TIMainMenuIntf* GetMainMenu() override { return nullptr; }
    void RaiseException(const String& Message) override { Raised.push_back(Message); }

    String ProjectName;
    std::vector<String> Opened;
    std::vector<String> Raised;
};

class SearchFixture : public ::testing::Test {
protected:
    SearchFixture() : installed(volume) {
        volume.AddDrive('C');
        previousServices = ToolServices;
        ToolServices = &services;
    }
    ~SearchFixture() override {
        vcl::ResetApplication();
        ToolServices = previousServices;
    }

    static String HistoryPath() { return ListKeyPath(BaseKey, SubKeyOpenHistory); }

    static void SetLibraryPath(const String& path) {
        TRegIniFile ini(BaseKey);
        ini.WriteString(LibrarySection, ValueSearchPath, path);
    }
    static void SetExtensions(const String& extensions) {
        TRegIniFile ini(BaseKey);
        ini.WriteString(SectionName, ValueExtensions, extensions);
    }
    static void SetAutoLoad(bool autoLoad) {
        TRegIniFile ini(BaseKey);
        ini.WriteBool(SectionName, ValueAutoLoad, autoLoad);
    }
    // Custom entries in this order; true searches the whole tree.
    static void SetCustomPaths(const std::vector<std::pair<String, bool>>& entries) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(ListKeyPath(BaseKey, SubKeyCustomPaths), true));
        for (const auto& [name, recurse] : entries) {
            registry.WriteBool(name, recurse);
        }
    }
    static void SetHistory(const std::vector<std::pair<String, String>>& entries) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(HistoryPath(), true));
        for (const auto& [name, folder] : entries) {
            registry.WriteString(name, folder);
        }
    }
    // The folder recorded for a name; nullopt when there is no such value.
    static std::optional<String> History(const String& name) {
        TRegistry registry;
        if (!registry.OpenKey(HistoryPath(), false) || !registry.ValueExists(name)) {
            return std::nullopt;
        }
        return registry.ReadString(name);
    }
    static std::vector<String> HistoryNames() {
        TRegistry registry;
        std::vector<String> names;
        if (registry.OpenKey(HistoryPath(), false)) {
            TStringList list;
            registry.GetValueNames(list);
            for (Integer i = 0; i < list.Count(); ++i) {
                names.push_back(list.Strings(i));
            }
        }
        return names;
    }
    static bool HistoryKeyExists() {
        TRegistry registry;
        return registry.KeyExists(HistoryPath());
    }

    // A dialog created as the hot-key action creates it.
    static std::unique_ptr<TOpenForm> NewForm(const String& searchName = String()) {
        auto form = std::make_unique<TOpenForm>(Application);
        form->FSearchName = searchName;
        return form;
    }

    win32::ScopedRegistryHive hive;
    win32::MemoryVolume volume;
    rtl::ScopedFileSystem installed;
    TestServices services;
    TIToolServices* previousServices = nullptr;
};

// The outcome of one dialog run.
struct DialogRun {
    TModalResult result = mrNone;
    String fileName;
    String foundFolder;
};

} // namespace search_test

namespace search_test {

// Shows the dialog for the name as the hot-key action does (AutoLoad as
// stored). A user who finds the dialog idle after its start presses Escape,
// so a search that finds nothing ends with mrCancel.
inline DialogRun RunDialog(const String& name) {
    auto form = std::make_unique<TOpenForm>(Application);
    form->FSearchName = name;
    TOpenForm* dialog = form.get();
    win32::ScriptedUser user;
    user.WaitUntil(
            [dialog] { return dialog->ComboFile->Focused() && !dialog->FindAnimate->Open(); },
            "the dialog idle after its start")
        .Press(VK_ESCAPE);
    DialogRun run;
    run.result = form->ShowModal();
    run.fileName = form->FFileName;
    run.foundFolder = form->FFoundFolder;
    return run;
}

} // namespace search_test
