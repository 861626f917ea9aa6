/*
 * Gives add-ins counted interface objects over the menu items of a main menu. A lookup by name
 * goes through the main menu interface to the table, which hands out the item's existing interface
 * or makes one; an insertion builds a new item and has the table adopt it with an owning
 * interface. The table's map from item to interface is the shared state, and it holds plain
 * pointers without a reference of its own. An entry must therefore go as soon as either its item
 * or its interface does, and both ends report back through Forget.
 */
#include "platform/ide/MenuInterfaces.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Menus.h"
#include "platform/win32/Input.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace ide {

// Hears of the destruction of the item it watches (the IDE freeing its menu
// while an interface is still held).
class MenuItemWatcher : public TComponent {
public:
    explicit MenuItemWatcher(MenuItemInterface& owner) : TComponent(nullptr), FOwner(owner) {}
    void Notification(TComponent* component, TOperation operation) override;

private:
    MenuItemInterface& FOwner;
};

class MenuItemInterface : public TIMenuItemIntf {
public:
    MenuItemInterface(MenuInterfaces* table, TMenuItem* item, bool ownsItem)
        : FTable(table), FItem(item), FOwnsItem(ownsItem), FWatcher(*this) {
        // Asks the item to announce its destruction to the watcher; without this FItem would
        // dangle once the menu is freed.
        FWatcher.FreeNotification(item);
    }

    ~MenuItemInterface() override {
        // Forget needs FItem as the map key, so it comes before the pointer is cleared. After
        // Detach or ItemDestroyed there is no entry left to erase from here.
        if (FTable != nullptr && FItem != nullptr) {
            FTable->Forget(FItem);
        }
        if (FItem != nullptr) {
            // FItem is cleared before the item is deleted, so a removal notice arriving during the
            // deletion no longer matches in the watcher and ItemDestroyed is not run.
            TMenuItem* item = std::exchange(FItem, nullptr);
            FWatcher.RemoveFreeNotification(item);
            if (FOwnsItem) {
                // The last reference on an inserted item is gone: it leaves
                // the menu.
                if (TMenuItem* parent = item->Parent()) {
                    parent->Remove(item);
                }
                delete item;
            }
        }
    }

    void ItemDestroyed() {
        if (FTable != nullptr && FItem != nullptr) {
            FTable->Forget(FItem);
        }
        FItem = nullptr;
    }
    // Called when the table goes first. The item can still be read and changed, but InsertItem
    // then answers null.
    void Detach() { FTable = nullptr; }
    TMenuItem* Item() const { return FItem; }

    TIMenuItemIntf* InsertItem(Integer Index, const String& Caption, const String& Name,
                               const String& Hint, TShortCut ShortCut, Integer /*Context*/,
                               Integer GroupIndex, TIMenuFlags Flags,
                               TIMenuClickEvent EventHandler) override {
        if (FItem == nullptr || FTable == nullptr) {
            return nullptr;
        }
        // The unique_ptr frees the new item if a setter throws; it lets go just before the item
        // enters the menu.
        auto child = std::make_unique<TMenuItem>(FItem->Owner());
        child->SetCaption(Caption);
        child->SetName(Name);
        child->SetHint(Hint);
        child->SetShortCut(ShortCut);
        child->SetGroupIndex(GroupIndex);
        // A mask with every bit set applies each flag, including the absent ones: Flags of
        // mfEnabled alone gives an enabled, hidden, unchecked item.
        ApplyFlags(*child, ~TIMenuFlags{0}, Flags);
        // Out-of-range positions are pulled to the nearest end: with three children, -1 inserts at
        // 0 and 10 appends at 3.
        const Integer position = std::clamp<Integer>(Index, 0, FItem->Count());
        TMenuItem* inserted = child.release();
        FItem->Insert(position, inserted);
        return FTable->AdoptInsertedItem(inserted, std::move(EventHandler));
    }

    String GetName() override { return FItem != nullptr ? FItem->Name() : String(); }
    String GetCaption() override { return FItem != nullptr ? FItem->Caption() : String(); }
    TShortCut GetShortCut() override { return FItem != nullptr ? FItem->ShortCut() : 0; }
    bool SetShortCut(TShortCut ShortCut) override {
        if (FItem == nullptr) {
            return false;
        }
        FItem->SetShortCut(ShortCut);
        return true;
    }
    TIMenuFlags GetFlags() override {
        // Once the item is destroyed the getters answer empty or zero and the setters answer
        // false, so a holder may keep calling.
        if (FItem == nullptr) {
            return 0;
        }
        TIMenuFlags flags = 0;
        if (FItem->Enabled()) {
            flags |= mfEnabled;
        }
        if (FItem->Visible()) {
            flags |= mfVisible;
        }
        if (FItem->Checked()) {
            flags |= mfChecked;
        }
        return flags;
    }
    bool SetFlags(TIMenuFlags Mask, TIMenuFlags Flags) override {
        if (FItem == nullptr) {
            return false;
        }
        ApplyFlags(*FItem, Mask, Flags);
        return true;
    }

private:
    // Only flags named in mask change, each to its state in flags. A mask of mfChecked with flags
    // 0 unchecks the item and leaves enabled and visible alone.
    static void ApplyFlags(TMenuItem& item, TIMenuFlags mask, TIMenuFlags flags) {
        if ((mask & mfEnabled) != 0) {
            item.SetEnabled((flags & mfEnabled) != 0);
        }
        if ((mask & mfVisible) != 0) {
            item.SetVisible((flags & mfVisible) != 0);
        }
        if ((mask & mfChecked) != 0) {
            item.SetChecked((flags & mfChecked) != 0);
        }
    }

    MenuInterfaces* FTable;
    TMenuItem* FItem;
    bool FOwnsItem;
    MenuItemWatcher FWatcher;
};

void MenuItemWatcher::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Removal notices about other components are ignored; only the watched item's own ends the
    // link.
    if (operation == opRemove && component == FOwner.Item()) {
        FOwner.ItemDestroyed();
    }
}

namespace {

class MainMenuInterface : public TIMainMenuIntf {
public:
    explicit MainMenuInterface(MenuInterfaces& table) : FTable(table) {}

    TIMenuItemIntf* FindMenuItem(const String& Name) override {
        TMainMenu* menu = FTable.Menu();
        if (menu == nullptr) {
            return nullptr;
        }
        TMenuItem* item = FindMenuItemByName(menu->Items(), Name);
        // The reference obtained here passes to the caller, who has to release it.
        return item != nullptr ? FTable.InterfaceOf(item) : nullptr;
    }

private:
    MenuInterfaces& FTable;
};

} // namespace

TMenuItem* FindMenuItemByName(TMenuItem* root, const String& name) {
    if (root == nullptr) {
        return nullptr;
    }
    for (int index = 0; index < root->Count(); ++index) {
        TMenuItem* child = root->Items(index);
        // A child's own name is tested before its descendants, and root's name is not tested at
        // all.
        if (SameText(child->Name(), name)) {
            return child;
        }
        if (TMenuItem* found = FindMenuItemByName(child, name)) {
            return found;
        }
    }
    return nullptr;
}

MenuInterfaces::~MenuInterfaces() {
    for (auto& [item, menuInterface] : FInterfaces) {
        // Detach leaves the map untouched, so the loop's iterator stays valid. The interfaces are
        // not deleted, as their holders still have references.
        menuInterface->Detach();
    }
}

TIMainMenuIntf* MenuInterfaces::NewMainMenuInterface() {
    return FMenu != nullptr ? new MainMenuInterface(*this) : nullptr;
}

TIMenuItemIntf* MenuInterfaces::InterfaceOf(TMenuItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    const auto found = FInterfaces.find(item);
    if (found != FInterfaces.end()) {
        found->second->AddRef();
        return found->second;
    }
    // A new object's first reference is the caller's, so AddRef is needed only for one found in
    // the map. The false leaves the item with the menu when the interface goes.
    auto* menuInterface = new MenuItemInterface(this, item, false);
    FInterfaces[item] = menuInterface;
    return menuInterface;
}

TIMenuItemIntf* MenuInterfaces::AdoptInsertedItem(TMenuItem* item, TIMenuClickEvent handler) {
    auto* menuInterface = new MenuItemInterface(this, item, true);
    FInterfaces[item] = menuInterface;
    if (handler) {
        // The IDE's menu dispatch: what the add-in's handler raises is
        // reported by the IDE, which goes on.
        item->OnClick = [menuInterface, handler, report = FReportError](TObject*) {
            try {
                handler(menuInterface);
            } catch (const EAbort&) {
            } catch (const win32::EInputExhausted&) {
                throw;
            } catch (const Exception& error) {
                if (!report(error.Message())) {
                    throw;
                }
            }
        };
    }
    return menuInterface;
}

void MenuInterfaces::Forget(TMenuItem* item) {
    FInterfaces.erase(item);
}

} // namespace ide
