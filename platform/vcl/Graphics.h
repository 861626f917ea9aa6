#pragma once
// Graphics objects of the class library: colours, fonts, brushes, a canvas
// that draws on a device context (and records what is drawn on it), and
// bitmaps and pictures.
//
// Text metrics come from the platform's font model (platform/win32/Gdi.h): a
// font's text height is its character height plus 2 pixels of leading (13
// pixels for the form font "MS Sans Serif" 8pt); characters have the widths
// of that font (3 pixels for a space, 6 for most small letters), scaled to
// the text height, one pixel wider in bold.

#include "platform/vcl/Component.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/WinTypes.h"

#include <functional>
#include <memory>
#include <vector>

struct TPoint {
    Integer X = 0;
    Integer Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;
    Integer Width() const { return Right - Left; }
    Integer Height() const { return Bottom - Top; }
    bool Contains(TPoint p) const {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(Integer x, Integer y) {
    return TPoint{x, y};
}
inline TRect Rect(Integer left, Integer top, Integer right, Integer bottom) {
    return TRect{left, top, right, bottom};
}
inline TRect Bounds(Integer left, Integer top, Integer width, Integer height) {
    return TRect{left, top, left + width, top + height};
}

// Colours: 0x00BBGGRR, or a system colour (the high bit plus the index).
using TColor = Integer;

constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index));
}

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);

// The RGB value of a colour; system colours map to the classic scheme.
TColor ColorToRGB(TColor color);
inline constexpr TColor RGB(int red, int green, int blue) {
    return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

// Text and colour names of colours ("clRed", "clBtnFace") for the form loader.
bool IdentToColor(const String& ident, TColor& color);

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSetOf<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };

// Something whose change a control must hear of (a font, a brush).
class TGraphicsObject : public TPersistent {
public:
    TNotifyEvent OnChange;

protected:
    void Changed();
};

class TFont : public TGraphicsObject {
public:
    TFont();
    void Assign(const TPersistent* source) override;

    const String& Name() const { return FName; }
    void SetName(const String& value);
    // Point size; Height is the character height in pixels, negative as in
    // the form files (-11 for 8pt at 96 pixels per inch).
    Integer Size() const;
    void SetSize(Integer value);
    Integer Height() const { return FHeight; }
    void SetHeight(Integer value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    Integer Charset() const { return FCharset; }
    void SetCharset(Integer value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch value);
    Integer PixelsPerInch() const { return 96; }

    // The font model: the text height, the average character width, and
    // the width of a text.
    Integer TextHeight() const;
    Integer CharWidth() const;
    Integer TextWidth(const String& text) const;
    // The font as the device context takes it.
    LOGFONT LogFont() const;

    bool operator==(const TFont& other) const;

private:
    String FName = "MS Sans Serif";
    Integer FHeight = -11;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    Integer FCharset = 1;
    TFontPitch FPitch = fpDefault;
};

enum TBrushStyle { bsSolid, bsClear };

class TBrush : public TGraphicsObject {
public:
    void Assign(const TPersistent* source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle value);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

class TPen : public TGraphicsObject {
public:
    void Assign(const TPersistent* source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    Integer Width() const { return FWidth; }
    void SetWidth(Integer value);

private:
    TColor FColor = clBlack;
    Integer FWidth = 1;
};

class TGraphic;

// One drawing operation as the canvas recorded it.
struct TCanvasOperation {
    enum TKind { FillRect, TextOut, TextRect, LineTo, Draw, FrameRect, FocusRect };
    TKind Kind = FillRect;
    String Text;           // text drawn (TextOut, TextRect), in full
    String VisibleText;    // the characters that fall inside the clip rectangle
    TPoint Position;       // text origin, line end or picture origin
    TRect Rectangle;       // filled rectangle or clip rectangle
    TColor FontColor = 0;  // the font colour at the time of drawing
    TFontStyles FontStyle; // the font style at the time of drawing
    TColor BrushColor = 0; // the brush colour at the time of drawing
    TColor PenColor = 0;
};

class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;

    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* value) { FFont->Assign(value); }
    TBrush* Brush() const { return FBrush.get(); }
    TPen* Pen() const { return FPen.get(); }

    void FillRect(const TRect& rect);
    void FrameRect(const TRect& rect);
    void TextOut(Integer x, Integer y, const String& text);
    // Draws text at (x, y), showing only what falls inside rect.
    void TextRect(const TRect& rect, Integer x, Integer y, const String& text);
    void MoveTo(Integer x, Integer y);
    void LineTo(Integer x, Integer y);
    void Draw(Integer x, Integer y, const TGraphic* graphic);
    // The dotted rectangle that marks the focus.
    void DrawFocusRect(const TRect& rect);
    // One line of text placed in rect by DrawText's format (DT_CENTER,
    // DT_VCENTER, ...), the character after '&' underlined unless
    // DT_NOPREFIX; recorded as TextRect with the text as shown.
    void TextFlags(const TRect& rect, const String& text, UINT format);

    Integer TextWidth(const String& text) const;
    Integer TextHeight(const String& text) const;

    // The device context drawn on; null: the operations are only recorded.
    HDC Handle() const { return FHandle; }
    void SetHandle(HDC value);

    // What was drawn, oldest first; tests read and clear it. A control's
    // paint cycle clears it before it paints.
    const std::vector<TCanvasOperation>& Operations() const { return FOperations; }
    void ClearOperations() { FOperations.clear(); }

    // Called around each drawing operation.
    TNotifyEvent OnChanging;
    TNotifyEvent OnChange;

private:
    TCanvasOperation Begin(TCanvasOperation::TKind kind) const;
    String VisiblePart(const TRect& rect, Integer x, Integer y, const String& text) const;
    void Record(TCanvasOperation operation);
    // Put the font, the brush or the pen into the device context.
    void SelectFont();
    void SelectBrush();
    void SelectPen();
    void ReleaseObjects();

    HDC FHandle = nullptr;
    HGDIOBJ FFontObject = nullptr;
    HGDIOBJ FBrushObject = nullptr;
    HGDIOBJ FPenObject = nullptr;
    LOGFONT FSelectedFont{};
    COLORREF FSelectedBrush = CLR_INVALID;
    COLORREF FSelectedPen = CLR_INVALID;
    Integer FSelectedPenWidth = 0;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    TPoint FPenPos;
    std::vector<TCanvasOperation> FOperations;
};

// Pictures: an image with a size. Its pixels are not modelled; what is kept
// is whether it holds image memory and a device handle, and its identity.
class TGraphic : public TPersistent {
public:
    virtual Integer Width() const = 0;
    virtual Integer Height() const = 0;
    virtual bool Empty() const = 0;
    // The image's pixels (0x00BBGGRR, rows from the top), when known.
    virtual bool Pixels(std::vector<COLORREF>& pixels) const;
    // Drawn leaving out the pixels of TransparentColor.
    virtual bool Transparent() const { return false; }
    virtual COLORREF TransparentColor() const { return CLR_INVALID; }
};

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    void Assign(const TPersistent* source) override;

    Integer Width() const override { return FWidth; }
    Integer Height() const override { return FHeight; }
    void SetWidth(Integer value);
    void SetHeight(Integer value);
    bool Empty() const override { return FWidth == 0 || FHeight == 0; }

    // The image's content: an opaque text standing for its pixels (the form
    // loader stores the Glyph.Data / Picture.Data bytes here).
    const String& Data() const { return FData; }
    void SetData(const String& value);
    // Pixels come from Data when it holds a device-independent bitmap (as
    // hexadecimal digits, the form files' way, or as bytes), or from
    // SetPixels.
    bool Pixels(std::vector<COLORREF>& pixels) const override;
    void SetPixels(Integer width, Integer height, std::vector<COLORREF> pixels);
    // Transparent: the colour of the bottom-left pixel (or the one set) is
    // left out when drawn.
    bool Transparent() const override { return FTransparent; }
    void SetTransparent(bool value) { FTransparent = value; }
    COLORREF TransparentColor() const override;
    void SetTransparentColor(COLORREF value) { FTransparentColor = value; }

    // Dormant: keep the image in memory form and give up the device bitmap.
    void Dormant();
    bool IsDormant() const { return FDormant; }
    // FreeImage: give up the image memory, keeping the device bitmap.
    void FreeImage();
    bool ImageFreed() const { return FImageFreed; }
    // A device bitmap handle exists (created when the bitmap is drawn or its
    // canvas used; dropped by Dormant).
    bool HandleAllocated() const { return FHandleAllocated; }
    TCanvas* Canvas();

    TNotifyEvent OnChange;

private:
    Integer FWidth = 0;
    Integer FHeight = 0;
    String FData;
    std::vector<COLORREF> FPixels;
    bool FTransparent = false;
    COLORREF FTransparentColor = CLR_INVALID;
    bool FDormant = false;
    bool FImageFreed = false;
    bool FHandleAllocated = false;
    std::unique_ptr<TCanvas> FCanvas;
};

class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;
    void Assign(const TPersistent* source) override;

    // The picture's bitmap, created when first asked for.
    TBitmap* Bitmap();
    TGraphic* Graphic() const { return FBitmap.get(); }
    Integer Width() const { return FBitmap ? FBitmap->Width() : 0; }
    Integer Height() const { return FBitmap ? FBitmap->Height() : 0; }

    TNotifyEvent OnChange;

private:
    std::unique_ptr<TBitmap> FBitmap;
};

// An icon: a picture with a handle the window manager accepts as HICON.
class TIcon : public TGraphic {
public:
    TIcon();
    ~TIcon() override;
    Integer Width() const override { return 32; }
    Integer Height() const override { return 32; }
    bool Empty() const override { return false; }
    // A handle unique to this icon for its lifetime.
    HICON Handle() const;
};
