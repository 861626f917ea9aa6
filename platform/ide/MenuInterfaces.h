#pragma once
// The menu interfaces of the IDE's services over the main form's menu. Each
// menu item has at most one interface object, shared by everyone who asks
// for it and counted. An item inserted through the interface belongs to its
// interface: when the last reference is released, the IDE removes the item
// from the menu and frees it. The IDE's own items only lose the interface.

#include "platform/ide/toolsapi/ToolIntf.h"

#include <map>

class TMainMenu;
class TMenuItem;

namespace ide {

class MenuItemInterface;

class MenuInterfaces {
public:
    // Reports what an add-in's menu handler raised; answers false when no one
    // can take the report, and the error then goes on.
    using ErrorReport = bool (*)(const String& message);

    explicit MenuInterfaces(ErrorReport reportError) : FReportError(reportError) {}
    // Interfaces still held lose their table; their items stay as they are.
    ~MenuInterfaces();
    MenuInterfaces(const MenuInterfaces&) = delete;
    MenuInterfaces& operator=(const MenuInterfaces&) = delete;

    void SetMenu(TMainMenu* menu) { FMenu = menu; }
    TMainMenu* Menu() const { return FMenu; }

    // A new main menu interface (reference count 1); null without a menu.
    TIMainMenuIntf* NewMainMenuInterface();
    // The item's interface with one more reference, made when there is none.
    TIMenuItemIntf* InterfaceOf(TMenuItem* item);
    // The interface of an item inserted through InsertItem; it owns the item.
    TIMenuItemIntf* AdoptInsertedItem(TMenuItem* item, TIMenuClickEvent handler);

    // The interface objects alive now (tests).
    int LiveInterfaces() const { return static_cast<int>(FInterfaces.size()); }

private:
    friend class MenuItemInterface;
    void Forget(TMenuItem* item);

    ErrorReport FReportError;
    TMainMenu* FMenu = nullptr;
    std::map<TMenuItem*, MenuItemInterface*> FInterfaces;
};

// The item of that name (without regard to case) among the descendants of
// root, depth first in menu order; null when there is none.
TMenuItem* FindMenuItemByName(TMenuItem* root, const String& name);

} // namespace ide
