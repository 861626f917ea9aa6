#pragma once
// A picture as an SVG document: what a window showed, drawn pixel for pixel
// in client coordinates (the document's view box starts left of and above
// the client area's origin by the frame and title bar, so every position in
// the document is the client position), text in a sans-serif font sized
// after the platform's font model and placed at the model's widths.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/Gdi.h"

namespace win32 {

// How texts are written: each line as one text stretched to the width the
// font model gives it (for renderers that honour textLength, as browsers
// do), or each character as a text of its own at its position (for
// converters that ignore textLength and would let a line run wider).
enum class SvgTextPlacement { Stretched, PerCharacter };

String PictureToSvg(const Picture& picture,
                    SvgTextPlacement placement = SvgTextPlacement::Stretched);

} // namespace win32
