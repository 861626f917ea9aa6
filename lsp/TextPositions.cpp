/*
 * Turns line and UTF-16 character positions into byte offsets in UTF-8 text. FindLine scans from
 * the start of the text for the line's span, ByteOffsetInLine walks the characters inside that
 * span, and ByteOffset adds the two. Nothing is cached, so each call costs a scan up to the line
 * asked for.
 */
#include "lsp/TextPositions.h"

namespace lsp {
namespace {

// The length of the UTF-8 sequence that begins with this byte.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    // A continuation byte counts as one byte, so the walk moves on whatever byte it meets.
    return lead >= 0xC0 ? 2 : 1;
}

} // namespace

std::optional<LineSpan> FindLine(const String& text, Int64 line) {
    if (line < 0) {
        return std::nullopt;
    }
    std::size_t start = 0;
    for (Int64 number = 0; number < line; ++number) {
        const std::size_t lineBreak = text.find_first_of("\r\n", start);
        if (lineBreak == String::npos) {
            return std::nullopt;
        }
        start = lineBreak + 1;
        if (text[lineBreak] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    const std::size_t end = text.find_first_of("\r\n", start);
    return LineSpan{start, end == String::npos ? text.size() : end};
}

std::size_t ByteOffsetInLine(const String& text, LineSpan line, Int64 character) {
    std::size_t offset = line.Start;
    Int64 units = 0;
    while (offset < line.End && units < character) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[offset]));
        // Beyond the Basic Multilingual Plane a character takes two units.
        const Int64 width = length == 4 ? 2 : 1;
        // With a two-byte character and then a four-byte one, character 2 falls inside the second:
        // 1 + 2 > 2 stops the walk at byte 2. Character 3 gives byte 6.
        if (units + width > character) {
            break;
        }
        units += width;
        // A sequence cut short by the line's end must not carry the offset past it.
        offset = std::min(offset + length, line.End);
    }
    return offset - line.Start;
}

std::optional<std::size_t> ByteOffset(const String& text, TextPosition position) {
    const auto line = FindLine(text, position.Line);
    if (!line) {
        return std::nullopt;
    }
    return line->Start + ByteOffsetInLine(text, *line, position.Character);
}

std::size_t ClampedByteOffset(const String& text, TextPosition position) {
    return ByteOffset(text, position).value_or(text.size());
}

} // namespace lsp
