#pragma once
// A running IDE on a fresh registry and window manager, reporting its
// errors into a list instead of standard error.

#include "platform/ide/AppBuilder.h"
#include "platform/ide/Ide.h"
#include "platform/ide/toolsapi/ExptIntf.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win32/RegistryHive.h"
#include "platform/win32/WindowManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class IdeTestFixture : public ::testing::Test {
protected:
    IdeTestFixture() {
        win32::ResetWindowManager();
        FIde = std::make_unique<ide::Ide>();
        FIde->SetErrorSink(nullptr);
    }
    ~IdeTestFixture() override {
        FIde->Shutdown();
        FIde.reset();
        vcl::ResetApplication();
        win32::ResetWindowManager();
    }

    ide::Ide& Ide() { return *FIde; }
    TMenuItem* Tools() { return FIde->MainForm()->ToolsMenu(); }
    // The names of the Tools menu's items in menu order.
    std::vector<String> ToolsNames() {
        std::vector<String> names;
        for (int index = 0; index < Tools()->Count(); ++index) {
            names.push_back(Tools()->Items(index)->Name());
        }
        return names;
    }

    win32::ScopedRegistryHive FHive;
    std::unique_ptr<ide::Ide> FIde;
};
