#include "platform/ide/internal/EditorWindow.h"

#include "platform/vcl/Forms.h"
#include "platform/win32/Windows.h"

namespace ide {

// The form's class name is the window's class name.
class TEditWindow : public TForm {
public:
    TEditWindow() : TForm(nullptr) {}
};

EditorWindow::EditorWindow(const String& caption) : FForm(new TEditWindow) {
    FForm->SetBounds(40, 40, 640, 480);
    FForm->SetCaption(caption);
    FForm->Handle();
}

EditorWindow::~EditorWindow() {
    FForm->Free();
}

HWND EditorWindow::Handle() const {
    return FForm->HandleAllocated() && IsWindow(FForm->Handle()) ? FForm->Handle() : nullptr;
}

void EditorWindow::SetCaption(const String& caption) {
    FForm->SetCaption(caption);
}

void EditorWindow::Activate() {
    FForm->Show();
    SetActiveWindow(FForm->Handle());
}

} // namespace ide
