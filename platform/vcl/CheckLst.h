#pragma once
// The check list box: a single-selection list box whose items carry a check
// box each. Its window (class "TCheckListBox") answers the system list box's
// LB_* messages, so a subclassing hook or the drag list can ask it for its
// items and their rectangles.
//
// Geometry: the rows lie inside the list's 2-pixel sunken edge (and beside
// its scroll bars); item i occupies the row from (i - TopIndex) * ItemHeight
// below the edge, as wide as the rows' area or the horizontal extent,
// whichever is wider, moved left by the sideways scroll; the check box takes
// the first GetCheckWidth pixels of the row and the rest is the item
// rectangle that OnDrawItem draws into. The list paints each row where
// ItemRect places it and hit-tests the same rectangles. TopIndex stays
// between 0 and the last top row that still fills the list. The scroll bars
// show when the items or the extent do not fit; the wheel scrolls three rows
// a notch.

#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault };
using TOwnerDrawState = TSetOf<TOwnerDrawStateItem>;
using TDrawItemEvent =
    std::function<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;

namespace vcl {
class CheckListItems;
}

class TCheckListBox : public TCustomControl {
public:
    explicit TCheckListBox(TComponent* AOwner);
    ~TCheckListBox() override;

    // The items. An inserted item starts unchecked; moving an item (delete and
    // insert) does not carry its check state along; replacing an item's text
    // keeps the state at that position.
    TStrings* Items() const;
    Integer Count() const;
    void Clear();

    bool Checked(Integer index) const;
    void SetChecked(Integer index, bool value);
    TCheckBoxState State(Integer index) const;
    void SetState(Integer index, TCheckBoxState value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value) { FAllowGrayed = value; }

    // -1 when no item is selected. Setting it by code raises no event.
    Integer ItemIndex() const { return FItemIndex; }
    void SetItemIndex(Integer value);
    bool Selected(Integer index) const { return index >= 0 && index == FItemIndex; }
    Integer TopIndex() const { return FTopIndex; }
    void SetTopIndex(Integer value);

    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle value);
    Integer ItemHeight() const { return FItemHeight; }
    void SetItemHeight(Integer value);
    // The width scrolled sideways (LB_SETHORIZONTALEXTENT); 0 when not set.
    Integer HorizontalExtent() const { return FHorizontalExtent; }
    void SetHorizontalExtent(Integer value);
    // The room of the check box at the left of each row.
    Integer GetCheckWidth() const;

    // The item under a client point. A point inside the client area below
    // the last item gives -1 with existing, Count without; a point outside
    // the client area gives -1.
    Integer ItemAtPos(TPoint pos, bool existing) const;
    // The whole row of the item, check box included.
    TRect ItemRect(Integer index) const;
    // The number of whole rows the client area shows.
    Integer VisibleRows() const;
    // The area the rows are painted in, inside the edge (client coordinates).
    TRect RowsArea() const;
    // How far the rows are scrolled to the left, in pixels.
    Integer LeftOffset() const { return FLeftOffset; }

    // A left press in the check-box area of an item toggles it and runs
    // OnClickCheck. Public so that code that takes the press from the window
    // (a drag list) can hand it on.
    void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
    void WndProc(TMessage& Message) override;

    // The user toggled an item's check box (click in its area, or space).
    TNotifyEvent OnClickCheck;
    // Owner drawing (Style lbOwnerDrawFixed or lbOwnerDrawVariable).
    TDrawItemEvent OnDrawItem;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWindowHandleDone() override;
    void HandleMessage(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void Paint() override;
    virtual void ClickCheck();
    // Draws one item into the canvas, which carries the item's colours.
    virtual void DrawItem(Integer index, TRect rect, TOwnerDrawState state);
    void DrawCheck(const TRect& rect, TCheckBoxState state);

private:
    friend class vcl::CheckListItems;
    void ToggleClickCheck(Integer index);
    void ItemsChanged();
    void ItemInserted(Integer index);
    void ItemDeleted(Integer index);
    void ItemsCleared();
    // The list box's own reaction to a press: focus and selection, with
    // LBN_SELCHANGE to the parent when the selection changed.
    void SelectFromMouse(Integer x, Integer y);
    // The families of messages DefaultHandler handles; each answers whether
    // it handled the message.
    bool KeyMessage(TMessage& Message);
    bool ItemQueryMessage(TMessage& Message);
    bool ItemChangeMessage(TMessage& Message);
    bool SelectionMessage(TMessage& Message);
    bool RowMessage(TMessage& Message);
    // LB_ITEMFROMPOINT's answer: the nearest item, and in the high word
    // whether the point lies outside the items.
    LRESULT ItemFromPoint(TPoint point) const;
    void SelectByKey(Integer index);
    void NotifyParent(WORD code);
    void MakeVisible(Integer index);
    Integer MaxTopIndex() const;
    // Sets the scroll bars' ranges and positions from the items, the extent
    // and the offsets (which it bounds).
    void UpdateScrollBars();
    bool ScrollMessage(TMessage& Message);

    std::unique_ptr<vcl::CheckListItems> FItems;
    Integer FItemIndex = -1;
    Integer FTopIndex = 0;
    TListBoxStyle FStyle = lbStandard;
    Integer FItemHeight = 16;
    Integer FHorizontalExtent = 0;
    Integer FLeftOffset = 0;
    bool FUpdatingScrollBars = false;
    bool FAllowGrayed = false;
};
