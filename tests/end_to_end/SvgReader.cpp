/*
 * Turns the text of an SVG picture into plain structs with regular expressions instead of an XML
 * parser. ReadSvgPicture walks the elements and takes the values of each tag through Attribute and
 * Integer; its lists keep the document's order, and so do the two queries of SvgPicture. It relies
 * on a narrow form of SVG: double-quoted attributes without ">", self-closed rectangles and lines,
 * and texts with no nested tags.
 */
#include "tests/end_to_end/SvgReader.h"

#include <cmath>
#include <cstdlib>
#include <regex>

namespace endtoend {
namespace {

// The white space required before the name keeps longer names out: "width" does not match inside
// stroke-width="2". A missing attribute gives an empty string, just as an empty one does.
std::string Attribute(const std::string& tag, const std::string& name) {
    const std::regex pattern("\\s" + name + "=\"([^\"]*)\"");
    std::smatch found;
    return std::regex_search(tag, found, pattern) ? found[1].str() : std::string();
}

// Rounds to the nearest whole number, so "12.6" gives 13. A missing attribute gives 0, because
// atof of an empty string is 0.
int Integer(const std::string& tag, const std::string& name) {
    return static_cast<int>(std::lround(std::atof(Attribute(tag, name).c_str())));
}

std::string Unescaped(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            for (const auto& [entity, character] : {std::pair<std::string, char>{"&amp;", '&'},
                                                    {"&lt;", '<'},
                                                    {"&gt;", '>'},
                                                    {"&quot;", '"'}}) {
                if (text.compare(i, entity.size(), entity) == 0) {
                    result += character;
                    // The loop's own ++i takes the last step: for a four-character entity at 0, i
                    // is 3 here and 4 on the next round.
                    i += entity.size() - 1;
                    break;
                }
            }
            continue;
        }
        result += text[i];
    }
    return result;
}

} // namespace

std::vector<SvgText> SvgPicture::TextsEqualTo(const std::string& text) const {
    std::vector<SvgText> found;
    for (const SvgText& candidate : texts) {
        if (candidate.text == text) {
            found.push_back(candidate);
        }
    }
    return found;
}

// Touching edges count as inside: a rectangle at x 10 and 5 wide fits an area at 10 and 5 wide (15
// <= 15). One that merely overlaps the area is left out.
std::vector<std::string> SvgPicture::FillsInside(int left, int top, int areaWidth,
                                                 int areaHeight) const {
    std::vector<std::string> fills;
    for (const SvgRect& rect : rects) {
        if (rect.x >= left && rect.y >= top && rect.x + rect.width <= left + areaWidth &&
            rect.y + rect.height <= top + areaHeight) {
            fills.push_back(rect.fill);
        }
    }
    return fills;
}

SvgPicture ReadSvgPicture(const std::string& document) {
    SvgPicture picture;
    std::smatch svg;
    if (std::regex_search(document, svg, std::regex("<svg[^>]*>"))) {
        picture.width = Integer(svg.str(), "width");
        picture.height = Integer(svg.str(), "height");
    }
    // For a text the first group takes no part in the match and compares as empty, which leads to
    // the last branch below.
    const std::regex element("<(rect|line)([^>]*)/>|<text([^>]*)>([^<]*)</text>");
    for (auto it = std::sregex_iterator(document.begin(), document.end(), element);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        if (match[1] == "rect") {
            const std::string tag = match[2].str();
            picture.rects.push_back(SvgRect{Integer(tag, "x"), Integer(tag, "y"),
                                            Integer(tag, "width"), Integer(tag, "height"),
                                            Attribute(tag, "fill")});
        } else if (match[1] == "line") {
            const std::string tag = match[2].str();
            picture.lines.push_back(SvgLine{
                std::atof(Attribute(tag, "x1").c_str()), std::atof(Attribute(tag, "y1").c_str()),
                std::atof(Attribute(tag, "x2").c_str()), std::atof(Attribute(tag, "y2").c_str()),
                Attribute(tag, "stroke"), !Attribute(tag, "stroke-dasharray").empty()});
        } else {
            const std::string tag = match[3].str();
            SvgText text;
            text.text = Unescaped(match[4].str());
            text.left = Integer(tag, "x");
            text.fontSize = Integer(tag, "font-size");
            // Needs fontSize set first. At size 11 the ascent is 11, so a baseline at y 30 gives a
            // top of 19.
            text.top = Integer(tag, "y") - PictureAscentOf(text.fontSize);
            text.width = Integer(tag, "textLength");
            text.fill = Attribute(tag, "fill");
            text.bold = Attribute(tag, "font-weight") == "bold";
            picture.texts.push_back(text);
        }
    }
    return picture;
}

} // namespace endtoend
