/*
 * Splits text into paragraphs at its line breaks, then fills lines word by word up to a pixel
 * width.
 */
#include "platform/win32/TextLayout.h"

namespace win32 {
namespace {

std::vector<String> Paragraphs(const String& text) {
    // Starting with one paragraph makes empty text yield one empty line; a break at the end adds
    // an empty one too.
    std::vector<String> paragraphs(1);
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char c = text[index];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && index + 1 < text.size() && text[index + 1] == '\n') {
                ++index;
            }
            paragraphs.emplace_back();
        } else {
            paragraphs.back() += c;
        }
    }
    return paragraphs;
}

} // namespace

std::vector<String> WrapTextLines(const LOGFONT& font, const String& text, int width) {
    std::vector<String> lines;
    for (const String& paragraph : Paragraphs(text)) {
        String line;
        std::size_t start = 0;
        // The <= lets an empty paragraph through once, so it still produces a line.
        while (start <= paragraph.size()) {
            std::size_t end = paragraph.find(' ', start);
            if (end == String::npos) {
                end = paragraph.size();
            }
            const String word = paragraph.substr(start, end - start);
            const String longer = line.empty() ? word : line + " " + word;
            // The first word is taken whatever its width; without the empty test an overlong word
            // would push an empty line before it.
            if (!line.empty() && FontTextWidth(font, longer) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            start = end + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace win32
