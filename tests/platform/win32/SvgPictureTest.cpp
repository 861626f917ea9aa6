/*
 * Checks the SVG text that PictureToSvg writes for a small picture with one fill and one line of
 * text. Both tests search the result for exact fragments, so attribute order and spacing count.
 * They differ in how the text is placed: stretched as a whole line, or one element for each
 * visible character.
 */
#include "platform/win32/SvgPicture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A 60 x 20 picture: a white fill and the text "A <b" at (4, 2), its
// characters 7, 3, 6 and 6 pixels wide.
win32::Picture SmallPicture() {
    win32::Picture picture;
    picture.width = 60;
    picture.height = 20;
    picture.extent = RECT{0, 0, 60, 20};
    win32::PaintOperation fill;
    fill.kind = win32::PaintOperation::Fill;
    fill.rect = RECT{0, 0, 60, 20};
    fill.color = RGBColor(255, 255, 255);
    picture.operations.push_back(fill);
    win32::PaintOperation text;
    text.kind = win32::PaintOperation::Text;
    text.text = "A <b";
    // One advance for each character, the blank included. They add up to 22, the width of the
    // rectangle below, 26 - 4.
    text.advances = {7, 3, 6, 6};
    text.rect = RECT{4, 2, 26, 15};
    text.color = RGBColor(255, 0, 0);
    text.charHeight = 11;
    text.cellHeight = 13;
    text.ascent = 11;
    text.bold = true;
    picture.operations.push_back(text);
    return picture;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

TEST(SvgPicture, ALineOfTextIsStretchedToTheWidthOfTheFontModel) {
    // Without a placement argument the line stays one element, whose textLength of 22 is the sum
    // of the advances.
    const std::string svg = win32::PictureToSvg(SmallPicture());
    EXPECT_NE(svg.find("width=\"60\" height=\"20\" viewBox=\"0 0 60 20\""), std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"60\" height=\"20\" fill=\"#ffffff\"/>"),
              std::string::npos);
    // The baseline is the cell's top plus the ascent; the markup character
    // is escaped.
    EXPECT_NE(svg.find("<text x=\"4\" y=\"13\" font-size=\"11\" textLength=\"22\" "
                       "lengthAdjust=\"spacingAndGlyphs\" fill=\"#ff0000\" "
                       "font-weight=\"bold\">A &lt;b</text>"),
              std::string::npos)
        << svg;
}

TEST(SvgPicture, ForConvertersEachCharacterStandsAtItsOwnPosition) {
    const std::string svg =
        win32::PictureToSvg(SmallPicture(), win32::SvgTextPlacement::PerCharacter);
    EXPECT_EQ(svg.find("textLength"), std::string::npos);
    // The characters at 4, 4 + 7 (the blank, left out), 14 and 20.
    EXPECT_NE(svg.find("<g font-size=\"11\" fill=\"#ff0000\" font-weight=\"bold\">"
                       "<text x=\"4\" y=\"13\">A</text>"
                       "<text x=\"14\" y=\"13\">&lt;</text>"
                       "<text x=\"20\" y=\"13\">b</text></g>"),
              std::string::npos)
        << svg;
    // Four characters give three elements because the blank draws nothing, though its 3 pixels
    // still count in the position of the next one: 4 + 7 + 3 = 14.
    EXPECT_EQ(Count(svg, "<text"), 3u);
}
