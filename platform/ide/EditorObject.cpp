#include "platform/ide/EditorObject.h"

#include <deque>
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

// Dead objects are kept for a while, as a quarantine: long enough that a
// stale pointer of the hot-key action (which holds its interfaces for one
// press) is caught, yet bounded, so that an IDE that runs for long (under
// the language server, a press per request) does not grow with every press.
constexpr std::size_t MostRetired = 8192;

std::deque<std::unique_ptr<TInterface>>& Retired() {
    static std::deque<std::unique_ptr<TInterface>> retired;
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
void Retire(TInterface* object) {
    Retired().emplace_back(object);
    if (Retired().size() > MostRetired) {
        Retired().pop_front();
    }
}
} // namespace editor_objects

} // namespace ide
