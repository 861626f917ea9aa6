#pragma once
// Panels, bevels and images.

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// A container with an optional caption and raised or lowered bevels. Its
// aligned children are laid out inside the border and bevels.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* AOwner);
    ~TPanel() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    Integer BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(Integer value);
    Integer BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(Integer value);

    void Paint() override;

protected:
    void AlignControls(TControl* control, TRect& rect) override;
    void TextChanged() override;

private:
    Integer FrameWidth() const;

    TAlignment FAlignment = taCenter;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    Integer FBevelWidth = 1;
    Integer FBorderWidth = 0;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// A line or frame drawn in the shadow and highlight colours.
class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* AOwner);
    ~TBevel() override;

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle value);

    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

// Shows a picture.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() const { return FPicture.get(); }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value) { FStretch = value; }
    bool Center() const { return FCenter; }
    void SetCenter(bool value) { FCenter = value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value) { FTransparent = value; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value) { FAutoSize = value; }

    void Paint() override;

private:
    void PictureChanged();

    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FTransparent = false;
    bool FAutoSize = false;
};

namespace vcl {

// Bitmap data as form resources store it (Glyph.Data: a 4-byte length and a
// BMP file; Picture.Data: the class name as a counted string first), in hex
// digits. Sets the bitmap's data and takes its width and height from the BMP
// header; the pixels may be left out.
void LoadBitmapData(TBitmap& bitmap, const String& hexDigits);
void LoadPictureData(TPicture& picture, const String& hexDigits);

} // namespace vcl
