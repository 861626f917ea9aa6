#pragma once
// Positions in a client's document as the protocol gives them: a line from
// 0 and a character offset in UTF-16 code units within that line. Lines end
// at LF, CR LF or a lone CR, as the protocol and the IDE's editor both take
// them. The text is UTF-8 (the JSON reader refuses anything else).

#include "platform/rtl/SysTypes.h"

#include <cstddef>
#include <optional>

namespace lsp {

struct TextPosition {
    Int64 Line = 0;
    Int64 Character = 0; // UTF-16 code units
};

// Where a line begins and where its text ends (before its line break).
struct LineSpan {
    std::size_t Start = 0;
    std::size_t End = 0;
};

// The line's span; nothing when the text has no such line. A text ending in
// a line break has an empty last line after it.
std::optional<LineSpan> FindLine(const String& text, Int64 line);

// The byte offset, within the line, of a character offset in UTF-16 code
// units. Beyond the line's end it is the end, as the protocol says; in the
// middle of a character that takes two code units, that character's start.
std::size_t ByteOffsetInLine(const String& text, LineSpan line, Int64 character);

// The byte offset of a position in the text; nothing when its line is not
// in the text.
std::optional<std::size_t> ByteOffset(const String& text, TextPosition position);
// The same, a line beyond the last standing for the end of the text, as the
// protocol's own text documents take it (clients send such a position for
// a change at the end of a text without a final line break).
std::size_t ClampedByteOffset(const String& text, TextPosition position);

} // namespace lsp
