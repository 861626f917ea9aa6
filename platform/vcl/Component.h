#pragma once
// Components: objects with an owner and a name. An owner destroys the
// components it owns when it is destroyed (the newest first) and finds them by
// name without regard to case. Owners, and components that asked for it with
// FreeNotification, hear of a component's removal through Notification.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysObject.h"
#include "platform/vcl/SetOf.h"

#include <functional>
#include <vector>

PATHLARK_EXCEPTION_CLASS(EComponentError, Exception)

// Event types shared by all components.
using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TOperation { opInsert, opRemove };

enum TComponentStateItem { csLoading, csReading, csDestroying, csDesigning, csUpdating };
using TComponentState = TSetOf<TComponentStateItem>;

class TPersistent : public TObject {
public:
    // Copies the contents of another object; the base raises EConvertError
    // naming both classes.
    virtual void Assign(const TPersistent* source);
};

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    const String& Name() const { return FName; }
    // Raises EComponentError when another component of the same owner has the
    // name already (without regard to case) or the name is no identifier.
    virtual void SetName(const String& value);
    Integer Tag() const { return FTag; }
    void SetTag(Integer value) { FTag = value; }

    // The owned components in creation order.
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const;
    // Position of this component in its owner's list; -1 without owner.
    int ComponentIndex() const;
    // An owned component by name, without regard to case; nullptr if none.
    TComponent* FindComponent(const String& name) const;

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    // Asks to be told (Notification with opRemove) when component is destroyed.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    bool IsLoading() const { return FComponentState.Contains(csLoading); }
    bool IsDestroying() const { return FComponentState.Contains(csDestroying); }

    // Called by the form loader around the reading of properties.
    void BeginLoading() { FComponentState.Include(csLoading); }
    void EndLoading();

    // Called by the form loader with the object a component is nested in
    // (a control takes it as its parent, a menu item joins that menu).
    virtual void SetParentComponent(TComponent* value);

    // Frees every owned component now, the newest first. The teardown does it
    // so that owned components go while their owner is whole.
    void DestroyComponents();

    // Receives opInsert/opRemove for owned components and opRemove for
    // components that this one watches; the base forwards the message to the
    // owned components and drops the removed component from its notifications.
    virtual void Notification(TComponent* component, TOperation operation);

protected:
    // Marks the component as going away and frees the components it owns.
    void BeforeDestruction() override;
    // Runs once all properties were read from a form resource.
    virtual void Loaded();
    // Marks the component as going away (csDestroying), recursively.
    void Destroying();

private:
    TComponent* FOwner = nullptr;
    String FName;
    Integer FTag = 0;
    TComponentState FComponentState;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
};

// A valid Pascal identifier: a letter or '_' followed by letters, digits, '_'.
bool IsValidIdent(const String& name);
