#include "config/FindComponentDeep.h"

TComponent* FindComponentDeep(const TComponent* Root, const String& Name) {
    if (Root == nullptr) {
        return nullptr;
    }
    for (int index = 0; index < Root->ComponentCount(); ++index) {
        TComponent* component = Root->Components(index);
        if (component->Name() == Name) {
            return component;
        }
        if (TComponent* found = FindComponentDeep(component, Name)) {
            return found;
        }
    }
    return nullptr;
}
