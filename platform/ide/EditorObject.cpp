/*
 * Keeps the process-wide tallies of the editor's interface objects and the store that holds them
 * once dead. Creation raises the count of an object's kind and its last release lowers it, while
 * the two misuse counts only grow.
 */
#include "platform/ide/EditorObject.h"

#include <memory>
#include <vector>

namespace ide {

namespace {

EditorObjectCounts& Counts() {
    static EditorObjectCounts counts;
    return counts;
}

Integer& CountOf(EditorObjectKind kind) {
    switch (kind) {
    case EditorObjectKind::Module:
        return Counts().Modules;
    case EditorObjectKind::Editor:
        return Counts().Editors;
    case EditorObjectKind::View:
        return Counts().Views;
    case EditorObjectKind::Reader:
        break;
    }
    return Counts().Readers;
}

std::vector<std::unique_ptr<TInterface>>& Retired() {
    static std::vector<std::unique_ptr<TInterface>> retired;
    return retired;
}

} // namespace

EditorObjectCounts EditorObjects() {
    return Counts();
}

namespace editor_objects {
void Created(EditorObjectKind kind) {
    ++CountOf(kind);
}
void Destroyed(EditorObjectKind kind) {
    --CountOf(kind);
}
void ExtraRelease() {
    ++Counts().ExtraReleases;
}
void UseAfterRelease() {
    ++Counts().UsesAfterRelease;
}
// The list takes ownership, so retiring the same object twice would delete it twice at exit.
void Retire(TInterface* object) {
    Retired().emplace_back(object);
}
} // namespace editor_objects

} // namespace ide
