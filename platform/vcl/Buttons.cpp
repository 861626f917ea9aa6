#include "platform/vcl/Buttons.h"

#include "platform/vcl/Forms.h"

#include <algorithm>

namespace vcl {

ButtonGlyph::ButtonGlyph() : FGlyph(std::make_unique<TBitmap>()) {}

void ButtonGlyph::SetGlyph(const TBitmap* value) {
    FGlyph->Assign(value);
    // A picture of square images side by side holds that many states.
    const Integer height = FGlyph->Height();
    if (height > 0 && FGlyph->Width() % height == 0) {
        SetNumGlyphs(FGlyph->Width() / height);
    }
}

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
    // back to the up image.
    Integer image = static_cast<Integer>(state);
    if (image >= FNumGlyphs) {
        image = 0;
    }
    canvas->Draw(x - image * ImageWidth(), y, FGlyph.get());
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
    if (FGroupIndex == 0) {
        value = false;
    }
    if (value == FDown) {
        return;
    }
    if (!value && !FAllowAllUp) {
        return;
    }
    FDown = value;
    if (value && Parent()) {
        // The other buttons of the group come up.
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
            if (other && other != this && other->FGroupIndex == FGroupIndex) {
                other->FDown = false;
                other->Invalidate();
            }
        }
    }
    Invalidate();
}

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
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::Click() {
    if (FGroupIndex != 0) {
        SetDown(!FDown || !FAllowAllUp ? true : false);
    }
    TGraphicControl::Click();
}

void TSpeedButton::Paint() {
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(client);
    const TButtonState state = State();
    if (!FFlat || state == bsDown || state == bsExclusive) {
        canvas->Brush()->SetColor(state == bsUp ? clBtnShadow : clBtnText);
        canvas->FrameRect(client);
    }
    const Integer imageWidth = GlyphImages().ImageWidth();
    const Integer offset = state == bsDown || state == bsExclusive ? 1 : 0;
    const Integer x = (client.Width() - imageWidth) / 2 + offset;
    const Integer y = (client.Height() - Glyph()->Height()) / 2 + offset;
    GlyphImages().Draw(canvas, x, y, state);
    if (!Caption().empty()) {
        canvas->Brush()->SetStyle(bsClear);
        const String shown = vcl::StripAccelerator(Caption());
        canvas->TextRect(client, (client.Width() - canvas->TextWidth(shown)) / 2 + offset,
                         (client.Height() - canvas->TextHeight(shown)) / 2 + offset, shown);
        canvas->Brush()->SetStyle(bsSolid);
    }
}

// ---------------------------------------------------------------------------
// TBitBtn

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetKind(TBitBtnKind value) {
    FKind = value;
    struct KindSetting {
        const char* caption;
        TModalResult result;
    };
    static const KindSetting settings[] = {
        {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
        {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
        {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
    };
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
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
        }
    }
    TButton::Click();
}
