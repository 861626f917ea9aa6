#include "platform/ide/EditorWindow.h"

namespace ide {

namespace {
Integer lastActivation = 0;
}

EditorWindow::EditorWindow(const String& caption) : FCaption(caption) {}

EditorWindow::~EditorWindow() = default;

void EditorWindow::SetCaption(const String& caption) {
    FCaption = caption;
}

void EditorWindow::Activate() {
    FActivation = ++lastActivation;
}

Integer EditorWindow::ZOrderRank() const {
    return FActivation;
}

} // namespace ide
