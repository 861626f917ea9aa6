/*
 * Draws a scrolling, single-selection list of folders and files, and handles its mouse, keyboard,
 * wheel and scroll bar input. SetEntries replaces the rows and resets selection and scrolling;
 * after that FItemIndex, FTopIndex and FLeftOffset hold the state that painting, hit testing and
 * the scroll bars share. Mouse presses come in through WndProc, keys and scrolling through
 * DefaultHandler, and user selections pass through SelectByUser, which raises OnSelect. RowsArea
 * and ItemRect supply the geometry for drawing and for the screen description registered at the
 * end, so both follow the same layout.
 */
#include "platform/vcl/internal/FileListView.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/internal/ClassicLook.h"
#include "platform/vcl/internal/ScrollRequest.h"
#include "platform/win32/Screen.h"
#include "platform/win32/Windows.h"

#include <algorithm>

namespace vcl {
namespace {

// The sunken frame of the list takes the outer two pixels of its window.
constexpr Integer edge = 2;
// The icon's room at the left of each row, and the gap before the name.
constexpr Integer iconLeft = 2;
// The icon is 16 pixels wide, so names begin 2 + 16 + 3 = 21 pixels from the row's left edge.
constexpr Integer nameLeft = iconLeft + 16 + 3;
constexpr Integer wheelRows = 3;

} // namespace

TFileListView::TFileListView(TComponent* AOwner) : TCustomControl(AOwner) {
    SetColor(clWindow);
    SetTabStop(true);
}

TFileListView::~TFileListView() = default;

// The state is set directly, not through the setters, and OnSelect is not raised. UpdateScrollBars
// comes last because it reads the new count, width and offsets.
void TFileListView::SetEntries(std::vector<FileListEntry> entries) {
    FEntries = std::move(entries);
    // The widest name, measured once: every row's rectangle asks for it.
    Integer widest = 0;
    for (const FileListEntry& entry : FEntries) {
        widest = std::max<Integer>(widest, Font()->TextWidth(entry.Name));
    }
    // Room for the icon, the widest name and 4 pixels after it: a widest name of 100 pixels gives
    // 21 + 100 + 4 = 125. An empty list has width 0, so it needs no horizontal scrolling.
    FRowsWidth = widest == 0 ? 0 : nameLeft + widest + 4;
    FItemIndex = -1;
    FTopIndex = 0;
    FLeftOffset = 0;
    Invalidate();
    UpdateScrollBars();
}

// An index outside the list becomes -1, no selection. A valid one is scrolled into view by the
// smallest move. OnSelect stays silent here, so code can set the selection without setting off the
// user's handler.
void TFileListView::SetItemIndex(Integer value) {
    FItemIndex = value >= 0 && value < Count() ? value : -1;
    if (FItemIndex >= 0) {
        if (FItemIndex < FTopIndex) {
            SetTopIndex(FItemIndex);
        } else if (FItemIndex >= FTopIndex + std::max<Integer>(VisibleRows(), 1)) {
            // Makes the row the last whole one in view: with 9 visible rows, index 12 gives a top
            // of 12 - 9 + 1 = 4, showing rows 4 to 12. The minimum of 1 covers a window lower than
            // one row; with 0 the top would land one past the wanted row.
            SetTopIndex(FItemIndex - std::max<Integer>(VisibleRows(), 1) + 1);
        }
    }
    Invalidate();
}

// The pointer leads into FEntries, so it is good only until the next SetEntries. Null means no
// selection.
const FileListEntry* TFileListView::SelectedEntry() const {
    return FItemIndex >= 0 ? &FEntries[static_cast<std::size_t>(FItemIndex)] : nullptr;
}

Integer TFileListView::MaxTopIndex() const {
    return std::max<Integer>(Count() - VisibleRows(), 0);
}

// Clamping keeps the last page full where there are enough rows: 20 rows with 9 visible allow a
// top index of at most 11. An unchanged value neither repaints nor touches the scroll bars.
void TFileListView::SetTopIndex(Integer value) {
    value = std::clamp<Integer>(value, 0, MaxTopIndex());
    if (value != FTopIndex) {
        FTopIndex = value;
        Invalidate();
        UpdateScrollBars();
    }
}

void TFileListView::SetLeftOffset(Integer value) {
    // The furthest offset brings the right end of the widest row to the right edge of the area;
    // when the rows fit, that is 0.
    value = std::clamp<Integer>(value, 0, std::max<Integer>(RowsWidth() - RowsArea().Width(), 0));
    if (value != FLeftOffset) {
        FLeftOffset = value;
        Invalidate();
        UpdateScrollBars();
    }
}

TRect TFileListView::RowsArea() const {
    // The live window style tells which scroll bars are showing at this moment. Before the window
    // exists the area is worked out as if there were none.
    const DWORD style = HandleAllocated()
                            ? static_cast<DWORD>(GetWindowLongPtr(
                                  const_cast<TFileListView*>(this)->Handle(), GWL_STYLE))
                            : DWORD{0};
    const TRect client = ClientRect();
    // A side with a scroll bar gets no inset, the other sides lose the 2-pixel edge. A 409 by 152
    // client without bars gives an area from (2, 2) to (407, 150).
    return Rect(edge, edge, client.Right - ((style & WS_VSCROLL) ? 0 : edge),
                client.Bottom - ((style & WS_HSCROLL) ? 0 : edge));
}

Integer TFileListView::VisibleRows() const {
    // Counts whole rows; the division drops a row cut off at the bottom. The result can be 0,
    // which is why callers that page or scroll by it raise it to at least 1.
    return std::max<Integer>(RowsArea().Height() / ItemHeight, 0);
}

Integer TFileListView::RowsWidth() const {
    return FRowsWidth;
}

// The index is not checked and the rectangle may lie outside RowsArea, above it for rows before
// FTopIndex. A row is at least as wide as the area, so short names still get a full-width row.
TRect TFileListView::ItemRect(Integer index) const {
    const TRect area = RowsArea();
    const Integer top = area.Top + (index - FTopIndex) * ItemHeight;
    return Rect(area.Left - FLeftOffset, top,
                area.Left + std::max(area.Width(), RowsWidth()) - FLeftOffset, top + ItemHeight);
}

void TFileListView::UpdateScrollBars() {
    // Showing or hiding a bar resizes the client area, and the WM_SIZE this causes leads back here
    // through ScrollMessage. The flag stops that nested call.
    if (!HandleAllocated() || FUpdatingScrollBars) {
        return;
    }
    HWND window = Handle();
    FUpdatingScrollBars = true;
    // Twice: a bar that comes or goes changes the room the other one has.
    for (int pass = 0; pass < 2; ++pass) {
        // Clamped afresh in each pass, since MaxTopIndex and the area depend on the bars now
        // showing. The fields are assigned directly because SetTopIndex and SetLeftOffset would
        // call back into this method.
        FTopIndex = std::clamp<Integer>(FTopIndex, 0, MaxTopIndex());
        const TRect area = RowsArea();
        FLeftOffset =
            std::clamp<Integer>(FLeftOffset, 0, std::max<Integer>(RowsWidth() - area.Width(), 0));
        // The upper end of a Windows scroll range is inclusive, hence Count() - 1 here and
        // RowsWidth() - 1 below.
        vcl::SetScrollBar(window, SB_VERT, Count() - 1, VisibleRows(), FTopIndex);
        vcl::SetScrollBar(window, SB_HORZ, RowsWidth() - 1, area.Width(), FLeftOffset);
    }
    FUpdatingScrollBars = false;
}

// The scroll bars, the wheel and a change of size.
bool TFileListView::ScrollMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_VSCROLL:
    case WM_HSCROLL: {
        const bool vertical = Message.Msg == WM_VSCROLL;
        const Integer position = vertical ? FTopIndex : FLeftOffset;
        // Vertical positions count rows and horizontal ones count pixels, so a line step is one
        // row or one character width.
        const Integer line = vertical ? 1 : std::max<Integer>(Font()->CharWidth(), 1);
        const Integer page = vertical ? std::max<Integer>(VisibleRows(), 1)
                                      : std::max<Integer>(RowsArea().Width(), 1);
        // A request that yields no target falls back on the present position, which makes the
        // setter below do nothing.
        const Integer wanted = vcl::ScrollTarget(Handle(), vertical ? SB_VERT : SB_HORZ,
                                                 Message.WParam, position, line, page)
                                   .value_or(position);
        if (vertical) {
            SetTopIndex(wanted);
        } else {
            SetLeftOffset(wanted);
        }
        Message.Result = 0;
        return true;
    }
    case WM_MOUSEWHEEL:
        // The cast to SHORT keeps the sign of the wheel delta. One notch towards the user is -120,
        // and -120 / 120 * 3 = -3, so the top index grows by 3.
        SetTopIndex(FTopIndex -
                    static_cast<SHORT>(HIWORD(Message.WParam)) / WHEEL_DELTA * wheelRows);
        Message.Result = 0;
        return true;
    case WM_SIZE:
        UpdateScrollBars();
        Invalidate();
        // Returning false lets DefaultHandler pass the size change on to the base class as well.
        return false;
    default:
        return false;
    }
}

// The box around the name, 2 pixels wider on either side: a 50-pixel name spans row.Left + 19 to
// row.Left + 73. The index must be valid, as it goes straight into FEntries.
TRect TFileListView::LabelRect(Integer index) const {
    const TRect row = ItemRect(index);
    const Integer width = Font()->TextWidth(FEntries[static_cast<std::size_t>(index)].Name);
    return Rect(row.Left + nameLeft - 2, row.Top + 1, row.Left + nameLeft + width + 2,
                row.Bottom - 1);
}

Integer TFileListView::ItemAtPos(TPoint point) const {
    const TRect area = RowsArea();
    if (!area.Contains(point)) {
        return -1;
    }
    // The area check above keeps the difference from going negative. With a top index of 4, a
    // point in the third row shown gives 4 + 2 = 6. A row counts over its full width, and a partly
    // visible last row counts too.
    const Integer index = FTopIndex + (point.Y - area.Top) / ItemHeight;
    return index < Count() ? index : -1;
}

void TFileListView::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // The scroll bars come when the rows need them (UpdateScrollBars).
    params.Style |= WS_TABSTOP;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TFileListView::CreateWindowHandleDone() {
    TCustomControl::CreateWindowHandleDone();
    // Entries set before the window existed could not update its bars, because UpdateScrollBars
    // returns early without a handle. This catches up.
    UpdateScrollBars();
}

TLookState TFileListView::LookState() const {
    return TCustomControl::LookState().Add(FItemIndex).Add(FTopIndex);
}

void TFileListView::SelectByUser(Integer index) {
    if (Count() == 0) {
        return;
    }
    // Callers may overshoot: in a list of 5 rows, 9 becomes 4 and -3 becomes 0. The empty list is
    // turned away first, since the clamp's upper bound would be -1.
    index = std::clamp<Integer>(index, 0, Count() - 1);
    // OnSelect fires on a real change, after the new index is in place, so its handler can read
    // SelectedEntry.
    if (index != FItemIndex) {
        SetItemIndex(index);
        if (OnSelect) {
            OnSelect(this);
        }
    }
}

void TFileListView::WndProc(TMessage& Message) {
    // The press selects the row under the mouse before the class library's
    // mouse handling (OnMouseDown, OnDblClick) sees it; a press below the
    // rows clears the selection.
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && Enabled()) {
        if (CanFocus() && !Focused()) {
            SetFocus();
        }
        const Integer index =
            ItemAtPos(Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
        if (index == -1) {
            // Goes straight to SetItemIndex, as SelectByUser would clamp -1 to the first row.
            // Clearing this way does not raise OnSelect.
            SetItemIndex(-1);
        } else {
            SelectByUser(index);
        }
    }
    TCustomControl::WndProc(Message);
}

void TFileListView::DefaultHandler(TMessage& Message) {
    if (KeyMessage(Message) || ScrollMessage(Message)) {
        return;
    }
    if (Message.Msg == WM_GETDLGCODE) {
        // Asks the dialog's key handling to leave arrow keys and characters to the list; otherwise
        // arrows would move the focus between controls.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    }
    TCustomControl::DefaultHandler(Message);
}

bool TFileListView::KeyMessage(TMessage& Message) {
    if (Message.Msg == WM_KEYDOWN) {
        // A page moves one row less than is visible, so one row stays as context: 9 visible rows
        // give steps of 8.
        const Integer page = std::max<Integer>(VisibleRows() - 1, 1);
        switch (Message.WParam) {
        case VK_UP:
            // Without a selection, both arrows start at the first row. At either end
            // SelectByUser's clamp keeps the selection where it is.
            SelectByUser(FItemIndex < 0 ? 0 : FItemIndex - 1);
            break;
        case VK_DOWN:
            SelectByUser(FItemIndex < 0 ? 0 : FItemIndex + 1);
            break;
        case VK_HOME:
            SelectByUser(0);
            break;
        case VK_END:
            SelectByUser(Count() - 1);
            break;
        case VK_PRIOR:
            SelectByUser(FItemIndex - page);
            break;
        case VK_NEXT:
            SelectByUser(FItemIndex + page);
            break;
        default:
            return false;
        }
        Message.Result = 0;
        return true;
    }
    if (Message.Msg == WM_CHAR) {
        // A letter selects the next name that begins with it, wrapping round.
        const char typed = static_cast<char>(Message.WParam);
        // Control characters such as Backspace, and the space, select nothing but still count as
        // handled.
        if (static_cast<unsigned char>(typed) > ' ') {
            for (Integer step = 1; step <= Count(); ++step) {
                // Adding Count() keeps the sum from going negative. With 5 rows and row 3
                // selected, steps 1 and 2 give 9 % 5 = 4 and 10 % 5 = 0. The last step returns to
                // the selected row itself, and an empty list never reaches the division.
                const Integer index = (FItemIndex + step + Count()) % Count();
                const String& name = FEntries[static_cast<std::size_t>(index)].Name;
                if (!name.empty() && UpperCase(name.substr(0, 1)) == UpperCase(String(1, typed))) {
                    SelectByUser(index);
                    break;
                }
            }
        }
        Message.Result = 0;
        return true;
    }
    return false;
}

void TFileListView::Paint() {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(ClientRect());
    const TRect area = RowsArea();
    if (HDC dc = canvas->Handle()) {
        // Set after the background fill, which covers the whole client area. Rows scrolled
        // sideways or cut off at the bottom would otherwise draw over the edge.
        IntersectClipRect(dc, area.Left, area.Top, area.Right, area.Bottom);
    }
    for (Integer index = FTopIndex; index < Count(); ++index) {
        const TRect row = ItemRect(index);
        if (row.Top >= area.Bottom) {
            break;
        }
        const FileListEntry& entry = FEntries[static_cast<std::size_t>(index)];
        if (entry.Folder) {
            DrawFolderIcon(*canvas, row.Left + iconLeft, row.Top);
        } else {
            DrawDocumentIcon(*canvas, row.Left + iconLeft, row.Top);
        }
        // Set again for each row because the selected row changes the colour of the canvas font.
        canvas->SetFont(Font());
        const TRect label = LabelRect(index);
        if (index == FItemIndex) {
            // The selection keeps showing, greyed, while the focus is elsewhere.
            canvas->Brush()->SetColor(Focused() ? clHighlight : clBtnFace);
            canvas->FillRect(label);
            canvas->Font()->SetColor(Focused() ? clHighlightText : clWindowText);
        }
        // A clear brush keeps TextOut from painting a background behind the name; the solid style
        // is put back for the next fill.
        canvas->Brush()->SetStyle(bsClear);
        canvas->TextOut(row.Left + nameLeft, row.Top + (ItemHeight - canvas->TextHeight("Wg")) / 2,
                        entry.Name);
        canvas->Brush()->SetStyle(bsSolid);
        if (index == FItemIndex && Focused()) {
            canvas->DrawFocusRect(label);
        }
    }
}

namespace {

RECT ToRect(const TRect& rect) {
    return RECT{rect.Left, rect.Top, rect.Right, rect.Bottom};
}

// On the screen the list is a list box whose options are its rows.
void DescribeFileList(HWND window, win32::WindowDescription& description) {
    // The describer is handed windows of other kinds too; the cast yields null for those and they
    // are left alone.
    auto* list = dynamic_cast<TFileListView*>(TWinControl::FindControl(window));
    if (!list) {
        return;
    }
    description.role = "listbox";
    const TRect area = list->RowsArea();
    // Walks the rows as Paint does, from the top index to the first row below the area, so the
    // description lists the rows that are drawn.
    for (Integer index = list->TopIndex(); index < list->Count(); ++index) {
        const TRect row = list->ItemRect(index);
        if (row.Top >= area.Bottom) {
            break;
        }
        const FileListEntry& entry = list->Entries()[static_cast<std::size_t>(index)];
        description.parts.push_back(win32::ScreenPart{
            .role = "option",
            .label = entry.Name,
            .rect = ToRect(row),
            .selected = list->ItemIndex() == index ? 1 : 0,
        });
    }
}

// The comma expression registers the describer during static initialization; the constant exists
// to give that call a place to run.
const bool described = (win32::AddWindowDescriber(&DescribeFileList), true);

} // namespace

} // namespace vcl
