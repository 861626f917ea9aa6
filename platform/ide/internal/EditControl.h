#pragma once
// The text of one editor view, as the edit window shows it: the buffer's
// lines in the editor's fixed-pitch font (Courier New 10 point), the block
// (selection) highlighted, and a blinking caret at the view's cursor while
// the control has the focus.
//
// Everything the user does reaches it as input messages: a click places the
// cursor, a drag selects, a double click selects the word, the wheel and
// the scroll bars scroll; the arrows, Home, End, Page Up and Page Down,
// Ctrl+Home and Ctrl+End move the cursor (with Shift they select); typing,
// Backspace, Delete, Enter and Tab edit the buffer in memory. Nothing is
// written to any file. Lines and columns count from 1; a tab character
// takes one column, as the editor's positions count it.

#include "platform/ide/internal/EditorBuffer.h"
#include "platform/vcl/Controls.h"

#include <memory>

namespace ide {

class TEditControl : public TCustomControl {
public:
    explicit TEditControl(TComponent* AOwner);
    ~TEditControl() override;

    // The view shown; null buffer and view: nothing.
    void SetView(std::shared_ptr<EditorBuffer> buffer, std::shared_ptr<EditorViewState> view);
    EditorBuffer* Buffer() const { return FBuffer.get(); }
    EditorViewState* View() const { return FView.get(); }

    // The size of a character cell and the left margin before column 1.
    Integer CellWidth() const;
    Integer LineHeight() const;
    static constexpr Integer LeftMargin = 4;
    // Whole lines and columns that fit in the client area.
    Integer VisibleLines() const;
    Integer VisibleColumns() const;
    // The client point of a line and column's cell (its top left corner).
    TPoint CellOrigin(Integer line, Integer column) const;
    // Whether the caret is drawn now (focused and in the shown half of its
    // blink).
    bool CaretShown();
    // The caret blinks every this many milliseconds.
    static constexpr UINT BlinkInterval = 530;

    // Called whenever the cursor moved or the text changed (the status bar).
    TNotifyEvent OnCursorChange;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleMessage(TMessage& Message) override;
    void Paint() override;

private:
    // Draws text whose first character stands in `column` of the line.
    void DrawWords(TCanvas& canvas, Integer line, Integer column, const String& text);
    TEditPos PositionAt(Integer x, Integer y) const;
    void MoveCursor(TEditPos position, bool select);
    void KeyDown(Word key, TShiftState shift);
    void CharTyped(char character);
    void InsertText(const String& text);
    // Removes the block's text; answers whether there was a block.
    bool DeleteBlock();
    void DeleteAt(Integer offset, Integer count);
    void SelectWordAt(TEditPos position);
    void ScrollTo(Integer topLine, Integer leftColumn);
    // The scroll bars' ranges and positions from the text and the view.
    void UpdateScrollBars();
    void Scrolled(WORD request, Integer position, bool vertical);
    void ScrollToCursor();
    void Changed();
    void RestartBlink();
    void BlinkTick();

    std::shared_ptr<EditorBuffer> FBuffer;
    std::shared_ptr<EditorViewState> FView;
    bool FSelecting = false;
    // The column that Up and Down keep to (0: the cursor's).
    Integer FGoalColumn = 0;
    bool FCaretPhase = true;
    UINT_PTR FBlinkTimer = 0;
};

} // namespace ide
