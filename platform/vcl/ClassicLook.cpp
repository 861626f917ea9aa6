/*
 * Draws the classic Windows look by hand onto a canvas that the caller owns: bevelled frames,
 * button faces, check boxes, arrows, captions and small file icons. The frame helpers build on
 * Frame3D, which shrinks the rectangle it is given, so successive calls nest rings inward and the
 * rest of the drawing fills what is left. The canvas functions put the pen colour back when they
 * finish, but the button face and check box leave their last fill colour in the brush.
 * DisabledImage stands apart: it works on a pixel array and touches no canvas.
 */
#include "platform/vcl/internal/ClassicLook.h"

#include <algorithm>

namespace vcl {

// Draws a one-pixel ring and moves rect inside it, so that a further call draws the next ring: (0,
// 0, 10, 10) becomes (1, 1, 9, 9). An empty rect is left as it is and nothing is drawn.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight) {
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        return;
    }
    TPen* pen = canvas.Pen();
    const TColor saved = pen->Color();
    pen->SetColor(topLeft);
    // LineTo leaves out its end point, so the first colour stops one pixel short of the top right
    // corner. The second colour paints that corner and, by running on to Left - 1, the bottom left
    // one too.
    canvas.MoveTo(rect.Left, rect.Bottom - 1);
    canvas.LineTo(rect.Left, rect.Top);
    canvas.LineTo(rect.Right - 1, rect.Top);
    pen->SetColor(bottomRight);
    canvas.LineTo(rect.Right - 1, rect.Bottom - 1);
    canvas.LineTo(rect.Left - 1, rect.Bottom - 1);
    pen->SetColor(saved);
    rect = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
}

// On return rect is the face inside the border: one pixel smaller on each side when pushed, two
// when raised. Callers can place their content in it.
void DrawButtonFace(TCanvas& canvas, TRect& rect, bool pushed) {
    if (pushed) {
        Frame3D(canvas, rect, clBtnShadow, clBtnShadow);
    } else {
        Frame3D(canvas, rect, clBtnHighlight, cl3DDkShadow);
        Frame3D(canvas, rect, cl3DLight, clBtnShadow);
    }
    TBrush* brush = canvas.Brush();
    brush->SetColor(clBtnFace);
    canvas.FillRect(rect);
}

void DrawSunkenEdge(TCanvas& canvas, TRect& rect) {
    Frame3D(canvas, rect, clBtnShadow, clBtnHighlight);
    Frame3D(canvas, rect, cl3DDkShadow, cl3DLight);
}

void DrawCheckBox(TCanvas& canvas, Integer left, Integer top, TCheckBoxState state, bool enabled,
                  bool pushed) {
    TRect box = Bounds(left, top, 13, 13);
    DrawSunkenEdge(canvas, box);
    // The window colour marks a box that can be clicked; a disabled, pressed or grayed box gets
    // the button face instead.
    canvas.Brush()->SetColor(enabled && !pushed && state != cbGrayed ? clWindow : clBtnFace);
    canvas.FillRect(box);
    if (state == cbUnchecked) {
        return;
    }
    // The check mark: a 7 x 7 hook, three pixels thick.
    TPen* pen = canvas.Pen();
    const TColor saved = pen->Color();
    // A grayed state shows the same mark as a checked one, but in the shadow colour.
    pen->SetColor(enabled && state == cbChecked ? clWindowText : clBtnShadow);
    const Integer x = box.Left + 1;
    const Integer y = box.Top + 3;
    for (Integer row = 0; row < 3; ++row) {
        canvas.MoveTo(x, y + 2 + row);
        canvas.LineTo(x + 2, y + 4 + row);
        // The end point is not drawn, so a line to x + 7 covers columns up to x + 6, which gives
        // the seven pixels of width.
        canvas.LineTo(x + 7, y - 1 + row);
    }
    pen->SetColor(saved);
}

void DrawDownArrow(TCanvas& canvas, const TRect& rect, TColor color) {
    TPen* pen = canvas.Pen();
    const TColor saved = pen->Color();
    pen->SetColor(color);
    // Centres a triangle 7 pixels wide and 4 high; its rows are 7, 5, 3 and 1 pixels long.
    const Integer left = rect.Left + (rect.Width() - 7) / 2;
    const Integer top = rect.Top + (rect.Height() - 4) / 2;
    for (Integer row = 0; row < 4; ++row) {
        canvas.MoveTo(left + row, top + row);
        canvas.LineTo(left + 7 - row, top + row);
    }
    pen->SetColor(saved);
}

void DrawCaption(TCanvas& canvas, const TRect& rect, const String& caption, UINT format,
                 bool enabled) {
    TBrush* brush = canvas.Brush();
    const TBrushStyle savedStyle = brush->Style();
    const TColor savedColor = canvas.Font()->Color();
    // With a clear brush the text leaves the background between the letters alone. The disabled
    // look needs this, since its second pass would otherwise wipe out the highlight under it.
    brush->SetStyle(bsClear);
    if (!enabled) {
        // Disabled text is drawn twice, first in the highlight colour one pixel down and right,
        // then in the shadow colour on top, which makes it look engraved.
        canvas.Font()->SetColor(clBtnHighlight);
        canvas.TextFlags(Rect(rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1),
                         caption, format);
        canvas.Font()->SetColor(clBtnShadow);
    }
    canvas.TextFlags(rect, caption, format);
    canvas.Font()->SetColor(savedColor);
    if (savedStyle != bsClear) {
        brush->SetStyle(savedStyle);
    }
}

namespace {

void Fill(TCanvas& canvas, const TRect& rect, TColor color) {
    canvas.Brush()->SetColor(color);
    // The style is set as well, so that a brush left clear by an earlier drawing still fills.
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect(rect);
}

// The point (x2, y2) itself stays unpainted; the outlines below rely on the next line starting
// there.
void Line(TCanvas& canvas, Integer x1, Integer y1, Integer x2, Integer y2, TColor color) {
    canvas.Pen()->SetColor(color);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

// The folder's shape: a tab on the top left, the body below it.
void DrawFolder(TCanvas& canvas, Integer x, Integer y, TColor outline, TColor face) {
    Fill(canvas, Rect(x + 1, y + 3, x + 6, y + 5), face);
    Fill(canvas, Rect(x + 1, y + 5, x + 15, y + 14), face);
    Line(canvas, x + 1, y + 2, x + 6, y + 2, outline);
    Line(canvas, x + 6, y + 2, x + 8, y + 4, outline);
    Line(canvas, x + 8, y + 4, x + 15, y + 4, outline);
    Line(canvas, x + 15, y + 4, x + 15, y + 14, outline);
    // The bottom edge is black whatever the outline colour, as a shadow under the folder.
    Line(canvas, x + 15, y + 14, x, y + 14, clBlack);
    Line(canvas, x, y + 14, x, y + 2, outline);
    Line(canvas, x + 1, y + 5, x + 14, y + 5, clWhite);
}

} // namespace

void DrawFolderIcon(TCanvas& canvas, Integer left, Integer top) {
    const TColor pen = canvas.Pen()->Color();
    const TColor brush = canvas.Brush()->Color();
    DrawFolder(canvas, left, top, clOlive, clYellow);
    canvas.Pen()->SetColor(pen);
    canvas.Brush()->SetColor(brush);
}

void DrawDocumentIcon(TCanvas& canvas, Integer left, Integer top) {
    const TColor pen = canvas.Pen()->Color();
    const TColor brush = canvas.Brush()->Color();
    const Integer x = left + 2;
    const Integer y = top;
    Fill(canvas, Rect(x + 1, y + 1, x + 8, y + 15), clWhite);
    // The right-hand strip starts four rows lower, which leaves the cut corner of the page
    // unfilled.
    Fill(canvas, Rect(x + 8, y + 5, x + 12, y + 15), clWhite);
    Line(canvas, x, y, x + 8, y, clBlack);
    Line(canvas, x + 8, y, x + 12, y + 4, clBlack);
    Line(canvas, x + 12, y + 4, x + 12, y + 15, clBlack);
    Line(canvas, x + 12, y + 15, x, y + 15, clBlack);
    Line(canvas, x, y + 15, x, y, clBlack);
    // The folded corner.
    Line(canvas, x + 8, y + 1, x + 8, y + 4, clGray);
    Line(canvas, x + 8, y + 4, x + 12, y + 4, clGray);
    canvas.Pen()->SetColor(pen);
    canvas.Brush()->SetColor(brush);
}

void DrawUpOneLevelIcon(TCanvas& canvas, Integer left, Integer top, bool enabled) {
    const TColor pen = canvas.Pen()->Color();
    const TColor brush = canvas.Brush()->Color();
    DrawFolder(canvas, left, top + 1, enabled ? clOlive : clBtnShadow,
               enabled ? clYellow : clBtnFace);
    // The arrow: a head pointing up, its shaft bending to the right.
    const TColor arrow = enabled ? clBlack : clBtnShadow;
    const Integer x = left + 5;
    const Integer y = top + 5;
    for (Integer row = 0; row < 3; ++row) {
        // The rows of the head are 1, 3 and 5 pixels wide, centred on column x.
        Line(canvas, x - row, y + row, x + row + 1, y + row, arrow);
    }
    Fill(canvas, Rect(x, y + 3, x + 1, y + 7), arrow);
    Fill(canvas, Rect(x, y + 6, x + 6, y + 7), arrow);
    canvas.Pen()->SetColor(pen);
    canvas.Brush()->SetColor(brush);
}

// Makes a toolbar-style disabled picture: dark pixels become an engraved shadow with a highlight,
// light ones become transparent. The pixels are stored row by row and must number at least width *
// height.
std::vector<COLORREF> DisabledImage(const std::vector<COLORREF>& pixels, Integer width,
                                    Integer height, COLORREF transparent) {
    std::vector<COLORREF> result(pixels.size(), transparent);
    auto dark = [&](Integer x, Integer y) {
        const COLORREF pixel = pixels[static_cast<std::size_t>(y * width + x)];
        if (pixel == transparent) {
            return false;
        }
        const int red = static_cast<int>(pixel & 0xFF);
        const int green = static_cast<int>((pixel >> 8) & 0xFF);
        const int blue = static_cast<int>((pixel >> 16) & 0xFF);
        // Weighted brightness on a scale of 100 times 0 to 255. A mid grey of 128 gives 12800,
        // below 18000, and counts as dark; a light grey of 192 gives 19200 and drops out.
        return red * 30 + green * 59 + blue * 11 < 180 * 100;
    };
    const auto highlight = static_cast<COLORREF>(ColorToRGB(clBtnHighlight));
    const auto shadow = static_cast<COLORREF>(ColorToRGB(clBtnShadow));
    for (Integer y = 0; y < height; ++y) {
        for (Integer x = 0; x < width; ++x) {
            // A highlight that would fall beyond the right or bottom edge is left out.
            if (dark(x, y) && x + 1 < width && y + 1 < height) {
                result[static_cast<std::size_t>((y + 1) * width + x + 1)] = highlight;
            }
        }
    }
    // The shadows need a pass of their own after the highlights: where a dark pixel also lies down
    // and right of another dark one, the shadow must win.
    for (Integer y = 0; y < height; ++y) {
        for (Integer x = 0; x < width; ++x) {
            if (dark(x, y)) {
                result[static_cast<std::size_t>(y * width + x)] = shadow;
            }
        }
    }
    return result;
}

} // namespace vcl
