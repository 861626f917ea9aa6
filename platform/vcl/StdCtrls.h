#pragma once
// The standard controls: label, push button, edit field, combo box and check
// box. The windowed ones implement the system controls' messages on their
// windows (platform/win32/ControlMessages.h), so foreign code can drive them
// as it would drive the system's controls.

#include "platform/rtl/Classes.h"
#include "platform/vcl/CheckBoxState.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/EditBuffer.h"

#include <functional>
#include <memory>

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

namespace vcl {

class ComboBoxItems;

// The character that follows a single '&' in a caption ("&&" stands for '&'),
// upper-cased; 0 when the caption has none.
char AcceleratorOf(const String& caption);
// Whether the key (a character or a virtual key of a letter or digit) is the
// caption's accelerator, without regard to case.
bool IsAcceleratorKey(WPARAM key, const String& caption);
// The caption as shown: single '&' removed, "&&" shown as '&' (as a menu
// item's caption is shown: StripHotkey).
String StripAccelerator(const String& caption);

// The first item at or after `start` + 1 that begins with `prefix` (without
// regard to case), wrapping round to the first item; -1 when none. A start of
// -1 (or out of range) searches from the first item.
Integer FindItemBeginningWith(const TStrings& items, Integer start, const String& prefix);

// The mouse press of a push button or a check box: a left press (or double
// click) focuses the control, holds it down and captures the mouse; the
// release lets the mouse go and clicks when it comes inside the control while
// the control is held down.
class ButtonPress {
public:
    // Whether the mouse or the space bar holds the control down.
    bool Pressed() const { return FPressed; }
    // Handles WM_LBUTTONDOWN, WM_LBUTTONDBLCLK and WM_LBUTTONUP, and the space
    // bar's WM_KEYDOWN and WM_KEYUP, for the control (Result 0) and answers
    // true, running `click` for a release that clicks: the mouse released
    // inside after a press in the control, or the space bar released after it
    // went down on it. Losing the focus lets go of a press; that message and
    // every other one answer false.
    bool Handle(TWinControl& control, TMessage& message, const std::function<void()>& click);

private:
    bool FPressed = false;
};

} // namespace vcl

namespace vcl {

// A windowed control whose text is kept, with its caret, selection and length
// limit, in an EditBuffer: the edit field and the combo box.
class TextBufferControl : public TWinControl {
public:
    using TWinControl::TWinControl;

    String Text() const override { return FBuffer.Text(); }
    Integer MaxLength() const { return FBuffer.MaxLength(); }
    void SetMaxLength(Integer value) { FBuffer.SetMaxLength(value); }
    Integer SelStart() const { return FBuffer.SelStart(); }
    void SetSelStart(Integer value) { FBuffer.SetSelStart(value); }
    Integer SelLength() const { return FBuffer.SelLength(); }
    void SetSelLength(Integer value) { FBuffer.SetSelLength(value); }
    String SelText() const { return FBuffer.SelText(); }
    void SelectAll() { FBuffer.SelectAll(); }

    // Runs when the text changes; each control says which changes raise it.
    TNotifyEvent OnChange;

protected:
    // Runs OnChange, except while the control is read from a form resource.
    virtual void Change();
    TLookState LookState() const override;
    // The text of the edit part in `area`: the selection highlighted and the
    // caret shown while the control has the focus, grey when disabled.
    void PaintText(TCanvas& canvas, const TRect& area);

    EditBuffer FBuffer;
};

} // namespace vcl

// A caption without a window. Alt+accelerator (or the accelerator letter alone
// where the focused control takes no characters) focuses FocusControl.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    ~TLabel() override;

    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    // AutoSize fits the bounds to the caption when the caption changes after
    // loading; the bounds read from a form resource stand.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value) { FTransparent = value; }

    // Draws the caption on the label's canvas.
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    void HandleMessage(TMessage& Message) override;
    void TextChanged() override;
    void FontChanged() override;

private:
    void AdjustBounds();

    TWinControl* FFocusControl = nullptr;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FAutoSize = true;
    bool FShowAccelChar = true;
    bool FTransparent = false;
};

// What push buttons and check boxes share: a tab stop; the press by the
// mouse or the space bar; a click (that press, BM_CLICK) makes the window
// notify its parent with BN_CLICKED, and the reflected notification runs
// ButtonClicked.
class TButtonControl : public TWinControl {
public:
    ~TButtonControl() override;

    // Whether the mouse or the space bar holds it down.
    bool Pressed() const { return FPress.Pressed(); }

protected:
    explicit TButtonControl(TComponent* AOwner);
    void CreateParams(TCreateParams& params) override;
    void DefaultHandler(TMessage& Message) override;
    void HandleMessage(TMessage& Message) override;
    // What a click does once the parent was notified (a push button clicks,
    // a check box toggles).
    virtual void ButtonClicked() = 0;
    // The answer to WM_GETDLGCODE.
    virtual LRESULT DialogCode() const;
    // Notifies the parent window (BN_CLICKED), as the system's buttons do;
    // without a window, runs ButtonClicked at once.
    void NotifyClicked();

private:
    vcl::ButtonPress FPress;
};

// A push button. A click (mouse release over the button, space while it has
// the focus, Enter while it is the active default button, Escape for the
// cancel button, its accelerator) makes the window notify its parent with
// BN_CLICKED; the reflected notification runs Click: the parent form's modal
// result becomes the button's, then OnClick runs.
class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;

    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    // Whether Enter presses this button now: it has the focus, or it is the
    // default button and no other button has the focus.
    bool Active() const { return FActive; }

    void Click() override;

protected:
    void HandleMessage(TMessage& Message) override;
    void ButtonClicked() override { Click(); }
    LRESULT DialogCode() const override;
    // A raised face (pushed while held down) with a black frame while Enter
    // presses it, the content, and the focus rectangle while focused.
    void PaintWindow(HDC dc) override;
    // The face's content: the caption, centred.
    virtual void PaintContent(TCanvas& canvas, const TRect& rect);
    TLookState LookState() const override;

private:
    // CM_FOCUSCHANGED: the focus moved to `focused`.
    void FocusChanged(TWinControl* focused);
    bool FDefault = false;
    bool FCancel = false;
    bool FActive = false;
    TModalResult FModalResult = 0;
};

// A single-line edit field. OnChange runs whenever the text changes, typed or
// set.
class TEdit : public vcl::TextBufferControl {
public:
    explicit TEdit(TComponent* AOwner);
    ~TEdit() override;

    void SetText(const String& value) override;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    // Entering the field selects its whole text.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }

    void SetSelText(const String& value);
    void Clear() { SetText(String()); }

protected:
    void CreateParams(TCreateParams& params) override;
    void DefaultHandler(TMessage& Message) override;
    void DoEnter() override;
    void PaintWindow(HDC dc) override;

private:
    // The families of messages DefaultHandler handles; each answers whether
    // it handled the message.
    bool InputMessage(TMessage& Message);
    bool SelectionMessage(TMessage& Message);
    bool FReadOnly = false;
    bool FAutoSelect = true;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// An editable drop-down combo box: an edit part and a list of items that
// drops down below it. OnChange runs when the user edits the text or picks an
// item.
class TComboBox : public vcl::TextBufferControl {
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;

    TStrings* Items() const;
    Integer ItemIndex() const { return FItemIndex; }
    // Selects the item and shows its text in the edit part; -1 empties it.
    void SetItemIndex(Integer value);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle value) { FStyle = value; }
    Integer ItemHeight() const { return FItemHeight; }
    void SetItemHeight(Integer value);
    Integer DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(Integer value) { FDropDownCount = value; }
    bool Sorted() const;
    void SetSorted(bool value);

    void SetText(const String& value) override;
    void SetSelText(const String& value);

    // Dropped down, the list is a window of its own (class "ComboLBox")
    // below the box, owned by the box's top-level window; it shows
    // DropDownCount items at most, the chosen one highlighted; a click on
    // an item chooses it (OnChange) and closes the list.
    bool DroppedDown() const { return FDroppedDown; }
    void SetDroppedDown(bool value);
    HWND DropDownWindow() const { return FDropDown; }

    // CB_FINDSTRING: the first item after `start` that begins with `text`,
    // without regard to case, wrapping round; -1 (CB_ERR) when none.
    Integer FindString(Integer start, const String& text) const;
    // CB_FINDSTRINGEXACT: the same for the item equal to `text`.
    Integer FindStringExact(Integer start, const String& text) const;

    TNotifyEvent OnDropDown;

protected:
    void CreateParams(TCreateParams& params) override;
    void DefaultHandler(TMessage& Message) override;
    void HandleMessage(TMessage& Message) override;
    void DoEnter() override;
    // The edit part and the drop-down button; the list, while dropped down,
    // is a window of its own below the box.
    void PaintWindow(HDC dc) override;
    TLookState LookState() const override;

    void DestroyWnd() override;

private:
    friend class vcl::ComboBoxItems;
    void ItemsChanged();
    // The families of messages DefaultHandler handles; each answers whether
    // it handled the message.
    bool KeyMessage(TMessage& Message);
    bool KeyDownMessage(TMessage& Message);
    bool MouseMessage(TMessage& Message);
    bool ItemQueryMessage(TMessage& Message);
    bool ItemChangeMessage(TMessage& Message);
    bool ListStateMessage(TMessage& Message);
    bool EditSelectionMessage(TMessage& Message);
    void SelectByKey(Integer index);
    void ShowDropDown(bool show);
    void PaintDropDown(HDC dc);
    // The item the drop-down shows first, and the click on the drop-down at
    // that height in it: the item there is chosen and the list closes.
    Integer FirstDropDownItem() const;
    void PickFromDropDown(Integer y);
    static LRESULT DropDownProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND FDropDown = nullptr;

    std::unique_ptr<TStringList> FItems;
    Integer FItemIndex = -1;
    TComboBoxStyle FStyle = csDropDown;
    Integer FItemHeight = 13;
    Integer FDropDownCount = 8;
    bool FDroppedDown = false;
};

// A check box. Changing its state, by the user or by code, runs OnClick.
class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    ~TCheckBox() override;

    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value) { FAllowGrayed = value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value) { FAlignment = value; }

    // The user's toggle: unchecked -> checked (-> grayed) -> unchecked.
    void Toggle();

protected:
    void DefaultHandler(TMessage& Message) override;
    void HandleMessage(TMessage& Message) override;
    void ButtonClicked() override { Toggle(); }
    // The box in its state, the caption beside it, the focus rectangle
    // around the caption while focused.
    void PaintWindow(HDC dc) override;
    TLookState LookState() const override;

private:
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
    TAlignment FAlignment = taRightJustify;
};

// A group box: a frame etched in the shadow and highlight colours around its
// controls, its caption standing in a gap of the frame's top line.
class TGroupBox : public TCustomControl {
public:
    explicit TGroupBox(TComponent* AOwner);
    ~TGroupBox() override;

protected:
    void Paint() override;
    void TextChanged() override;
};
