/*
 * Draws the message icons from filled rectangles, lines and one text character, straight onto the
 * caller's device context. DrawSystemIcon picks the shape: a disc with a cross, a triangle with a
 * glyph, or the same white disc with one of two glyphs. The background shape has to come first,
 * because the cross or glyph is painted over it.
 */
#include "platform/win32/SystemIcons.h"

#include "platform/win32/internal/SystemLook.h"

#include <cmath>

namespace win32 {
namespace {

// A disc filling the icon, row by row, with a one-pixel outline.
void Disc(HDC dc, int left, int top, COLORREF face, COLORREF outline) {
    const double radius = SystemIconSize / 2.0 - 1;
    const double centre = SystemIconSize / 2.0;
    for (int row = 0; row < SystemIconSize - 1; ++row) {
        const double dy = row + 0.5 - centre;
        // Row 0 lies 15.5 above the centre while the radius is 15, so it is skipped; the square
        // root below would otherwise get a negative number.
        if (std::abs(dy) > radius) {
            continue;
        }
        // For row 1, dy is -14.5 and half is sqrt(225 - 210.25) = 3.84, rounded to 4: the span
        // runs from left + 12 up to, not including, left + 20.
        const int half = static_cast<int>(std::lround(std::sqrt(radius * radius - dy * dy)));
        const int from = left + static_cast<int>(centre) - half;
        const int to = left + static_cast<int>(centre) + half;
        look::Fill(dc, RECT{from, top + row, to, top + row + 1}, face);
        look::Fill(dc, RECT{from, top + row, from + 1, top + row + 1}, outline);
        look::Fill(dc, RECT{to - 1, top + row, to, top + row + 1}, outline);
    }
    look::Line(dc, left + 11, top, left + 21, top, outline);
    look::Line(dc, left + 11, top + SystemIconSize - 2, left + 21, top + SystemIconSize - 2,
               outline);
}

// A big bold character centred in the icon.
void Glyph(HDC dc, int left, int top, const char* text, COLORREF color) {
    LOGFONT font;
    font.lfHeight = -22;
    font.lfWeight = FW_BOLD;
    HFONT made = CreateFontIndirect(&font);
    HGDIOBJ previous = SelectObject(dc, made);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    RECT place{left, top + 2, left + SystemIconSize, top + SystemIconSize};
    DrawText(dc, text, -1, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The font has to leave the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(made);
}

// Row 1 is two pixels wide (half = 1) and row 29 is thirty (half = 15): each side moves out one
// pixel every two rows.
void Triangle(HDC dc, int left, int top) {
    const COLORREF yellow = RGBColor(255, 255, 0);
    for (int row = 1; row < SystemIconSize - 2; ++row) {
        const int half = row / 2 + 1;
        const int centre = left + SystemIconSize / 2;
        look::Fill(dc, RECT{centre - half, top + row, centre + half, top + row + 1}, yellow);
        look::Fill(dc, RECT{centre - half, top + row, centre - half + 1, top + row + 1},
                   look::DarkShadow);
        look::Fill(dc, RECT{centre + half - 1, top + row, centre + half, top + row + 1},
                   look::DarkShadow);
    }
    look::Line(dc, left + 1, top + SystemIconSize - 3, left + SystemIconSize - 1,
               top + SystemIconSize - 3, look::DarkShadow);
}

} // namespace

void DrawSystemIcon(HDC dc, int left, int top, SystemIcon icon) {
    const COLORREF blue = RGBColor(0, 0, 255);
    switch (icon) {
    case SystemIcon::Hand: {
        Disc(dc, left, top, RGBColor(255, 0, 0), RGBColor(128, 0, 0));
        // The cross, three pixels thick.
        for (int offset = -1; offset <= 1; ++offset) {
            look::Line(dc, left + 10 + offset, top + 10, left + 22 + offset, top + 22,
                       look::Highlight);
            // A line omits its end point, so going from 21 to 9 covers columns 21 to 10, the
            // mirror of the first stroke's 10 to 21.
            look::Line(dc, left + 21 + offset, top + 10, left + 9 + offset, top + 22,
                       look::Highlight);
        }
        break;
    }
    case SystemIcon::Exclamation:
        Triangle(dc, left, top);
        Glyph(dc, left, top + 3, "!", look::DarkShadow);
        break;
    case SystemIcon::Question:
        Disc(dc, left, top, look::Highlight, look::DarkShadow);
        Glyph(dc, left, top, "?", blue);
        break;
    case SystemIcon::Asterisk:
        Disc(dc, left, top, look::Highlight, look::DarkShadow);
        Glyph(dc, left, top, "i", blue);
        break;
    }
}

} // namespace win32
