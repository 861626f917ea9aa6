/*
 * Resolves colours, keeps font, brush and pen settings, and lets a canvas record drawing
 * operations and repeat them on a Windows device context when it has one. A drawing call takes a
 * snapshot of the current settings with Begin, completes it and passes it to Record, then selects
 * the matching GDI object and draws. Those GDI objects are cached with the values they were made
 * from, so they are replaced when the resolved values differ. Bitmaps supply pixels to the canvas
 * either from stored pixels or by decoding BMP data on request, and a picture owns at most one
 * bitmap.
 */
#include "platform/vcl/Graphics.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

// A system colour has the high bit set and is therefore negative as a signed integer; other
// values, clNone and clDefault included, come back unchanged. The low byte of a system colour is
// the index into the table.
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
    // clBtnFace has index 15 and gives RGB(192, 192, 192). An index of 25 or more is past the
    // table and gives black.
    return index < scheme.size() ? scheme[index] : clBlack;
}

// The comparison ignores case, so "clred" finds clRed. When no name matches, color keeps the value
// the caller gave it. System colours are returned as such and still need ColorToRGB before they
// reach the device.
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
        {"cl3DDkShadow", cl3DDkShadow},
        {"cl3DLight", cl3DLight},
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

// The setters store the new value first and then call this, so a handler that reads the object
// back sees the new state.
void TGraphicsObject::Changed() {
    if (OnChange) {
        OnChange(this);
    }
}

TFont::TFont() = default;

// Copies the fields directly instead of through the setters, so listeners hear one change rather
// than one for each field. OnChange is not copied: it belongs to whoever owns the target. A source
// of another type is left to the base class.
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

// A value equal to the current one raises no event. The comparison here is exact, so a change of
// letter case alone counts as a change, although operator== ignores case in names.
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
    // Adding 36, half of 72, rounds to the nearest pixel. Size 8 gives (768 + 36) / 72 = 11,
    // stored as -11, which Size turns back into 8. SetHeight decides whether listeners are told.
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

// The measuring methods use the same LOGFONT that SelectFont turns into the device font, so name,
// height and style affect both alike.
Integer TFont::TextHeight() const {
    return win32::FontCellHeight(LogFont());
}

Integer TFont::CharWidth() const {
    return win32::FontCharWidth(LogFont());
}

Integer TFont::TextWidth(const String& text) const {
    return win32::FontTextWidth(LogFont(), text);
}

LOGFONT TFont::LogFont() const {
    LOGFONT font;
    font.lfHeight = FHeight;
    font.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
    font.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
    font.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
    // The face name is a fixed array, so a longer name is cut to leave room for the terminating
    // zero that the next lines write.
    const std::size_t length = std::min(FName.size(), sizeof font.lfFaceName - 1);
    std::memcpy(font.lfFaceName, FName.data(), length);
    font.lfFaceName[length] = '\0';
    return font;
}

bool TFont::operator==(const TFont& other) const {
    return SameText(FName, other.FName) && FHeight == other.FHeight && FStyle == other.FStyle &&
           FColor == other.FColor && FCharset == other.FCharset && FPitch == other.FPitch;
}

// The style is copied along with the colour, so a clear brush stays clear. Going through SetColor
// instead would turn it solid.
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
    // Giving a clear brush a colour makes it solid, even if the colour is the one it already
    // holds. To get a clear brush with a certain colour, set the colour first and the style after
    // it.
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

TCanvas::~TCanvas() {
    ReleaseObjects();
}

// GDI objects are selected into one device context, so a new context needs its own selection.
// Releasing the old ones makes the next Select call create and select them again. The canvas
// stores the handle but does not release it.
void TCanvas::SetHandle(HDC value) {
    if (value != FHandle) {
        ReleaseObjects();
        FHandle = value;
    }
}

// Only the objects are reset, not the remembered values. The Select methods therefore test the
// object before they trust those values.
void TCanvas::ReleaseObjects() {
    for (HGDIOBJ* object : {&FFontObject, &FBrushObject, &FPenObject}) {
        if (*object) {
            DeleteObject(*object);
            *object = nullptr;
        }
    }
}

namespace {

// The face name is compared as a string up to its terminator, because LogFont does not fill the
// bytes after it. Comparing the whole structure with memcmp could report equal fonts as different.
bool SameFont(const LOGFONT& left, const LOGFONT& right) {
    return left.lfHeight == right.lfHeight && left.lfWeight == right.lfWeight &&
           left.lfItalic == right.lfItalic && left.lfUnderline == right.lfUnderline &&
           left.lfStrikeOut == right.lfStrikeOut &&
           std::strncmp(left.lfFaceName, right.lfFaceName, sizeof left.lfFaceName) == 0;
}

} // namespace

void TCanvas::SelectFont() {
    if (!FHandle) {
        return;
    }
    // An object is made anew only when the font, brush or pen changed.
    const LOGFONT font = FFont->LogFont();
    if (!FFontObject || !SameFont(font, FSelectedFont)) {
        HGDIOBJ made = CreateFontIndirect(&font);
        // The new font is selected before the old one is deleted, because GDI objects must not be
        // deleted while a device context has them selected. SelectBrush and SelectPen keep the
        // same order.
        SelectObject(FHandle, made);
        if (FFontObject) {
            DeleteObject(FFontObject);
        }
        FFontObject = made;
        FSelectedFont = font;
    }
    // The colours and the background mode are not part of the font object, so they are set on each
    // call, even when the font is reused. The brush colour becomes the text background, and a
    // clear brush leaves the background untouched.
    SetTextColor(FHandle, static_cast<COLORREF>(ColorToRGB(FFont->Color())));
    SetBkColor(FHandle, static_cast<COLORREF>(ColorToRGB(FBrush->Color())));
    SetBkMode(FHandle, FBrush->Style() == bsClear ? TRANSPARENT : OPAQUE);
}

void TCanvas::SelectBrush() {
    if (!FHandle) {
        return;
    }
    // CLR_INVALID stands for a clear brush in the cached value. Colours are resolved before they
    // are compared, so clBtnFace and clSilver, both RGB(192, 192, 192), share one brush object.
    const COLORREF colour = FBrush->Style() == bsClear
                                ? CLR_INVALID
                                : static_cast<COLORREF>(ColorToRGB(FBrush->Color()));
    // The cached colour starts as CLR_INVALID, which is also the value for a clear brush. Without
    // the test of the object, a first clear brush would seem to be selected already.
    if (FBrushObject && colour == FSelectedBrush) {
        return;
    }
    HGDIOBJ made = colour == CLR_INVALID ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(colour);
    SelectObject(FHandle, made);
    if (FBrushObject) {
        DeleteObject(FBrushObject); // a stock object stays
    }
    FBrushObject = made;
    FSelectedBrush = colour;
}

void TCanvas::SelectPen() {
    if (!FHandle) {
        return;
    }
    const auto colour = static_cast<COLORREF>(ColorToRGB(FPen->Color()));
    // The width is part of a GDI pen, so a change of width needs a new pen just as a change of
    // colour does.
    if (FPenObject && colour == FSelectedPen && FPen->Width() == FSelectedPenWidth) {
        return;
    }
    HGDIOBJ made = CreatePen(PS_SOLID, FPen->Width(), colour);
    SelectObject(FHandle, made);
    if (FPenObject) {
        DeleteObject(FPenObject);
    }
    FPenObject = made;
    FSelectedPen = colour;
    FSelectedPenWidth = FPen->Width();
}

// The settings are copied by value, so later changes to the font, brush or pen do not alter
// operations already recorded. Colours are kept as set, with system colours unresolved.
TCanvasOperation TCanvas::Begin(TCanvasOperation::TKind kind) const {
    TCanvasOperation operation;
    operation.Kind = kind;
    operation.FontColor = FFont->Color();
    operation.FontStyle = FFont->Style();
    operation.BrushColor = FBrush->Color();
    operation.PenColor = FPen->Color();
    return operation;
}

// OnChanging runs while the list still lacks the operation, and OnChange once it is the last
// entry. The drawing methods call Record before they touch the device context, so both handlers
// run before the device output.
void TCanvas::Record(TCanvasOperation operation) {
    if (OnChanging) {
        OnChanging(this);
    }
    FOperations.push_back(std::move(operation));
    if (OnChange) {
        OnChange(this);
    }
}

namespace {

RECT ToRECT(const TRect& rect) {
    return RECT{rect.Left, rect.Top, rect.Right, rect.Bottom};
}

} // namespace

// The operation is recorded even when the brush is clear or there is no device context; those
// cases skip only the device output. FrameRect follows the same rule.
void TCanvas::FillRect(const TRect& rect) {
    TCanvasOperation operation = Begin(TCanvasOperation::FillRect);
    operation.Rectangle = rect;
    Record(std::move(operation));
    if (FHandle && FBrush->Style() != bsClear) {
        SelectBrush();
        const RECT area = ToRECT(rect);
        ::FillRect(FHandle, &area, FBrushObject);
    }
}

void TCanvas::FrameRect(const TRect& rect) {
    TCanvasOperation operation = Begin(TCanvasOperation::FrameRect);
    operation.Rectangle = rect;
    Record(std::move(operation));
    if (FHandle && FBrush->Style() != bsClear) {
        SelectBrush();
        const RECT area = ToRECT(rect);
        ::FrameRect(FHandle, &area, FBrushObject);
    }
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    TCanvasOperation operation = Begin(TCanvasOperation::FocusRect);
    operation.Rectangle = rect;
    Record(std::move(operation));
    if (FHandle) {
        const RECT area = ToRECT(rect);
        ::DrawFocusRect(FHandle, &area);
    }
}

void TCanvas::TextOut(Integer x, Integer y, const String& text) {
    TCanvasOperation operation = Begin(TCanvasOperation::TextOut);
    operation.Text = text;
    // Nothing clips this text, so the visible text is the whole text.
    operation.VisibleText = text;
    operation.Position = Point(x, y);
    Record(std::move(operation));
    // The pen position moves to the right end of the text, also without a device context, so a
    // following LineTo starts there.
    FPenPos = Point(x + TextWidth(text), y);
    if (FHandle) {
        SelectFont();
        ::TextOut(FHandle, x, y, text.c_str(), static_cast<int>(text.size()));
    }
}

void TCanvas::TextRect(const TRect& rect, Integer x, Integer y, const String& text) {
    TCanvasOperation operation = Begin(TCanvasOperation::TextRect);
    operation.Text = text;
    operation.Position = Point(x, y);
    operation.Rectangle = rect;
    operation.VisibleText = VisiblePart(rect, x, y, text);
    Record(std::move(operation));
    if (FHandle) {
        // SelectFont must come before the output: it sets the background colour with which
        // ETO_OPAQUE fills the rectangle. With a clear brush the flag is left out and what lies
        // behind the text remains.
        SelectFont();
        const RECT clip = ToRECT(rect);
        ::ExtTextOut(FHandle, x, y, ETO_CLIPPED | (FBrush->Style() == bsClear ? 0 : ETO_OPAQUE),
                     &clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    }
}

// The position is worked out here for the record, while DrawText does its own placement on the
// device from the same flags. It gets the original text, since it needs the '&' marks to underline
// characters.
void TCanvas::TextFlags(const TRect& rect, const String& text, UINT format) {
    String shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The mark is dropped and the character after it is taken as it is, so "&File" becomes
        // "File" and "A&&B" becomes "A&B". A '&' at the very end has nothing to mark and stays.
        if (text[i] == '&' && !(format & DT_NOPREFIX) && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    Integer x = rect.Left;
    if (format & DT_CENTER) {
        // Widths are measured on the text without its marks. In a rectangle from 0 to 100, a text
        // 40 wide starts at 30. Text wider than the rectangle starts left of it, and VisiblePart
        // then drops the characters that stick out.
        x = rect.Left + (rect.Width() - TextWidth(shown)) / 2;
    } else if (format & DT_RIGHT) {
        x = rect.Right - TextWidth(shown);
    }
    Integer y = rect.Top;
    if (format & DT_VCENTER) {
        y = rect.Top + (rect.Height() - TextHeight(shown)) / 2;
    } else if (format & DT_BOTTOM) {
        y = rect.Bottom - TextHeight(shown);
    }
    TCanvasOperation operation = Begin(TCanvasOperation::TextRect);
    operation.Text = shown;
    operation.Position = Point(x, y);
    operation.Rectangle = rect;
    operation.VisibleText = VisiblePart(rect, x, y, shown);
    Record(std::move(operation));
    if (FHandle) {
        SelectFont();
        RECT area = ToRECT(rect);
        ::DrawText(FHandle, text.c_str(), static_cast<int>(text.size()), &area,
                   format | DT_SINGLELINE);
    }
}

// Moving is not a drawing operation, so nothing is recorded and no handler runs.
void TCanvas::MoveTo(Integer x, Integer y) {
    FPenPos = Point(x, y);
    if (FHandle) {
        MoveToEx(FHandle, x, y, nullptr);
    }
}

void TCanvas::LineTo(Integer x, Integer y) {
    TCanvasOperation operation = Begin(TCanvasOperation::LineTo);
    // The rectangle holds the start and end points of the line, not a normalised area: a line
    // drawn leftwards or upwards has Right below Left or Bottom below Top.
    operation.Rectangle = Rect(FPenPos.X, FPenPos.Y, x, y);
    operation.Position = Point(x, y);
    Record(std::move(operation));
    if (FHandle) {
        SelectPen();
        // The device keeps a current position of its own, which can differ from FPenPos after
        // TextOut or a change of handle, so it is set again before the line.
        MoveToEx(FHandle, FPenPos.X, FPenPos.Y, nullptr);
        ::LineTo(FHandle, x, y);
    }
    // Updated last, because both the record and the device call need the old position as the start
    // of the line.
    FPenPos = Point(x, y);
}

// A null or empty graphic leaves no record and raises no event. A graphic that cannot supply
// pixels is recorded but puts nothing on the device.
void TCanvas::Draw(Integer x, Integer y, const TGraphic* graphic) {
    if (!graphic || graphic->Empty()) {
        return;
    }
    TCanvasOperation operation = Begin(TCanvasOperation::Draw);
    operation.Position = Point(x, y);
    operation.Rectangle = Bounds(x, y, graphic->Width(), graphic->Height());
    Record(std::move(operation));
    std::vector<COLORREF> pixels;
    if (FHandle && graphic->Pixels(pixels)) {
        win32::DrawImage(FHandle, x, y, graphic->Width(), graphic->Height(), pixels.data(),
                         graphic->Transparent() ? graphic->TransparentColor() : CLR_INVALID);
    }
}

Integer TCanvas::TextWidth(const String& text) const {
    return FFont->TextWidth(text);
}

String TCanvas::VisiblePart(const TRect& rect, Integer x, Integer y, const String& text) const {
    // A character shows when it lies wholly inside the rectangle; nothing
    // shows when the text's line is cut off above or below.
    String visible;
    // The text's line must fit in full: with a text height of 13 and a rectangle from 0 to 20, y
    // may run from 0 to 7.
    if (y < rect.Top || y + TextHeight(text) > rect.Bottom) {
        return visible;
    }
    const LOGFONT font = FFont->LogFont();
    Integer left = x;
    for (char character : text) {
        const Integer width = win32::FontCharAdvance(font, character);
        // Right is exclusive, so a character may end exactly on it. With characters 6 wide, x = 5
        // and a rectangle from 10 to 30, "abcde" gives "bcd": 'a' spans 5 to 11 and 'e' spans 29
        // to 35. Hidden characters still advance the position.
        if (left >= rect.Left && left + width <= rect.Right) {
            visible += character;
        }
        left += width;
    }
    return visible;
}

Integer TCanvas::TextHeight(const String&) const {
    return FFont->TextHeight();
}

// The default for graphics without pixel data; the vector is left as it was. TIcon keeps this
// default.
bool TGraphic::Pixels(std::vector<COLORREF>&) const {
    return false;
}

namespace {

std::vector<unsigned char> BytesOf(const String& data) {
    // Hexadecimal digits (the form files' binary data) or the bytes themselves.
    const bool hex = !data.empty() && std::all_of(data.begin(), data.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) ||
               std::isspace(static_cast<unsigned char>(c));
    });
    std::vector<unsigned char> bytes;
    if (!hex) {
        bytes.assign(data.begin(), data.end());
        return bytes;
    }
    int high = -1;
    for (char c : data) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            continue;
        }
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
        // Digits are paired across spaces and line breaks: "42 4D" gives the bytes 66 and 77, the
        // letters "BM". A last digit without a partner is dropped.
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<unsigned char>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

// Takes the lowest byte first, as BMP files store numbers: 36 00 00 00 in hexadecimal gives 54.
// There is no bounds check, so callers must make sure that offset + size lies within the bytes.
std::uint32_t Read(const std::vector<unsigned char>& bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        value |= static_cast<std::uint32_t>(bytes[offset + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return value;
}

// Decodes an uncompressed BMP file (1, 4, 8, 24 or 32 bits a pixel) found at
// the start of the bytes, after a 4-byte length, or after a counted class
// name (and its length).
bool DecodeBitmap(const std::vector<unsigned char>& bytes, Integer& width, Integer& height,
                  std::vector<COLORREF>& pixels) {
    std::size_t start = std::string::npos;
    // Takes the first byte as the length of a class name. For "TBitmap" it is 7, so the file is
    // looked for at 8, or at 12 when a 4-byte length follows the name.
    const std::size_t named = bytes.empty() ? 0 : std::size_t{bytes[0]} + 1;
    for (std::size_t candidate : {std::size_t{0}, std::size_t{4}, named, named + 4}) {
        // 54 bytes are the 14-byte file header and the 40-byte information header. Requiring them
        // here keeps the fixed header reads below within the data.
        if (bytes.size() >= candidate + 54 && bytes[candidate] == 'B' &&
            bytes[candidate + 1] == 'M') {
            start = candidate;
            break;
        }
    }
    if (start == std::string::npos) {
        return false;
    }
    // The file gives this offset from its own beginning, so the bytes in front of it must be
    // added.
    const std::size_t pixelOffset = start + Read(bytes, start + 10, 4);
    const std::size_t header = start + 14;
    const std::uint32_t headerSize = Read(bytes, header, 4);
    const auto w = static_cast<std::int32_t>(Read(bytes, header + 4, 4));
    const auto h = static_cast<std::int32_t>(Read(bytes, header + 8, 4));
    const auto bits = static_cast<int>(Read(bytes, header + 14, 2));
    const std::uint32_t compression = Read(bytes, header + 16, 4);
    if (w <= 0 || h == 0 || w > 4096 || std::abs(h) > 4096 || compression != 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        return false;
    }
    // A count of zero in the header means the full palette for the depth, 256 entries for 8 bits.
    // Depths of 24 and 32 bits are read without a palette.
    std::uint32_t colours = bits <= 8 ? Read(bytes, header + 32, 4) : 0;
    if (bits <= 8 && colours == 0) {
        colours = 1u << bits;
    }
    const std::size_t palette = header + headerSize;
    if (palette + colours * 4 > bytes.size()) {
        return false;
    }
    // Each row is padded to a multiple of 4 bytes. A row of 3 pixels at 24 bits has 72 bits; (72 +
    // 31) / 32 = 3 units of 4 bytes give a stride of 12.
    const std::size_t stride =
        ((static_cast<std::size_t>(w) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
    const std::size_t rows = static_cast<std::size_t>(std::abs(h));
    if (pixelOffset + stride * rows > bytes.size()) {
        return false;
    }
    // The results are written only after the checks have passed, so a rejected image leaves the
    // caller's variables as they were.
    width = w;
    height = static_cast<Integer>(rows);
    pixels.assign(static_cast<std::size_t>(w) * rows, 0);
    for (std::size_t row = 0; row < rows; ++row) {
        // A positive height means that the bottom row is stored first, a negative one that the top
        // row is. The result has its rows from the top either way: of 2 bottom-up rows, row 0 is
        // read from the second.
        const std::size_t source = pixelOffset + stride * (h > 0 ? rows - 1 - row : row);
        for (std::size_t x = 0; x < static_cast<std::size_t>(w); ++x) {
            COLORREF colour = 0;
            if (bits >= 24) {
                const std::size_t at = source + x * static_cast<std::size_t>(bits / 8);
                // The file stores blue, green, red, hence the reversed indexes. The fourth byte of
                // a 32-bit pixel is ignored.
                colour = RGBColor(bytes[at + 2], bytes[at + 1], bytes[at]);
            } else {
                const std::size_t bit = x * static_cast<std::size_t>(bits);
                const unsigned byte = bytes[source + bit / 8];
                // The leftmost pixel sits in the highest bits. At 4 bits, pixel 2 starts at bit 8
                // and is shifted by 4, the high half of byte 1; pixel 3 is shifted by 0, the low
                // half.
                const unsigned index =
                    (byte >> (8 - bits - static_cast<int>(bit % 8))) & ((1u << bits) - 1);
                // An index beyond the palette leaves the pixel black.
                if (index < colours) {
                    const std::size_t entry = palette + index * 4;
                    colour = RGBColor(bytes[entry + 2], bytes[entry + 1], bytes[entry]);
                }
            }
            pixels[row * static_cast<std::size_t>(w) + x] = colour;
        }
    }
    return true;
}

} // namespace

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

// Copies the image, its transparency settings and the handle flag, but neither the canvas nor
// OnChange. A null source empties size, data and pixels and keeps the transparency settings.
void TBitmap::Assign(const TPersistent* source) {
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        if (bitmap == this) {
            return;
        }
        FWidth = bitmap->FWidth;
        FHeight = bitmap->FHeight;
        FData = bitmap->FData;
        FPixels = bitmap->FPixels;
        FTransparent = bitmap->FTransparent;
        FTransparentColor = bitmap->FTransparentColor;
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
        FPixels.clear();
        if (OnChange) {
            OnChange(this);
        }
        return;
    }
    TGraphic::Assign(source);
}

// Changes the number alone; the data is neither scaled nor cut. Pixels then refuses data whose
// decoded width differs.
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

// The size is not read from the data. It has to be set to match through SetWidth and SetHeight
// before Pixels returns the decoded image.
void TBitmap::SetData(const String& value) {
    FData = value;
    // Stored pixels take precedence over the data in Pixels, so old ones left here would hide the
    // new image.
    FPixels.clear();
    FImageFreed = false;
    FDormant = false;
    FHandleAllocated = true;
    if (OnChange) {
        OnChange(this);
    }
}

bool TBitmap::Pixels(std::vector<COLORREF>& pixels) const {
    if (!FPixels.empty()) {
        pixels = FPixels;
        return true;
    }
    Integer width = 0;
    Integer height = 0;
    // The decoded result is not kept, so each call converts and decodes the data again; hold on to
    // the vector when it is needed repeatedly.
    if (FData.empty() || !DecodeBitmap(BytesOf(FData), width, height, pixels)) {
        return false;
    }
    // The vector has already been filled at this point, so callers must not use its contents when
    // the result is false.
    if (width != FWidth || height != FHeight) {
        // A size set apart from the data: the data's pixels do not fit it.
        return false;
    }
    return true;
}

void TBitmap::SetPixels(Integer width, Integer height, std::vector<COLORREF> pixels) {
    FWidth = width;
    FHeight = height;
    FPixels = std::move(pixels);
    // Makes the vector fit the size: missing pixels are added as 0, black, and surplus ones are
    // cut off. A negative width or height counts as 0.
    FPixels.resize(static_cast<std::size_t>(std::max(width, 0) * std::max(height, 0)));
    if (OnChange) {
        OnChange(this);
    }
}

COLORREF TBitmap::TransparentColor() const {
    if (FTransparentColor != CLR_INVALID) {
        return FTransparentColor;
    }
    std::vector<COLORREF> pixels;
    if (!Pixels(pixels) || pixels.empty()) {
        return CLR_INVALID;
    }
    // Rows run from the top, so the last row starts at (height - 1) * width: index 240 for a 16 by
    // 16 bitmap.
    return pixels[static_cast<std::size_t>((FHeight - 1) * FWidth)];
}

// Only the flags change. Data and pixels stay, so the bitmap can still be drawn, and SetData or
// Canvas ends the dormant state.
void TBitmap::Dormant() {
    FDormant = true;
    FHandleAllocated = false;
}

void TBitmap::FreeImage() {
    FImageFreed = true;
}

// The bitmap owns the canvas, and the pointer is valid as long as the bitmap lives. No device
// context is set here, so drawing is only recorded until the caller supplies one. Merely asking
// for the canvas marks the handle as allocated.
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
            // Copies into the existing bitmap, so pointers obtained from Bitmap stay valid. The
            // branches that reset FBitmap destroy it and end their validity.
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

// Asking creates an empty bitmap, after which Graphic no longer returns null. Use Graphic to find
// out whether there is a picture without creating one.
TBitmap* TPicture::Bitmap() {
    if (!FBitmap) {
        FBitmap = std::make_unique<TBitmap>();
    }
    return FBitmap.get();
}

TIcon::TIcon() = default;
TIcon::~TIcon() = default;

// The handle owns nothing and needs no release, but it must not be used after the icon is
// destroyed.
HICON TIcon::Handle() const {
    // The icon's address serves as its handle: unique while it lives.
    return reinterpret_cast<HICON>(const_cast<TIcon*>(this));
}
