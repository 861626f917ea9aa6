#include "platform/vcl/Graphics.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

TColor ColorToRGB(TColor color) {
    if (color >= 0) {
        return color;
    }
    // The classic Windows scheme.
    static const std::array<TColor, 25> scheme = {
        RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128),
        RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
        RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(192, 192, 192),
        RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(192, 192, 192), RGB(0, 0, 0),
        RGB(255, 255, 225)};
    const auto index = static_cast<std::size_t>(static_cast<unsigned>(color) & 0xFF);
    return index < scheme.size() ? scheme[index] : clBlack;
}

bool IdentToColor(const String& ident, TColor& color) {
    static const std::pair<const char*, TColor> names[] = {
        {"clBlack", clBlack},
        {"clMaroon", clMaroon},
        {"clGreen", clGreen},
        {"clOlive", clOlive},
        {"clNavy", clNavy},
        {"clPurple", clPurple},
        {"clTeal", clTeal},
        {"clGray", clGray},
        {"clSilver", clSilver},
        {"clRed", clRed},
        {"clLime", clLime},
        {"clYellow", clYellow},
        {"clBlue", clBlue},
        {"clFuchsia", clFuchsia},
        {"clAqua", clAqua},
        {"clWhite", clWhite},
        {"clNone", clNone},
        {"clDefault", clDefault},
        {"clScrollBar", clScrollBar},
        {"clBackground", clBackground},
        {"clActiveCaption", clActiveCaption},
        {"clInactiveCaption", clInactiveCaption},
        {"clMenu", clMenu},
        {"clWindow", clWindow},
        {"clWindowFrame", clWindowFrame},
        {"clMenuText", clMenuText},
        {"clWindowText", clWindowText},
        {"clCaptionText", clCaptionText},
        {"clHighlight", clHighlight},
        {"clHighlightText", clHighlightText},
        {"clBtnFace", clBtnFace},
        {"clBtnShadow", clBtnShadow},
        {"clGrayText", clGrayText},
        {"clBtnText", clBtnText},
        {"clBtnHighlight", clBtnHighlight},
        {"clInfoText", clInfoText},
        {"clInfoBk", clInfoBk},
    };
    for (const auto& [name, value] : names) {
        if (SameText(name, ident)) {
            color = value;
            return true;
        }
    }
    return false;
}

void TGraphicsObject::Changed() {
    if (OnChange) {
        OnChange(this);
    }
}

TFont::TFont() = default;

void TFont::Assign(const TPersistent* source) {
    if (const auto* font = dynamic_cast<const TFont*>(source)) {
        if (font == this) {
            return;
        }
        FName = font->FName;
        FHeight = font->FHeight;
        FStyle = font->FStyle;
        FColor = font->FColor;
        FCharset = font->FCharset;
        FPitch = font->FPitch;
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

void TFont::SetName(const String& value) {
    if (value != FName) {
        FName = value;
        Changed();
    }
}

Integer TFont::Size() const {
    // Height = -Size * 96 / 72, rounded.
    return (-FHeight * 72 + 48) / 96;
}

void TFont::SetSize(Integer value) {
    SetHeight(-((value * 96 + 36) / 72));
}

void TFont::SetHeight(Integer value) {
    if (value != FHeight) {
        FHeight = value;
        Changed();
    }
}

void TFont::SetStyle(TFontStyles value) {
    if (value != FStyle) {
        FStyle = value;
        Changed();
    }
}

void TFont::SetColor(TColor value) {
    if (value != FColor) {
        FColor = value;
        Changed();
    }
}

void TFont::SetCharset(Integer value) {
    if (value != FCharset) {
        FCharset = value;
        Changed();
    }
}

void TFont::SetPitch(TFontPitch value) {
    if (value != FPitch) {
        FPitch = value;
        Changed();
    }
}

Integer TFont::TextHeight() const {
    // A negative height is the character height; the cell adds 2 pixels of
    // leading. A positive height is the cell height itself.
    return FHeight < 0 ? -FHeight + 2 : std::max<Integer>(FHeight, 1);
}

Integer TFont::CharWidth() const {
    const Integer width = std::max<Integer>(1, TextHeight() * 6 / 13);
    return FStyle.Contains(fsBold) ? width + 1 : width;
}

bool TFont::operator==(const TFont& other) const {
    return SameText(FName, other.FName) && FHeight == other.FHeight && FStyle == other.FStyle &&
           FColor == other.FColor && FCharset == other.FCharset && FPitch == other.FPitch;
}

void TBrush::Assign(const TPersistent* source) {
    if (const auto* brush = dynamic_cast<const TBrush*>(source)) {
        FColor = brush->FColor;
        FStyle = brush->FStyle;
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

void TBrush::SetColor(TColor value) {
    if (value != FColor || FStyle == bsClear) {
        FColor = value;
        FStyle = bsSolid;
        Changed();
    }
}

void TBrush::SetStyle(TBrushStyle value) {
    if (value != FStyle) {
        FStyle = value;
        Changed();
    }
}

void TPen::Assign(const TPersistent* source) {
    if (const auto* pen = dynamic_cast<const TPen*>(source)) {
        FColor = pen->FColor;
        FWidth = pen->FWidth;
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

void TPen::SetColor(TColor value) {
    if (value != FColor) {
        FColor = value;
        Changed();
    }
}

void TPen::SetWidth(Integer value) {
    if (value != FWidth) {
        FWidth = value;
        Changed();
    }
}

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()),
      FPen(std::make_unique<TPen>()) {}

TCanvas::~TCanvas() = default;

TCanvasOperation TCanvas::Begin(TCanvasOperation::TKind kind) const {
    TCanvasOperation operation;
    operation.Kind = kind;
    operation.FontColor = FFont->Color();
    operation.FontStyle = FFont->Style();
    operation.BrushColor = FBrush->Color();
    operation.PenColor = FPen->Color();
    return operation;
}

void TCanvas::Record(TCanvasOperation operation) {
    if (OnChanging) {
        OnChanging(this);
    }
    FOperations.push_back(std::move(operation));
    if (OnChange) {
        OnChange(this);
    }
}

void TCanvas::FillRect(const TRect& rect) {
    TCanvasOperation operation = Begin(TCanvasOperation::FillRect);
    operation.Rectangle = rect;
    Record(std::move(operation));
}

void TCanvas::FrameRect(const TRect& rect) {
    TCanvasOperation operation = Begin(TCanvasOperation::FrameRect);
    operation.Rectangle = rect;
    Record(std::move(operation));
}

void TCanvas::TextOut(Integer x, Integer y, const String& text) {
    TCanvasOperation operation = Begin(TCanvasOperation::TextOut);
    operation.Text = text;
    operation.VisibleText = text;
    operation.Position = Point(x, y);
    Record(std::move(operation));
    FPenPos = Point(x + TextWidth(text), y);
}

void TCanvas::TextRect(const TRect& rect, Integer x, Integer y, const String& text) {
    TCanvasOperation operation = Begin(TCanvasOperation::TextRect);
    operation.Text = text;
    operation.Position = Point(x, y);
    operation.Rectangle = rect;
    // A character shows when it lies wholly inside the rectangle; nothing
    // shows when the text's line is cut off above or below.
    const Integer charWidth = FFont->CharWidth();
    if (y >= rect.Top && y + TextHeight(text) <= rect.Bottom) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Integer left = x + static_cast<Integer>(i) * charWidth;
            if (left >= rect.Left && left + charWidth <= rect.Right) {
                operation.VisibleText += text[i];
            }
        }
    }
    Record(std::move(operation));
}

void TCanvas::MoveTo(Integer x, Integer y) {
    FPenPos = Point(x, y);
}

void TCanvas::LineTo(Integer x, Integer y) {
    TCanvasOperation operation = Begin(TCanvasOperation::LineTo);
    operation.Rectangle = Rect(FPenPos.X, FPenPos.Y, x, y);
    operation.Position = Point(x, y);
    Record(std::move(operation));
    FPenPos = Point(x, y);
}

void TCanvas::Draw(Integer x, Integer y, const TGraphic* graphic) {
    if (!graphic || graphic->Empty()) {
        return;
    }
    TCanvasOperation operation = Begin(TCanvasOperation::Draw);
    operation.Position = Point(x, y);
    operation.Rectangle = Bounds(x, y, graphic->Width(), graphic->Height());
    Record(std::move(operation));
}

Integer TCanvas::TextWidth(const String& text) const {
    return static_cast<Integer>(text.size()) * FFont->CharWidth();
}

Integer TCanvas::TextHeight(const String&) const {
    return FFont->TextHeight();
}

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TPersistent* source) {
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        if (bitmap == this) {
            return;
        }
        FWidth = bitmap->FWidth;
        FHeight = bitmap->FHeight;
        FData = bitmap->FData;
        FDormant = false;
        FImageFreed = false;
        FHandleAllocated = bitmap->FHandleAllocated;
        if (OnChange) {
            OnChange(this);
        }
        return;
    }
    if (source == nullptr) {
        FWidth = FHeight = 0;
        FData.clear();
        if (OnChange) {
            OnChange(this);
        }
        return;
    }
    TGraphic::Assign(source);
}

void TBitmap::SetWidth(Integer value) {
    if (value != FWidth) {
        FWidth = value;
        if (OnChange) {
            OnChange(this);
        }
    }
}

void TBitmap::SetHeight(Integer value) {
    if (value != FHeight) {
        FHeight = value;
        if (OnChange) {
            OnChange(this);
        }
    }
}

void TBitmap::SetData(const String& value) {
    FData = value;
    FImageFreed = false;
    FDormant = false;
    FHandleAllocated = true;
    if (OnChange) {
        OnChange(this);
    }
}

void TBitmap::Dormant() {
    FDormant = true;
    FHandleAllocated = false;
}

void TBitmap::FreeImage() {
    FImageFreed = true;
}

TCanvas* TBitmap::Canvas() {
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>();
    }
    FHandleAllocated = true;
    FDormant = false;
    return FCanvas.get();
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Assign(const TPersistent* source) {
    if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
        if (picture->FBitmap) {
            Bitmap()->Assign(picture->FBitmap.get());
        } else {
            FBitmap.reset();
        }
    } else if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        Bitmap()->Assign(bitmap);
    } else if (source == nullptr) {
        FBitmap.reset();
    } else {
        TPersistent::Assign(source);
    }
    if (OnChange) {
        OnChange(this);
    }
}

TBitmap* TPicture::Bitmap() {
    if (!FBitmap) {
        FBitmap = std::make_unique<TBitmap>();
    }
    return FBitmap.get();
}

TIcon::TIcon() = default;
TIcon::~TIcon() = default;

HICON TIcon::Handle() const {
    // The icon's address serves as its handle: unique while it lives.
    return reinterpret_cast<HICON>(const_cast<TIcon*>(this));
}
