/*
 * Keeps the text, caret and selection of an edit field and applies typing and deletion to them.
 * Both kinds of deletion first select one character if nothing is selected and then replace the
 * selection with nothing, so text edits meet in SetSelText. The selection stays within the text
 * throughout.
 */
#include "platform/vcl/EditBuffer.h"

#include <algorithm>

namespace vcl {

namespace {
constexpr char backspace = 8;
} // namespace

void EditBuffer::SetText(const String& text) {
    if (text != text_ || selStart_ != 0 || selLength_ != 0) {
        ++revision_;
    }
    text_ = text;
    selStart_ = 0;
    selLength_ = 0;
}

void EditBuffer::SetSelStart(Integer start) {
    const auto size = static_cast<Integer>(text_.size());
    const Integer clamped = std::clamp(start, 0, size);
    // Moving the caret also drops the selection, so either change counts as a new revision.
    if (clamped != selStart_ || selLength_ != 0) {
        ++revision_;
    }
    selStart_ = clamped;
    selLength_ = 0;
}

void EditBuffer::SetSelLength(Integer length) {
    const auto size = static_cast<Integer>(text_.size());
    const Integer clamped = std::clamp(length, 0, size - selStart_);
    if (clamped != selLength_) {
        ++revision_;
    }
    selLength_ = clamped;
}

void EditBuffer::SetSelection(Integer start, Integer length) {
    // The start must come first: it resets the length and sets the limit to which the length is
    // clamped.
    SetSelStart(start);
    SetSelLength(length);
}

String EditBuffer::SelText() const {
    return text_.substr(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
}

void EditBuffer::SetSelText(const String& text) {
    String inserted = text;
    if (maxLength_ > 0) {
        // The selected characters make room: limit 5, text "abcd" and 2 selected leave 5 - (4 - 2)
        // = 3. A text already over the limit gives a negative room, clamped to 0.
        const auto room = maxLength_ - (static_cast<Integer>(text_.size()) - selLength_);
        inserted.resize(
            static_cast<std::size_t>(std::clamp(room, 0, static_cast<Integer>(inserted.size()))));
    }
    // Nothing replaced by nothing leaves text and caret as they are.
    if (selLength_ != 0 || !inserted.empty()) {
        ++revision_;
    }
    text_.replace(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_),
                  inserted);
    selStart_ += static_cast<Integer>(inserted.size());
    selLength_ = 0;
}

bool EditBuffer::TypeCharacter(char character) {
    if (character == backspace) {
        if (selLength_ == 0) {
            if (selStart_ == 0) {
                return false;
            }
            --selStart_;
            selLength_ = 1;
            ++revision_;
        }
        SetSelText(String());
        return true;
    }
    // The cast keeps characters above 127 from counting as negative and being refused as control
    // characters.
    if (static_cast<unsigned char>(character) < 32) {
        return false;
    }
    // Compared as a whole, because a full field or retyping the selected character leaves the text
    // unchanged.
    const String before = text_;
    SetSelText(String(1, character));
    return text_ != before;
}

bool EditBuffer::DeleteForward() {
    if (selLength_ == 0) {
        if (selStart_ >= static_cast<Integer>(text_.size())) {
            return false;
        }
        selLength_ = 1;
        ++revision_;
    }
    SetSelText(String());
    return true;
}

} // namespace vcl
