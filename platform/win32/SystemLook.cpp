/*
 * Holds the drawing steps that controls and icons share: fills, lines, 3D edges, captions, wrapped
 * text and a folder icon. The edge functions take their rectangle by reference and shrink it to
 * what is left inside, so a caller can nest edges and then fill the rest. Pens and brushes are
 * made and deleted within each call, so the caller has nothing to release.
 */
#include "platform/win32/internal/SystemLook.h"

#include "platform/win32/TextLayout.h"
#include "platform/win32/WindowManager.h"

namespace win32::look {

void Fill(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    // A pen still selected must not be deleted, so the previous one goes back first.
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// An empty rectangle is neither drawn nor shrunk. The second pair of lines comes later and takes
// the top-right and bottom-left corners for bottomRight; the last line aims at left - 1 because
// its end point is not drawn.
void Frame3D(HDC dc, RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    Line(dc, rect.left, rect.bottom - 1, rect.left, rect.top, topLeft);
    Line(dc, rect.left, rect.top, rect.right - 1, rect.top, topLeft);
    Line(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom - 1, bottomRight);
    Line(dc, rect.right - 1, rect.bottom - 1, rect.left - 1, rect.bottom - 1, bottomRight);
    rect = RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
}

// A pushed button loses one pixel on each side to its edge, a raised one two; on return rect is
// the face, where the caller can place its content.
void ButtonFace(HDC dc, RECT& rect, bool pushed) {
    if (pushed) {
        Frame3D(dc, rect, Shadow, Shadow);
    } else {
        Frame3D(dc, rect, Highlight, DarkShadow);
        Frame3D(dc, rect, Light, Shadow);
    }
    Fill(dc, rect, Face);
}

void SunkenEdge(HDC dc, RECT& rect) {
    Frame3D(dc, rect, Shadow, Highlight);
    Frame3D(dc, rect, DarkShadow, Light);
}

void Caption(HDC dc, const RECT& rect, const String& text, UINT format, bool enabled) {
    SetBkMode(dc, TRANSPARENT);
    if (!enabled) {
        // Disabled text looks engraved: a light copy one pixel down and right goes first, so that
        // the grey text drawn later covers it where they overlap.
        RECT etched{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
        SetTextColor(dc, Highlight);
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &etched, format);
        SetTextColor(dc, Shadow);
    } else {
        SetTextColor(dc, WindowText);
    }
    RECT place = rect;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &place, format);
}

// Returns the height used, empty lines included: three lines of 13 pixels give 39. Nothing is cut
// off at rect.bottom.
int TextLines(HDC dc, const RECT& rect, const String& text, COLORREF color) {
    LOGFONT font;
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    font.lfHeight = metrics.tmHeight;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    int top = rect.top;
    for (const String& line : WrapTextLines(font, text, rect.right - rect.left)) {
        if (!line.empty()) {
            TextOut(dc, rect.left, top, line.c_str(), static_cast<int>(line.size()));
        }
        top += metrics.tmHeight;
    }
    return top - rect.top;
}

String TextOf(HWND window) {
    const int length = GetWindowTextLength(window);
    // One extra character leaves room for the terminator; the resize then cuts the string to the
    // count really copied.
    String text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(window, text.data(), length + 1)));
    return text;
}

void FolderIcon(HDC dc, int left, int top) {
    const COLORREF outline = RGBColor(128, 128, 0);
    const COLORREF yellow = RGBColor(255, 255, 0);
    const int x = left;
    const int y = top;
    Fill(dc, RECT{x + 1, y + 3, x + 6, y + 5}, yellow);
    Fill(dc, RECT{x + 1, y + 5, x + 15, y + 14}, yellow);
    Line(dc, x + 1, y + 2, x + 6, y + 2, outline);
    Line(dc, x + 6, y + 2, x + 8, y + 4, outline);
    Line(dc, x + 8, y + 4, x + 15, y + 4, outline);
    Line(dc, x + 15, y + 4, x + 15, y + 14, outline);
    Line(dc, x + 15, y + 14, x, y + 14, DarkShadow);
    Line(dc, x, y + 14, x, y + 2, outline);
    Line(dc, x + 1, y + 5, x + 14, y + 5, Highlight);
}

} // namespace win32::look
