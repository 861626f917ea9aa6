/*
 * Decodes bitmap data stored as hex digits and paints three display controls: a panel with bevels
 * and a caption, a bevel line or box, and an image. Loading reads only the size from the bitmap
 * header and passes the digits on as they came. The panel uses its frame width to keep aligned
 * children off the border, and its painting steps inward through the same widths. The image
 * listens to its picture, so a change there resizes it if wanted and repaints it.
 */
#include "platform/vcl/ExtCtrls.h"

#include "platform/vcl/FormResources.h"

#include <algorithm>

namespace vcl {

namespace {

// Digits are paired across anything that is not a hex digit, so line breaks and spaces do not
// matter: "4 2" followed by "4D" gives the bytes 0x42 and 0x4D. A single digit left at the end is
// dropped.
std::vector<Byte> HexToBytes(const String& hex) {
    std::vector<Byte> bytes;
    int high = -1;
    for (char c : hex) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            continue;
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<Byte>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

// Reads four bytes, lowest first: 10 01 00 00 in hex gives 0x110, or 272. There is no range check
// here, so the caller must ensure that offset + 4 lies within the data.
Integer ReadInt32(const std::vector<Byte>& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return static_cast<Integer>(value);
}

// Width and height of a BMP file that starts at `offset`.
bool ReadBitmapSize(const std::vector<Byte>& bytes, std::size_t offset, Integer& width,
                    Integer& height) {
    // The height field ends 26 bytes into the file, so this test covers both reads below.
    if (bytes.size() < offset + 26 || bytes[offset] != 'B' || bytes[offset + 1] != 'M') {
        return false;
    }
    width = ReadInt32(bytes, offset + 18);
    // A BMP stores a negative height when its rows run from top to bottom; only the size matters
    // here.
    height = std::abs(ReadInt32(bytes, offset + 22));
    return true;
}

void Apply(TBitmap& bitmap, const std::vector<Byte>& bytes, std::size_t offset,
           const String& hexDigits) {
    Integer width = 0;
    Integer height = 0;
    // The BMP file follows the 4-byte length; a bare BMP is taken too.
    if (!ReadBitmapSize(bytes, offset + 4, width, height) &&
        !ReadBitmapSize(bytes, offset, width, height)) {
        // Data that is empty or too short ends here too, because both size checks fail on it.
        throw EReadError("Bitmap data holds no bitmap");
    }
    // The full digits are stored, including any class name and length in front of the bitmap.
    bitmap.SetData(hexDigits);
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
}

} // namespace

void LoadBitmapData(TBitmap& bitmap, const String& hexDigits) {
    Apply(bitmap, HexToBytes(hexDigits), 0, hexDigits);
}

void LoadPictureData(TPicture& picture, const String& hexDigits) {
    const std::vector<Byte> bytes = HexToBytes(hexDigits);
    std::size_t offset = 0;
    // A first byte of 'B' is taken as the start of a bare BMP; any other value is the length of a
    // class name. For "TBitmap" that byte is 7, so offset becomes 8 and the BMP is first looked
    // for at 12, after its 4-byte length.
    if (!bytes.empty() && bytes[0] != 'B') {
        // The graphic's class name, as a counted string.
        offset = 1 + bytes[0];
        // The end is limited to the data, so a count larger than what follows gives a shorter name
        // instead of reading past the end.
        const String className(bytes.begin() + 1,
                               bytes.begin() +
                                   static_cast<std::ptrdiff_t>(std::min(offset, bytes.size())));
        if (className != "TBitmap") {
            throw EReadError("Unknown picture class " + className);
        }
    }
    Apply(*picture.Bitmap(), bytes, offset, hexDigits);
}

} // namespace vcl

// ---------------------------------------------------------------------------
// TPanel

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    // csOpaque tells the parent that the panel covers its own area and needs no background drawn
    // behind it.
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                  csOpaque, csDoubleClicks});
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

TPanel::~TPanel() = default;

void TPanel::SetAlignment(TAlignment value) {
    FAlignment = value;
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut value) {
    FBevelInner = value;
    // Bevels take space from the children, so these have to be aligned again, not just the panel
    // repainted. The other frame setters do the same.
    Realign();
    Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut value) {
    FBevelOuter = value;
    Realign();
    Invalidate();
}

void TPanel::SetBevelWidth(Integer value) {
    // A bevel is at least one pixel wide; hiding it is done with bvNone, not with a width of 0.
    FBevelWidth = std::max(value, 1);
    Realign();
    Invalidate();
}

void TPanel::SetBorderWidth(Integer value) {
    FBorderWidth = std::max(value, 0);
    Realign();
    Invalidate();
}

// A border of 2 with both bevels shown at width 1 gives 2 + 1 + 1 = 4 on each side. This sum must
// match the steps Paint takes inward.
Integer TPanel::FrameWidth() const {
    Integer width = FBorderWidth;
    if (FBevelOuter != bvNone) {
        width += FBevelWidth;
    }
    if (FBevelInner != bvNone) {
        width += FBevelWidth;
    }
    return width;
}

// The rectangle is reduced before the base class distributes it, so aligned children never cover
// the frame.
void TPanel::AlignControls(TControl* control, TRect& rect) {
    const Integer frame = FrameWidth();
    rect.Left += frame;
    rect.Top += frame;
    rect.Right -= frame;
    rect.Bottom -= frame;
    TCustomControl::AlignControls(control, rect);
}

void TPanel::TextChanged() {
    TCustomControl::TextChanged();
    Invalidate();
}

void TPanel::Paint() {
    TCanvas* canvas = Canvas();
    TRect rect = ClientRect();
    // Draws one ring per pixel of bevel width and shrinks the captured rect each time, so that
    // what is drawn next lies inside the bevel.
    auto frame = [&](TBevelCut cut) {
        if (cut == bvNone) {
            return;
        }
        const TColor topLeft = cut == bvLowered ? clBtnShadow : clBtnHighlight;
        const TColor bottomRight = cut == bvLowered ? clBtnHighlight : clBtnShadow;
        for (Integer i = 0; i < FBevelWidth; ++i) {
            canvas->Pen()->SetColor(topLeft);
            // LineTo leaves out its end pixel and the next line starts there, so the four lines
            // close the ring without a gap.
            canvas->MoveTo(rect.Left, rect.Bottom - 1);
            canvas->LineTo(rect.Left, rect.Top);
            canvas->LineTo(rect.Right - 1, rect.Top);
            canvas->Pen()->SetColor(bottomRight);
            canvas->LineTo(rect.Right - 1, rect.Bottom - 1);
            canvas->LineTo(rect.Left, rect.Bottom - 1);
            rect = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
        }
    };
    frame(FBevelOuter);
    rect = Rect(rect.Left + FBorderWidth, rect.Top + FBorderWidth, rect.Right - FBorderWidth,
                rect.Bottom - FBorderWidth);
    frame(FBevelInner);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
    const String caption = Caption();
    if (caption.empty()) {
        return;
    }
    const Integer textWidth = canvas->TextWidth(caption);
    Integer x = rect.Left;
    if (FAlignment == taCenter) {
        // In a rect from 1 to 101, a caption 40 wide starts at 1 + (100 - 40) / 2 = 31.
        x = rect.Left + (rect.Width() - textWidth) / 2;
    } else if (FAlignment == taRightJustify) {
        x = rect.Right - textWidth;
    }
    const Integer y = rect.Top + (rect.Height() - canvas->TextHeight(caption)) / 2;
    // The caption is drawn over the filled face without a box of its own; the solid style is
    // restored afterwards for later fills.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextRect(rect, x, y, caption);
    canvas->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 50, 50);
}

TBevel::~TBevel() = default;

void TBevel::SetShape(TBevelShape value) {
    FShape = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
    FStyle = value;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas* canvas = Canvas();
    // The two colours swap roles between the styles: shadow at the top left looks sunken,
    // highlight there looks raised.
    const TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    const TRect r = ClientRect();
    auto line = [canvas](TColor color, Integer x1, Integer y1, Integer x2, Integer y2) {
        canvas->Pen()->SetColor(color);
        canvas->MoveTo(x1, y1);
        canvas->LineTo(x2, y2);
    };
    switch (FShape) {
    // Both shapes are drawn alike, as a single outline one pixel wide.
    case bsBox:
    case bsFrame:
        line(first, r.Left, r.Bottom - 1, r.Left, r.Top);
        line(first, r.Left, r.Top, r.Right - 1, r.Top);
        line(second, r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
        line(second, r.Right - 1, r.Bottom - 1, r.Left, r.Bottom - 1);
        break;
    case bsTopLine:
        // A line shape is two adjacent lines in the two colours, which gives an engraved or raised
        // edge. They run to r.Right because the end pixel is not drawn, so they fill the whole
        // width.
        line(first, r.Left, r.Top, r.Right, r.Top);
        line(second, r.Left, r.Top + 1, r.Right, r.Top + 1);
        break;
    case bsBottomLine:
        // The pair takes the last two rows, Bottom - 2 and Bottom - 1, so that it stays inside the
        // control.
        line(first, r.Left, r.Bottom - 2, r.Right, r.Bottom - 2);
        line(second, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
        break;
    case bsLeftLine:
        line(first, r.Left, r.Top, r.Left, r.Bottom);
        line(second, r.Left + 1, r.Top, r.Left + 1, r.Bottom);
        break;
    case bsRightLine:
        line(first, r.Right - 2, r.Top, r.Right - 2, r.Bottom);
        line(second, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
        break;
    case bsSpacer:
        break;
    }
}

// ---------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* AOwner)
    : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
    SetBounds(0, 0, 105, 105);
    // The image owns the picture, which is destroyed with it, so the captured pointer is valid for
    // as long as the picture lives.
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() = default;

void TImage::PictureChanged() {
    // A picture without a size, such as one just cleared, leaves the control's bounds alone
    // instead of collapsing it to nothing.
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0) {
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    }
    // Needed besides SetBounds, since a new picture of the same size changes the look but not the
    // bounds.
    Invalidate();
}

void TImage::Paint() {
    const TGraphic* graphic = FPicture->Graphic();
    if (!graphic || graphic->Empty()) {
        return;
    }
    Integer x = 0;
    Integer y = 0;
    if (FCenter) {
        // A picture larger than the control gets a negative origin: 140 in a width of 100 gives
        // -20, so both sides are cut equally.
        x = (Width() - graphic->Width()) / 2;
        y = (Height() - graphic->Height()) / 2;
    }
    Canvas()->Draw(x, y, graphic);
}
