#pragma once
// The IDE's main form "AppBuilder" with its main menu. Its Tools menu
// "ToolsMenu" holds the Environment Options command "ToolsOptionsItem",
// which shows the Environment Options dialog modally.

#include "platform/vcl/Forms.h"

class TMainMenu;
class TMenuItem;

namespace ide {

class TAppBuilder : public TForm {
public:
    explicit TAppBuilder(TComponent* AOwner);
    ~TAppBuilder() override;

    TMainMenu* MainMenu() const { return FMainMenu; }
    TMenuItem* ToolsMenu() const { return FToolsMenu; }
    TMenuItem* ToolsOptionsItem() const { return FToolsOptionsItem; }

    // The Environment Options command: creates the dialog, shows it
    // modally and frees it.
    void ToolsOptionsItemClick(TObject* Sender);

    void Notification(TComponent* component, TOperation operation) override;

private:
    TMainMenu* FMainMenu = nullptr;
    TMenuItem* FToolsMenu = nullptr;
    TMenuItem* FToolsOptionsItem = nullptr;
};

} // namespace ide
