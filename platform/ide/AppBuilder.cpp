/*
 * Builds the main form and its menus and carries out the menu commands. The constructor creates
 * each item with the form as owner, so the form's destruction frees the items, and connects the
 * clicks to the handler methods. The file commands work through the editors of the current Ide
 * object and do nothing to them when there is none. Notification keeps the stored menu pointers
 * valid when one of those components is destroyed earlier.
 */
#include "platform/ide/AppBuilder.h"

#include "platform/ide/EnvironmentDialog.h"
#include "platform/ide/Ide.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/win32/Windows.h"

#include <memory>

namespace ide {
namespace {

// The owner decides the item's lifetime, the parent its place in the menu. The item is returned so
// that the caller can attach OnClick or add subitems.
TMenuItem* NewItem(TComponent* owner, TMenuItem* parent, const String& name,
                   const String& caption) {
    auto* item = new TMenuItem(owner);
    item->SetName(name);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
}

} // namespace

TAppBuilder::TAppBuilder(TComponent* AOwner) : TForm(AOwner) {
    SetName("AppBuilder");
    ShowProject(String());
    // Across the top of the screen, inside the frame drawn around it.
    SetBounds(3, 21, GetSystemMetrics(SM_CXSCREEN) - 6, 48);
    FMainMenu = new TMainMenu(this);
    FMainMenu->SetName("MainMenu1");
    FFileMenu = NewItem(this, FMainMenu->Items(), "FileMenu", "&File");
    NewItem(this, FFileMenu, "FileOpenItem", "&Open...")->OnClick = [this](TObject* Sender) {
        FileOpenItemClick(Sender);
    };
    NewItem(this, FFileMenu, "FileCloseItem", "&Close")->OnClick = [this](TObject* Sender) {
        FileCloseItemClick(Sender);
    };
    // A caption of "-" makes the item a separator line.
    NewItem(this, FFileMenu, "N1", "-");
    NewItem(this, FFileMenu, "FileExitItem", "E&xit")->OnClick = [this](TObject* Sender) {
        FileExitItemClick(Sender);
    };
    FToolsMenu = NewItem(this, FMainMenu->Items(), "ToolsMenu", "&Tools");
    FToolsOptionsItem = NewItem(this, FToolsMenu, "ToolsOptionsItem", "&Environment Options...");
    FToolsOptionsItem->OnClick = [this](TObject* Sender) { ToolsOptionsItemClick(Sender); };
    FHelpMenu = NewItem(this, FMainMenu->Items(), "HelpMenu", "&Help");
    NewItem(this, FHelpMenu, "HelpAboutItem", "&About...")->OnClick = [this](TObject* Sender) {
        HelpAboutItemClick(Sender);
    };
    SetMenu(FMainMenu);
}

void TAppBuilder::ShowProject(const String& projectName) {
    // "C:\Work\App.dpr" is cut after the last separator to "App.dpr" and then at the last dot to
    // "App". A colon counts as a separator for names such as "C:App.dpr".
    const std::size_t slash = projectName.find_last_of("\\/:");
    String name = slash == String::npos ? projectName : projectName.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // Only the last extension goes, so "My.App.dpr" gives "My.App". A dot in first place is kept,
    // or ".dpr" would leave an empty name.
    if (dot != String::npos && dot > 0) {
        name.erase(dot);
    }
    SetCaption("Delphi 4 - " + (name.empty() ? String("Project1") : name));
}

void TAppBuilder::FileOpenItemClick(TObject* /*Sender*/) {
    // The form owns the dialog, but the pointer frees it when the handler returns; otherwise one
    // dialog for each use would stay until the form is destroyed.
    std::unique_ptr<TOpenDialog> dialog(new TOpenDialog(this));
    dialog->SetTitle("Open");
    dialog->SetFilter("Delphi file (*.pas;*.dpr)|*.pas;*.dpr|Delphi unit (*.pas)|*.pas|"
                      "Delphi project (*.dpr)|*.dpr|Any file (*.*)|*.*");
    if (dialog->Execute()) {
        if (Ide* ide = Ide::Current()) {
            ide->Editors().OpenFile(dialog->FileName());
        }
    }
}

void TAppBuilder::FileCloseItemClick(TObject* /*Sender*/) {
    if (Ide* ide = Ide::Current()) {
        const String current = ide->Editors().GetCurrentFile();
        // An empty name means that no file is current, so there is nothing to close.
        if (!current.empty()) {
            ide->Editors().CloseFile(current);
        }
    }
}

void TAppBuilder::FileExitItemClick(TObject* /*Sender*/) {
    Close();
}

void TAppBuilder::HelpAboutItemClick(TObject* /*Sender*/) {
    MessageBox(Handle(), "Delphi 4\n\nThe simulated IDE that Pathlark runs in.", "About Delphi",
               MB_OK);
}

TAppBuilder::~TAppBuilder() = default;

// Called when a component is about to go. Without the resets, the accessors would hand out
// pointers to destroyed menus, for instance after other code freed an item.
void TAppBuilder::Notification(TComponent* component, TOperation operation) {
    TForm::Notification(component, operation);
    if (operation == opRemove) {
        if (component == FMainMenu) {
            FMainMenu = nullptr;
        } else if (component == FToolsMenu) {
            FToolsMenu = nullptr;
        } else if (component == FToolsOptionsItem) {
            FToolsOptionsItem = nullptr;
        } else if (component == FFileMenu) {
            FFileMenu = nullptr;
        } else if (component == FHelpMenu) {
            FHelpMenu = nullptr;
        }
    }
}

void TAppBuilder::ToolsOptionsItemClick(TObject* /*Sender*/) {
    std::unique_ptr<TPasEnvironmentDialog> dialog(new TPasEnvironmentDialog(Application));
    dialog->ShowModal();
}

} // namespace ide
