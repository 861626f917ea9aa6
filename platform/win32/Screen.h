#pragma once
// The screen: every visible top-level window that lies on it, in z-order,
// each with the tree of its visible child windows and what each of them
// painted, and a description of each window as a person (or a screen
// reader) names it: its role, its label, its component's name, its state,
// and the parts of it that are no windows of their own (a list's rows, a
// page control's tabs).
//
// The window manager describes the windows of the system's own classes;
// a layer above (the class library) adds describers that know its controls.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/Picture.h"
#include "platform/win32/WindowTypes.h"

#include <vector>

namespace win32 {

// A part of a window that is no window: a row of a list, a tab, a menu item.
struct ScreenPart {
    String role;
    String label;
    RECT rect{};       // in the window's client coordinates (in a ScreenWindow: the top-level's)
    int checked = -1;  // -1: not checkable; 0, 1; 2 for mixed
    int selected = -1; // -1: not selectable; 0, 1
    bool disabled = false;
    std::vector<ScreenPart> items{}; // parts within it (a menu bar's items)
};

struct WindowDescription {
    String role;  // an ARIA role; empty for none
    String label; // the caption or text without accelerator marks
    String name;  // the component's name, where it has one
    int checked = -1;
    int selected = -1;
    bool disabled = false;
    std::vector<ScreenPart> parts;
};

// Fills in or corrects a window's description; every describer added runs,
// in the order added, after the window manager's own.
using WindowDescriber = void (*)(HWND window, WindowDescription& description);
void AddWindowDescriber(WindowDescriber describer);
WindowDescription DescribeWindow(HWND window);

struct ScreenWindow {
    HWND handle = nullptr;
    String className;
    WindowDescription description;
    RECT rect{}; // in the top-level window's client coordinates
    // What the window itself painted, clipped to what shows of it, in the
    // top-level window's client coordinates, back to front.
    std::vector<PaintOperation> operations;
    std::vector<ScreenWindow> children; // bottom of the z-order first
};

// A visible top-level window: its client area at `origin` on the screen,
// framed (a caption bar above) where it has a caption.
struct ScreenLayer {
    ScreenWindow window;
    POINT origin{};
    int width = 0;
    int height = 0;
    bool framed = false;
    bool active = false;
    String caption;
};

struct Screen {
    int width = 0;
    int height = 0;
    std::vector<ScreenLayer> layers; // bottom of the z-order first
};

// The default size of the screen a front end shows.
inline constexpr int DefaultScreenWidth = 1024;
inline constexpr int DefaultScreenHeight = 768;

// Composes the screen of that size from what the windows have painted so
// far (paint what is pending first for an up-to-date screen); top-level
// windows wholly off it are left out.
Screen ComposeScreen(int width, int height);
// One visible top-level window, as ComposeScreen gives it.
ScreenLayer ComposeLayer(HWND topLevelWindow);

// The top-level window whose caption bar's close button (as the frame is
// drawn around a window with a caption) lies under the screen point, or
// null. The frame lies outside the window, so hit-testing never finds it.
HWND CloseButtonAt(POINT screenPoint);

} // namespace win32
