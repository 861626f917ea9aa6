#include "platform/ide/EditorWindow.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win32/Windows.h"

namespace ide {

namespace {

void RegisterEditWindowClass() {
    WNDCLASS existing{};
    if (GetClassInfo(nullptr, EditWindowClassName, &existing)) {
        return;
    }
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = EditWindowClassName;
    RegisterClass(&windowClass);
}

} // namespace

EditorWindow::EditorWindow(const String& caption) {
    RegisterEditWindowClass();
    FHandle =
        CreateWindowEx(0, EditWindowClassName, caption.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                       CW_USEDEFAULT, 640, 480, nullptr, nullptr, nullptr, nullptr);
    if (FHandle == nullptr) {
        throw Exception("Cannot create the edit window for " + caption);
    }
}

EditorWindow::~EditorWindow() {
    if (IsWindow(FHandle)) {
        DestroyWindow(FHandle);
    }
}

void EditorWindow::SetCaption(const String& caption) {
    SetWindowText(FHandle, caption.c_str());
}

void EditorWindow::Activate() {
    ShowWindow(FHandle, SW_SHOW);
    SetActiveWindow(FHandle);
}

} // namespace ide
