#pragma once
// Buttons with glyphs: the speed button (no window, often flat) and the
// bitmap button (a push button with a glyph). A glyph bitmap holds NumGlyphs
// images side by side: up, disabled, down, held down.

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
using TNumGlyphs = Integer;

namespace vcl {

// The glyph of a button and the number of images it holds.
class ButtonGlyph {
public:
    ButtonGlyph();
    TBitmap* Glyph() const { return FGlyph.get(); }
    // Copies the picture; when it is as wide as a whole number of squares,
    // NumGlyphs becomes that number.
    void SetGlyph(const TBitmap* value);
    TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(TNumGlyphs value);
    // The width of one image.
    Integer ImageWidth() const;
    // Draws the image for the state, left-top at (x, y).
    void Draw(TCanvas* canvas, Integer x, Integer y, TButtonState state) const;

private:
    std::unique_ptr<TBitmap> FGlyph;
    TNumGlyphs FNumGlyphs = 1;
};

// What the speed button and the bitmap button share: the glyph with its
// number of images, and where it stands beside the caption. A new glyph or
// number of images repaints the button.
class GlyphButtonProperties {
public:
    TBitmap* Glyph() const { return FButtonGlyph.Glyph(); }
    void SetGlyph(const TBitmap* value);
    TNumGlyphs NumGlyphs() const { return FButtonGlyph.NumGlyphs(); }
    void SetNumGlyphs(TNumGlyphs value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value) { FLayout = value; }
    Integer Margin() const { return FMargin; }
    void SetMargin(Integer value) { FMargin = value; }
    Integer Spacing() const { return FSpacing; }
    void SetSpacing(Integer value) { FSpacing = value; }

protected:
    GlyphButtonProperties() = default;
    ~GlyphButtonProperties() = default;
    const ButtonGlyph& GlyphImages() const { return FButtonGlyph; }
    // The button repaints (its Invalidate).
    virtual void GlyphChanged() = 0;

private:
    ButtonGlyph FButtonGlyph;
    TButtonLayout FLayout = blGlyphLeft;
    Integer FMargin = -1;
    Integer FSpacing = 4;
};

} // namespace vcl

class TSpeedButton : public TGraphicControl, public vcl::GlyphButtonProperties {
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;

    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    // Buttons of one GroupIndex (not 0) stay down in turn.
    Integer GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Integer value) { FGroupIndex = value; }
    bool Down() const { return FDown; }
    void SetDown(bool value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value) { FAllowAllUp = value; }
    // The state the button is drawn in.
    TButtonState State() const;

    void Click() override;
    void Paint() override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
    void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
    void GlyphChanged() override { Invalidate(); }

private:
    bool FFlat = false;
    Integer FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    bool FPressed = false;
};

enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

class TBitBtn : public TButton, public vcl::GlyphButtonProperties {
public:
    explicit TBitBtn(TComponent* AOwner);
    ~TBitBtn() override;

    // A standard kind sets the caption, the modal result and Default or
    // Cancel as the system's buttons of that kind have them.
    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind value);

    void Click() override;

protected:
    void PaintContent(TCanvas& canvas, const TRect& rect) override;
    void GlyphChanged() override { Invalidate(); }

private:
    TBitBtnKind FKind = bkCustom;
};
