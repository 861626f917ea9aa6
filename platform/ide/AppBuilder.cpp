/*
 * Builds the main form's menu in the constructor and opens a modal dialog from its one command.
 * The form owns the menu and its items as components, so the pointers kept here are plain
 * references that Notification clears.
 */
#include "platform/ide/AppBuilder.h"

#include "platform/ide/EnvironmentDialog.h"
#include "platform/vcl/Menus.h"

#include <memory>

namespace ide {
namespace {

// The owner governs the item's lifetime, while the parent only gives it its place in the menu.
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
    SetCaption("Delphi 4");
    FMainMenu = new TMainMenu(this);
    FMainMenu->SetName("MainMenu1");
    FToolsMenu = NewItem(this, FMainMenu->Items(), "ToolsMenu", "&Tools");
    FToolsOptionsItem = NewItem(this, FToolsMenu, "ToolsOptionsItem", "&Environment Options...");
    FToolsOptionsItem->OnClick = [this](TObject* Sender) { ToolsOptionsItemClick(Sender); };
    SetMenu(FMainMenu);
}

TAppBuilder::~TAppBuilder() = default;

// Clears the matching pointer when a component is removed, so the accessors answer null instead of
// a dangling pointer.
void TAppBuilder::Notification(TComponent* component, TOperation operation) {
    TForm::Notification(component, operation);
    if (operation == opRemove) {
        if (component == FMainMenu) {
            FMainMenu = nullptr;
        } else if (component == FToolsMenu) {
            FToolsMenu = nullptr;
        } else if (component == FToolsOptionsItem) {
            FToolsOptionsItem = nullptr;
        }
    }
}

void TAppBuilder::ToolsOptionsItemClick(TObject* /*Sender*/) {
    // The unique_ptr frees the dialog even when ShowModal throws.
    std::unique_ptr<TPasEnvironmentDialog> dialog(new TPasEnvironmentDialog(Application));
    dialog->ShowModal();
}

} // namespace ide
