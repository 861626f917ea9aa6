#pragma once
// What a window shows: the drawing operations of its paints, kept as its
// picture (see Gdi.h), and the picture of a window with its descendants.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/WindowTypes.h"

#include <vector>

using COLORREF = DWORD; // 0x00BBGGRR

namespace win32 {

// One drawing operation of a picture, clipped already.
struct PaintOperation {
    enum Kind { Fill, Line, Text, Image };
    Kind kind = Fill;
    RECT rect{};               // Fill, Image: the area; Line: from (left, top) to (right, bottom)
    COLORREF color = 0;        // fill, line or text colour
    int width = 1;             // a line's pen width
    bool dotted = false;       // a line of a focus rectangle
    String text;               // Text: the characters that show, the first at (rect.left, rect.top)
    std::vector<int> advances; // Text: the width of each character
    String face;               // Text: the font's face name
    int cellHeight = 0;        // Text: the font's cell height; rect is text width x cell height
    int charHeight = 0;        // Text: the font's character height
    int ascent = 0;            // Text: from the cell's top to the baseline
    bool bold = false;         // Text
    bool italic = false;       // Text
    std::vector<COLORREF> pixels; // Image: rect's pixels, rows from the top
    HWND window = nullptr;        // the window that drew it
};

struct Picture {
    int width = 0; // the client area's
    int height = 0;
    std::vector<PaintOperation> operations; // back to front, client coordinates
    // A top-level window with a caption gets the frame and title bar the
    // window manager draws around the client area.
    bool framed = false;
    String caption;
    bool active = false;
    // The area the operations cover: the client area, and beyond it the
    // visible pop-up windows it owns (a dropped-down list), which are part
    // of what the user sees of it.
    RECT extent{};
};

// The classic frame around a framed picture: its width on each side, and the
// title bar's height above the client area.
inline constexpr int FrameWidth = 3;
inline constexpr int CaptionHeight = 18;

} // namespace win32
