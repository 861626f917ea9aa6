#pragma once
// The top-level window of class "TEditWindow" that shows one editor view.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WinTypes.h"

namespace ide {

inline constexpr const char* EditWindowClassName = "TEditWindow";

class EditorWindow {
public:
    explicit EditorWindow(const String& caption);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    HWND Handle() const { return FHandle; }
    void SetCaption(const String& caption);
    // Shows the window and makes it the active window, on top of the z-order.
    void Activate();

private:
    HWND FHandle = nullptr;
};

} // namespace ide
