#pragma once
// A picture as an SVG document: what a window showed, drawn pixel for pixel
// in client coordinates (the document's view box starts left of and above
// the client area's origin by the frame and title bar, so every position in
// the document is the client position), text in a sans-serif font sized
// after the platform's font model and placed at the model's widths.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/Gdi.h"

#include <vector>

namespace win32 {

// How texts are written: each line as one text stretched to the width the
// font model gives it (for renderers that honour textLength, as browsers
// do), or each character as a text of its own at its position (for
// converters that ignore textLength and would let a line run wider).
enum class SvgTextPlacement { Stretched, PerCharacter };

String PictureToSvg(const Picture& picture,
                    SvgTextPlacement placement = SvgTextPlacement::Stretched);

struct Screen;
struct ScreenLayer;

// The screen as one document of its size in screen coordinates: the
// desktop, then each top-level window, bottom first, as its layer's group.
String ScreenToSvg(const Screen& screen, SvgTextPlacement placement = SvgTextPlacement::Stretched);
// One top-level window as a group placed on the screen: every window a
// group of its own, nested as the windows are, with data-hwnd, data-class,
// data-name (the component's name, where it has one), role, aria-label and
// its state; the parts that are no windows (a list's rows, tabs) as
// transparent areas with their role and label; frame and caption bar around
// a window with a caption.
String ScreenLayerToSvg(const ScreenLayer& layer,
                        SvgTextPlacement placement = SvgTextPlacement::Stretched);

// The same group in its pieces, for a page that replaces one window at a
// time: each window's opening tag (with its description; the layer's with
// its place on the screen) and its painting (a group marked data-paint: what
// it drew, its parts, and for the layer's window its frame), then its
// children's pieces.
struct SvgWindowPart {
    HWND handle = nullptr;
    String opening;
    String paint;
    std::vector<SvgWindowPart> children;
};
SvgWindowPart ScreenLayerParts(const ScreenLayer& layer,
                               SvgTextPlacement placement = SvgTextPlacement::Stretched);
// Appends the pieces joined into the window's whole group.
void AppendSvgWindowPart(String& out, const SvgWindowPart& part);

} // namespace win32
