/*
 * Paints a group box as an etched frame with its caption set into the top edge, and describes its
 * window on the screen as a group. The constructor lets the box accept child controls and follow
 * its parent's colour; a changed caption invalidates the box, so the text is redrawn with the next
 * paint. Painting runs from back to front: the background, the frame, then a filled gap that wipes
 * out the frame's top line where the caption goes.
 */
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/internal/ClassicLook.h"
#include "platform/win32/Screen.h"

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    SetParentColor(true);
}

TGroupBox::~TGroupBox() = default;

void TGroupBox::TextChanged() {
    TCustomControl::TextChanged();
    Invalidate();
}

void TGroupBox::Paint() {
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    const TRect client = ClientRect();
    canvas->FillRect(client);
    // The etched frame from half the caption's height down: a sunken edge
    // outside, a raised one inside.
    const Integer textHeight = canvas->TextHeight("Wg");
    // With the 13 pixel text height of the default font the frame starts at 13 / 2 = 6, so its top
    // line runs through the middle of the caption.
    TRect frame = Rect(client.Left, textHeight / 2, client.Right, client.Bottom);
    vcl::Frame3D(*canvas, frame, clBtnShadow, clBtnHighlight);
    vcl::Frame3D(*canvas, frame, clBtnHighlight, clBtnShadow);
    const String caption = Caption();
    if (!caption.empty()) {
        const Integer width = canvas->TextWidth(vcl::StripAccelerator(caption));
        // A caption 40 pixels wide gets a gap from 8 to 52 and is drawn from 10, which leaves 2
        // pixels clear on either side.
        const TRect gap = Rect(8, 0, 8 + width + 4, textHeight);
        canvas->FillRect(gap);
        vcl::DrawCaption(*canvas, Rect(gap.Left + 2, 0, gap.Right, textHeight), caption,
                         DT_LEFT | DT_SINGLELINE, Enabled());
    }
}

namespace {

// On the screen a group box is a group named by its caption.
void DescribeGroupBox(HWND window, win32::WindowDescription& description) {
    if (dynamic_cast<TGroupBox*>(TWinControl::FindControl(window))) {
        description.role = "group";
    }
}

// Exists for its side effect: initialising it registers the describer before any call is made to
// this code.
const bool described = (win32::AddWindowDescriber(&DescribeGroupBox), true);

} // namespace
