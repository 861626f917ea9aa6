/*
 * Checks how components own, find, name and notify one another. Probes append to a log that
 * belongs to the test, and the order of its lines shows the order of destruction and notification.
 * A component leaves its owner's list when it is deleted or inserted elsewhere, so nothing is
 * freed twice. The log is declared before the probes, because they still write to it while they
 * are being destroyed.
 */
#include "platform/vcl/Component.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records its own destruction and the notifications it receives.
class TProbe : public TComponent {
public:
    TProbe(TComponent* owner, const String& name, std::vector<String>* log)
        : TComponent(owner), FLog(log) {
        SetName(name);
    }
    // Like every derived class with an interest in its components' end, it
    // frees them while it is still whole.
    ~TProbe() override {
        DestroyComponents();
        FLog->push_back("destroy " + Name());
    }
    // Logs removals and passes the operation on to the base. The name is still readable here: the
    // sender's TProbe part is already gone, but its TComponent part, which holds the name, is
    // still being destroyed.
    void Notification(TComponent* component, TOperation operation) override {
        if (operation == opRemove) {
            FLog->push_back(Name() + " hears " + component->Name());
        }
        TComponent::Notification(component, operation);
    }

private:
    std::vector<String>* FLog;
};

} // namespace

TEST(Component, OwnerKeepsCreationOrderFindsWithoutCaseAndDestroysNewestFirst) {
    std::vector<String> log;
    auto owner = std::make_unique<TProbe>(nullptr, "Owner", &log);
    auto* first = new TProbe(owner.get(), "btOK", &log);
    auto* second = new TProbe(owner.get(), "btCancel", &log);
    ASSERT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0), first);
    EXPECT_EQ(owner->Components(1), second);
    EXPECT_EQ(second->ComponentIndex(), 1);
    EXPECT_EQ(owner->FindComponent("BTOK"), first);
    EXPECT_EQ(owner->FindComponent("btcancel"), second);
    EXPECT_EQ(owner->FindComponent("btOpen"), nullptr);
    EXPECT_EQ(owner->FindComponent(""), nullptr);
    EXPECT_THROW(owner->Components(2), EListError);

    log.clear();
    owner.reset();
    // btCancel was created last and goes first, so btOK is still there to hear of it; when btOK
    // goes, only the owner is left. The owner's own line comes last because its destructor frees
    // the components before it logs.
    const std::vector<String> expected = {"destroy btCancel",    "Owner hears btCancel",
                                          "btOK hears btCancel", "destroy btOK",
                                          "Owner hears btOK",    "destroy Owner"};
    EXPECT_EQ(log, expected);
}

TEST(Component, NamesAreUniquePerOwnerAndMustBeIdentifiers) {
    std::vector<String> log;
    TProbe owner(nullptr, "Owner", &log);
    auto* item = new TProbe(&owner, "Item", &log);
    auto* other = new TProbe(&owner, "Other", &log);
    // ITEM equals Item without regard to case. A refused name leaves the old one in place.
    EXPECT_THROW(other->SetName("ITEM"), EComponentError);
    EXPECT_EQ(other->Name(), "Other");
    EXPECT_THROW(other->SetName("1st"), EComponentError);
    item->SetName("Renamed");
    other->SetName("Item");
    EXPECT_EQ(owner.FindComponent("item"), other);
}

TEST(Component, FreeingAComponentNotifiesItsOwnerTheOwnedAndWatchers) {
    std::vector<String> log;
    auto owner = std::make_unique<TProbe>(nullptr, "Form", &log);
    auto* label = new TProbe(owner.get(), "Label", &log);
    auto* edit = new TProbe(owner.get(), "Edit", &log);
    TProbe watcher(nullptr, "Watcher", &log);
    watcher.FreeNotification(edit);

    log.clear();
    delete edit;
    // The watcher is told first, then the owner, then the remaining sibling.
    const std::vector<String> expected = {"destroy Edit", "Watcher hears Edit", "Form hears Edit",
                                          "Label hears Edit"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->FindComponent("Edit"), nullptr);

    // The link went both ways and is gone: freeing the watcher's target later
    // reaches nobody that was destroyed.
    log.clear();
    watcher.FreeNotification(label);
    watcher.RemoveFreeNotification(label);
    delete label;
    EXPECT_EQ(log, (std::vector<String>{"destroy Label", "Form hears Label"}));
}

TEST(Component, InsertComponentMovesOwnership) {
    std::vector<String> log;
    TProbe a(nullptr, "A", &log);
    TProbe b(nullptr, "B", &log);
    auto* item = new TProbe(&a, "Item", &log);
    // The item changes lists, so b frees it and a, destroyed after b, has nothing left to free.
    b.InsertComponent(item);
    EXPECT_EQ(item->Owner(), &b);
    EXPECT_EQ(a.ComponentCount(), 0);
    EXPECT_EQ(b.FindComponent("Item"), item);
}
