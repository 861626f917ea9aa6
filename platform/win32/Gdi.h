#pragma once
// Painting: device contexts, drawing objects and drawing calls.
//
// There is no display. What a window shows is kept as its picture: the
// drawing operations of its paints and what was drawn through GetDC, in
// client coordinates, each already clipped to the window's client area and
// the clip rectangle of its device context. BeginPaint paints the area that
// was invalidated (the bounds of the invalidated rectangles, or the whole
// client area): its device context is clipped to that area, and what lay
// wholly inside it is dropped from the picture.
// win32::ComposeWindow gathers the pictures of a window and its visible
// descendants into the picture a user would see of it.
//
// Text metrics come from the platform's font model: a font's cell (text)
// height is its character height plus 2 pixels of leading (13 pixels for
// "MS Sans Serif" 8pt, character height 11), its ascent the cell height less
// 2 pixels of descent per 13. Characters are as wide as those of the dialog
// font "MS Sans Serif" 8pt (a table of advances, 3 pixels for a space, 6 for
// most small letters and digits), scaled by the cell height over 13, at
// least 1, one pixel wider in bold; the average width is 6/13 of the cell
// height. The fixed-pitch faces "Courier New" and "Courier" give every
// character 6/10 of the character height, rounded (8 pixels at 10 point),
// bold or not, as Courier New and its metric-compatible stand-ins do.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/Picture.h"
#include "platform/win32/WindowTypes.h"

#include <vector>

using HDC = struct HDC__*;
using HGDIOBJ = struct HGDIOBJ__*;
using HBRUSH = HGDIOBJ;
using HPEN = HGDIOBJ;
using HFONT = HGDIOBJ;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

inline constexpr COLORREF RGBColor(int red, int green, int blue) {
    return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;

struct LOGFONT {
    LONG lfHeight = -11; // negative: the character height; positive: the cell height
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    char lfFaceName[32] = "MS Sans Serif";
};

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmAveCharWidth;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int DEFAULT_GUI_FONT = 17;

// ExtTextOut options.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// DrawText formats.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;

// A device context for painting the window's invalidated area (rcPaint; the
// whole client area when the window was not marked): it validates the window.
// EndPaint releases it.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A device context that draws onto what the window shows now.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// State: saved and restored as a whole; the origin moves what is drawn; the
// clip rectangle narrows (never widens) what may be drawn.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved); // saved -1: the most recent
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);

// Objects.
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
HFONT CreateFontIndirect(const LOGFONT* font);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object); // answers the object it replaced
BOOL DeleteObject(HGDIOBJ object);            // stock objects stay

// Drawing.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom); // pen frame, brush inside
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL TextOut(HDC dc, int x, int y, const char* text, int count);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                const int* widths);
// Single-line text placed in rect; '&' marks the next character as the
// accelerator (underlined) unless DT_NOPREFIX; "&&" is one '&'. Answers the
// text height; DT_CALCRECT only sets rect's right and bottom.
int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format);
BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);

namespace win32 {

// The font model (see the top of this file).
int FontCellHeight(const LOGFONT& font);
int FontAscent(const LOGFONT& font);
int FontCharWidth(const LOGFONT& font); // the average
int FontCharAdvance(const LOGFONT& font, char character);
int FontTextWidth(const LOGFONT& font, const String& text);
bool IsFixedPitchFace(const String& face);

// Draws width x height pixels at (x, y), rows from the top; pixels equal to
// `transparent` are left out (CLR_INVALID: none is).
BOOL DrawImage(HDC dc, int x, int y, int width, int height, const COLORREF* pixels,
               COLORREF transparent);

// What the window shows of its own painting, in its client coordinates.
const std::vector<PaintOperation>& WindowPicture(HWND window);
// The window with its visible descendants (children over their parents, each
// clipped to its parent's client area, the sunken edge of WS_EX_CLIENTEDGE
// windows drawn over their outer two pixels), then the visible pop-up
// windows it owns, in the window's client coordinates.
Picture ComposeWindow(HWND window);
// The number of WM_PAINT cycles (BeginPaint) the window went through (tests).
int PaintCount(HWND window);

} // namespace win32
