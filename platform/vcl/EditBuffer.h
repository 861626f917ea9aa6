#pragma once
// The text of a single-line edit field with its caret and selection, as the
// edit control and the edit part of a combo box keep it. Positions are
// zero-based character offsets; the selection runs from SelStart for
// SelLength characters and an empty selection is the caret.

#include "platform/rtl/SysTypes.h"

#include <cstdint>

namespace vcl {

class EditBuffer {
public:
    const String& Text() const { return text_; }
    // Replaces the whole text; the caret goes to its start, as WM_SETTEXT
    // leaves it.
    void SetText(const String& text);

    Integer SelStart() const { return selStart_; }
    Integer SelLength() const { return selLength_; }
    // Both are clamped to the text.
    void SetSelStart(Integer start);
    void SetSelLength(Integer length);
    void SetSelection(Integer start, Integer length);
    void SelectAll() { SetSelection(0, static_cast<Integer>(text_.size())); }
    String SelText() const;
    // Replaces the selection (or inserts at the caret) and leaves the caret
    // behind the inserted text. MaxLength cuts the insertion short.
    void SetSelText(const String& text);

    // 0 means no limit.
    Integer MaxLength() const { return maxLength_; }
    void SetMaxLength(Integer length) { maxLength_ = length < 0 ? 0 : length; }

    // Applies a typed character as an edit control does: a printable
    // character replaces the selection, Backspace deletes the selection or
    // the character before the caret. Returns whether the text changed.
    bool TypeCharacter(char character);
    // The Delete key: the selection or the character behind the caret.
    bool DeleteForward();

    // Counts the changes of the text or the selection: a control whose
    // buffer has another revision looks different.
    std::uint64_t Revision() const { return revision_; }

private:
    String text_;
    Integer selStart_ = 0;
    Integer selLength_ = 0;
    Integer maxLength_ = 0;
    std::uint64_t revision_ = 0;
};

} // namespace vcl
