#include "platform/ide/EditorBuffer.h"

#include "platform/ide/EditorWindow.h"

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
            if (character == '\r' && index + 1 < text.size() && text[index + 1] == '\n') {
                ++index;
            }
        } else {
            result += character;
        }
    }
    return result;
}

EditorBuffer::EditorBuffer(String fileName, const String& text) : FFileName(std::move(fileName)) {
    SetText(text);
}

void EditorBuffer::SetText(const String& text) {
    FText = WithEditorLineBreaks(text);
    FLineStarts.assign(1, 0);
    for (std::size_t index = 0; index + 1 < FText.size(); ++index) {
        if (FText[index] == '\r' && FText[index + 1] == '\n') {
            FLineStarts.push_back(static_cast<Integer>(index + 2));
        }
    }
}

Integer EditorBuffer::CopyText(Integer position, char* buffer, Integer count) const {
    if (position < 0 || count <= 0 || position >= Size()) {
        return 0;
    }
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
