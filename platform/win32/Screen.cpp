/*
 * Turns the window manager's records and the windows' painted pictures into a tree that a front
 * end can show. ComposeScreen walks the desktop's children from the bottom up and hands each
 * visible one that reaches the screen to ComposeLayer, which takes the window's picture, keeps the
 * operations of its own windows and lets Node build the tree recursively. Descriptions start from
 * the system's classes and then pass through the registered describers, the one state kept here
 * between calls. CloseButtonAt walks the same windows from the top down.
 */
#include "platform/win32/Screen.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/StandardControls.h"
#include "platform/win32/TreeView.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>
#include <strings.h>

namespace win32 {
namespace {

// Built on first use, so a describer may be added even while other files' static objects are still
// being initialized.
std::vector<WindowDescriber>& Describers() {
    static std::vector<WindowDescriber> describers;
    return describers;
}

// The text without its accelerator marks: "&Open" is "Open", "&&" one '&'.
String WithoutAccelerators(const String& text) {
    String result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The character after a mark is copied unexamined, so "&&&A" becomes "&A". A '&' at the
        // very end has nothing to mark and stays.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        result += text[i];
    }
    return result;
}

bool SameName(const String& left, const char* right) {
    return strcasecmp(left.c_str(), right) == 0;
}

// What the window manager knows: top-level windows with a caption are
// windows or, when owned, dialogs; the system's own controls by class.
void DescribeSystemWindow(const internal::Window& record, WindowDescription& description) {
    description.label = WithoutAccelerators(record.text);
    description.disabled = (record.style & WS_DISABLED) != 0;
    // The conditional yields a temporary string, which this reference keeps alive until the
    // function ends.
    const String& className = record.windowClass ? record.windowClass->name : String();
    if (internal::IsTopLevel(record)) {
        description.label = record.text; // a caption bar shows its text as it is
        // WS_CAPTION combines WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a window
        // with only a border gets no role here.
        if ((record.style & WS_CAPTION) == WS_CAPTION) {
            description.role = record.owner ? "dialog" : "window";
        }
    } else if (SameName(className, "Button")) {
        description.role = "button";
    } else if (SameName(className, "Edit")) {
        description.role = "textbox";
    } else if (SameName(className, WC_TREEVIEW)) {
        description.role = "tree";
    }
}

// Rectangles that do not meet give an inverted result, which Empty recognizes: 0 to 10 and 20 to
// 30 give left 20 and right 10.
RECT Intersected(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool Empty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

void OffsetPart(ScreenPart& part, POINT by) {
    part.rect = RECT{part.rect.left + by.x, part.rect.top + by.y, part.rect.right + by.x,
                     part.rect.bottom + by.y};
    // Nested items use the same coordinates as their parent part, not coordinates relative to it,
    // so the whole tree moves by one amount.
    for (ScreenPart& item : part.items) {
        OffsetPart(item, by);
    }
}

// The window's node with those of its visible children; `operations` are
// the top-level window's composed picture, each naming the window that drew it.
ScreenWindow Node(HWND window, POINT offset, const RECT& clip,
                  const std::vector<PaintOperation>& operations) {
    // The window must have a record, which is used below without a test; ComposeLayer and the loop
    // over the children look it up before calling.
    ScreenWindow node;
    const internal::Window* record = internal::FindWindowRecord(window);
    node.handle = window;
    node.className = record->windowClass ? record->windowClass->name : String();
    node.description = DescribeWindow(window);
    // Parts and children lie in the client area, inside the non-client one.
    const POINT client{offset.x + record->inset.left, offset.y + record->inset.top};
    for (ScreenPart& part : node.description.parts) {
        OffsetPart(part, client);
    }
    // The full rectangle, even where a parent cuts the window off; the clip only decides which
    // children get a node.
    node.rect = RECT{offset.x, offset.y, offset.x + record->width, offset.y + record->height};
    for (const PaintOperation& operation : operations) {
        if (operation.window == window) {
            node.operations.push_back(operation);
        }
    }
    // The composition keeps children top first; the bottom one paints first.
    const std::vector<HWND> children = record->children;
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        const internal::Window* childRecord = internal::FindWindowRecord(*child);
        // Skipping a hidden child drops its whole subtree, whatever the styles of the windows
        // below it.
        if (!childRecord || !(childRecord->style & WS_VISIBLE)) {
            continue;
        }
        const POINT childOffset{client.x + childRecord->x, client.y + childRecord->y};
        // A child shows only inside its parent's client area and whatever already clips the
        // parent. With a client area from x = 10 to 110, a child from 90 to 130 keeps the clip 90
        // to 110.
        const RECT clientClip =
            Intersected(clip, RECT{client.x, client.y, client.x + internal::ClientWidth(*record),
                                   client.y + internal::ClientHeight(*record)});
        const RECT childClip = Intersected(clientClip, RECT{childOffset.x, childOffset.y,
                                                            childOffset.x + childRecord->width,
                                                            childOffset.y + childRecord->height});
        if (!Empty(childClip)) {
            node.children.push_back(Node(*child, childOffset, childClip, operations));
        }
    }
    return node;
}

} // namespace

void AddWindowDescriber(WindowDescriber describer) {
    auto& describers = Describers();
    // Null and repeated describers are ignored, so a layer may register its describer more than
    // once and it still runs once per window.
    if (describer &&
        std::find(describers.begin(), describers.end(), describer) == describers.end()) {
        describers.push_back(describer);
    }
}

WindowDescription DescribeWindow(HWND window) {
    WindowDescription description;
    const internal::Window* record = internal::FindWindowRecord(window);
    if (!record) {
        // An unknown window gets the empty description, and no describer is called for it.
        return description;
    }
    DescribeSystemWindow(*record, description);
    for (WindowDescriber describer : Describers()) {
        describer(window, description);
    }
    return description;
}

ScreenLayer ComposeLayer(HWND topLevelWindow) {
    ScreenLayer layer;
    const internal::Window* record = internal::FindWindowRecord(topLevelWindow);
    if (!record) {
        return layer;
    }
    // The window's picture without the pop-ups it owns: those are layers of
    // their own.
    const Picture picture = ComposeWindow(topLevelWindow);
    std::vector<PaintOperation> own;
    own.reserve(picture.operations.size());
    for (const PaintOperation& operation : picture.operations) {
        // TopLevelOf tells an owned pop-up's operations from those of this window's children,
        // which have this window as their top level.
        if (operation.window && internal::TopLevelOf(operation.window) == topLevelWindow) {
            own.push_back(operation);
        }
    }
    RECT bounds{};
    GetWindowRect(topLevelWindow, &bounds);
    layer.origin = POINT{bounds.left, bounds.top};
    layer.width = record->width;
    layer.height = record->height;
    layer.framed = picture.framed;
    layer.active = picture.active;
    layer.caption = picture.caption;
    // The tree starts at (0, 0), so its rectangles are relative to this window; adding
    // layer.origin gives screen positions.
    layer.window =
        Node(topLevelWindow, POINT{0, 0}, RECT{0, 0, record->width, record->height}, own);
    return layer;
}

HWND CloseButtonAt(POINT screenPoint) {
    const std::vector<HWND> tops = internal::FindWindowRecord(internal::DesktopHandle())->children;
    for (HWND top : tops) {
        const internal::Window* record = internal::FindWindowRecord(top);
        if (!record || !(record->style & WS_VISIBLE)) {
            continue;
        }
        RECT bounds{};
        GetWindowRect(top, &bounds);
        const bool framed = (record->style & WS_CAPTION) == WS_CAPTION;
        // The frame is drawn around the window's rectangle. Without growing it, a point on the
        // caption bar would miss this window and be tested against those beneath.
        const RECT outer =
            framed ? RECT{bounds.left - FrameWidth, bounds.top - FrameWidth - CaptionHeight,
                          bounds.right + FrameWidth, bounds.bottom + FrameWidth}
                   : bounds;
        if (screenPoint.x < outer.left || screenPoint.x >= outer.right ||
            screenPoint.y < outer.top || screenPoint.y >= outer.bottom) {
            continue;
        }
        // The topmost window under the point decides; its button is drawn
        // 18 pixels from the client area's right, 2 below the bar's top.
        const int buttonLeft = bounds.left + record->width - 18;
        const int buttonTop = bounds.top - CaptionHeight + 2;
        const bool onButton = framed && screenPoint.x >= buttonLeft &&
                              screenPoint.x < buttonLeft + 16 && screenPoint.y >= buttonTop &&
                              screenPoint.y < buttonTop + 14;
        // The search ends here even off the button, so a close button covered by another window
        // cannot be hit.
        return onButton ? top : nullptr;
    }
    return nullptr;
}

Screen ComposeScreen(int width, int height) {
    Screen screen;
    screen.width = width;
    screen.height = height;
    const RECT visible{0, 0, width, height};
    const std::vector<HWND> tops = internal::FindWindowRecord(internal::DesktopHandle())->children;
    // The desktop lists its children top first; the layers are wanted bottom first, so that later
    // ones paint over earlier ones.
    for (auto top = tops.rbegin(); top != tops.rend(); ++top) {
        const internal::Window* record = internal::FindWindowRecord(*top);
        if (!record || !(record->style & WS_VISIBLE)) {
            continue;
        }
        RECT bounds{};
        GetWindowRect(*top, &bounds);
        // The frame counts as part of what shows: on a screen 768 high, a window whose rectangle
        // starts at y = 768 can still show its caption bar and is kept.
        if ((record->style & WS_CAPTION) == WS_CAPTION) {
            bounds = RECT{bounds.left - FrameWidth, bounds.top - FrameWidth - CaptionHeight,
                          bounds.right + FrameWidth, bounds.bottom + FrameWidth};
        }
        if (Empty(Intersected(bounds, visible))) {
            continue;
        }
        screen.layers.push_back(ComposeLayer(*top));
    }
    return screen;
}

} // namespace win32
