#pragma once
// The platform's classic look: the 3-D edges, faces, check boxes, arrows and
// captions that the standard controls paint themselves with.

#include "platform/vcl/CheckBoxState.h"
#include "platform/vcl/Graphics.h"

namespace vcl {

// A one-pixel frame inside rect, light on the top and left, dark on the
// bottom and right; rect shrinks by the frame.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight);
// A button's face, raised (two frames: highlight and dark shadow outside,
// light and shadow inside) or pushed (a shadow frame), filled with the
// button face colour; rect becomes the face inside the edges.
void DrawButtonFace(TCanvas& canvas, TRect& rect, bool pushed);
// The sunken edge of an edit field or a list (shadow and highlight outside,
// dark shadow and light inside); rect shrinks by it.
void DrawSunkenEdge(TCanvas& canvas, TRect& rect);
// A 13 x 13 check box at (left, top) in its state; held down (pushed) or
// disabled, its inside shows the button face.
void DrawCheckBox(TCanvas& canvas, Integer left, Integer top, TCheckBoxState state, bool enabled,
                  bool pushed = false);
// A small solid triangle pointing down, centred in rect (a combo box's
// drop-down button).
void DrawDownArrow(TCanvas& canvas, const TRect& rect, TColor color);
// A caption placed in rect by DrawText's format; the accelerator is
// underlined unless DT_NOPREFIX. Disabled, it is etched: highlight one pixel
// down and right, then in the shadow colour.
void DrawCaption(TCanvas& canvas, const TRect& rect, const String& caption, UINT format,
                 bool enabled);
// The same image dimmed for a disabled button: its dark pixels as an etched
// shape (highlight one pixel down and right, then shadow), the rest left out.
// The shell's small icons, 16 x 16 at (left, top): a closed folder, a
// document page with its corner folded, and the "up one level" folder (a
// folder with an arrow pointing up and to the left).
void DrawFolderIcon(TCanvas& canvas, Integer left, Integer top);
void DrawDocumentIcon(TCanvas& canvas, Integer left, Integer top);
void DrawUpOneLevelIcon(TCanvas& canvas, Integer left, Integer top, bool enabled);
std::vector<COLORREF> DisabledImage(const std::vector<COLORREF>& pixels, Integer width,
                                    Integer height, COLORREF transparent);

} // namespace vcl
