#pragma once
// The top-level window of class "TEditWindow" that shows one editor view.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WinTypes.h"

namespace ide {

class EditorWindow {
public:
    explicit EditorWindow(const String& caption);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    HWND Handle() const { return FHandle; }
    String Caption() const { return FCaption; }
    void SetCaption(const String& caption);
    // Shows the window and makes it the active window, on top of the z-order.
    void Activate();
    // Ranks edit windows by z-order: a higher rank lies above a lower one.
    Integer ZOrderRank() const;

private:
    HWND FHandle = nullptr;
    String FCaption;
    Integer FActivation = 0;
};

} // namespace ide
