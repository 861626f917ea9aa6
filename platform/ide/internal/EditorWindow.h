#pragma once
// The top-level edit window that shows one editor view: a form of class
// TEditWindow, so that keys pressed in it go through the application's
// message loop and reach the IDE's menu shortcuts.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WinTypes.h"

namespace ide {

class TEditWindow;

inline constexpr const char* EditWindowClassName = "TEditWindow";

class EditorWindow {
public:
    explicit EditorWindow(const String& caption);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // The window, or null once it was destroyed.
    HWND Handle() const;
    void SetCaption(const String& caption);
    // Shows the window and makes it the active window, on top of the z-order.
    void Activate();

private:
    TEditWindow* FForm;
};

} // namespace ide
