/*
 * Paints the standard controls and answers their messages. HandleMessage takes the library's own
 * CM_ and CN_ messages first; window messages end in DefaultHandler, where helpers each try a
 * group of them and return true once they have answered. Edit fields and combo boxes keep their
 * text and selection in FBuffer, which both the message code and the painting use. A button press
 * goes to the parent as WM_COMMAND, and the click runs when it comes back as CN_COMMAND.
 * Properties read from a form resource raise no change or click events while the control is
 * loading.
 */
#include "platform/vcl/StdCtrls.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/internal/ClassicLook.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace vcl {

namespace {

// Copies text into a WM_GETTEXT-style buffer; answers the characters copied.
LRESULT CopyToBuffer(const String& text, WPARAM size, LPARAM buffer) {
    if (size == 0 || buffer == 0) {
        return 0;
    }
    auto* target = reinterpret_cast<char*>(buffer);
    // One byte is kept for the terminator: "hello" into a buffer of 4 copies "hel" and answers 3.
    const std::size_t count = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(target, text.data(), count);
    target[count] = '\0';
    return static_cast<LRESULT>(count);
}

// A null parameter counts as empty text, so the callers need no check of their own.
String TextFromParam(LPARAM value) {
    return value ? String(reinterpret_cast<const char*>(value)) : String();
}

// The keys an edit field (or a combo box's edit part) handles itself.
bool EditKeyDown(EditBuffer& buffer, WPARAM key, bool readOnly, bool& changed) {
    // The return value says whether the key was handled, changed whether the text is different
    // now. A caller raises its change event by the second alone.
    changed = false;
    const Integer length = static_cast<Integer>(buffer.Text().size());
    switch (key) {
    case VK_DELETE:
        // Delete counts as handled even in a read-only field or at the end of the text, where
        // nothing is removed.
        changed = !readOnly && buffer.DeleteForward();
        return true;
    case VK_LEFT:
        // With a selection, Left drops it and puts the caret at its start; without one the caret
        // moves a character back.
        buffer.SetSelStart(buffer.SelLength() > 0 ? buffer.SelStart() : buffer.SelStart() - 1);
        return true;
    case VK_RIGHT:
        // Right goes to the end of a selection, or one character on when there is none: start 2
        // with length 3 gives 5, and a bare caret at 5 gives 6.
        buffer.SetSelStart(buffer.SelStart() + std::max(buffer.SelLength(), 1));
        return true;
    case VK_HOME:
        // With Shift the selection reaches from its end back to the start.
        if (GetKeyState(VK_SHIFT) < 0) {
            // The end is taken before the selection changes: start 4 with length 3 becomes start 0
            // with length 7.
            const Integer end = buffer.SelStart() + buffer.SelLength();
            buffer.SetSelection(0, end);
        } else {
            buffer.SetSelStart(0);
        }
        return true;
    case VK_END:
        // With Shift the selection reaches from its start to the end.
        if (GetKeyState(VK_SHIFT) < 0) {
            buffer.SetSelection(buffer.SelStart(), length - buffer.SelStart());
        } else {
            buffer.SetSelStart(length);
        }
        return true;
    default:
        return false;
    }
}

// The edit messages both an edit field and a combo box's edit part answer.
bool EditMessage(EditBuffer& buffer, TMessage& m) {
    switch (m.Msg) {
    case WM_GETTEXT:
        m.Result = CopyToBuffer(buffer.Text(), m.WParam, m.LParam);
        return true;
    case WM_GETTEXTLENGTH:
        m.Result = static_cast<LRESULT>(buffer.Text().size());
        return true;
    default:
        return false;
    }
}

// EM_GETSEL / CB_GETEDITSEL: the selection's start and end, stored where the
// parameters point (when they do) and packed into the answer.
LRESULT SelectionAnswer(const EditBuffer& buffer, WPARAM startOut, LPARAM endOut) {
    const auto start = static_cast<DWORD>(buffer.SelStart());
    const auto end = static_cast<DWORD>(buffer.SelStart() + buffer.SelLength());
    if (startOut) {
        *reinterpret_cast<DWORD*>(startOut) = start;
    }
    if (endOut) {
        *reinterpret_cast<DWORD*>(endOut) = end;
    }
    // The answer has 16 bits for each position, while the two pointers receive the whole 32-bit
    // values.
    return MAKELPARAM(static_cast<int>(start), static_cast<int>(end));
}

// EM_SETSEL / CB_SETEDITSEL: selects from start to end, in either order; a
// negative start removes the selection and a negative end stands for the end
// of the text.
void SelectRange(EditBuffer& buffer, Integer start, Integer end) {
    if (start < 0) {
        buffer.SetSelLength(0);
        return;
    }
    // Start 0 with end -1 thus selects the whole text.
    if (end < 0) {
        end = static_cast<Integer>(buffer.Text().size());
    }
    // The buffer wants a start and a length, so a range given backwards is turned round: 5 to 2
    // becomes start 2, length 3.
    buffer.SetSelection(std::min(start, end), std::abs(end - start));
}

// Sends the WM_COMMAND a system control would send: the control's id in the low word, the code in
// the high word and the window in LParam. SendMessage waits for the answer, so the parent's
// handlers have run when this returns.
void NotifyParent(HWND window, WORD code) {
    if (window) {
        SendMessage(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code),
                    reinterpret_cast<LPARAM>(window));
    }
}

} // namespace

// Finds the first letter marked with a single '&' and returns it in upper case, or 0 when there is
// none. "Save && E&xit" gives 'X'. A '&' at the very end marks nothing, as the loop stops before
// the last character.
char AcceleratorOf(const String& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (caption[i + 1] != '&') {
                return UpCase(caption[i + 1]);
            }
            // Steps over the second half of "&&", which would otherwise be taken as the mark for
            // the letter after it.
            ++i;
        }
    }
    return 0;
}

bool IsAcceleratorKey(WPARAM key, const String& caption) {
    const char accelerator = AcceleratorOf(caption);
    // The range check comes before the cast, which would cut a larger key code down to a char and
    // could make it match by chance. A caption without an accelerator matches no key.
    return accelerator != 0 && key < 256 && UpCase(static_cast<char>(key)) == accelerator;
}

String StripAccelerator(const String& caption) {
    return StripHotkey(caption);
}

// Looks through the items from the one after start, round the end and back to start itself, which
// is tried last. With 4 items and start 2 the order is 3, 0, 1, 2; with start -1 it is 0, 1, 2, 3.
// Returns -1 when nothing fits.
Integer FindItemBeginningWith(const TStrings& items, Integer start, const String& prefix) {
    const Integer count = items.Count();
    // An empty list has to leave here: the check below would accept no start for it.
    if (count == 0) {
        return -1;
    }
    if (start < -1 || start >= count) {
        start = -1;
    }
    for (Integer step = 1; step <= count; ++step) {
        const Integer index = (start + step) % count;
        if (StartsText(prefix, items.Strings(index))) {
            return index;
        }
    }
    return -1;
}

// The combo box's item list: every change is reported to the combo box.
class ComboBoxItems : public TStringList {
public:
    // Runs while the combo box is still being constructed, so the owner is stored here and not
    // used.
    explicit ComboBoxItems(TComboBox* owner) : FOwner(owner) {}

protected:
    void Changed() override {
        TStringList::Changed();
        // While an update of the list is under way the combo box hears nothing of the single
        // changes.
        if (UpdateCount() == 0) {
            FOwner->ItemsChanged();
        }
    }

private:
    // Not owned. The combo box holds this list, so the pointer lasts as long as the list does.
    TComboBox* FOwner;
};

TLookState TextBufferControl::LookState() const {
    // The text and the selection change together with the buffer's revision.
    return TWinControl::LookState().Add(static_cast<std::int64_t>(FBuffer.Revision()));
}

void TextBufferControl::PaintText(TCanvas& canvas, const TRect& area) {
    const bool enabled = Enabled();
    const bool focused = Focused() && enabled;
    const String& text = FBuffer.Text();
    const Integer textHeight = canvas.TextHeight(text);
    const Integer x = area.Left + 1;
    const Integer y = area.Top + (area.Height() - textHeight) / 2;
    // Limited to the text's length because substr throws for a start beyond the end.
    const auto start = static_cast<std::size_t>(
        std::min<Integer>(FBuffer.SelStart(), static_cast<Integer>(text.size())));
    // Without the focus the length is 0, so the selected part is empty and the whole text is drawn
    // in the normal colour as the parts before and after.
    const std::size_t length = focused ? static_cast<std::size_t>(FBuffer.SelLength()) : 0;
    // The text before the selection, the selection (highlight-coloured on
    // the highlight, only while focused) and the text after it.
    const String before = text.substr(0, start);
    const String selected = text.substr(start, length);
    const String after = text.substr(std::min(start + length, text.size()));
    // Each part starts where the measured width of the one before it ends, so the three pieces
    // join up as one line.
    const Integer selectionLeft = x + canvas.TextWidth(before);
    const Integer afterLeft = selectionLeft + canvas.TextWidth(selected);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->SetColor(enabled ? Font()->Color() : clGrayText);
    if (!before.empty()) {
        canvas.TextRect(area, x, y, before);
    }
    if (!after.empty()) {
        canvas.TextRect(area, afterLeft, y, after);
    }
    if (!selected.empty()) {
        // The highlight is cut to the area, since FillRect, unlike TextRect, is given no clipping
        // rectangle.
        const TRect shown = Rect(std::max(selectionLeft, area.Left), y,
                                 std::min(afterLeft, area.Right), y + textHeight);
        canvas.Brush()->SetColor(clHighlight);
        canvas.FillRect(shown);
        // The brush goes back to clear so that the text does not paint its own background over the
        // highlight.
        canvas.Brush()->SetStyle(bsClear);
        canvas.Font()->SetColor(clHighlightText);
        canvas.TextRect(area, selectionLeft, y, selected);
    } else if (focused) {
        // The caret.
        const Integer caret = std::min(selectionLeft, area.Right - 1);
        canvas.Pen()->SetColor(clWindowText);
        canvas.MoveTo(caret, y);
        canvas.LineTo(caret, y + textHeight);
    }
}

void TextBufferControl::Change() {
    // Text that comes from a form resource is no change made by the user or the program, so no
    // event runs while loading.
    if (OnChange && !IsLoading()) {
        OnChange(this);
    }
}

// Follows a press by space bar or mouse and calls click when it is completed on the control. It
// returns true when the message is answered; on false the caller has to go on with its own
// handling.
bool ButtonPress::Handle(TWinControl& control, TMessage& message,
                         const std::function<void()>& click) {
    switch (message.Msg) {
    case WM_KEYDOWN:
        if (message.WParam != VK_SPACE) {
            return false;
        }
        FPressed = true;
        message.Result = 0;
        return true;
    case WM_KEYUP:
        // A space released without a press that began here, for instance because the focus arrived
        // while the key was down, does not click.
        if (message.WParam != VK_SPACE || !FPressed) {
            return false;
        }
        // The press ends before click runs, so a handler that shows a dialog or repaints finds the
        // button up.
        FPressed = false;
        click();
        message.Result = 0;
        return true;
    // Losing the focus cancels the press. The message is still reported as unhandled so that the
    // control's normal focus handling runs too.
    case WM_KILLFOCUS:
        FPressed = false;
        return false;
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as this message in place of WM_LBUTTONDOWN;
    // treating both alike lets two quick clicks count as two.
    case WM_LBUTTONDBLCLK:
        if (control.CanFocus()) {
            control.SetFocus();
        }
        FPressed = true;
        if (control.HandleAllocated()) {
            // With the capture the release reaches the control even when the mouse has left it, so
            // the press cannot stay stuck.
            SetCapture(control.Handle());
        }
        message.Result = 0;
        return true;
    case WM_LBUTTONUP: {
        // The coordinates are signed: while captured, a release to the left of or above the
        // control gives negative values.
        const bool inside = control.ClientRect().Contains(
            Point(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)));
        const bool wasPressed = FPressed;
        FPressed = false;
        if (control.HandleAllocated() && GetCapture() == control.Handle()) {
            ReleaseCapture();
        }
        // Letting go outside the control abandons the click.
        if (wasPressed && inside) {
            click();
        }
        message.Result = 0;
        return true;
    }
    default:
        return false;
    }
}

} // namespace vcl

// ---------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
    SetBounds(0, 0, 65, 17);
    SetParentColor(true);
}

TLabel::~TLabel() = default;

// Takes the dialog character message itself and passes on the rest. A result of 1 says that the
// letter was used.
void TLabel::HandleMessage(TMessage& Message) {
    if (Message.Msg != CM_DIALOGCHAR) {
        TGraphicControl::HandleMessage(Message);
        return;
    }
    // The accelerator letter of the caption focuses the label's control.
    Message.Result = 0;
    if (FFocusControl && Enabled() && FShowAccelChar &&
        vcl::IsAcceleratorKey(Message.WParam, Caption()) && FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
    }
}

// Keeps a pointer to a control it does not own, and asks that control to report its destruction.
// The old control is released from this duty before the new one is stored.
void TLabel::SetFocusControl(TWinControl* value) {
    if (FFocusControl == value) {
        return;
    }
    if (FFocusControl) {
        FFocusControl->RemoveFreeNotification(this);
    }
    FFocusControl = value;
    if (value) {
        value->FreeNotification(this);
    }
}

void TLabel::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    // The focus control is being destroyed; without this the next accelerator key would use a
    // dangling pointer.
    if (operation == opRemove && component == FFocusControl) {
        FFocusControl = nullptr;
    }
}

void TLabel::SetAlignment(TAlignment value) {
    FAlignment = value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout value) {
    FLayout = value;
    Invalidate();
}

void TLabel::SetAutoSize(bool value) {
    FAutoSize = value;
    // Switching the property off leaves the bounds as they are, since AdjustBounds returns at
    // once.
    AdjustBounds();
}

void TLabel::SetShowAccelChar(bool value) {
    FShowAccelChar = value;
    AdjustBounds();
    Invalidate();
}

void TLabel::TextChanged() {
    TGraphicControl::TextChanged();
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged() {
    // The bounds stay: the fixed font model would undo the sizes a form
    // resource was laid out with whenever the parent's font reaches the label.
    TGraphicControl::FontChanged();
    Invalidate();
}

// Fits the label to its caption. Setters call it freely, because it does nothing when automatic
// sizing is off, or while loading, when the bounds come from the form resource.
void TLabel::AdjustBounds() {
    if (!FAutoSize || IsLoading()) {
        return;
    }
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    // Measures what will be seen: with accelerators shown, the '&' marks take no room.
    const String shown = FShowAccelChar ? vcl::StripAccelerator(Caption()) : Caption();
    const Integer width = canvas->TextWidth(shown);
    // Measured on a fixed sample, so the height does not depend on the caption and an empty label
    // keeps the height of a line.
    const Integer height = canvas->TextHeight("Wg");
    switch (Align()) {
    // An aligned label changes just the side its alignment leaves free: the height at the top or
    // bottom, the width at the left or right, and nothing when it fills the client area.
    case alTop:
    case alBottom:
        SetBounds(Left(), Top(), Width(), height);
        break;
    case alLeft:
    case alRight:
        SetBounds(Left(), Top(), width, Height());
        break;
    case alClient:
        break;
    default: {
        Integer left = Left();
        // Right-justified text keeps its right edge: left 10 and width 65 shrinking to width 40
        // gives left 35, and the edge stays at 75.
        if (FAlignment == taRightJustify) {
            left += Width() - width;
        }
        SetBounds(left, Top(), width, height);
        break;
    }
    }
}

void TLabel::Paint() {
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    const TRect client = ClientRect();
    if (!FTransparent) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(client);
    }
    // DT_BOTTOM and DT_VCENTER work for single lines only. Left and top alignment need no flag, as
    // theirs are 0.
    UINT format = DT_SINGLELINE;
    if (FAlignment == taRightJustify) {
        format |= DT_RIGHT;
    } else if (FAlignment == taCenter) {
        format |= DT_CENTER;
    }
    if (FLayout == tlBottom) {
        format |= DT_BOTTOM;
    } else if (FLayout == tlCenter) {
        format |= DT_VCENTER;
    }
    // Without accelerators a '&' is ordinary text and has to be drawn, not taken as a mark.
    if (!FShowAccelChar) {
        format |= DT_NOPREFIX;
    }
    vcl::DrawCaption(*canvas, client, Caption(), format, Enabled());
    canvas->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------
// TButtonControl

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
}

TButtonControl::~TButtonControl() = default;

// Second half of a click: the parent's notification returns here as CN_COMMAND, and the code in
// the high word decides whether it was a click.
void TButtonControl::HandleMessage(TMessage& Message) {
    if (Message.Msg != CN_COMMAND) {
        TWinControl::HandleMessage(Message);
        return;
    }
    if (HIWORD(Message.WParam) == BN_CLICKED) {
        ButtonClicked();
    }
    Message.Result = 0;
}

void TButtonControl::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.Style |= WS_TABSTOP;
}

LRESULT TButtonControl::DialogCode() const {
    return DLGC_BUTTON;
}

// First half of a click. With a window the parent is told and the click comes back through
// HandleMessage; without one there is nobody to send it back, so it runs directly.
void TButtonControl::NotifyClicked() {
    if (HandleAllocated()) {
        vcl::NotifyParent(Handle(), BN_CLICKED);
    } else {
        ButtonClicked();
    }
}

void TButtonControl::DefaultHandler(TMessage& Message) {
    // The press tracker sees each message first. Space bar, mouse and BM_CLICK all end in
    // NotifyClicked, so the parent gets the same notification for each.
    if (FPress.Handle(*this, Message, [this] { NotifyClicked(); })) {
        return;
    }
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DialogCode();
        return;
    case BM_CLICK:
        NotifyClicked();
        Message.Result = 0;
        return;
    default:
        break;
    }
    TWinControl::DefaultHandler(Message);
}

// ---------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
    // Replaces the whole style set. csClickEvents is left out because clicks come from the press
    // tracker; with it, a mouse click could be raised a second time.
    SetControlStyle(TControlStyle{csSetCaption, csOpaque, csDoubleClicks});
    SetBounds(0, 0, 75, 25);
}

TButton::~TButton() = default;

void TButton::HandleMessage(TMessage& Message) {
    switch (Message.Msg) {
    case CM_DIALOGKEY:
        // Enter presses the active button, Escape the cancel button.
        if (!vcl::ClickOnDialogKey(*this, Message, FActive, FCancel)) {
            Message.Result = 0;
        }
        return;
    case CM_DIALOGCHAR:
        Message.Result = 0;
        // The accelerator clicks at once and does not move the focus to the button. CanFocus keeps
        // a disabled or hidden button from answering.
        if (vcl::IsAcceleratorKey(Message.WParam, Caption()) && CanFocus()) {
            Click();
            Message.Result = 1;
        }
        return;
    case CM_FOCUSCHANGED:
        // The message carries a pointer to the control that has the focus now.
        FocusChanged(reinterpret_cast<TWinControl*>(Message.LParam));
        Message.Result = 0;
        return;
    default:
        TButtonControl::HandleMessage(Message);
    }
}

// Each button works out for itself whether Enter belongs to it. With OK as default, focusing
// Cancel makes Cancel active and OK not; moving on to an edit field makes OK active again.
void TButton::FocusChanged(TWinControl* focused) {
    // A focused button is the one Enter presses; otherwise the default one.
    if (focused && dynamic_cast<TButton*>(focused)) {
        FActive = focused == this;
    } else {
        FActive = FDefault;
    }
}

// Takes effect at once, without waiting for the next focus change. While loading, or without a
// form, the active state simply follows the value.
void TButton::SetDefault(bool value) {
    FDefault = value;
    FActive = value;
    if (TCustomForm* form = GetParentForm(this); form && !IsLoading()) {
        // Another button holding the focus stays the one Enter presses.
        if (auto* focused = dynamic_cast<TButton*>(form->ActiveControl()); focused) {
            FActive = focused == this;
        }
    }
}

// The modal result is set before the inherited click runs the event, so the handler can still
// change it, for instance to keep a dialog open.
void TButton::Click() {
    if (TCustomForm* form = GetParentForm(this)) {
        form->SetModalResult(FModalResult);
    }
    TWinControl::Click();
}

TLookState TButton::LookState() const {
    // FActive belongs here because FocusChanged and SetDefault alter it without calling
    // Invalidate, yet PaintWindow draws an extra frame for it.
    return TWinControl::LookState().Add(Pressed()).Add(FActive);
}

void TButton::PaintWindow(HDC dc) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.SetFont(Font());
    const TRect client = ClientRect();
    TRect face = client;
    // The active button gets a dark frame, and its face moves in by one pixel on each side to make
    // room.
    if (FActive) {
        canvas.Brush()->SetColor(cl3DDkShadow);
        canvas.FrameRect(face);
        face = Rect(face.Left + 1, face.Top + 1, face.Right - 1, face.Bottom - 1);
    }
    const bool pushed = Pressed();
    vcl::DrawButtonFace(canvas, face, pushed);
    // A pushed button shows its caption one pixel further right and down; the focus rectangle
    // below stays where it is.
    const Integer offset = pushed ? 1 : 0;
    PaintContent(canvas, Rect(client.Left + offset, client.Top + offset, client.Right + offset,
                              client.Bottom + offset));
    if (Focused()) {
        canvas.DrawFocusRect(
            Rect(client.Left + 4, client.Top + 4, client.Right - 4, client.Bottom - 4));
    }
}

void TButton::PaintContent(TCanvas& canvas, const TRect& rect) {
    vcl::DrawCaption(canvas, rect, Caption(), DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled());
}

LRESULT TButton::DialogCode() const {
    // Tells the dialog code whether this is currently the button for Enter. It follows FActive,
    // not FDefault, so it moves with the focus.
    return DLGC_BUTTON | (FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// ---------------------------------------------------------------------------
// TEdit

TEdit::TEdit(TComponent* AOwner) : TextBufferControl(AOwner) {
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
}

TEdit::~TEdit() = default;

// Returns early for equal text, so a handler of OnChange that writes the same text again does not
// start an endless chain of events.
void TEdit::SetText(const String& value) {
    if (value == FBuffer.Text()) {
        return;
    }
    FBuffer.SetText(value);
    TextChanged();
    Change();
}

void TEdit::SetSelText(const String& value) {
    const String before = FBuffer.Text();
    FBuffer.SetSelText(value);
    // Replacing the selection with the same characters leaves the text equal, and then no change
    // is reported.
    if (FBuffer.Text() != before) {
        Change();
    }
}

void TEdit::DoEnter() {
    // GetKeyState is negative while a key is down. The whole text is selected when the focus comes
    // by keyboard or code, but not when a mouse press brings it.
    if (FAutoSelect && GetKeyState(VK_LBUTTON) >= 0) {
        FBuffer.SelectAll();
    }
    TWinControl::DoEnter();
}

void TEdit::PaintWindow(HDC dc) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.SetFont(Font());
    // The sunken edge is the window frame's; the field paints inside it.
    const TRect client = ClientRect();
    const TRect inside = Rect(client.Left + 2, client.Top + 2, client.Right - 2, client.Bottom - 2);
    // A read-only field gets the same gray background as a disabled one.
    canvas.Brush()->SetColor(Enabled() && !FReadOnly ? Color() : clBtnFace);
    canvas.FillRect(client);
    PaintText(canvas, inside);
}

void TEdit::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.Style |= WS_TABSTOP;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TEdit::DefaultHandler(TMessage& Message) {
    // The helpers run in turn until one returns true; their messages do not overlap, so each has
    // one place that answers it.
    if (vcl::EditMessage(FBuffer, Message) || InputMessage(Message) || SelectionMessage(Message)) {
        return;
    }
    switch (Message.Msg) {
    case WM_SETTEXT:
        // Goes through SetText, so text set by message raises the same events as text set by
        // property.
        SetText(vcl::TextFromParam(Message.LParam));
        Message.Result = TRUE;
        return;
    case WM_GETDLGCODE:
        // Claims characters and arrow keys, which a dialog would otherwise use to move between
        // controls. Tab is not claimed and still leaves the field.
        Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
        return;
    case EM_LIMITTEXT:
        FBuffer.SetMaxLength(static_cast<Integer>(Message.WParam));
        Message.Result = 0;
        return;
    case EM_SETREADONLY:
        FReadOnly = Message.WParam != 0;
        Message.Result = TRUE;
        return;
    default:
        TWinControl::DefaultHandler(Message);
    }
}

// Typing, the editing keys, and a press that focuses the field.
bool TEdit::InputMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CHAR:
        // A read-only field swallows the character: it is reported as handled, but neither the
        // text nor the event is touched.
        if (!FReadOnly && FBuffer.TypeCharacter(static_cast<char>(Message.WParam))) {
            Change();
        }
        Message.Result = 0;
        return true;
    case WM_KEYDOWN: {
        bool changed = false;
        // Keys that do not edit go back as unhandled, so the inherited handler can deal with them.
        if (!vcl::EditKeyDown(FBuffer, Message.WParam, FReadOnly, changed)) {
            return false;
        }
        if (changed) {
            Change();
        }
        Message.Result = 0;
        return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A press in the field gives it the focus, as the system's edit does.
        if (CanFocus()) {
            SetFocus();
        }
        Message.Result = 0;
        return true;
    default:
        return false;
    }
}

// The selection asked for, set, and replaced.
bool TEdit::SelectionMessage(TMessage& Message) {
    switch (Message.Msg) {
    case EM_GETSEL:
        Message.Result = vcl::SelectionAnswer(FBuffer, Message.WParam, Message.LParam);
        return true;
    case EM_SETSEL:
        // The cast through a signed type keeps a start of -1 negative, which SelectRange needs to
        // see.
        vcl::SelectRange(FBuffer, static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam)),
                         static_cast<Integer>(Message.LParam));
        Message.Result = 0;
        return true;
    case EM_REPLACESEL:
        SetSelText(vcl::TextFromParam(Message.LParam));
        Message.Result = 0;
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// TComboBox

TComboBox::TComboBox(TComponent* AOwner)
    : TextBufferControl(AOwner), FItems(std::make_unique<vcl::ComboBoxItems>(this)) {
    SetControlStyle(TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks});
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
}

TComboBox::~TComboBox() {
    // The list window belongs to the form's window and would outlive the combo box; closing it
    // also removes the entry through which the window procedure finds this object.
    ShowDropDown(false);
}

void TComboBox::DestroyWnd() {
    // The list was placed for the window now going away, so it is closed first.
    ShowDropDown(false);
    TextBufferControl::DestroyWnd();
}

namespace {

// Leads from a list window to its combo box, as the window procedure is static and gets no object.
// An entry exists from the list's creation until just before its destruction.
std::map<HWND, TComboBox*>& DropDownLists() {
    static std::map<HWND, TComboBox*> lists;
    return lists;
}

} // namespace

// Messages that arrive while CreateWindowEx is still running find no entry yet and go to the
// default procedure, as do those sent during destruction.
LRESULT TComboBox::DropDownProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto found = DropDownLists().find(window);
    if (message == WM_PAINT && found != DropDownLists().end()) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        found->second->PaintDropDown(dc);
        EndPaint(window, &paint);
        return 0;
    }
    // A click on an item picks it (on the release, as the system's list does).
    if (found != DropDownLists().end() &&
        (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)) {
        // The press is taken without any action, so the default procedure does not see it; the
        // choice is made on release.
        return 0;
    }
    if (message == WM_LBUTTONUP && found != DropDownLists().end()) {
        // Picking may destroy this window and erase its entry, so found must not be used
        // afterwards.
        found->second->PickFromDropDown(GET_Y_LPARAM(lParam));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Creates or destroys the list window and nothing else; state, events and notifications are
// SetDroppedDown's work. Asking twice for the same thing does no harm.
void TComboBox::ShowDropDown(bool show) {
    if (!show) {
        if (FDropDown) {
            // The member and the map entry are cleared before the window is destroyed, so messages
            // sent during destruction no longer reach the combo box.
            HWND list = std::exchange(FDropDown, nullptr);
            DropDownLists().erase(list);
            // The list may be gone already, because an owned window is destroyed together with its
            // owner.
            if (IsWindow(list)) {
                DestroyWindow(list);
            }
        }
        return;
    }
    if (FDropDown || !HandleAllocated()) {
        return;
    }
    WNDCLASS existing{};
    // The class is registered for the first list that drops down; later ones find it.
    if (!GetClassInfo(nullptr, "ComboLBox", &existing)) {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = &TComboBox::DropDownProcedure;
        windowClass.lpszClassName = "ComboLBox";
        RegisterClass(&windowClass);
    }
    // One row per item, up to FDropDownCount: with a limit of 8, 3 items give 3 rows, 20 give 8
    // and none gives 1 empty row. The inner max keeps the upper bound at 1 or more, as clamp
    // requires.
    const Integer rows = std::clamp(FItems->Count(), 1, std::max(FDropDownCount, 1));
    const TPoint below = ClientToScreen(Point(0, Height()));
    HWND owner = GetAncestor(Handle(), GA_ROOT);
    // WS_EX_NOACTIVATE leaves the focus with the combo box; losing it would close the list
    // straight away through WM_KILLFOCUS. The 2 extra pixels are for the edge above and below the
    // rows.
    FDropDown = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "ComboLBox", "",
                               WS_POPUP | WS_BORDER, below.X, below.Y, Width(),
                               rows * FItemHeight + 2, owner, nullptr, nullptr, nullptr);
    if (FDropDown) {
        // Entered before the window is shown, so that its first paint already finds the combo box.
        DropDownLists()[FDropDown] = this;
        SetWindowPos(FDropDown, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

// The list does not scroll by itself: its first row is chosen so that the selected item is
// visible. With 8 rows, item 9 gives 9 - 8 + 1 = 2, which puts it in the last row; item 3 gives a
// negative number and so 0. Painting and picking both use this, which keeps the row clicked the
// same as the row seen.
Integer TComboBox::FirstDropDownItem() const {
    return std::max<Integer>(0, std::min(FItemIndex, FItems->Count() - 1) -
                                    std::max(FDropDownCount, 1) + 1);
}

void TComboBox::PickFromDropDown(Integer y) {
    // The first pixel is the frame. With 16-pixel rows and first item 2, y 40 gives 39 / 16 = 2
    // and so item 4.
    const Integer index = FirstDropDownItem() + (y - 1) / FItemHeight;
    // The check for y below 1 is needed because the division rounds towards 0 and would turn the
    // frame into the first row.
    if (y < 1 || index >= FItems->Count()) {
        return;
    }
    // The list closes before the selection changes, so OnChange runs with the list already gone.
    SetDroppedDown(false);
    // Picking the item that is already shown raises no event. The text is compared as well, since
    // it may differ from the item at that index.
    if (index != FItemIndex || FBuffer.Text() != FItems->Strings(index)) {
        SetItemIndex(index);
        Change();
    }
}

void TComboBox::PaintDropDown(HDC dc) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.SetFont(Font());
    RECT bounds{};
    GetClientRect(FDropDown, &bounds);
    const TRect client = Rect(bounds.left, bounds.top, bounds.right, bounds.bottom);
    canvas.Brush()->SetColor(cl3DDkShadow);
    canvas.FrameRect(client);
    const TRect inside = Rect(client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(inside);
    const Integer first = FirstDropDownItem();
    for (Integer index = first; index < FItems->Count(); ++index) {
        const Integer top = inside.Top + (index - first) * FItemHeight;
        // Stops at the first row that would start below the frame's inside; further items are not
        // reachable in this list.
        if (top >= inside.Bottom) {
            break;
        }
        const TRect row = Rect(inside.Left, top, inside.Right, top + FItemHeight);
        const bool chosen = index == FItemIndex;
        canvas.Brush()->SetColor(chosen ? clHighlight : Color());
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Font()->SetColor(chosen ? clHighlightText : Font()->Color());
        canvas.TextRect(row, row.Left + 2, row.Top + (row.Height() - canvas.TextHeight("")) / 2,
                        FItems->Strings(index));
    }
}

void TComboBox::HandleMessage(TMessage& Message) {
    // The message asks whether the control wants a key that the form would otherwise give to its
    // default or cancel button. With the list closed the answer is 0 and the form gets the key.
    if (Message.Msg != CM_WANTSPECIALKEY) {
        TextBufferControl::HandleMessage(Message);
        return;
    }
    // A dropped-down list takes Enter and Escape to close itself.
    Message.Result =
        FDroppedDown && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) ? 1 : 0;
}

TStrings* TComboBox::Items() const {
    return FItems.get();
}

bool TComboBox::Sorted() const {
    return FItems->Sorted();
}

void TComboBox::SetSorted(bool value) {
    FItems->SetSorted(value);
}

void TComboBox::ItemsChanged() {
    // After items were removed the index may point past the end; it then becomes -1, while the
    // text in the field stays.
    if (FItemIndex >= FItems->Count()) {
        FItemIndex = -1;
    }
    Invalidate();
    // The list is a window of its own, so invalidating the combo box does not repaint it.
    if (FDropDown) {
        InvalidateRect(FDropDown, nullptr, TRUE);
    }
}

// Selects an item and copies its text into the field. An index out of range counts as -1, which
// also empties the text. OnChange is not raised here; callers acting for the user call Change
// themselves.
void TComboBox::SetItemIndex(Integer value) {
    if (value < -1 || value >= FItems->Count()) {
        value = -1;
    }
    FItemIndex = value;
    FBuffer.SetText(value >= 0 ? FItems->Strings(value) : String());
    FBuffer.SelectAll();
    Invalidate();
    if (FDropDown) {
        InvalidateRect(FDropDown, nullptr, TRUE);
    }
}

void TComboBox::SetItemHeight(Integer value) {
    // The height must stay above 0, because PickFromDropDown divides by it.
    if (value > 0) {
        FItemHeight = value;
    }
}

// Unlike the edit field's setter, this one does not call Change.
void TComboBox::SetText(const String& value) {
    if (value == FBuffer.Text()) {
        return;
    }
    FBuffer.SetText(value);
    // The list's selection follows an item equal to the text.
    FItemIndex = FItems->IndexOf(value);
    // IndexOf may match without regard to case, so the found item is compared again: with the text
    // "red" and an item "Red", nothing is selected.
    if (FItemIndex >= 0 && FItems->Strings(FItemIndex) != value) {
        FItemIndex = -1;
    }
    TextChanged();
}

void TComboBox::SetSelText(const String& value) {
    FBuffer.SetSelText(value);
}

void TComboBox::SetDroppedDown(bool value) {
    // The new state is stored before any event runs, so a nested call with the same value ends
    // here.
    if (FDroppedDown == value) {
        return;
    }
    FDroppedDown = value;
    // The event comes before the list is created, which lets a handler fill the items;
    // ShowDropDown then counts the rows from the new items.
    if (value && OnDropDown) {
        OnDropDown(this);
    }
    ShowDropDown(value);
    if (HandleAllocated()) {
        vcl::NotifyParent(Handle(), value ? CBN_DROPDOWN : CBN_CLOSEUP);
    }
    Invalidate();
}

Integer TComboBox::FindString(Integer start, const String& text) const {
    return vcl::FindItemBeginningWith(*FItems, start, text);
}

void TComboBox::DoEnter() {
    // The system's combo box selects its edit text when it gets the focus.
    if (GetKeyState(VK_LBUTTON) >= 0) {
        FBuffer.SelectAll();
    }
    TWinControl::DoEnter();
}

// Moves the selection for the user and reports it. The index is clamped, so the arrow keys stop at
// the first and last item and do not wrap round, and a key that changes nothing raises no event.
void TComboBox::SelectByKey(Integer index) {
    // With no items the upper bound below would be -1, under the lower one, which clamp does not
    // allow.
    if (FItems->Count() == 0) {
        return;
    }
    index = std::clamp(index, 0, FItems->Count() - 1);
    if (index == FItemIndex && FBuffer.Text() == FItems->Strings(index)) {
        return;
    }
    SetItemIndex(index);
    Change();
}

TLookState TComboBox::LookState() const {
    return TextBufferControl::LookState().Add(FDroppedDown);
}

void TComboBox::PaintWindow(HDC dc) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.SetFont(Font());
    TRect client = ClientRect();
    const bool enabled = Enabled();
    vcl::DrawSunkenEdge(canvas, client);
    // The drop-down button at the right, as wide as a scroll bar.
    const Integer buttonWidth = 16;
    // In a box narrower than the button, the button starts at the left edge and the edit part
    // shrinks to nothing.
    TRect button = Rect(std::max(client.Right - buttonWidth, client.Left), client.Top, client.Right,
                        client.Bottom);
    const TRect edit = Rect(client.Left, client.Top, button.Left, client.Bottom);
    canvas.Brush()->SetColor(enabled ? Color() : clBtnFace);
    canvas.FillRect(edit);
    TRect face = button;
    vcl::DrawButtonFace(canvas, face, FDroppedDown);
    const Integer offset = FDroppedDown ? 1 : 0;
    vcl::DrawDownArrow(canvas,
                       Rect(button.Left + offset, button.Top + offset, button.Right + offset,
                            button.Bottom + offset),
                       enabled ? clBtnText : clGrayText);
    // This style has no text to edit, so the item is painted whole, without caret or partial
    // selection, and PaintText is not used.
    if (FStyle == csDropDownList) {
        // No edit part: the chosen item, highlighted while focused.
        const TRect item = Rect(edit.Left + 1, edit.Top + 1, edit.Right - 1, edit.Bottom - 1);
        const bool focused = Focused() && enabled;
        if (focused) {
            canvas.Brush()->SetColor(clHighlight);
            canvas.FillRect(item);
        }
        canvas.Brush()->SetStyle(bsClear);
        canvas.Font()->SetColor(!enabled  ? clGrayText
                                : focused ? clHighlightText
                                          : Font()->Color());
        canvas.TextRect(item, item.Left + 1, item.Top + (item.Height() - canvas.TextHeight("")) / 2,
                        FBuffer.Text());
        if (focused) {
            canvas.DrawFocusRect(item);
        }
        return;
    }
    PaintText(canvas, edit);
}

void TComboBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // No scroll bar of its own: the one it would have belongs to the list it
    // drops down.
    params.Style |= WS_TABSTOP;
}

void TComboBox::DefaultHandler(TMessage& Message) {
    if (vcl::EditMessage(FBuffer, Message) || KeyMessage(Message) || MouseMessage(Message) ||
        ItemQueryMessage(Message) || ItemChangeMessage(Message) || ListStateMessage(Message) ||
        EditSelectionMessage(Message)) {
        return;
    }
    switch (Message.Msg) {
    case WM_SETTEXT:
        SetText(vcl::TextFromParam(Message.LParam));
        Message.Result = TRUE;
        return;
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
        return;
    case WM_KILLFOCUS:
        // The list must not stay open over other windows once the box has lost the focus. The
        // message then goes on to the inherited handler.
        SetDroppedDown(false);
        break;
    default:
        break;
    }
    TWinControl::DefaultHandler(Message);
}

// Typing into the field, the arrows through the items, F4 and Alt+arrow to
// drop the list down, Enter and Escape to close it.
bool TComboBox::KeyMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CHAR:
        // Typed text no longer stands for an item, so the index is cleared before the event. In a
        // pure list the character is taken and ignored.
        if (FStyle != csDropDownList && FBuffer.TypeCharacter(static_cast<char>(Message.WParam))) {
            FItemIndex = -1;
            Change();
        }
        Message.Result = 0;
        return true;
    case WM_SYSKEYDOWN:
        // With Alt held, keys arrive as WM_SYSKEYDOWN. The others are left alone so that Alt still
        // opens menus and reaches accelerators.
        if (Message.WParam == VK_DOWN || Message.WParam == VK_UP) {
            SetDroppedDown(!FDroppedDown);
            Message.Result = 0;
            return true;
        }
        return false;
    case WM_KEYDOWN:
        return KeyDownMessage(Message);
    default:
        return false;
    }
}

// Cases that end in break count as handled and reach the common answer at the bottom; a key that
// is of no use here returns false.
bool TComboBox::KeyDownMessage(TMessage& Message) {
    switch (Message.WParam) {
    case VK_F4:
        SetDroppedDown(!FDroppedDown);
        break;
    case VK_DOWN:
        SelectByKey(FItemIndex < 0 ? 0 : FItemIndex + 1);
        break;
    case VK_UP:
        // With nothing selected, Up picks the first item, just as Down does.
        SelectByKey(FItemIndex < 0 ? 0 : FItemIndex - 1);
        break;
    case VK_RETURN:
    case VK_ESCAPE:
        SetDroppedDown(false);
        break;
    case VK_HOME:
    case VK_END:
        // A list without a field to edit goes to its first or last item.
        if (FStyle == csDropDownList) {
            SelectByKey(Message.WParam == VK_HOME ? 0 : FItems->Count() - 1);
            break;
        }
        [[fallthrough]];
    default: {
        // The editing keys of the field, when it is editable.
        bool changed = false;
        // A pure list has no field, so the remaining keys are passed back unhandled; an editable
        // box gives them to the same routine as an edit field.
        if (FStyle == csDropDownList ||
            !vcl::EditKeyDown(FBuffer, Message.WParam, false, changed)) {
            return false;
        }
        if (changed) {
            // As with typing, an edited text is no longer the selected item's.
            FItemIndex = -1;
            Change();
        }
    }
    }
    Message.Result = 0;
    return true;
}

// A press focuses the box; on the drop-down button it opens or closes the list.
bool TComboBox::MouseMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        if (CanFocus()) {
            SetFocus();
        }
        // The drop-down button at the right end opens and closes the list;
        // without a field to edit, the whole box does.
        if (FStyle == csDropDownList || GET_X_LPARAM(Message.LParam) >= Width() - 17) {
            // The press toggles, so the same spot closes an open list. At a width of 145, x from
            // 128 on counts as the button.
            SetDroppedDown(!FDroppedDown);
        }
        Message.Result = 0;
        return true;
    default:
        return false;
    }
}

// The combo box messages that ask about its items.
bool TComboBox::ItemQueryMessage(TMessage& Message) {
    // The signed cast keeps -1, which means a search from the first item.
    const auto start = static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam));
    switch (Message.Msg) {
    case CB_FINDSTRING:
        Message.Result = FindString(start, vcl::TextFromParam(Message.LParam));
        return true;
    case CB_FINDSTRINGEXACT:
        Message.Result = FindStringExact(start, vcl::TextFromParam(Message.LParam));
        return true;
    case CB_GETCOUNT:
        Message.Result = FItems->Count();
        return true;
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN: {
        const auto index = static_cast<Integer>(Message.WParam);
        // The check protects Strings from a bad index; the sender sees CB_ERR.
        if (index < 0 || index >= FItems->Count()) {
            Message.Result = CB_ERR;
            return true;
        }
        const String item = FItems->Strings(index);
        if (Message.Msg == CB_GETLBTEXT) {
            // Copies the terminator too, so the sender's buffer must hold one byte more than
            // CB_GETLBTEXTLEN answers.
            std::memcpy(reinterpret_cast<char*>(Message.LParam), item.c_str(), item.size() + 1);
        }
        Message.Result = static_cast<LRESULT>(item.size());
        return true;
    }
    default:
        return false;
    }
}

// Compares whole items without regard to case, in the same wrapping order as
// FindItemBeginningWith. For an empty list the loop does not run, so there is no division by 0.
Integer TComboBox::FindStringExact(Integer start, const String& text) const {
    const Integer count = FItems->Count();
    for (Integer step = 1; step <= count; ++step) {
        const Integer index = ((start < -1 || start >= count ? -1 : start) + step) % count;
        if (SameText(FItems->Strings(index), text)) {
            return index;
        }
    }
    return CB_ERR;
}

// The combo box messages that add and remove items.
bool TComboBox::ItemChangeMessage(TMessage& Message) {
    auto index = static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam));
    switch (Message.Msg) {
    case CB_ADDSTRING:
        Message.Result = FItems->Add(vcl::TextFromParam(Message.LParam));
        return true;
    case CB_INSERTSTRING:
        // An index of -1 or beyond the end appends, and the answer is the position actually used.
        if (index < 0 || index > FItems->Count()) {
            index = FItems->Count();
        }
        FItems->Insert(index, vcl::TextFromParam(Message.LParam));
        Message.Result = index;
        return true;
    case CB_DELETESTRING:
        if (index < 0 || index >= FItems->Count()) {
            Message.Result = CB_ERR;
            return true;
        }
        FItems->Delete(index);
        // The answer is the number of items left, not the index removed.
        Message.Result = FItems->Count();
        return true;
    case CB_RESETCONTENT:
        FItems->Clear();
        Message.Result = 0;
        return true;
    default:
        return false;
    }
}

// The combo box messages about the selected item and the list's state.
bool TComboBox::ListStateMessage(TMessage& Message) {
    switch (Message.Msg) {
    case CB_GETCURSEL:
        // No selection is -1, the same value as CB_ERR, so it needs no translation.
        Message.Result = FItemIndex;
        return true;
    case CB_SETCURSEL:
        SetItemIndex(static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam)));
        // Answers the index that was really set: out of range gives -1 and an emptied field. No
        // change event runs for this message.
        Message.Result = FItemIndex;
        return true;
    case CB_SHOWDROPDOWN:
        SetDroppedDown(Message.WParam != 0);
        Message.Result = TRUE;
        return true;
    case CB_GETDROPPEDSTATE:
        Message.Result = FDroppedDown ? TRUE : FALSE;
        return true;
    case CB_GETITEMHEIGHT:
        Message.Result = FItemHeight;
        return true;
    case CB_SETITEMHEIGHT:
        SetItemHeight(static_cast<Integer>(Message.LParam));
        Message.Result = 0;
        return true;
    default:
        return false;
    }
}

// The combo box messages about its edit field.
bool TComboBox::EditSelectionMessage(TMessage& Message) {
    switch (Message.Msg) {
    case CB_GETEDITSEL:
        Message.Result = vcl::SelectionAnswer(FBuffer, Message.WParam, Message.LParam);
        return true;
    case CB_SETEDITSEL: {
        // Both positions come in one parameter, start in the low word and end in the high word.
        // The cast to SHORT turns 0xFFFF back into -1, so start 0 with end -1 selects everything.
        const auto packed = static_cast<std::uintptr_t>(Message.LParam);
        vcl::SelectRange(FBuffer, static_cast<SHORT>(LOWORD(packed)),
                         static_cast<SHORT>(HIWORD(packed)));
        Message.Result = TRUE;
        return true;
    }
    case CB_LIMITTEXT:
        FBuffer.SetMaxLength(static_cast<Integer>(Message.WParam));
        Message.Result = TRUE;
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// TCheckBox

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
    SetParentColor(true);
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
    SetBounds(0, 0, 97, 17);
}

TCheckBox::~TCheckBox() = default;

void TCheckBox::HandleMessage(TMessage& Message) {
    if (Message.Msg != CM_DIALOGCHAR) {
        TButtonControl::HandleMessage(Message);
        return;
    }
    // The accelerator letter focuses the box and toggles it.
    Message.Result = 0;
    if (vcl::IsAcceleratorKey(Message.WParam, Caption()) && CanFocus()) {
        SetFocus();
        // The focus change runs events that may send the focus elsewhere; the box toggles only if
        // it really got it. The letter counts as used either way.
        if (Focused()) {
            Toggle();
        }
        Message.Result = 1;
    }
}

// The click event belongs to the change of state, so setting the state from code raises it too,
// and setting the same state again does not.
void TCheckBox::SetState(TCheckBoxState value) {
    if (FState == value) {
        return;
    }
    FState = value;
    Invalidate();
    // Reading the state from a form resource runs no event.
    if (!IsLoading()) {
        Click();
    }
}

// With grayed allowed the order is unchecked, grayed, checked, unchecked. Without it the box swaps
// between checked and unchecked, and a grayed one set by code goes to checked.
void TCheckBox::Toggle() {
    switch (FState) {
    case cbUnchecked:
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

TLookState TCheckBox::LookState() const {
    // The pressed look is added here; a change of the check state calls Invalidate itself.
    return TWinControl::LookState().Add(Pressed());
}

void TCheckBox::PaintWindow(HDC dc) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.SetFont(Font());
    const TRect client = ClientRect();
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(client);
    const bool enabled = Enabled();
    // Centres the 13-pixel box: in a height of 17 it starts 2 pixels down.
    const Integer boxTop = client.Top + (client.Height() - 13) / 2;
    // The alignment describes the text: right-justified puts the caption on the right and so the
    // box on the left.
    const bool boxLeft = FAlignment == taRightJustify;
    const Integer boxX = boxLeft ? client.Left : client.Right - 13;
    vcl::DrawCheckBox(canvas, boxX, boxTop, FState, enabled, Pressed());
    const String shown = vcl::StripAccelerator(Caption());
    const Integer textWidth = canvas.TextWidth(shown);
    const Integer textHeight = canvas.TextHeight(shown);
    // 17 is the 13-pixel box and a gap of 4; on the other side the same gap is kept by ending the
    // text at boxX - 4.
    const Integer textLeft = boxLeft ? client.Left + 17 : client.Left;
    const Integer textTop = client.Top + (client.Height() - textHeight) / 2;
    const TRect textArea = Rect(
        textLeft, textTop, std::min(textLeft + textWidth + 1, boxLeft ? client.Right : boxX - 4),
        textTop + textHeight);
    vcl::DrawCaption(canvas, textArea, Caption(), DT_LEFT | DT_SINGLELINE, enabled);
    // The focus rectangle surrounds the caption, not the box, and follows the width of the text.
    if (Focused()) {
        canvas.DrawFocusRect(
            Rect(textArea.Left - 1, textArea.Top - 1, textArea.Right + 1, textArea.Bottom + 1));
    }
}

void TCheckBox::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case BM_GETCHECK:
        // The state goes out as a number, so the enumeration's order has to match the BST_ values:
        // 0 unchecked, 1 checked, 2 grayed.
        Message.Result = static_cast<LRESULT>(FState);
        return;
    case BM_SETCHECK:
        // The window's own state; the class library's events are not raised.
        FState = static_cast<TCheckBoxState>(std::min<WPARAM>(Message.WParam, 2));
        Invalidate();
        Message.Result = 0;
        return;
    default:
        break;
    }
    TButtonControl::DefaultHandler(Message);
}
