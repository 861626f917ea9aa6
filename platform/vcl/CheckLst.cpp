#include "platform/vcl/CheckLst.h"

#include "platform/vcl/internal/ClassicLook.h"
#include "platform/vcl/internal/ScrollRequest.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace vcl {

namespace {
// The check box drawn in each row, and the room around it.
constexpr Integer checkBoxSize = 13;
constexpr Integer checkRoom = checkBoxSize + 2;

} // namespace

// The items of a check list box: texts, objects and check states, reporting
// every change to the list.
class CheckListItems : public TStrings {
public:
    // The owner is a plain pointer: the control owns this object through FItems and so outlives
    // it.
    explicit CheckListItems(TCheckListBox* owner) : FOwner(owner) {}

    void Insert(Integer index, const String& text) override {
        // An index equal to the count is allowed here and appends; Check, used by the other
        // methods, refuses it.
        if (index < 0 || index > GetCount()) {
            IndexError(index);
        }
        FEntries.insert(FEntries.begin() + index, Entry{text, nullptr, cbUnchecked});
        // The owner is told after the vector has changed, because its handlers work with the new
        // Count.
        FOwner->ItemInserted(index);
    }
    void Delete(Integer index) override {
        Check(index);
        FEntries.erase(FEntries.begin() + index);
        FOwner->ItemDeleted(index);
    }
    void Clear() override {
        FEntries.clear();
        FOwner->ItemsCleared();
    }

    TCheckBoxState State(Integer index) const {
        Check(index);
        return FEntries[static_cast<std::size_t>(index)].state;
    }
    void SetState(Integer index, TCheckBoxState state) {
        Check(index);
        FEntries[static_cast<std::size_t>(index)].state = state;
        // Changes the state without raising OnClickCheck; that event comes from ToggleClickCheck
        // alone.
        FOwner->ItemsChanged();
    }
    // ItemsChanged asks this before it invalidates, so a batch of changes between BeginUpdate and
    // EndUpdate does not ask for a repaint each time.
    bool Updating() const { return UpdateCount() > 0; }

protected:
    String Get(Integer index) const override {
        Check(index);
        return FEntries[static_cast<std::size_t>(index)].text;
    }
    void Put(Integer index, const String& text) override {
        Check(index);
        FEntries[static_cast<std::size_t>(index)].text = text;
        FOwner->ItemsChanged();
    }
    TObject* GetObject(Integer index) const override {
        Check(index);
        return FEntries[static_cast<std::size_t>(index)].object;
    }
    void PutObject(Integer index, TObject* object) override {
        Check(index);
        FEntries[static_cast<std::size_t>(index)].object = object;
    }
    Integer GetCount() const override { return static_cast<Integer>(FEntries.size()); }
    void SetUpdateState(bool updating) override {
        // The window stops redrawing during an update and repaints once at
        // its end.
        if (FOwner->HandleAllocated()) {
            // Redrawing must be on again before the ItemsChanged call below, since a window with
            // WM_SETREDRAW off does not take the invalidation.
            SendMessage(FOwner->Handle(), WM_SETREDRAW, updating ? FALSE : TRUE, 0);
        }
        if (!updating) {
            FOwner->ItemsChanged();
        }
    }

private:
    struct Entry {
        String text;
        TObject* object;
        TCheckBoxState state;
    };
    // The callers index FEntries directly after this call, so they depend on IndexError not
    // returning.
    void Check(Integer index) const {
        if (index < 0 || index >= GetCount()) {
            IndexError(index);
        }
    }

    TCheckListBox* FOwner;
    std::vector<Entry> FEntries;
};

} // namespace vcl

TCheckListBox::TCheckListBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<vcl::CheckListItems>(this)) {
    SetControlStyle(TControlStyle{csCaptureMouse, csSetCaption, csOpaque, csDoubleClicks});
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
}

// Defined here and not in the header because unique_ptr needs the full CheckListItems type to
// delete it, and the header only declares that class.
TCheckListBox::~TCheckListBox() = default;

TStrings* TCheckListBox::Items() const {
    return FItems.get();
}

Integer TCheckListBox::Count() const {
    return FItems->Count();
}

void TCheckListBox::Clear() {
    FItems->Clear();
}

bool TCheckListBox::Checked(Integer index) const {
    // A grayed item counts as not checked; State tells the two apart.
    return FItems->State(index) == cbChecked;
}

void TCheckListBox::SetChecked(Integer index, bool value) {
    FItems->SetState(index, value ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckListBox::State(Integer index) const {
    return FItems->State(index);
}

void TCheckListBox::SetState(Integer index, TCheckBoxState value) {
    FItems->SetState(index, value);
}

// A value outside the list clears the selection instead of failing. MakeVisible may move the top
// row, so it runs before the one repaint request. No notification is sent from here, which is why
// SelectFromMouse and SelectByKey call NotifyParent themselves.
void TCheckListBox::SetItemIndex(Integer value) {
    if (value < -1 || value >= Count()) {
        value = -1;
    }
    if (value != FItemIndex) {
        FItemIndex = value;
        MakeVisible(value);
        ItemsChanged();
    }
}

void TCheckListBox::SetTopIndex(Integer value) {
    value = std::clamp(value, 0, MaxTopIndex());
    if (value != FTopIndex) {
        FTopIndex = value;
        ItemsChanged();
    }
}

Integer TCheckListBox::MaxTopIndex() const {
    return std::max(Count() - std::max(VisibleRows(), 1), 0);
}

// Scrolls by the least amount that shows the row. With 6 visible rows and top index 2, item 9
// gives 9 - 6 + 1 = 4, so rows 4 to 9 show and item 9 is the last. It only sets FTopIndex, and the
// caller has to ask for the repaint.
void TCheckListBox::MakeVisible(Integer index) {
    if (index < 0) {
        return;
    }
    if (index < FTopIndex) {
        FTopIndex = index;
    } else {
        // A client area lower than one row gives 0 visible rows; counting it as 1 puts the wanted
        // item itself at the top.
        const Integer rows = std::max(VisibleRows(), 1);
        if (index >= FTopIndex + rows) {
            FTopIndex = index - rows + 1;
        }
    }
}

void TCheckListBox::SetStyle(TListBoxStyle value) {
    FStyle = value;
    ItemsChanged();
}

void TCheckListBox::SetItemHeight(Integer value) {
    // Zero and negative heights are ignored, because VisibleRows and ItemFromPoint divide by
    // FItemHeight.
    if (value > 0 && value != FItemHeight) {
        FItemHeight = value;
        ItemsChanged();
    }
}

void TCheckListBox::SetHorizontalExtent(Integer value) {
    value = std::max(value, 0);
    if (value != FHorizontalExtent) {
        FHorizontalExtent = value;
        ItemsChanged();
    }
}

Integer TCheckListBox::GetCheckWidth() const {
    return vcl::checkRoom;
}

Integer TCheckListBox::VisibleRows() const {
    return std::max<Integer>(RowsArea().Height(), 0) / FItemHeight;
}

TRect TCheckListBox::RowsArea() const {
    // The edge is the window frame's; beside a scroll bar there is none.
    const Integer edge = 2;
    const DWORD style = HandleAllocated()
                            ? static_cast<DWORD>(GetWindowLongPtr(
                                  const_cast<TCheckListBox*>(this)->Handle(), GWL_STYLE))
                            : DWORD{0};
    const TRect client = ClientRect();
    return Rect(edge, edge, client.Right - ((style & WS_VSCROLL) ? 0 : edge),
                client.Bottom - ((style & WS_HSCROLL) ? 0 : edge));
}

TRect TCheckListBox::ItemRect(Integer index) const {
    const TRect area = RowsArea();
    const Integer top = area.Top + (index - FTopIndex) * FItemHeight;
    const Integer width = std::max(area.Width(), FHorizontalExtent);
    return Rect(area.Left - FLeftOffset, top, area.Left + width - FLeftOffset, top + FItemHeight);
}

Integer TCheckListBox::ItemAtPos(TPoint pos, bool existing) const {
    const TRect area = RowsArea();
    if (area.Contains(pos)) {
        for (Integer index = FTopIndex; index < Count(); ++index) {
            const TRect row = ItemRect(index);
            if (row.Top >= area.Bottom) {
                break;
            }
            if (row.Contains(pos)) {
                return index;
            }
        }
        if (!existing) {
            return Count();
        }
    }
    return -1;
}

void TCheckListBox::ItemsChanged() {
    if (!FItems->Updating()) {
        Invalidate();
        UpdateScrollBars();
    }
}

void TCheckListBox::UpdateScrollBars() {
    if (!HandleAllocated() || FUpdatingScrollBars) {
        return;
    }
    HWND window = Handle();
    FUpdatingScrollBars = true;
    // Twice: a bar that comes or goes changes the room the other one has.
    for (int pass = 0; pass < 2; ++pass) {
        FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
        const TRect area = RowsArea();
        FLeftOffset = std::clamp(FLeftOffset, 0, std::max(FHorizontalExtent - area.Width(), 0));
        vcl::SetScrollBar(window, SB_VERT, Count() - 1, VisibleRows(), FTopIndex);
        vcl::SetScrollBar(window, SB_HORZ, FHorizontalExtent - 1, area.Width(), FLeftOffset);
    }
    FUpdatingScrollBars = false;
}

// The scroll bars, the wheel and a change of size.
bool TCheckListBox::ScrollMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_VSCROLL: {
        const Integer page = std::max(VisibleRows(), 1);
        if (const auto to =
                vcl::ScrollTarget(Handle(), SB_VERT, Message.WParam, FTopIndex, 1, page)) {
            SetTopIndex(*to);
        }
        Message.Result = 0;
        return true;
    }
    case WM_HSCROLL: {
        const Integer page = std::max<Integer>(RowsArea().Width(), 1);
        const Integer line = std::max<Integer>(Font()->CharWidth(), 1);
        Integer offset =
            vcl::ScrollTarget(Handle(), SB_HORZ, Message.WParam, FLeftOffset, line, page)
                .value_or(FLeftOffset);
        offset = std::clamp(offset, 0, std::max(FHorizontalExtent - RowsArea().Width(), 0));
        if (offset != FLeftOffset) {
            FLeftOffset = offset;
            ItemsChanged();
        }
        Message.Result = 0;
        return true;
    }
    case WM_MOUSEWHEEL:
        SetTopIndex(FTopIndex - static_cast<SHORT>(HIWORD(Message.WParam)) * 3 / WHEEL_DELTA);
        Message.Result = 0;
        return true;
    case WM_SIZE:
        UpdateScrollBars();
        Invalidate();
        return false;
    default:
        return false;
    }
}

void TCheckListBox::ItemInserted(Integer index) {
    // The selection stays on the same item, not on the same number: with item 2 selected, an
    // insertion at 2 or before makes it 3. With no selection, -1 must stay -1.
    if (FItemIndex >= 0 && index <= FItemIndex) {
        ++FItemIndex;
    }
    ItemsChanged();
}

void TCheckListBox::ItemDeleted(Integer index) {
    if (index == FItemIndex) {
        FItemIndex = -1;
    } else if (index < FItemIndex) {
        --FItemIndex;
    }
    FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
    ItemsChanged();
}

void TCheckListBox::ItemsCleared() {
    FItemIndex = -1;
    FTopIndex = 0;
    FLeftOffset = 0;
    ItemsChanged();
}

void TCheckListBox::ClickCheck() {
    if (OnClickCheck) {
        OnClickCheck(this);
    }
}

// Shared by the mouse and the space bar. The range test also covers the space bar with nothing
// selected, when the index is -1. With FAllowGrayed the cycle is unchecked, grayed, checked,
// unchecked; without it a grayed item still goes to checked and then takes part in the two-state
// cycle.
void TCheckListBox::ToggleClickCheck(Integer index) {
    if (index < 0 || index >= Count() || !Enabled()) {
        return;
    }
    TCheckBoxState next = cbChecked;
    switch (State(index)) {
    case cbUnchecked:
        next = FAllowGrayed ? cbGrayed : cbChecked;
        break;
    case cbChecked:
        next = cbUnchecked;
        break;
    case cbGrayed:
        next = cbChecked;
        break;
    }
    // The new state is stored before the event runs, so a handler that reads State or Checked sees
    // the result of the click.
    SetState(index, next);
    ClickCheck();
}

void TCheckListBox::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button == mbLeft) {
        const Integer index = ItemAtPos(Point(x, y), true);
        // With a check width of 15, x from 0 to 14 toggles the box; a press further right only
        // selects the row, which WndProc has already done.
        if (index != -1 && x - ItemRect(index).Left < GetCheckWidth()) {
            ToggleClickCheck(index);
        }
    }
}

// Sends the notification a system list box would send: control id and code in wParam, window
// handle in lParam. Without a window there is nothing to send.
void TCheckListBox::NotifyParent(WORD code) {
    if (HandleAllocated()) {
        HWND window = Handle();
        SendMessage(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code),
                    reinterpret_cast<LPARAM>(window));
    }
}

void TCheckListBox::SelectFromMouse(Integer x, Integer y) {
    // Focus is taken before the selection changes, so LBN_SELCHANGE reaches the parent when the
    // list already has the focus.
    if (CanFocus() && !Focused()) {
        SetFocus();
    }
    const Integer index = ItemAtPos(Point(x, y), true);
    if (index != -1 && index != FItemIndex) {
        SetItemIndex(index);
        NotifyParent(LBN_SELCHANGE);
    }
}

void TCheckListBox::SelectByKey(Integer index) {
    // With no items the clamp below would get the bounds 0 and -1, which std::clamp does not
    // allow.
    if (Count() == 0) {
        return;
    }
    index = std::clamp(index, 0, Count() - 1);
    // Pressing Up on the first item or Down on the last clamps back to the same index, so the
    // parent gets no notification.
    if (index != FItemIndex) {
        SetItemIndex(index);
        NotifyParent(LBN_SELCHANGE);
    }
}

void TCheckListBox::WndProc(TMessage& Message) {
    // The list box selects the pressed item before the class library's
    // mouse handling (OnMouseDown, the check box) sees the press.
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && Enabled()) {
        SelectFromMouse(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    }
    TCustomControl::WndProc(Message);
}

void TCheckListBox::CreateWindowHandleDone() {
    TCustomControl::CreateWindowHandleDone();
    UpdateScrollBars();
}

void TCheckListBox::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // The scroll bars come when the items need them (UpdateScrollBars).
    params.Style |= WS_TABSTOP;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCheckListBox::DrawCheck(const TRect& rect, TCheckBoxState state) {
    TCanvas* canvas = Canvas();
    TBrush* brush = canvas->Brush();
    // DrawCheckBox leaves the brush in another colour. Paint has set it to the row's background,
    // possibly clHighlight, and DrawItem fills with it next, so it has to be put back.
    const TColor savedBrush = brush->Color();
    const TColor savedPen = canvas->Pen()->Color();
    brush->SetColor(Color());
    canvas->FillRect(rect);
    // Centres the box: an area 15 wide and 16 high leaves (15 - 13) / 2 = 1 pixel at the left and
    // 1 at the top.
    const Integer left = rect.Left + (rect.Width() - vcl::checkBoxSize) / 2;
    const Integer top = rect.Top + (rect.Height() - vcl::checkBoxSize) / 2;
    vcl::DrawCheckBox(*canvas, left, top, state, Enabled());
    canvas->Pen()->SetColor(savedPen);
    brush->SetColor(savedBrush);
}

void TCheckListBox::DrawItem(Integer index, TRect rect, TOwnerDrawState state) {
    // Owner drawing needs both a style other than lbStandard and a handler; otherwise the text is
    // drawn here, on the brush and font colours Paint has chosen.
    if (FStyle != lbStandard && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    TCanvas* canvas = Canvas();
    canvas->FillRect(rect);
    canvas->TextOut(rect.Left + 2, rect.Top, FItems->Strings(index));
}

void TCheckListBox::Paint() {
    TCanvas* canvas = Canvas();
    HDC dc = canvas->Handle();
    // The rows are painted where ItemRect puts them, inside the edge.
    const TRect area = RowsArea();
    if (dc) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(ClientRect());
        IntersectClipRect(dc, area.Left, area.Top, area.Right, area.Bottom);
    }
    for (Integer index = FTopIndex; index < Count(); ++index) {
        const TRect row = ItemRect(index);
        if (row.Top >= area.Bottom) {
            break;
        }
        TOwnerDrawState state;
        const bool selected = index == FItemIndex;
        if (selected) {
            state.Include(odSelected);
            if (Focused()) {
                state.Include(odFocused);
            }
        }
        if (!Enabled()) {
            state.Include(odDisabled);
        }
        if (State(index) == cbChecked) {
            state.Include(odChecked);
        } else if (State(index) == cbGrayed) {
            state.Include(odGrayed);
        }
        canvas->SetFont(Font());
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        if (selected) {
            canvas->Brush()->SetColor(clHighlight);
            canvas->Font()->SetColor(clHighlightText);
        }
        const TRect checkArea = Rect(row.Left, row.Top, row.Left + GetCheckWidth(), row.Bottom);
        DrawCheck(checkArea, State(index));
        TRect itemArea = row;
        itemArea.Left += GetCheckWidth();
        DrawItem(index, itemArea, state);
        if (state.Contains(odFocused)) {
            TRect focusArea = itemArea;
            focusArea.Right = std::min(focusArea.Right, area.Right);
            canvas->DrawFocusRect(focusArea);
        }
    }
}

void TCheckListBox::HandleMessage(TMessage& Message) {
    if (Message.Msg != CN_COMMAND) {
        TCustomControl::HandleMessage(Message);
        return;
    }
    // The click event hangs on the notification, not on the press, so mouse and keyboard selection
    // share one path and a press on the selected item raises nothing here.
    if (HIWORD(Message.WParam) == LBN_SELCHANGE) {
        Click();
    }
    Message.Result = 0;
}

void TCheckListBox::DefaultHandler(TMessage& Message) {
    if (KeyMessage(Message) || ItemQueryMessage(Message) || ItemChangeMessage(Message) ||
        SelectionMessage(Message) || RowMessage(Message) || ScrollMessage(Message)) {
        return;
    }
    if (Message.Msg == WM_GETDLGCODE) {
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    }
    TCustomControl::DefaultHandler(Message);
}

// The arrows, Home, End and the page keys move the selection; the space bar
// toggles the selected item's check box.
bool TCheckListBox::KeyMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_KEYDOWN:
        switch (Message.WParam) {
        case VK_UP:
            // With nothing selected both arrows start at the first item.
            SelectByKey(FItemIndex < 0 ? 0 : FItemIndex - 1);
            break;
        case VK_DOWN:
            SelectByKey(FItemIndex < 0 ? 0 : FItemIndex + 1);
            break;
        case VK_HOME:
            SelectByKey(0);
            break;
        case VK_END:
            SelectByKey(Count() - 1);
            break;
        case VK_PRIOR:
            // A page is one row less than fits, so one row stays in view for orientation: 6
            // visible rows move the selection by 5. From item 2, Page Up gives -3, which
            // SelectByKey clamps to 0.
            SelectByKey(FItemIndex - std::max(VisibleRows() - 1, 1));
            break;
        case VK_NEXT:
            SelectByKey(FItemIndex + std::max(VisibleRows() - 1, 1));
            break;
        default:
            return false;
        }
        Message.Result = 0;
        return true;
    case WM_CHAR:
        if (Message.WParam == ' ') {
            ToggleClickCheck(FItemIndex);
        }
        Message.Result = 0;
        return true;
    default:
        return false;
    }
}

// The list box messages that ask about the items: their number, texts and
// data.
bool TCheckListBox::ItemQueryMessage(TMessage& Message) {
    // The signed cast turns a wParam of -1 back into -1, so the range test rejects it.
    const auto index = static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam));
    const bool exists = index >= 0 && index < Count();
    switch (Message.Msg) {
    case LB_GETCOUNT:
        Message.Result = Count();
        return true;
    case LB_GETTEXTLEN:
        Message.Result = exists ? static_cast<LRESULT>(FItems->Strings(index).size()) : LB_ERR;
        return true;
    case LB_GETTEXT:
        if (!exists || Message.LParam == 0) {
            Message.Result = LB_ERR;
        } else {
            const String text = FItems->Strings(index);
            // Copies the terminating null as well, so the sender's buffer needs room for one char
            // more than LB_GETTEXTLEN answers.
            std::memcpy(reinterpret_cast<char*>(Message.LParam), text.c_str(), text.size() + 1);
            Message.Result = static_cast<LRESULT>(text.size());
        }
        return true;
    case LB_GETITEMDATA:
        // The item data is the item's object pointer, the same value that Objects gives and
        // LB_SETITEMDATA stores.
        Message.Result = exists ? reinterpret_cast<LRESULT>(FItems->Objects(index)) : LB_ERR;
        return true;
    default:
        return false;
    }
}

// The list box messages that change the items and their data.
bool TCheckListBox::ItemChangeMessage(TMessage& Message) {
    auto index = static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam));
    // In LB_SETITEMDATA lParam is the data and not a string; text is read only in the add and
    // insert cases.
    const char* text = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
    switch (Message.Msg) {
    case LB_SETITEMDATA:
        if (index < 0 || index >= Count()) {
            Message.Result = LB_ERR;
        } else {
            FItems->SetObjects(index, reinterpret_cast<TObject*>(Message.LParam));
            Message.Result = 0;
        }
        return true;
    case LB_ADDSTRING:
        Message.Result = FItems->Add(text);
        return true;
    case LB_INSERTSTRING:
        // An index of -1 or past the end appends: with 3 items it becomes 3, and that is the
        // position answered.
        if (index < 0 || index > Count()) {
            index = Count();
        }
        FItems->Insert(index, text);
        Message.Result = index;
        return true;
    case LB_DELETESTRING:
        if (index < 0 || index >= Count()) {
            Message.Result = LB_ERR;
        } else {
            FItems->Delete(index);
            Message.Result = Count();
        }
        return true;
    case LB_RESETCONTENT:
        FItems->Clear();
        Message.Result = 0;
        return true;
    default:
        return false;
    }
}

// The list box messages about the selection and the scrolling.
bool TCheckListBox::SelectionMessage(TMessage& Message) {
    const auto index = static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam));
    switch (Message.Msg) {
    case LB_GETCURSEL:
        Message.Result = FItemIndex;
        return true;
    case LB_SETCURSEL:
        // An index outside the list, -1 included, clears the selection and is answered with
        // LB_ERR.
        SetItemIndex(index);
        Message.Result = index >= 0 && index < Count() ? index : LB_ERR;
        return true;
    case LB_GETTOPINDEX:
        Message.Result = FTopIndex;
        return true;
    case LB_SETTOPINDEX:
        // An empty list accepts an index of 0 or more, which SetTopIndex then clamps to 0.
        if (index < 0 || (index >= Count() && Count() > 0)) {
            Message.Result = LB_ERR;
            return true;
        }
        SetTopIndex(index);
        Message.Result = 0;
        return true;
    case LB_SETHORIZONTALEXTENT:
        SetHorizontalExtent(index);
        Message.Result = 0;
        return true;
    case LB_GETHORIZONTALEXTENT:
        Message.Result = FHorizontalExtent;
        return true;
    default:
        return false;
    }
}

// The list box messages about the rows: their rectangles and height.
bool TCheckListBox::RowMessage(TMessage& Message) {
    const auto index = static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam));
    switch (Message.Msg) {
    case LB_GETITEMRECT:
        // Index 0 is accepted even when the list is empty and gives the place the first row would
        // take.
        if (index < 0 || index >= std::max(Count(), 1) || Message.LParam == 0) {
            Message.Result = LB_ERR;
        } else {
            const TRect row = ItemRect(index);
            *reinterpret_cast<RECT*>(Message.LParam) =
                RECT{row.Left, row.Top, row.Right, row.Bottom};
            Message.Result = 1;
        }
        return true;
    case LB_ITEMFROMPOINT:
        Message.Result =
            ItemFromPoint(Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
        return true;
    case LB_GETITEMHEIGHT:
        Message.Result = FItemHeight;
        return true;
    case LB_SETITEMHEIGHT:
        SetItemHeight(static_cast<Integer>(Message.LParam));
        Message.Result = 0;
        return true;
    default:
        return false;
    }
}

LRESULT TCheckListBox::ItemFromPoint(TPoint point) const {
    if (Count() == 0) {
        return MAKELPARAM(0, 1);
    }
    const TRect area = RowsArea();
    const Integer row = point.Y < area.Top ? -1 : (point.Y - area.Top) / FItemHeight;
    const Integer nearest = std::clamp(FTopIndex + row, 0, Count() - 1);
    const bool outside = !area.Contains(point) || row < 0 || FTopIndex + row >= Count() ||
                         ItemRect(nearest).Top >= area.Bottom;
    return MAKELPARAM(nearest, outside ? 1 : 0);
}
