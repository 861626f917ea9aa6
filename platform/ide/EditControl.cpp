/*
 * An editing control that shows one buffer through one view. HandleMessage sends keys, characters,
 * mouse and scroll messages to the methods that do the work. Edits change the buffer with Replace
 * and end in MoveCursor, which limits the position, sets or clears the block, scrolls and
 * announces the change. The text and the block are in the buffer; cursor, anchor and scroll
 * position are in the view. Both come from SetView, and most methods use them unchecked, relying
 * on the test at the top of HandleMessage.
 */
#include "platform/ide/internal/EditControl.h"

#include "platform/win32/Windows.h"

#include <algorithm>

namespace ide {
namespace {

// Only ASCII letters, digits and the underscore count; any other byte ends a word.
bool IsWordCharacter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9') || character == '_';
}

// A strict order, line first: equal positions are not before each other.
bool Before(TEditPos left, TEditPos right) {
    return left.Line < right.Line || (left.Line == right.Line && left.Col < right.Col);
}

// Editor columns count from 1 and character indexes from 0: column 5 is index 4. Line numbers are
// the same in both.
TCharPos CharPosOf(TEditPos position) {
    return TCharPos{static_cast<SmallInt>(position.Col - 1), position.Line};
}

TEditPos EditPosOf(TCharPos position) {
    return TEditPos{static_cast<SmallInt>(position.CharIndex + 1), position.Line};
}

// Equal ends mean no block, which is how MoveCursor clears one; so does a start line below 1.
bool HasBlock(const EditorBuffer& buffer) {
    return buffer.BlockStart.Line >= 1 &&
           (buffer.BlockStart.Line != buffer.BlockAfter.Line ||
            buffer.BlockStart.CharIndex != buffer.BlockAfter.CharIndex);
}

constexpr Integer TabWidth = 8;
constexpr Integer WheelLines = 3;

} // namespace

TEditControl::TEditControl(TComponent* AOwner) : TCustomControl(AOwner) {
    SetColor(clWindow);
    SetParentFont(false);
    Font()->SetName("Courier New");
    Font()->SetSize(10);
    Font()->SetColor(clWindowText);
}

TEditControl::~TEditControl() {
    // The timer belongs to the window, so without a window there is none to stop.
    if (FBlinkTimer != 0 && HandleAllocated()) {
        KillTimer(Handle(), FBlinkTimer);
    }
}

void TEditControl::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style |= WS_TABSTOP;
    params.WinClassName = "TEditControl";
}

void TEditControl::SetView(std::shared_ptr<EditorBuffer> buffer,
                           std::shared_ptr<EditorViewState> view) {
    FBuffer = std::move(buffer);
    FView = std::move(view);
    // A mouse selection begun in the previous text must not go on in the new one.
    FSelecting = false;
    Invalidate();
    Changed();
}

// One width serves for every column, which holds for a fixed-pitch font. The minimum of 1 here and
// in LineHeight keeps the divisions by them from dividing by zero.
Integer TEditControl::CellWidth() const {
    return std::max<Integer>(Font()->TextWidth("W"), 1);
}

Integer TEditControl::LineHeight() const {
    return std::max<Integer>(Font()->TextHeight(), 1);
}

// Whole lines only: a height of 200 with lines of 16 gives 12. At least 1, so that paging and
// scrolling still work in a window lower than one line.
Integer TEditControl::VisibleLines() const {
    return std::max<Integer>(ClientHeight() / LineHeight(), 1);
}

Integer TEditControl::VisibleColumns() const {
    return std::max<Integer>((ClientWidth() - LeftMargin) / CellWidth(), 1);
}

// Maps a line and column to pixels relative to the scroll position. Cells above or left of the
// view get coordinates outside it. With cells 8 wide and column 3 leftmost, column 5 begins 16
// pixels after the margin.
TPoint TEditControl::CellOrigin(Integer line, Integer column) const {
    const TEditPos top = FView ? FView->TopLeft : TEditPos{1, 1};
    return Point(LeftMargin + (column - top.Col) * CellWidth(), (line - top.Line) * LineHeight());
}

bool TEditControl::CaretShown() {
    return FView && FCaretPhase && HandleAllocated() && GetFocus() == Handle();
}

TEditPos TEditControl::PositionAt(Integer x, Integer y) const {
    const TEditPos top = FView->TopLeft;
    // Plain division rounds toward zero and would put y = -1 in row 0. With lines of 16, this
    // gives row -1 for -1 to -16 and row -2 from -17, so a drag above the window scrolls up.
    const Integer row = y < 0 ? -1 - (-y - 1) / LineHeight() : y / LineHeight();
    const Integer line = std::clamp<Integer>(top.Line + row, 1, FBuffer->LineCount());
    // Half a cell is added to pick the nearest gap between characters: with cells 8 wide, 3 pixels
    // after the margin stays at the first column and 5 goes to the next.
    const Integer cells = x < LeftMargin ? 0 : (x - LeftMargin + CellWidth() / 2) / CellWidth();
    // One column past the last character is allowed, since the cursor can stand at the end of a
    // line.
    const Integer column = std::clamp<Integer>(top.Col + cells, 1, FBuffer->LineLength(line) + 1);
    return TEditPos{static_cast<SmallInt>(std::min<Integer>(column, 32767)), line};
}

// Cursor keys, clicks and edits all set the cursor here. With select the block runs from the
// anchor to the new position; without it the block is cleared and the anchor follows the cursor.
void TEditControl::MoveCursor(TEditPos position, bool select) {
    // Any move forgets the goal column; the vertical keys put it back after their call.
    FGoalColumn = 0;
    const Integer line = std::clamp<Integer>(position.Line, 1, FBuffer->LineCount());
    const Integer column = std::clamp<Integer>(position.Col, 1, FBuffer->LineLength(line) + 1);
    position = TEditPos{static_cast<SmallInt>(std::min<Integer>(column, 32767)), line};
    if (select) {
        // The first selecting move fixes the anchor where the cursor was. Later ones leave it, so
        // the block can grow, shrink or turn around it.
        if (!HasBlock(*FBuffer)) {
            FView->Anchor = FView->Cursor;
        }
        const TEditPos anchor = FView->Anchor;
        // The block is stored with the earlier end first. With the anchor at column 5 and the
        // cursor moved to column 2, it runs from index 1 to before index 4.
        const bool forward = !Before(position, anchor);
        FBuffer->BlockStart = CharPosOf(forward ? anchor : position);
        FBuffer->BlockAfter = CharPosOf(forward ? position : anchor);
    } else {
        FBuffer->BlockStart = TCharPos{};
        FBuffer->BlockAfter = TCharPos{};
        FView->Anchor = position;
    }
    FView->Cursor = position;
    // Reads the cursor from the view, so it comes after the assignment above.
    ScrollToCursor();
    // ScrollTo repaints only when the view moves, but the caret and the block change without that
    // too.
    Invalidate();
    Changed();
}

void TEditControl::ScrollTo(Integer topLine, Integer leftColumn) {
    topLine = std::clamp<Integer>(topLine, 1, std::max<Integer>(FBuffer->LineCount(), 1));
    leftColumn = std::clamp<Integer>(leftColumn, 1, 32767);
    if (topLine != FView->TopLeft.Line || leftColumn != FView->TopLeft.Col) {
        FView->TopLeft = TEditPos{static_cast<SmallInt>(leftColumn), topLine};
        Invalidate();
    }
    // Done even when nothing moved, because an edit may have changed the number or length of the
    // lines.
    UpdateScrollBars();
}

void TEditControl::UpdateScrollBars() {
    if (!HandleAllocated()) {
        return;
    }
    HWND window = Handle();
    SCROLLINFO vertical;
    vertical.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    vertical.nMin = 1;
    vertical.nMax = FBuffer ? std::max<Integer>(FBuffer->LineCount(), 1) : 1;
    // The page size limits how far the thumb goes: with 100 lines and 20 visible, the last top
    // line is 81, the same limit as in Scrolled.
    vertical.nPage = static_cast<UINT>(VisibleLines());
    vertical.nPos = FView ? FView->TopLeft.Line : 1;
    SetScrollInfo(window, SB_VERT, &vertical, TRUE);
    SCROLLINFO horizontal;
    horizontal.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    horizontal.nMin = 1;
    // One column more than the longest line, for the cursor after its last character.
    horizontal.nMax = FBuffer ? std::min<Integer>(FBuffer->LongestLine() + 1, 32767) : 1;
    horizontal.nPage = static_cast<UINT>(VisibleColumns());
    horizontal.nPos = FView ? FView->TopLeft.Col : 1;
    SetScrollInfo(window, SB_HORZ, &horizontal, TRUE);
}

void TEditControl::Scrolled(WORD request, Integer position, bool vertical) {
    const Integer current = vertical ? FView->TopLeft.Line : FView->TopLeft.Col;
    // One line or column of the old page stays in view: 20 visible lines move by 19.
    const Integer page = std::max<Integer>((vertical ? VisibleLines() : VisibleColumns()) - 1, 1);
    Integer next = current;
    switch (request) {
    case SB_LINEUP:
        next = current - 1;
        break;
    case SB_LINEDOWN:
        next = current + 1;
        break;
    case SB_PAGEUP:
        next = current - page;
        break;
    case SB_PAGEDOWN:
        next = current + page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The whole position: the message's is only 16 bits wide.
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        next = GetScrollInfo(Handle(), vertical ? SB_VERT : SB_HORZ, &info) ? info.nTrackPos
                                                                            : position;
        break;
    }
    // Other requests, such as the one that ends a scroll, move nothing.
    default:
        return;
    }
    if (vertical) {
        const Integer last = std::max<Integer>(FBuffer->LineCount() - VisibleLines() + 1, 1);
        ScrollTo(std::clamp<Integer>(next, 1, last), FView->TopLeft.Col);
    } else {
        ScrollTo(FView->TopLeft.Line, std::max<Integer>(next, 1));
    }
}

void TEditControl::ScrollToCursor() {
    Integer top = FView->TopLeft.Line;
    Integer left = FView->TopLeft.Col;
    const TEditPos cursor = FView->Cursor;
    if (cursor.Line < top) {
        top = cursor.Line;
    } else if (cursor.Line >= top + VisibleLines()) {
        top = cursor.Line - VisibleLines() + 1;
    }
    if (cursor.Col < left) {
        left = cursor.Col;
    } else if (cursor.Col >= left + VisibleColumns()) {
        left = cursor.Col - VisibleColumns() + 1;
    }
    ScrollTo(top, left);
}

void TEditControl::Changed() {
    RestartBlink();
    UpdateScrollBars();
    // The handler comes last and so finds the cursor, scroll position and scroll bars already up
    // to date.
    if (OnCursorChange) {
        OnCursorChange(this);
    }
}

// Starts the caret in its visible phase, so it does not vanish while the user types or moves.
// Setting a timer with the same window and id replaces the running one, so timers do not add up.
void TEditControl::RestartBlink() {
    FCaretPhase = true;
    if (HandleAllocated()) {
        FBlinkTimer = SetTimer(Handle(), 1, BlinkInterval, nullptr);
    }
}

void TEditControl::BlinkTick() {
    FCaretPhase = !FCaretPhase;
    if (FView && GetFocus() == Handle()) {
        const TPoint origin = CellOrigin(FView->Cursor.Line, FView->Cursor.Col);
        // Only the caret's two-pixel strip is repainted, with the same edges as in Paint.
        const RECT caret{origin.X - 1, origin.Y, origin.X + 1, origin.Y + LineHeight()};
        InvalidateRect(Handle(), &caret, FALSE);
    }
}

// Moves are worked out from the cursor as it was on entry, and MoveCursor limits them to the text.
// Shift extends the block in every moving case.
void TEditControl::KeyDown(Word key, TShiftState shift) {
    const bool select = shift.Contains(ssShift);
    const bool control = shift.Contains(ssCtrl);
    TEditPos cursor = FView->Cursor;
    // The column is capped before the cast, since a larger number would not fit the 16-bit column.
    const auto at = [](Integer column, Integer line) {
        return TEditPos{static_cast<SmallInt>(std::min<Integer>(column, 32767)), line};
    };
    switch (key) {
    case VK_LEFT:
        if (cursor.Col > 1) {
            MoveCursor(at(cursor.Col - 1, cursor.Line), select);
        } else if (cursor.Line > 1) {
            MoveCursor(at(FBuffer->LineLength(cursor.Line - 1) + 1, cursor.Line - 1), select);
        } else {
            // At the start of the text the cursor stays, but the call still drops the block when
            // Shift is not held.
            MoveCursor(cursor, select);
        }
        break;
    case VK_RIGHT:
        if (cursor.Col <= FBuffer->LineLength(cursor.Line)) {
            MoveCursor(at(cursor.Col + 1, cursor.Line), select);
        } else if (cursor.Line < FBuffer->LineCount()) {
            MoveCursor(at(1, cursor.Line + 1), select);
        } else {
            MoveCursor(cursor, select);
        }
        break;
    case VK_UP:
    case VK_DOWN: {
        // Up and down keep to the column they started from, through
        // shorter lines.
        const Integer goal = FGoalColumn != 0 ? FGoalColumn : cursor.Col;
        MoveCursor(at(goal, cursor.Line + (key == VK_UP ? -1 : 1)), select);
        // Has to follow MoveCursor, which resets it.
        FGoalColumn = goal;
        break;
    }
    case VK_HOME:
        MoveCursor(control ? at(1, 1) : at(1, cursor.Line), select);
        break;
    case VK_END:
        MoveCursor(control ? at(FBuffer->LineLength(FBuffer->LineCount()) + 1, FBuffer->LineCount())
                           : at(FBuffer->LineLength(cursor.Line) + 1, cursor.Line),
                   select);
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        // A page moves the text and the cursor by the lines that fit.
        const Integer page = std::max<Integer>(VisibleLines() - 1, 1) * (key == VK_PRIOR ? -1 : 1);
        const Integer goal = FGoalColumn != 0 ? FGoalColumn : cursor.Col;
        // The text scrolls before the cursor moves, so the cursor keeps its row on the screen.
        // MoveCursor alone would scroll only as far as needed to show it.
        ScrollTo(FView->TopLeft.Line + page, FView->TopLeft.Col);
        MoveCursor(at(goal, cursor.Line + page), select);
        FGoalColumn = goal;
        break;
    }
    case VK_DELETE:
        // A block is deleted in place of the character at the cursor.
        if (!DeleteBlock()) {
            const Integer offset = FBuffer->OffsetOf(CharPosOf(cursor));
            // At the end of a line the line break goes: the next line joins.
            DeleteAt(offset, cursor.Col > FBuffer->LineLength(cursor.Line) ? 2 : 1);
        }
        break;
    default:
        break;
    }
}

void TEditControl::CharTyped(char character) {
    switch (character) {
    case '\b': {
        if (DeleteBlock()) {
            return;
        }
        const TEditPos cursor = FView->Cursor;
        if (cursor.Col == 1 && cursor.Line == 1) {
            return;
        }
        const Integer offset = FBuffer->OffsetOf(CharPosOf(cursor));
        // At the start of a line the line break before it goes.
        const Integer count = cursor.Col == 1 ? 2 : 1;
        DeleteAt(offset - count, count);
        return;
    }
    case '\r':
        // A line break is stored as two characters, which is why Backspace and Delete take two at
        // a line's edge.
        InsertText("\r\n");
        return;
    case '\t': {
        // Spaces up to the next tab stop.
        const TEditPos start = HasBlock(*FBuffer) ? EditPosOf(FBuffer->BlockStart) : FView->Cursor;
        // Tab stops are at columns 1, 9, 17 and so on: column 5 gets 8 - 4 = 4 spaces and ends at
        // 9, and column 9 gets the full 8.
        const Integer spaces = TabWidth - (start.Col - 1) % TabWidth;
        InsertText(String(static_cast<std::size_t>(spaces), ' '));
        return;
    }
    default:
        // The cast matters where char is signed: bytes from 128 up would be negative and refused
        // as control characters.
        if (static_cast<unsigned char>(character) >= 32 && character != 127) {
            InsertText(String(1, character));
        }
        return;
    }
}

// Answers whether there was a block, so that Delete and Backspace know whether a single character
// is still to be removed.
bool TEditControl::DeleteBlock() {
    if (!HasBlock(*FBuffer)) {
        return false;
    }
    const Integer start = FBuffer->OffsetOf(FBuffer->BlockStart);
    const Integer after = FBuffer->OffsetOf(FBuffer->BlockAfter);
    DeleteAt(start, after - start);
    return true;
}

void TEditControl::DeleteAt(Integer offset, Integer count) {
    if (offset < 0 || count <= 0) {
        return;
    }
    FBuffer->Replace(offset, count, String());
    // The offset is turned into a position after the change, because the lines may have joined.
    // Moving without select also clears the block, whose ends no longer fit the text.
    MoveCursor(EditPosOf(FBuffer->PositionOf(offset)), false);
}

// Typed text replaces the block, if there is one, and the cursor ends up after what was inserted.
void TEditControl::InsertText(const String& text) {
    DeleteBlock();
    const Integer offset = FBuffer->OffsetOf(CharPosOf(FView->Cursor));
    // An editor position holds columns up to 32767: a line stops growing
    // there.
    if (text != "\r\n" &&
        FBuffer->LineLength(FView->Cursor.Line) + static_cast<Integer>(text.size()) > 32766) {
        return;
    }
    FBuffer->Replace(offset, 0, text);
    MoveCursor(EditPosOf(FBuffer->PositionOf(offset + static_cast<Integer>(text.size()))), false);
}

// Grows from the position to both sides while word characters follow. In "foo bar", column 6 gives
// indexes 4 to 7, so the block covers columns 5 to 7 with the cursor at 8. The column must be at
// most one past the line's end, as PositionAt ensures.
void TEditControl::SelectWordAt(TEditPos position) {
    const String line = FBuffer->Line(position.Line);
    auto start = static_cast<std::size_t>(position.Col - 1);
    auto end = start;
    while (start > 0 && IsWordCharacter(line[start - 1])) {
        --start;
    }
    while (end < line.size() && IsWordCharacter(line[end])) {
        ++end;
    }
    // No word touches the position, so just the cursor is placed.
    if (start == end) {
        MoveCursor(position, false);
        return;
    }
    const auto column = [&](std::size_t index) {
        return TEditPos{static_cast<SmallInt>(index + 1), position.Line};
    };
    // The first move clears any old block and puts the cursor at the word's start; the second
    // takes that as its anchor.
    MoveCursor(column(start), false);
    MoveCursor(column(end), true);
}

// Cases that return have dealt with the message completely; those that break also pass it to the
// base class. Without a view and a buffer everything goes to the base class.
void TEditControl::HandleMessage(TMessage& Message) {
    if (!FView || !FBuffer) {
        TCustomControl::HandleMessage(Message);
        return;
    }
    const auto x = static_cast<Integer>(GET_X_LPARAM(Message.LParam));
    const auto y = static_cast<Integer>(GET_Y_LPARAM(Message.LParam));
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Keeps arrows, Tab and the other keys for the editor; otherwise a dialog's keyboard
        // handling would take them to move the focus.
        Message.Result =
            vcl::DLGC_WANTARROWS | vcl::DLGC_WANTTAB | vcl::DLGC_WANTCHARS | vcl::DLGC_WANTALLKEYS;
        return;
    case WM_KEYDOWN:
        KeyDown(static_cast<Word>(Message.WParam), KeyboardShiftState());
        Message.Result = 0;
        return;
    case WM_CHAR:
        // Characters typed with Ctrl (a shortcut's letter) edit nothing.
        if (!KeyboardShiftState().Contains(ssCtrl) || Message.WParam == '\r' ||
            Message.WParam == '\b') {
            CharTyped(static_cast<char>(Message.WParam));
        }
        Message.Result = 0;
        return;
    case WM_LBUTTONDOWN:
        if (CanFocus()) {
            SetFocus();
        }
        MoveCursor(PositionAt(x, y), (Message.WParam & MK_SHIFT) != 0);
        FSelecting = true;
        // With the mouse captured, moves outside the window still arrive, which lets a drag select
        // and scroll beyond the edges.
        SetCapture(Handle());
        Message.Result = 0;
        return;
    case WM_MOUSEMOVE:
        // The button is tested as well, so a selection does not go on if its release was never
        // seen here.
        if (FSelecting && (Message.WParam & MK_LBUTTON) != 0) {
            MoveCursor(PositionAt(x, y), true);
        }
        TCustomControl::HandleMessage(Message);
        return;
    case WM_LBUTTONUP:
        if (FSelecting) {
            FSelecting = false;
            ReleaseCapture();
        }
        Message.Result = 0;
        return;
    case WM_LBUTTONDBLCLK:
        SelectWordAt(PositionAt(x, y));
        Message.Result = 0;
        return;
    case WM_MOUSEWHEEL: {
        // The wheel's movement is signed, positive away from the user.
        const auto delta = static_cast<SHORT>(HIWORD(Message.WParam));
        // A notch of 120 moves 120 * 3 / 120 = 3 lines, up for a positive delta. Multiplying first
        // lets a finer step of 40 still move one line.
        ScrollTo(FView->TopLeft.Line - delta * WheelLines / WHEEL_DELTA, FView->TopLeft.Col);
        Message.Result = 0;
        return;
    }
    case WM_TIMER:
        if (Message.WParam == FBlinkTimer) {
            BlinkTick();
        }
        Message.Result = 0;
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        RestartBlink();
        // The caret is drawn only with the focus, so it has to appear or vanish now.
        Invalidate();
        break;
    case WM_SIZE:
        Invalidate();
        // The page sizes of the bars depend on the size of the window.
        UpdateScrollBars();
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scrolled(LOWORD(Message.WParam), static_cast<SHORT>(HIWORD(Message.WParam)),
                 Message.Msg == WM_VSCROLL);
        Message.Result = 0;
        return;
    default:
        break;
    }
    TCustomControl::HandleMessage(Message);
}

void TEditControl::DrawWords(TCanvas& canvas, Integer line, Integer column, const String& text) {
    // Each run of characters between blanks at its own cell: blanks keep
    // their width in every picture, however a renderer treats them.
    std::size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && text[start] == ' ') {
            ++start;
        }
        std::size_t end = start;
        while (end < text.size() && text[end] != ' ') {
            ++end;
        }
        if (end > start) {
            // In "a  bc" drawn at column 1, "a" goes to column 1 and "bc", which begins at index
            // 3, to column 4.
            const TPoint origin = CellOrigin(line, column + static_cast<Integer>(start));
            canvas.TextOut(origin.X, origin.Y, text.substr(start, end - start));
        }
        start = end;
    }
}

// Draws in layers: background, text, then the selected part again over its highlight, and the
// caret on top. Only the lines and columns in view are taken from the buffer.
void TEditControl::Paint() {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    if (!FView || !FBuffer) {
        return;
    }
    canvas->SetFont(Font());
    const TEditPos top = FView->TopLeft;
    // One more line and column than fit whole, for those cut off by the window's edge.
    const Integer lines = VisibleLines() + 1;
    const Integer columns = VisibleColumns() + 1;
    const bool block = HasBlock(*FBuffer);
    const TEditPos blockStart = EditPosOf(FBuffer->BlockStart);
    const TEditPos blockAfter = EditPosOf(FBuffer->BlockAfter);
    for (Integer line = top.Line; line < top.Line + lines && line <= FBuffer->LineCount(); ++line) {
        String text = FBuffer->Line(line);
        // What of the line is in view, a tab shown as a blank cell.
        const auto first = static_cast<std::size_t>(top.Col - 1);
        // A line that ends left of the view gives an empty string; substr would throw for a start
        // beyond the end.
        String shown =
            first < text.size() ? text.substr(first, static_cast<std::size_t>(columns)) : String();
        std::replace(shown.begin(), shown.end(), '\t', ' ');
        // The selected columns of this line, from and before (a selection
        // that runs on past the line's end takes one cell for the break).
        Integer selectedFrom = 0;
        Integer selectedBefore = 0;
        if (block && line >= blockStart.Line && line <= blockAfter.Line) {
            selectedFrom = line == blockStart.Line ? blockStart.Col : 1;
            // For a line of 5 characters the break's cell is column 6, so the selection ends
            // before column 7.
            selectedBefore =
                line == blockAfter.Line ? blockAfter.Col : FBuffer->LineLength(line) + 2;
        }
        canvas->Font()->SetColor(clWindowText);
        canvas->Brush()->SetColor(clWindow);
        DrawWords(*canvas, line, top.Col, shown);
        if (selectedBefore > selectedFrom) {
            // Cut to the columns in view, which also keeps the index into the shown text from
            // going below zero.
            const Integer from = std::max<Integer>(selectedFrom, top.Col);
            const Integer before = std::min<Integer>(selectedBefore, top.Col + columns);
            if (before > from) {
                const TPoint left = CellOrigin(line, from);
                const TPoint right = CellOrigin(line, before);
                canvas->Brush()->SetColor(clHighlight);
                canvas->FillRect(Rect(left.X, left.Y, right.X, left.Y + LineHeight()));
                const auto index = static_cast<std::size_t>(from - top.Col);
                // False when the visible selection lies wholly past the text, as on an empty line:
                // the highlight is drawn and there are no characters to repeat.
                if (index < shown.size()) {
                    canvas->Font()->SetColor(clHighlightText);
                    // Text drawn with a clear brush leaves the highlight behind it; the solid
                    // style is restored for the fills that follow.
                    canvas->Brush()->SetStyle(bsClear);
                    DrawWords(*canvas, line, from,
                              shown.substr(index, static_cast<std::size_t>(before - from)));
                    canvas->Brush()->SetStyle(bsSolid);
                }
            }
        }
    }
    if (CaretShown()) {
        const TPoint caret = CellOrigin(FView->Cursor.Line, FView->Cursor.Col);
        canvas->Brush()->SetColor(clWindowText);
        // Two pixels wide, centred on the border between two cells, so that it stands between
        // characters.
        canvas->FillRect(Rect(caret.X - 1, caret.Y, caret.X + 1, caret.Y + LineHeight()));
    }
}

} // namespace ide
