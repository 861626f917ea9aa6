#pragma once
// Reads back what a picture written by `pathlark --picture` shows: its texts
// (with the cell they stand in), its filled rectangles and its lines, in the
// dialog's client coordinates.

#include <string>
#include <vector>

namespace endtoend {

struct SvgText {
    std::string text;
    int left = 0;
    int top = 0; // the cell's top: the baseline less the font's ascent
    int width = 0;
    int fontSize = 0;
    std::string fill;
    bool bold = false;
};

struct SvgRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string fill;
};

struct SvgLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string stroke;
    bool dotted = false;
};

struct SvgPicture {
    int width = 0;
    int height = 0;
    std::vector<SvgText> texts;
    std::vector<SvgRect> rects;
    std::vector<SvgLine> lines;

    // The texts equal to `text`.
    std::vector<SvgText> TextsEqualTo(const std::string& text) const;
    // The colours of the rectangles that lie inside the area.
    std::vector<std::string> FillsInside(int left, int top, int areaWidth, int areaHeight) const;
};

// The ascent of a font of the pictures by its character height (the cell is
// 2 higher, its descent 2 pixels per 13): 11 of the 13 pixels of the dialog
// font's cell.
inline constexpr int PictureAscentOf(int fontSize) {
    return fontSize + 2 - ((fontSize + 2) * 2 + 6) / 13;
}
inline constexpr int PictureAscent = PictureAscentOf(11);

SvgPicture ReadSvgPicture(const std::string& document);

} // namespace endtoend
