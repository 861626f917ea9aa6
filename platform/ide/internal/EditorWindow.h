#pragma once
// A top-level edit window, a form of class TEditWindow: a row of tabs, one
// per module it shows, the text of the current module's view below them
// (TEditControl) and a status bar with the cursor's line and column. Keys
// pressed in it go through the application's message loop and reach the
// IDE's menu shortcuts.
//
// The first edit window shows the first view of every open module; a
// further view of a module (numbered from 2) is shown in the edit window of
// that number. The window is captioned with the current module's file name
// as it was opened (the full path) and, while the file has more than one
// view, ":N" with the view's number ("C:\Src\Unit1.pas:2").

#include "platform/ide/internal/EditorBuffer.h"
#include "platform/rtl/SysTypes.h"
#include "platform/vcl/Graphics.h"
#include "platform/win32/WinTypes.h"

#include <memory>
#include <vector>

namespace ide {

class TEditWindow;
class TEditControl;
class TEditorTabs;

inline constexpr const char* EditWindowClassName = "TEditWindow";

class EditorWindow {
public:
    explicit EditorWindow(Integer number);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // The window, or null once it was destroyed.
    HWND Handle() const;
    Integer Number() const { return FNumber; }

    // Tabs: a view of a buffer joins as the last tab; Remove takes the tab
    // of that buffer away (the next one becomes current).
    void Add(const std::shared_ptr<EditorBuffer>& buffer,
             const std::shared_ptr<EditorViewState>& view);
    void Remove(const EditorBuffer& buffer);
    Integer TabCount() const { return static_cast<Integer>(FTabs.size()); }
    // The current tab's buffer and view (null when there is no tab).
    std::shared_ptr<EditorBuffer> CurrentBuffer() const;
    std::shared_ptr<EditorViewState> CurrentView() const;
    // Makes the tab of that view current.
    void Select(const EditorViewState& view);
    // The caption as the current view calls for it.
    void UpdateCaption();
    // Shows the window and makes it the active window, on top of the z-order.
    void Activate();

    // The parts, for tests and the scripted user.
    TEditControl* EditControl() const;
    // The tab of a buffer in client coordinates of the tab row's window.
    HWND TabsHandle() const;
    TRect TabRect(Integer index) const;
    String TabCaption(Integer index) const;
    String StatusText() const;

private:
    struct Tab {
        std::shared_ptr<EditorBuffer> Buffer;
        std::shared_ptr<EditorViewState> View;
    };
    friend class TEditWindow;
    friend class TEditorTabs;
    void SelectIndex(Integer index);
    void CurrentChanged();

    Integer FNumber;
    TEditWindow* FForm;
    std::vector<Tab> FTabs;
    Integer FCurrent = -1;
};

} // namespace ide
