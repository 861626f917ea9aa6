/*
 * Keeps the text of an open file and translates between flat character offsets and line positions.
 * Text passes through WithEditorLineBreaks before it is stored, so the table of line starts can
 * rely on two-character line ends. A change of the text has to be followed by IndexLines, because
 * LineLength, PositionOf and OffsetOf take line boundaries from that table and not from the text.
 */
#include "platform/ide/internal/EditorBuffer.h"

#include "platform/ide/internal/EditorWindow.h"

#include <algorithm>
#include <cstring>

namespace ide {

EditorViewState::EditorViewState() = default;
EditorViewState::~EditorViewState() = default;

String WithEditorLineBreaks(const String& text) {
    String result;
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char character = text[index];
        if (character == '\r' || character == '\n') {
            result += "\r\n";
            // A CR LF pair is one break, so its LF is skipped here; LF followed by CR counts as
            // two breaks.
            if (character == '\r' && index + 1 < text.size() && text[index + 1] == '\n') {
                ++index;
            }
        } else {
            result += character;
        }
    }
    return result;
}

EditorBuffer::EditorBuffer(String fileName, const String& text)
    : FFileName(std::move(fileName)), FText(WithEditorLineBreaks(text)) {
    IndexLines();
}

void EditorBuffer::IndexLines() {
    FLineStarts.clear();
    FLineStarts.push_back(0);
    // Testing index + 1 keeps an empty text out of the loop, where size() - 1 would wrap around.
    // For "ab", CR LF, "c" the starts are 0 and 4; a text ending in CR LF gets a last, empty line.
    for (std::size_t index = 0; index + 1 < FText.size(); ++index) {
        if (FText[index] == '\r' && FText[index + 1] == '\n') {
            FLineStarts.push_back(static_cast<Integer>(index + 2));
        }
    }
}

String EditorBuffer::Line(Integer line) const {
    if (line < 1 || line > LineCount()) {
        return {};
    }
    const Integer start = FLineStarts[static_cast<std::size_t>(line - 1)];
    return FText.substr(static_cast<std::size_t>(start),
                        static_cast<std::size_t>(LineLength(line)));
}

Integer EditorBuffer::LineLength(Integer line) const {
    if (line < 1 || line > LineCount()) {
        return 0;
    }
    const Integer start = FLineStarts[static_cast<std::size_t>(line - 1)];
    // A line ends two characters before the next start, which leaves out its CR LF; the last line
    // runs to the end of the text.
    const Integer end =
        line < LineCount() ? FLineStarts[static_cast<std::size_t>(line)] - 2 : Size();
    return end - start;
}

Integer EditorBuffer::LongestLine() const {
    Integer longest = 0;
    for (Integer line = 1; line <= LineCount(); ++line) {
        longest = std::max(longest, LineLength(line));
    }
    return longest;
}

TCharPos EditorBuffer::PositionOf(Integer offset) const {
    offset = std::clamp<Integer>(offset, 0, Size());
    const auto after = std::upper_bound(FLineStarts.begin(), FLineStarts.end(), offset);
    const auto line = static_cast<Integer>(after - FLineStarts.begin());
    const Integer start = FLineStarts[static_cast<std::size_t>(line - 1)];
    const Integer index = std::min(offset - start, LineLength(line));
    return TCharPos{static_cast<SmallInt>(std::min<Integer>(index, 32767)), line};
}

void EditorBuffer::Replace(Integer offset, Integer count, const String& text) {
    offset = std::clamp<Integer>(offset, 0, Size());
    count = std::clamp<Integer>(count, 0, Size() - offset);
    const String inserted = WithEditorLineBreaks(text);
    // The block's ends as offsets, moved along with the text after the change.
    auto moved = [&](TCharPos position) {
        // OffsetOf reads the old line table, so both ends must be converted before FText changes.
        // With offset 2, count 3 and 5 characters inserted, 10 becomes 12, 4 falls back to 2, and
        // 2 stays.
        Integer at = OffsetOf(position);
        if (at >= offset + count) {
            at += static_cast<Integer>(inserted.size()) - count;
        } else if (at > offset) {
            at = offset;
        }
        return at;
    };
    const bool hasBlock = BlockStart.Line >= 1;
    const Integer blockStart = hasBlock ? moved(BlockStart) : 0;
    const Integer blockAfter = hasBlock ? moved(BlockAfter) : 0;
    FText.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(count), inserted);
    FModified = true;
    IndexLines();
    if (hasBlock) {
        BlockStart = PositionOf(blockStart);
        BlockAfter = PositionOf(blockAfter);
    }
}

Integer EditorBuffer::CopyText(Integer position, char* buffer, Integer count) const {
    if (position < 0 || count <= 0 || position >= Size()) {
        return 0;
    }
    // Comparing with what is left avoids adding position and count, which could overflow. No
    // terminating null is written.
    const Integer copied = std::min(count, Size() - position);
    std::memcpy(buffer, FText.data() + position, static_cast<std::size_t>(copied));
    return copied;
}

Integer EditorBuffer::OffsetOf(TCharPos position) const {
    const auto lineCount = static_cast<Integer>(FLineStarts.size());
    if (position.Line < 1) {
        return 0;
    }
    if (position.Line > lineCount) {
        return Size();
    }
    const Integer start = FLineStarts[static_cast<std::size_t>(position.Line - 1)];
    const Integer end = position.Line < lineCount
                            ? FLineStarts[static_cast<std::size_t>(position.Line)] - 2
                            : Size();
    return start + std::clamp<Integer>(position.CharIndex, 0, end - start);
}

} // namespace ide
