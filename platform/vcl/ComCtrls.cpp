/*
 * Implements a page control with its tab sheets, a shortcut entry field and an animation player,
 * painting them itself instead of using the system's common controls. A sheet and its page control
 * point at each other, and InsertPage and RemovePage keep both sides in step; page changes by the
 * user pass through OnChanging, those made by code do not. The hot key field turns key messages
 * into a shortcut and applies its rules before storing it. The player advances on window timer
 * ticks, and while its form loads it notes requests to open or play and carries them out in
 * Loaded.
 */
#include "platform/vcl/ComCtrls.h"

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/internal/ClassicLook.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/Windows.h"

#include <algorithm>

namespace {

// The row of tabs along the top edge and the border around the pages.
constexpr Integer tabRowTop = 2;
// Tabs cover rows 2 to 19 and the pages start at row 24; the two rows above the pages hold their
// raised frame.
constexpr Integer tabHeight = 18;
// The padding is the total for both sides; the centred caption gets half of it on each.
constexpr Integer tabPadding = 12;
constexpr Integer pageBorder = 4;
constexpr Integer pagesTop = 24;

// System modifier flags of HKM_GETHOTKEY / HKM_SETHOTKEY.
constexpr WORD hotKeyShift = 0x01;
constexpr WORD hotKeyControl = 0x02;
constexpr WORD hotKeyAlt = 0x04;

// A shortcut as HKM_GETHOTKEY answers it and HKM_SETHOTKEY takes it: the
// key in the low byte, the modifier flags in the next.
WPARAM PackHotKey(TShortCut shortCut) {
    WORD flags = 0;
    flags |= (shortCut & scShift) ? hotKeyShift : 0;
    flags |= (shortCut & scCtrl) ? hotKeyControl : 0;
    flags |= (shortCut & scAlt) ? hotKeyAlt : 0;
    return static_cast<WPARAM>((shortCut & 0xFF) | (flags << 8));
}

// The reverse of PackHotKey; flag bits other than the three known ones are dropped.
TShortCut UnpackHotKey(WPARAM packed) {
    const WORD flags = static_cast<WORD>((packed >> 8) & 0xFF);
    auto value = static_cast<TShortCut>(packed & 0xFF);
    value |= (flags & hotKeyShift) ? scShift : 0;
    value |= (flags & hotKeyControl) ? scCtrl : 0;
    value |= (flags & hotKeyAlt) ? scAlt : 0;
    return value;
}

} // namespace

// ---------------------------------------------------------------------------
// TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    SetColor(clBtnFace);
    // A sheet starts hidden, and ChangeActivePage shows it when it becomes the active page.
    SetVisible(false);
}

TTabSheet::~TTabSheet() {
    if (FPageControl) {
        FPageControl->RemovePage(this);
    }
}

void TTabSheet::SetPageControl(TPageControl* value) {
    if (FPageControl == value) {
        return;
    }
    if (FPageControl) {
        FPageControl->RemovePage(this);
    }
    // The parent must be set before InsertPage, because LayoutPages sizes only the sheets whose
    // parent is the page control. With a null value the sheet ends up without parent and page
    // control.
    SetParent(value);
    if (value) {
        value->InsertPage(this);
    }
}

void TTabSheet::SetParentComponent(TComponent* value) {
    // A sheet whose parent is a page control must also enter its page list, which the inherited
    // method knows nothing of.
    if (auto* pageControl = dynamic_cast<TPageControl*>(value)) {
        SetPageControl(pageControl);
        return;
    }
    TWinControl::SetParentComponent(value);
}

// The position among all sheets, those with hidden tabs included; -1 when the sheet belongs to no
// page control.
Integer TTabSheet::PageIndex() const {
    if (!FPageControl) {
        return -1;
    }
    const auto& pages = FPageControl->FPages;
    return static_cast<Integer>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(Integer value) {
    if (FPageControl) {
        FPageControl->MovePage(this, value);
    }
}

void TTabSheet::SetTabVisible(bool value) {
    // Hides or shows the tab alone. An active page stays active and visible when its tab goes.
    FTabVisible = value;
    if (FPageControl) {
        FPageControl->Invalidate();
    }
}

// ---------------------------------------------------------------------------
// TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle(TControlStyle{csDoubleClicks, csOpaque});
    SetColor(clBtnFace);
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

void TPageControl::HandleMessage(TMessage& Message) {
    if (Message.Msg != CM_DIALOGKEY) {
        TWinControl::HandleMessage(Message);
        return;
    }
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages while the focus is inside.
    const TShiftState shift = LParamToShiftState(Message.LParam);
    HWND focus = GetFocus();
    const bool focusInside =
        HandleAllocated() && focus && (focus == Handle() || IsChild(Handle(), focus));
    // The key is taken before the children hear of it, so with nested page controls the outer one
    // turns its pages. It counts as handled even when no other page can be shown.
    if (Message.WParam == VK_TAB && shift.Contains(ssCtrl) && focusInside) {
        SelectNextPage(!shift.Contains(ssShift));
        Message.Result = 1;
        return;
    }
    Broadcast(Message);
}

TPageControl::~TPageControl() {
    // Sheets may be destroyed after this; with the pointer cleared, their destructor does not call
    // RemovePage on a control that is gone.
    for (TTabSheet* page : FPages) {
        page->FPageControl = nullptr;
    }
}

TTabSheet* TPageControl::Pages(Integer index) const {
    if (index < 0 || index >= PageCount()) {
        throw EListError("Page index out of bounds (" + std::to_string(index) + ")");
    }
    return FPages[static_cast<std::size_t>(index)];
}

Integer TPageControl::ActivePageIndex() const {
    return FActivePage ? FActivePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(Integer value) {
    // An index out of range means no active page here, while Pages throws for it.
    SetActivePage(value >= 0 && value < PageCount() ? FPages[static_cast<std::size_t>(value)]
                                                    : nullptr);
}

// A change by code: OnChanging is not asked, but OnChange runs unless the form is loading. A sheet
// of another page control is ignored.
void TPageControl::SetActivePage(TTabSheet* page) {
    if (page && page->FPageControl != this) {
        return;
    }
    if (page == FActivePage) {
        return;
    }
    ChangeActivePage(page);
    Change();
}

// The switch itself, without events. Null leaves no page showing.
void TPageControl::ChangeActivePage(TTabSheet* page) {
    if (page == FActivePage) {
        return;
    }
    TTabSheet* old = FActivePage;
    FActivePage = page;
    if (page) {
        // The new page is shown before the old one is hidden, so the area is not left bare in
        // between.
        page->BringToFront();
        page->SetVisible(true);
    }
    if (old) {
        old->SetVisible(false);
    }
    Invalidate();
}

// Walks round the pages from current and returns the next that qualifies, or null. Current itself
// is tried last, so it comes back when it is the sole candidate: from page 2 of 3 going forward,
// the order is 0, 1, 2.
TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward,
                                      bool checkTabVisible) const {
    const auto count = static_cast<Integer>(FPages.size());
    if (count == 0) {
        return nullptr;
    }
    Integer start = current ? current->PageIndex() : -1;
    if (start < 0) {
        // Without a current page the start is chosen so that the first step lands on page 0 going
        // forward, or on the last page going back.
        start = goForward ? count - 1 : 0;
    }
    Integer index = start;
    for (Integer step = 0; step < count; ++step) {
        index = goForward ? (index + 1) % count : (index + count - 1) % count;
        TTabSheet* page = FPages[static_cast<std::size_t>(index)];
        if (!checkTabVisible || page->TabVisible()) {
            return page;
        }
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool goForward) {
    SelectPageByUser(FindNextPage(FActivePage, goForward, true));
}

void TPageControl::SelectPageByUser(TTabSheet* page) {
    // CanChange comes last in the test, so OnChanging is not raised for a choice that changes
    // nothing.
    if (!page || page == FActivePage || !CanChange()) {
        return;
    }
    ChangeActivePage(page);
    Change();
}

bool TPageControl::CanChange() {
    // The change is allowed unless the handler sets the variable to false.
    bool allow = true;
    if (OnChanging) {
        OnChanging(this, allow);
    }
    return allow;
}

void TPageControl::Change() {
    if (OnChange && !IsLoading()) {
        OnChange(this);
    }
}

void TPageControl::InsertPage(TTabSheet* page) {
    FPages.push_back(page);
    page->FPageControl = this;
    // The first page becomes active by itself, without OnChange. During loading it stays hidden
    // instead, so that the stored active page can be set later or Loaded can pick one.
    if (!FActivePage && !IsLoading()) {
        ChangeActivePage(page);
    } else if (page != FActivePage) {
        page->SetVisible(false);
    }
    LayoutPages();
    Invalidate();
}

void TPageControl::RemovePage(TTabSheet* page) {
    // The successor must be found while the page is still in the list, since the search starts
    // from its index. Of A, B and C, removing an active C activates A.
    TTabSheet* next = FindNextPage(page, true, true);
    // Getting the page itself back means that no other tab is visible, so no page will be active.
    if (next == page) {
        next = nullptr;
    }
    FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
    page->FPageControl = nullptr;
    if (page == FActivePage) {
        ChangeActivePage(next);
    }
    Invalidate();
}

void TPageControl::MovePage(TTabSheet* page, Integer newIndex) {
    const Integer current = page->PageIndex();
    // The page is in the list, so PageCount() is at least 1 and the range is valid.
    newIndex = std::clamp(newIndex, 0, PageCount() - 1);
    if (current < 0 || current == newIndex) {
        return;
    }
    // The new index counts after the removal: moving A to 2 in A, B, C, D gives B, C, A, D. The
    // active page is held by pointer and is not affected.
    FPages.erase(FPages.begin() + current);
    FPages.insert(FPages.begin() + newIndex, page);
    Invalidate();
}

void TPageControl::Loaded() {
    TWinControl::Loaded();
    // If loading set no active page, the first one with a visible tab is taken, without raising
    // OnChange.
    if (!FActivePage) {
        ChangeActivePage(FindNextPage(nullptr, true, true));
    }
}

TRect TPageControl::DisplayRect() const {
    // The bounds keep the rectangle from turning inside out in a very small control. At the
    // initial 289 by 193 it is (4, 24, 285, 189).
    return Rect(pageBorder, pagesTop, std::max(Width() - pageBorder, pageBorder),
                std::max(Height() - pageBorder, pagesTop));
}

// Adds up the widths of the visible tabs from the left. With captions 30 and 40 pixels wide, the
// tabs span 2 to 44 and 44 to 96. A hidden tab or an unknown index gives an empty rectangle.
TRect TPageControl::TabRect(Integer pageIndex) const {
    Integer x = tabRowTop;
    for (Integer index = 0; index < PageCount(); ++index) {
        TTabSheet* page = FPages[static_cast<std::size_t>(index)];
        if (!page->TabVisible()) {
            if (index == pageIndex) {
                return TRect{};
            }
            continue;
        }
        const Integer width =
            Font()->TextWidth(vcl::StripAccelerator(page->Caption())) + tabPadding;
        if (index == pageIndex) {
            return Rect(x, tabRowTop, x + width, tabRowTop + tabHeight);
        }
        x += width;
    }
    return TRect{};
}

TTabSheet* TPageControl::PageAtTab(TPoint point) const {
    for (Integer index = 0; index < PageCount(); ++index) {
        const TRect tab = TabRect(index);
        // The width test passes over hidden tabs, whose rectangle is empty.
        if (tab.Width() > 0 && tab.Contains(point)) {
            return FPages[static_cast<std::size_t>(index)];
        }
    }
    return nullptr;
}

void TPageControl::LayoutPages() {
    const TRect display = DisplayRect();
    // Hidden pages are sized too, so that they already fit when they are shown.
    for (TTabSheet* page : FPages) {
        if (page->Parent() == this) {
            page->SetBounds(display.Left, display.Top, display.Width(), display.Height());
        }
    }
}

void TPageControl::AlignControls(TControl* control, TRect& rect) {
    LayoutPages();
    // The base class then aligns within the area of the pages, clear of the tabs and the frame.
    rect = DisplayRect();
    TWinControl::AlignControls(control, rect);
}

TLookState TPageControl::LookState() const {
    // The active index is part of the look because PaintWindow draws that tab differently.
    return TWinControl::LookState().Add(ActivePageIndex());
}

void TPageControl::PaintWindow(HDC dc) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.SetFont(Font());
    const TRect client = ClientRect();
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(client);
    // The frame of the pages, raised, below the tabs.
    TRect frame = Rect(0, pagesTop - 2, client.Right, client.Bottom);
    vcl::Frame3D(canvas, frame, clBtnHighlight, cl3DDkShadow);
    vcl::Frame3D(canvas, frame, cl3DLight, clBtnShadow);
    const Integer active = ActivePageIndex();
    TPen* pen = canvas.Pen();
    for (Integer index = 0; index < PageCount(); ++index) {
        TRect tab = TabRect(index);
        if (tab.Width() <= 0) {
            continue;
        }
        const bool isActive = index == active;
        if (isActive) {
            // The active tab stands out: two pixels higher and wider, and
            // open at the bottom onto its page.
            tab = Rect(tab.Left - 2, tab.Top - 2, tab.Right + 2, pagesTop);
        } else {
            // An inactive tab ends where the frame begins, so the frame's top edge stays visible
            // below it.
            tab.Bottom = pagesTop - 2;
        }
        canvas.Brush()->SetColor(clBtnFace);
        canvas.FillRect(tab);
        pen->SetColor(clBtnHighlight);
        // The left line of an inactive tab starts on its last row, one above its bottom bound; the
        // active tab's line starts lower, to join the page.
        canvas.MoveTo(tab.Left, tab.Bottom - (isActive ? 0 : 1));
        canvas.LineTo(tab.Left, tab.Top + 2);
        canvas.LineTo(tab.Left + 2, tab.Top);
        canvas.LineTo(tab.Right - 2, tab.Top);
        pen->SetColor(cl3DDkShadow);
        canvas.MoveTo(tab.Right - 2, tab.Top + 1);
        canvas.LineTo(tab.Right - 1, tab.Top + 2);
        canvas.LineTo(tab.Right - 1, tab.Bottom - (isActive ? 0 : 1));
        pen->SetColor(clBtnShadow);
        canvas.MoveTo(tab.Right - 2, tab.Top + 2);
        canvas.LineTo(tab.Right - 2, tab.Bottom - (isActive ? 0 : 1));
        // The active caption occupies rows 0 to 17 and an inactive one rows 3 to 20, so the text
        // rises with its tab.
        const TRect caption = Rect(tab.Left, tab.Top + (isActive ? 0 : 1), tab.Right,
                                   tab.Top + (isActive ? 0 : 1) + tabHeight);
        vcl::DrawCaption(canvas, caption, Pages(index)->Caption(),
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled());
        if (isActive && Focused()) {
            // The accelerator mark is stripped before measuring, as it is not drawn as a character
            // and would make the focus frame too wide.
            const Integer width = canvas.TextWidth(vcl::StripAccelerator(Pages(index)->Caption()));
            const Integer left = caption.Left + (caption.Width() - width) / 2;
            const Integer top = caption.Top + (caption.Height() - canvas.TextHeight("")) / 2;
            canvas.DrawFocusRect(
                Rect(left - 2, top - 1, left + width + 2, top + canvas.TextHeight("") + 1));
        }
    }
}

void TPageControl::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
        TTabSheet* page =
            PageAtTab(Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
        if (page) {
            if (CanFocus()) {
                // The focus comes here before the page turns, so it does not remain in a control
                // on the page about to be hidden.
                SetFocus();
            }
            SelectPageByUser(page);
        }
        Message.Result = 0;
        return;
    }
    case WM_KEYDOWN:
        if (Message.WParam == VK_LEFT || Message.WParam == VK_RIGHT) {
            SelectNextPage(Message.WParam == VK_RIGHT);
            Message.Result = 0;
            return;
        }
        break;
    case WM_GETDLGCODE:
        // Without this answer, a dialog would use the arrow keys to move between controls and they
        // would not turn the pages.
        Message.Result = DLGC_WANTARROWS;
        return;
    default:
        break;
    }
    TWinControl::DefaultHandler(Message);
}

// ---------------------------------------------------------------------------
// THotKey

namespace vcl {

THKInvalidKey ModifierCombination(TShortCut shortCut) {
    const bool shift = (shortCut & scShift) != 0;
    const bool ctrl = (shortCut & scCtrl) != 0;
    const bool alt = (shortCut & scAlt) != 0;
    // The table is indexed by bits, Shift 1, Ctrl 2 and Alt 4, and must keep that order: Ctrl+Alt
    // gives 6, hcCtrlAlt.
    static const THKInvalidKey combinations[8] = {hcNone, hcShift,    hcCtrl,    hcShiftCtrl,
                                                  hcAlt,  hcShiftAlt, hcCtrlAlt, hcShiftCtrlAlt};
    return combinations[(shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0)];
}

// Returns a permitted shortcut unchanged. For a forbidden combination it keeps the key and
// replaces the modifiers instead of adding to them: with hcCtrl invalid and hkAlt as the modifier,
// Ctrl+A becomes Alt+A.
TShortCut ApplyHotKeyRules(TShortCut typed, THKInvalidKeys invalidKeys, THKModifiers modifiers) {
    if (!invalidKeys.Contains(ModifierCombination(typed))) {
        return typed;
    }
    auto result = static_cast<TShortCut>(typed & 0x00FF);
    if (modifiers.Contains(hkShift)) {
        result |= scShift;
    }
    if (modifiers.Contains(hkCtrl)) {
        result |= scCtrl;
    }
    if (modifiers.Contains(hkAlt)) {
        result |= scAlt;
    }
    return result;
}

} // namespace vcl

THotKey::THotKey(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 121, 25);
    SetTabStop(true);
    SetColor(clWindow);
    FHotKey = static_cast<TShortCut>(scAlt | 'A');
}

THotKey::~THotKey() = default;

// Setting the shortcut by code or by message comes through here and raises no event; KeyPressed
// raises OnChange itself.
void THotKey::SetHotKey(TShortCut value) {
    FHotKey = value;
    Invalidate();
}

void THotKey::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.Style |= WS_TABSTOP;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void THotKey::PaintWindow(HDC dc) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.SetFont(Font());
    const TRect client = ClientRect();
    canvas.Brush()->SetColor(Enabled() ? Color() : clBtnFace);
    canvas.FillRect(client);
    // As the system's field shows it: "Ctrl + Shift + Enter".
    String text;
    if (FHotKey & scCtrl) {
        text += "Ctrl + ";
    }
    if (FHotKey & scShift) {
        text += "Shift + ";
    }
    if (FHotKey & scAlt) {
        text += "Alt + ";
    }
    // The name is asked for the bare key, since the modifiers are already in the text.
    const String key = ShortCutToText(static_cast<TShortCut>(FHotKey & 0xFF));
    // A value of 0 reads "None". Modifiers with a key that has no name show nothing at all.
    text = key.empty() ? String(FHotKey == 0 ? "None" : "") : text + key;
    const TRect inside = Rect(client.Left + 2, client.Top + 2, client.Right - 2, client.Bottom - 2);
    const Integer y = inside.Top + (inside.Height() - canvas.TextHeight(text)) / 2;
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
    canvas.TextRect(inside, inside.Left + 1, y, text);
    if (Focused()) {
        // A caret drawn as a plain line after the text, kept inside the field when the text is too
        // long.
        const Integer caret = std::min(inside.Left + 1 + canvas.TextWidth(text), inside.Right - 1);
        canvas.Pen()->SetColor(clWindowText);
        canvas.MoveTo(caret, y);
        canvas.LineTo(caret, y + canvas.TextHeight(text));
    }
}

void THotKey::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    // Combinations with Alt arrive as WM_SYSKEYDOWN. They are not passed on, so Alt+F4 is entered
    // as a shortcut and does not close the window.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        Message.Result = 0;
        KeyPressed(static_cast<Word>(Message.WParam));
        return;
    // These are swallowed because the system's default handling could beep at the character or
    // open the menu when Alt is released.
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        Message.Result = 0;
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (CanFocus()) {
            SetFocus();
        }
        Message.Result = 0;
        return;
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS;
        return;
    case HKM_GETHOTKEY:
        Message.Result = static_cast<LRESULT>(PackHotKey(FHotKey));
        return;
    case HKM_SETHOTKEY:
        // The rules apply to typed keys; a shortcut set by message is stored as given.
        SetHotKey(UnpackHotKey(Message.WParam));
        Message.Result = 0;
        return;
    case HKM_SETRULES:
        // The invalid combinations in wParam and the modifiers in lParam use
        // the bit order of the two sets.
        FInvalidKeys = THKInvalidKeys::FromBits(Message.WParam & 0xFF);
        // New rules take effect with the next key typed; the current shortcut is not checked
        // again.
        FModifiers = THKModifiers::FromBits(static_cast<std::uint64_t>(Message.LParam) & 0x0F);
        Message.Result = 0;
        return;
    default:
        TWinControl::DefaultHandler(Message);
    }
}

void THotKey::KeyPressed(Word key) {
    // The modifiers alone make no shortcut: the field waits for the key.
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key > 0xFF) {
        return;
    }
    const TShortCut typed =
        vcl::ApplyHotKeyRules(ShortCut(key, KeyboardShiftState()), FInvalidKeys, FModifiers);
    // The comparison follows the rules, so OnChange runs only if the stored value really changes.
    // It is stored first, so the handler reads the new one.
    if (typed != FHotKey) {
        SetHotKey(typed);
        if (OnChange) {
            OnChange(this);
        }
    }
}

// ---------------------------------------------------------------------------
// TAnimate

TAnimate::TAnimate(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 100, 80);
    SetParentColor(true);
}

TAnimate::~TAnimate() = default;

Integer TAnimate::FrameCount() const {
    // Indexed by TCommonAVI, so the order must match that type; the first entry stands for
    // aviNone, which the test below excludes. A clip from a file counts as one frame.
    static const Integer frames[] = {0, 27, 23, 32, 31, 26, 29, 28, 22};
    if (FCommonAVI != aviNone) {
        return frames[static_cast<int>(FCommonAVI)];
    }
    return FFileName.empty() ? 0 : 1;
}

void TAnimate::SetCommonAVI(TCommonAVI value) {
    if (value == FCommonAVI) {
        return;
    }
    // The old clip is closed before the source changes, so OnStop and OnClose handlers still see
    // the old one.
    if (FOpen) {
        SetOpen(false);
    }
    FCommonAVI = value;
    FFileName.clear();
    // Choosing a clip opens it.
    if (IsLoading()) {
        FOpenWhenLoaded = value != aviNone;
    } else if (value != aviNone) {
        SetOpen(true);
    }
}

void TAnimate::SetFileName(const String& value) {
    if (value == FFileName) {
        return;
    }
    if (FOpen) {
        SetOpen(false);
    }
    FFileName = value;
    // The two sources exclude each other: a file name drops the common clip, just as choosing a
    // common clip clears the file name. An empty name leaves the common clip setting alone.
    if (!value.empty()) {
        FCommonAVI = aviNone;
    }
    if (IsLoading()) {
        FOpenWhenLoaded = !value.empty();
    } else if (!value.empty()) {
        SetOpen(true);
    }
}

void TAnimate::SetOpen(bool value) {
    if (IsLoading()) {
        FOpenWhenLoaded = value;
        return;
    }
    if (value == FOpen) {
        return;
    }
    if (value) {
        // Without a clip the request is dropped and the player stays closed; callers such as Play
        // must test FOpen afterwards.
        if (HasClip()) {
            DoOpen();
        }
        return;
    }
    // Stopping first makes OnStop run before OnClose.
    Stop();
    DoClose();
}

void TAnimate::DoOpen() {
    // The state is complete before the event, so a handler may start playing at once.
    FOpen = true;
    FCurrentFrame = 1;
    Invalidate();
    if (OnOpen) {
        OnOpen(this);
    }
}

void TAnimate::DoClose() {
    FOpen = false;
    FActive = false;
    UpdateTimer();
    Invalidate();
    if (OnClose) {
        OnClose(this);
    }
}

void TAnimate::SetActive(bool value) {
    if (IsLoading()) {
        FActiveWhenLoaded = value;
        return;
    }
    if (value) {
        Play(FStartFrame, FStopFrame, FRepetitions);
    } else {
        Stop();
    }
}

void TAnimate::Play(Integer fromFrame, Integer toFrame, Integer count) {
    if (!FOpen) {
        SetOpen(true);
    }
    // SetOpen may have done nothing, because there is no clip or the form is still loading.
    if (!FOpen) {
        return;
    }
    const Integer last = FrameCount();
    FPlayFrom = std::clamp(fromFrame, 1, std::max(last, 1));
    // An end of 0 or less means the last frame, and an end before the start is raised to it. With
    // 27 frames, Play(0, 0, 0) runs from 1 to 27 and Play(5, 3, 2) stays on frame 5.
    FPlayTo = toFrame <= 0 ? last : std::clamp(toFrame, FPlayFrom, std::max(last, 1));
    FPlaysLeft = count;
    FCurrentFrame = FPlayFrom;
    // A call during play switches to the new range and count without raising OnStart again.
    if (!FActive) {
        FActive = true;
        UpdateTimer();
        if (OnStart) {
            OnStart(this);
        }
    }
}

void TAnimate::Stop() {
    // OnStop is raised only for a play that was running; the current frame is kept.
    if (!FActive) {
        return;
    }
    FActive = false;
    UpdateTimer();
    if (OnStop) {
        OnStop(this);
    }
}

void TAnimate::Seek(Integer frame) {
    Stop();
    FCurrentFrame = std::clamp(frame, 1, std::max(FrameCount(), 1));
    Invalidate();
}

void TAnimate::Reset() {
    Seek(1);
}

void TAnimate::UpdateTimer() {
    // Without a window there is nothing to attach a timer to. CreateWindowHandleDone calls this
    // again, so a play started earlier gets its timer then.
    if (!HandleAllocated()) {
        return;
    }
    if (FActive) {
        SetTimer(Handle(), FrameTimerId, FrameInterval, nullptr);
    } else {
        KillTimer(Handle(), FrameTimerId);
    }
}

void TAnimate::CreateWindowHandleDone() {
    TWinControl::CreateWindowHandleDone();
    UpdateTimer();
}

void TAnimate::NextFrame() {
    // A tick still queued when the play stopped changes nothing.
    if (!FActive) {
        return;
    }
    if (FCurrentFrame < FPlayTo) {
        ++FCurrentFrame;
        return;
    }
    // Counts down at the end of the range. With a count of 2, the first pass leaves 1 and starts
    // over, the second reaches 0 and stops on the last frame. A count of 0 or less repeats until
    // Stop.
    if (FPlaysLeft > 0 && --FPlaysLeft == 0) {
        Stop();
        return;
    }
    FCurrentFrame = FPlayFrom;
}

void TAnimate::Loaded() {
    // The base call must come first: while IsLoading() holds, SetOpen and SetActive would just
    // note the request again.
    TWinControl::Loaded();
    if (FOpenWhenLoaded) {
        FOpenWhenLoaded = false;
        SetOpen(true);
    }
    if (FActiveWhenLoaded) {
        FActiveWhenLoaded = false;
        SetActive(true);
    }
}

TLookState TAnimate::LookState() const {
    // The frame number and the open flag decide what PaintWindow draws.
    return TWinControl::LookState().Add(FCurrentFrame).Add(FOpen);
}

void TAnimate::PaintWindow(HDC dc) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    const TRect client = ClientRect();
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(client);
    // Other clips, and a closed player, show just the background.
    if (!FOpen || (FCommonAVI != aviFindFile && FCommonAVI != aviFindFolder &&
                   FCommonAVI != aviFindComputer)) {
        return;
    }
    // A page with lines of text, or a folder, in the middle.
    const Integer left = client.Left + (client.Width() - 24) / 2;
    const Integer top = client.Top + (client.Height() - 30) / 2;
    TPen* pen = canvas.Pen();
    if (FCommonAVI == aviFindFolder) {
        canvas.Brush()->SetColor(clYellow);
        canvas.FillRect(Rect(left, top + 8, left + 24, top + 26));
        canvas.Brush()->SetColor(clBlack);
        canvas.FrameRect(Rect(left, top + 8, left + 24, top + 26));
        canvas.FrameRect(Rect(left, top + 5, left + 10, top + 9));
    } else {
        canvas.Brush()->SetColor(clWhite);
        canvas.FillRect(Rect(left, top, left + 20, top + 26));
        canvas.Brush()->SetColor(clBlack);
        canvas.FrameRect(Rect(left, top, left + 20, top + 26));
        pen->SetColor(clGray);
        for (Integer line = 0; line < 5; ++line) {
            canvas.MoveTo(left + 3, top + 5 + line * 4);
            canvas.LineTo(left + 17, top + 5 + line * 4);
        }
    }
    // The magnifying glass goes round the page, one step a frame.
    static const TPoint path[] = {{-6, -4}, {-2, -6}, {4, -5}, {8, -2}, {9, 3},
                                  {6, 7},   {1, 9},   {-4, 7}, {-8, 3}, {-8, -1}};
    // Frames count from 1 and the path has ten points, so frames 1 and 11 share the first one.
    const TPoint at = path[static_cast<std::size_t>((std::max(FCurrentFrame, 1) - 1) % 10)];
    // The offsets are taken from the middle of the 20 by 26 page.
    const Integer cx = left + 10 + at.X;
    const Integer cy = top + 13 + at.Y;
    pen->SetColor(clBlack);
    pen->SetWidth(2);
    // The lens: an octagon, then the handle.
    const TPoint lens[] = {{-2, -5}, {2, -5}, {5, -2}, {5, 2}, {2, 5}, {-2, 5}, {-5, 2}, {-5, -2}};
    // Starting at the last corner lets the loop close the octagon with its first line.
    canvas.MoveTo(cx + lens[7].X, cy + lens[7].Y);
    for (const TPoint& corner : lens) {
        canvas.LineTo(cx + corner.X, cy + corner.Y);
    }
    pen->SetWidth(3);
    canvas.MoveTo(cx + 4, cy + 4);
    canvas.LineTo(cx + 9, cy + 9);
    pen->SetWidth(1);
}

void TAnimate::DefaultHandler(TMessage& Message) {
    if (Message.Msg == WM_TIMER) {
        NextFrame();
        Message.Result = 0;
        return;
    }
    TWinControl::DefaultHandler(Message);
}
