/*
 * Links components into ownership trees: an owner frees what it owns, refuses two equal non-empty
 * names among its components, and passes word of arrivals and removals down the tree. A
 * constructor given an owner joins its list through InsertComponent and the destructor leaves
 * through RemoveComponent, both of which report through Notification. Components that do not own
 * one another can be linked by FreeNotification, which records the link on both sides, so the one
 * destroyed first can tell the other and vanish from its list.
 */
#include "platform/vcl/Component.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cctype>

EComponentError::~EComponentError() = default;

void TPersistent::Assign(const TPersistent* source) {
    const String from = source ? source->ClassName() : String("nil");
    throw EConvertError("Cannot assign a " + from + " to a " + ClassName());
}

bool IsValidIdent(const String& name) {
    if (name.empty()) {
        return false;
    }
    // The character functions are undefined for negative values, hence the unsigned cast. "_Page1"
    // passes, "1Page" fails here.
    const auto first = static_cast<unsigned char>(name[0]);
    if (!std::isalpha(first) && first != '_') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || u == '_';
    });
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) {
        // The owner is notified while only this base part exists: derived constructors have not
        // run, and the name is still empty.
        AOwner->InsertComponent(this);
    }
}

TComponent::~TComponent() {
    Destroying();
    // Tell everyone who watches this component, then drop the links both ways.
    while (!FFreeNotifies.empty()) {
        TComponent* watcher = FFreeNotifies.back();
        // Unlinked before the call, and the list is read afresh each round, so a handler may
        // change it.
        FFreeNotifies.pop_back();
        auto& back = watcher->FFreeNotifies;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        // The owner is left out here because RemoveComponent below notifies it.
        if (watcher != FOwner) {
            watcher->Notification(this, opRemove);
        }
    }
    DestroyComponents();
    if (FOwner) {
        FOwner->RemoveComponent(this);
    }
}

void TComponent::BeforeDestruction() {
    // The destructor repeats both steps, then finds the flag set and the list empty.
    Destroying();
    DestroyComponents();
    TPersistent::BeforeDestruction();
}

void TComponent::Destroying() {
    if (FComponentState.Contains(csDestroying)) {
        return;
    }
    FComponentState.Include(csDestroying);
    for (TComponent* component : FComponents) {
        component->Destroying();
    }
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        // Last in, first out; components still in the list are notified as this one goes.
        TComponent* component = FComponents.back();
        // The component removes itself from this list while it is destroyed.
        delete component;
        if (!FComponents.empty() && FComponents.back() == component) {
            FComponents.pop_back();
        }
    }
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return FComponents[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (!FOwner) {
        return -1;
    }
    const auto& list = FOwner->FComponents;
    const auto found = std::find(list.begin(), list.end(), this);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

TComponent* TComponent::FindComponent(const String& name) const {
    if (name.empty()) {
        return nullptr;
    }
    for (TComponent* component : FComponents) {
        if (SameText(component->FName, name)) {
            return component;
        }
    }
    return nullptr;
}

void TComponent::SetName(const String& value) {
    if (value == FName) {
        return;
    }
    if (!value.empty() && !IsValidIdent(value)) {
        throw EComponentError("'" + value + "' is not a valid component name");
    }
    if (FOwner && !value.empty()) {
        TComponent* other = FOwner->FindComponent(value);
        // The search can find this component itself, as when only the case of its name changes.
        if (other && other != this) {
            throw EComponentError("A component named " + value + " already exists");
        }
    }
    FName = value;
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->FOwner == this) {
        return;
    }
    if (component->FOwner) {
        component->FOwner->RemoveComponent(component);
    }
    if (!component->FName.empty()) {
        TComponent* other = FindComponent(component->FName);
        if (other) {
            throw EComponentError("A component named " + component->FName + " already exists");
        }
    }
    // List and owner are set before the notification, so handlers see the finished link.
    FComponents.push_back(component);
    component->FOwner = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->FOwner != this) {
        return;
    }
    // Sent while the component is still listed and owned; the links are cut afterwards.
    Notification(component, opRemove);
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), component),
                      FComponents.end());
    component->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) {
        return;
    }
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(component);
    }
    // The reverse entry lets either side's destructor reach the other; the searches keep repeated
    // calls from adding duplicates.
    auto& back = component->FFreeNotifies;
    if (std::find(back.begin(), back.end(), this) == back.end()) {
        back.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component),
                        FFreeNotifies.end());
    if (component) {
        auto& back = component->FFreeNotifies;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
    }
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component) {
        RemoveFreeNotification(component);
    }
    // A copy: a handler may free components of this owner.
    const std::vector<TComponent*> owned = FComponents;
    for (TComponent* child : owned) {
        // With A, B and C owned and B leaving, A and C are told, B is not. If A's handler frees C,
        // C is missing from the live list and its stale pointer in the copy is skipped.
        if (child != component &&
            std::find(FComponents.begin(), FComponents.end(), child) != FComponents.end()) {
            child->Notification(component, operation);
        }
    }
}

void TComponent::EndLoading() {
    // Cleared first, so overrides of Loaded no longer see the loading state.
    FComponentState.Exclude(csLoading);
    Loaded();
}

void TComponent::Loaded() {}

void TComponent::SetParentComponent(TComponent*) {}
