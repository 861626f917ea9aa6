#pragma once
// The reference counting of the editor's interface objects. An object lives
// while references remain; when the last one goes it drops what it holds
// and is kept, inert, so that a release of a reference never taken or a
// call through a stale pointer is counted (EditorObjects) instead of
// touching freed memory. The last 8,192 dead objects are kept so.

#include "platform/ide/toolsapi/VirtIntf.h"

namespace ide {

// Interface objects of the editor alive at this moment, and the misuses
// seen so far (a release of a reference never taken, a call on an object
// whose last reference was released). Tests check them to prove that every
// interface obtained was released exactly once.
struct EditorObjectCounts {
    Integer Modules = 0;
    Integer Editors = 0;
    Integer Views = 0;
    Integer Readers = 0;
    Integer ExtraReleases = 0;
    Integer UsesAfterRelease = 0;

    Integer Live() const { return Modules + Editors + Views + Readers; }
};
EditorObjectCounts EditorObjects();

enum class EditorObjectKind { Module, Editor, View, Reader };

namespace editor_objects {
void Created(EditorObjectKind kind);
void Destroyed(EditorObjectKind kind);
void ExtraRelease();
void UseAfterRelease();
// Keeps a dead object among the last ones (older ones are freed).
void Retire(TInterface* object);
} // namespace editor_objects

template <class Interface> class EditorObject : public Interface {
public:
    explicit EditorObject(EditorObjectKind kind) : FKind(kind) { editor_objects::Created(kind); }

    Integer AddRef() override {
        if (!Alive()) {
            return 0;
        }
        return ++FReferences;
    }
    Integer Release() override {
        if (FReferences <= 0) {
            editor_objects::ExtraRelease();
            return 0;
        }
        if (--FReferences == 0) {
            editor_objects::Destroyed(FKind);
            DropReferences();
            editor_objects::Retire(this);
        }
        return FReferences;
    }

protected:
    // True while references remain; otherwise counts a use after release.
    bool Alive() const {
        if (FReferences > 0) {
            return true;
        }
        editor_objects::UseAfterRelease();
        return false;
    }
    // Lets go of the buffer and views when the last reference goes.
    virtual void DropReferences() = 0;

private:
    EditorObjectKind FKind;
    Integer FReferences = 1;
};

} // namespace ide
