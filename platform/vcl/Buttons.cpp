#include "platform/vcl/Buttons.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/internal/ClassicLook.h"

#include <algorithm>

namespace vcl {

ButtonGlyph::ButtonGlyph() : FGlyph(std::make_unique<TBitmap>()) {}

// A 64 by 16 picture gives 4 images and a 16 by 16 one gives 1. A 40 by 16 picture leaves the
// count as it was, so a caller with images that are not square sets NumGlyphs itself. The height
// test also keeps an empty picture from dividing by zero.
void ButtonGlyph::SetGlyph(const TBitmap* value) {
    FGlyph->Assign(value);
    // A picture of square images side by side holds that many states.
    const Integer height = FGlyph->Height();
    if (height > 0 && FGlyph->Width() % height == 0) {
        SetNumGlyphs(FGlyph->Width() / height);
    }
}

// The lower bound of 1 matters beyond drawing: ImageWidth divides by this count.
void ButtonGlyph::SetNumGlyphs(TNumGlyphs value) {
    FNumGlyphs = std::clamp(value, 1, 4);
}

Integer ButtonGlyph::ImageWidth() const {
    return FGlyph->Width() / FNumGlyphs;
}

void ButtonGlyph::Draw(TCanvas* canvas, Integer x, Integer y, TButtonState state) const {
    if (FGlyph->Empty()) {
        return;
    }
    // The images past the first stand for the states; a missing one falls
    // back to the up image, dimmed for the disabled state.
    Integer image = static_cast<Integer>(state);
    // With two images, bsDisabled (1) has its own picture, while bsDown (2) and bsExclusive (3)
    // use image 0.
    if (image >= FNumGlyphs) {
        image = 0;
    }
    std::vector<COLORREF> strip;
    if (!FGlyph->Pixels(strip)) {
        canvas->Draw(x - image * ImageWidth(), y, FGlyph.get());
        return;
    }
    const Integer width = ImageWidth();
    const Integer height = FGlyph->Height();
    const COLORREF transparent = FGlyph->TransparentColor();
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<std::size_t>(width * height));
    for (Integer row = 0; row < height; ++row) {
        // Pixels lie row after row across the whole strip. For 16-pixel images in a strip 64 wide,
        // row 1 of image 2 starts at 1 * 64 + 2 * 16 = 96.
        const auto start = strip.begin() + row * FGlyph->Width() + image * width;
        pixels.insert(pixels.end(), start, start + width);
    }
    if (state == bsDisabled && FNumGlyphs < 2) {
        pixels = DisabledImage(pixels, width, height, transparent);
    }
    TBitmap part;
    part.SetPixels(width, height, std::move(pixels));
    part.SetTransparent(true);
    part.SetTransparentColor(transparent);
    canvas->Draw(x, y, &part);
}

void GlyphButtonProperties::SetGlyph(const TBitmap* value) {
    FButtonGlyph.SetGlyph(value);
    GlyphChanged();
}

void GlyphButtonProperties::SetNumGlyphs(TNumGlyphs value) {
    FButtonGlyph.SetNumGlyphs(value);
    GlyphChanged();
}

} // namespace vcl

// ---------------------------------------------------------------------------
// TSpeedButton

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 23, 22);
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
    SetParentFont(true);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetFlat(bool value) {
    FFlat = value;
    Invalidate();
}

void TSpeedButton::SetDown(bool value) {
    // A button outside a group cannot stay down, so any request becomes a request for up.
    if (FGroupIndex == 0) {
        value = false;
    }
    if (value == FDown) {
        return;
    }
    // Without AllowAllUp a down button is not raised through this method; it comes up only when
    // another button of its group goes down.
    if (!value && !FAllowAllUp) {
        return;
    }
    FDown = value;
    if (value && Parent()) {
        // The other buttons of the group come up.
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
            if (other && other != this && other->FGroupIndex == FGroupIndex) {
                // Written directly, since SetDown(false) would refuse when the other button has
                // AllowAllUp off.
                other->FDown = false;
                other->Invalidate();
            }
        }
    }
    Invalidate();
}

// The order of the tests is the precedence: disabled hides down, and down hides a press in
// progress.
TButtonState TSpeedButton::State() const {
    if (!Enabled()) {
        return bsDisabled;
    }
    if (FDown) {
        return bsExclusive;
    }
    return FPressed ? bsDown : bsUp;
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button == mbLeft && Enabled()) {
        FPressed = true;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
    if (button == mbLeft) {
        // Cleared before the inherited call, so whatever that runs already sees the button
        // released.
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::Click() {
    if (FGroupIndex != 0) {
        // Gives false only for a button that is down with AllowAllUp on; otherwise the click puts
        // it down or leaves it down. This comes before the inherited Click, which therefore finds
        // Down up to date.
        SetDown(!FDown || !FAllowAllUp ? true : false);
    }
    TGraphicControl::Click();
}

void TSpeedButton::Paint() {
    TCanvas* canvas = Canvas();
    TRect face = ClientRect();
    const TButtonState state = State();
    const bool pushed = state == bsDown || state == bsExclusive;
    if (FFlat && !pushed) {
        // A flat button shows its edge only while held down.
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(face);
    } else if (pushed) {
        vcl::Frame3D(*canvas, face, clBtnShadow, clBtnHighlight);
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(face);
    } else {
        vcl::DrawButtonFace(*canvas, face, false);
    }
    // Read afresh, because face was handed to the frame drawing. In a 23 by 22 area a 16 by 16
    // image lands at (3, 3), or at (4, 4) when pushed.
    const TRect client = ClientRect();
    const Integer imageWidth = GlyphImages().ImageWidth();
    const Integer offset = pushed ? 1 : 0;
    const Integer x = (client.Width() - imageWidth) / 2 + offset;
    const Integer y = (client.Height() - Glyph()->Height()) / 2 + offset;
    GlyphImages().Draw(canvas, x, y, state);
    if (!Caption().empty()) {
        vcl::DrawCaption(*canvas,
                         Rect(offset, offset, client.Right + offset, client.Bottom + offset),
                         Caption(), DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled());
    }
}

// ---------------------------------------------------------------------------
// TBitBtn

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

TBitBtn::~TBitBtn() = default;

void TBitBtn::PaintContent(TCanvas& canvas, const TRect& rect) {
    // The glyph left of the caption, the two centred together.
    const Integer imageWidth = Glyph()->Empty() ? 0 : GlyphImages().ImageWidth();
    // Measured without the accelerator mark, while DrawCaption below gets the full caption.
    const String shown = vcl::StripAccelerator(Caption());
    const Integer textWidth = canvas.TextWidth(shown);
    const Integer gap = imageWidth > 0 && !shown.empty() ? Spacing() : 0;
    const Integer total = imageWidth + gap + textWidth;
    // With a width of 75, an image of 16, a gap of 4 and text of 30, the total is 50: the image
    // starts 12 from the left and the text 32.
    Integer x = rect.Left + (rect.Width() - total) / 2;
    // The initial margin of -1 means centred; from 0 up it is the distance from the left edge.
    if (Margin() >= 0) {
        x = rect.Left + Margin();
    }
    if (imageWidth > 0) {
        GlyphImages().Draw(&canvas, x, rect.Top + (rect.Height() - Glyph()->Height()) / 2,
                           Enabled() ? (Pressed() ? bsDown : bsUp) : bsDisabled);
    }
    if (!shown.empty()) {
        const Integer left = x + imageWidth + gap;
        vcl::DrawCaption(canvas, Rect(left, rect.Top, left + textWidth + 1, rect.Bottom), Caption(),
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE, Enabled());
    }
}

void TBitBtn::SetKind(TBitBtnKind value) {
    FKind = value;
    struct KindSetting {
        const char* caption;
        TModalResult result;
    };
    // Indexed by the value of TBitBtnKind, so the rows must keep the order of that enum: bkNo is 5
    // and reads "&No" with mrNo.
    static const KindSetting settings[] = {
        {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
        {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
        {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
    };
    // The custom kind leaves caption, modal result, Default and Cancel as they are.
    if (value == bkCustom) {
        return;
    }
    const KindSetting& setting = settings[static_cast<int>(value)];
    SetCaption(setting.caption);
    SetModalResult(setting.result);
    if (value == bkOK || value == bkYes) {
        SetDefault(true);
    }
    if (value == bkCancel || value == bkNo) {
        SetCancel(true);
    }
}

void TBitBtn::Click() {
    // The Close kind closes the form it is on.
    if (FKind == bkClose) {
        // A button without a parent form skips the closing and still goes through the inherited
        // click.
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
        }
    }
    TButton::Click();
}
