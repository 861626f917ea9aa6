#pragma once
// The IDE's main form "AppBuilder", captioned "Delphi 4 - " and the current
// project's name ("Project1" without one), with its main menu as a menu bar:
// "&File" ("&Open...", "&Close", "E&xit"), "&Tools" (the Environment Options
// command "ToolsOptionsItem" in "ToolsMenu", and what add-ins insert) and
// "&Help" ("&About..."). It lies across the top of the screen; the edit
// windows are below it.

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
    // File > Open: the standard Open dialog, then the file in the editor.
    void FileOpenItemClick(TObject* Sender);
    // File > Close: closes the current module (nothing is saved).
    void FileCloseItemClick(TObject* Sender);
    void FileExitItemClick(TObject* Sender);
    void HelpAboutItemClick(TObject* Sender);
    // The caption for a project file name (empty: none).
    void ShowProject(const String& projectName);

    void Notification(TComponent* component, TOperation operation) override;

private:
    TMainMenu* FMainMenu = nullptr;
    TMenuItem* FToolsMenu = nullptr;
    TMenuItem* FFileMenu = nullptr;
    TMenuItem* FHelpMenu = nullptr;
    TMenuItem* FToolsOptionsItem = nullptr;
};

} // namespace ide
