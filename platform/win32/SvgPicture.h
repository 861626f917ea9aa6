#pragma once
// A picture as an SVG document: what a window showed, drawn pixel for pixel
// in client coordinates (the document's view box starts left of and above
// the client area's origin by the frame and title bar, so every position in
// the document is the client position), text in a sans-serif font sized
// after the platform's font model and stretched to the model's width.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/Gdi.h"

namespace win32 {

String PictureToSvg(const Picture& picture);

} // namespace win32
