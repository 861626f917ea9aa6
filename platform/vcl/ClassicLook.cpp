#include "platform/vcl/internal/ClassicLook.h"

#include <algorithm>

namespace vcl {

void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight) {
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        return;
    }
    TPen* pen = canvas.Pen();
    const TColor saved = pen->Color();
    pen->SetColor(topLeft);
    canvas.MoveTo(rect.Left, rect.Bottom - 1);
    canvas.LineTo(rect.Left, rect.Top);
    canvas.LineTo(rect.Right - 1, rect.Top);
    pen->SetColor(bottomRight);
    canvas.LineTo(rect.Right - 1, rect.Bottom - 1);
    canvas.LineTo(rect.Left - 1, rect.Bottom - 1);
    pen->SetColor(saved);
    rect = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
}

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
    canvas.Brush()->SetColor(enabled && !pushed && state != cbGrayed ? clWindow : clBtnFace);
    canvas.FillRect(box);
    if (state == cbUnchecked) {
        return;
    }
    // The check mark: a 7 x 7 hook, three pixels thick.
    TPen* pen = canvas.Pen();
    const TColor saved = pen->Color();
    pen->SetColor(enabled && state == cbChecked ? clWindowText : clBtnShadow);
    const Integer x = box.Left + 1;
    const Integer y = box.Top + 3;
    for (Integer row = 0; row < 3; ++row) {
        canvas.MoveTo(x, y + 2 + row);
        canvas.LineTo(x + 2, y + 4 + row);
        canvas.LineTo(x + 7, y - 1 + row);
    }
    pen->SetColor(saved);
}

void DrawDownArrow(TCanvas& canvas, const TRect& rect, TColor color) {
    TPen* pen = canvas.Pen();
    const TColor saved = pen->Color();
    pen->SetColor(color);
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
    brush->SetStyle(bsClear);
    if (!enabled) {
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
        return red * 30 + green * 59 + blue * 11 < 180 * 100;
    };
    const auto highlight = static_cast<COLORREF>(ColorToRGB(clBtnHighlight));
    const auto shadow = static_cast<COLORREF>(ColorToRGB(clBtnShadow));
    for (Integer y = 0; y < height; ++y) {
        for (Integer x = 0; x < width; ++x) {
            if (dark(x, y) && x + 1 < width && y + 1 < height) {
                result[static_cast<std::size_t>((y + 1) * width + x + 1)] = highlight;
            }
        }
    }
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
