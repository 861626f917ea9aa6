#include "platform/vcl/Controls.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Menus.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace vcl {
namespace {

// Windows bound to their controls. Every control window is created with
// ControlWindowProc as its class procedure; the first message of a new window
// binds it to the control being created.
std::unordered_map<HWND, TWinControl*>& WindowControls() {
    // A local static is built at its first use, so the map is ready even for a caller that runs
    // during static initialization.
    static std::unordered_map<HWND, TWinControl*> map;
    return map;
}
// Set by CreateWnd around CreateWindowEx and taken by the first message of the new window. It is
// one plain global, so control windows have to be created on a single thread.
TWinControl* creatingControl = nullptr;
// Held without ownership. It may be null, which is why the users in this file test it first.
TControlApplication* controlApplication = nullptr;

// Class names must outlive their registration.
std::set<String>& RegisteredClassNames() {
    // Nodes of a std::set stay where they are when others are inserted, so the c_str pointers
    // given to RegisterClass remain valid. A vector of strings could move them.
    static std::set<String> names;
    return names;
}

} // namespace

TControlApplication* ControlApplication() {
    return controlApplication;
}

// Stores just the pointer. Whoever sets it must pass nullptr before the application object goes
// away.
void SetControlApplication(TControlApplication* application) {
    controlApplication = application;
}

// The procedure of every control window: hands the message to its object.
LRESULT ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Lets a button answer Enter as the default button or Escape as the cancel button. A true return
// comes with Result 1, which makes Broadcast stop asking further controls.
bool ClickOnDialogKey(TWinControl& button, TMessage& message, bool isDefault, bool isCancel) {
    const bool enter = message.WParam == VK_RETURN && isDefault;
    const bool escape = message.WParam == VK_ESCAPE && isCancel;
    // LParam carries the shift state that CNKeyDown packed, and it must be empty: Shift+Enter does
    // not click the default button. A button that is hidden or disabled, itself or through a
    // parent, is passed over by CanFocus.
    if ((enter || escape) && LParamToShiftState(message.LParam).Empty() && button.CanFocus()) {
        button.Click();
        message.Result = 1;
        return true;
    }
    return false;
}

} // namespace vcl

// TWinControl's procedure binding is reached through this friend-free hook.
struct TWinControlAccess {
    // Gives the window procedure a way to MainWndProc, and to the handle field through Bind,
    // without making them public.
    static LRESULT Call(TWinControl* control, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam);
    static void Bind(TWinControl* control, HWND window);
};

LRESULT vcl::ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& map = WindowControls();
    auto found = map.find(window);
    TWinControl* control = nullptr;
    if (found != map.end()) {
        control = found->second;
    } else if (creatingControl) {
        // Windows sends the first messages from inside CreateWindowEx, before the caller has the
        // handle. The window is therefore bound here, so the control sees its own creation
        // messages.
        control = creatingControl;
        // Cleared before the message is handled, so that a second window created by a handler is
        // not bound to this control.
        creatingControl = nullptr;
        TWinControlAccess::Bind(control, window);
    }
    // Reached when the window has no entry and no control is being created, for instance for a
    // message that arrives after WMNCDestroy has removed the entry.
    if (!control) {
        return DefWindowProc(window, message, wParam, lParam);
    }
    return TWinControlAccess::Call(control, window, message, wParam, lParam);
}

// Translates the MK flags of a mouse message. For example, MK_LBUTTON with MK_CONTROL, 1 + 8 = 9,
// gives ssLeft and ssCtrl.
TShiftState MouseKeysToShiftState(WPARAM keys) {
    TShiftState shift;
    if (keys & MK_SHIFT) {
        shift.Include(ssShift);
    }
    if (keys & MK_CONTROL) {
        shift.Include(ssCtrl);
    }
    if (keys & MK_LBUTTON) {
        shift.Include(ssLeft);
    }
    if (keys & MK_RBUTTON) {
        shift.Include(ssRight);
    }
    if (keys & MK_MBUTTON) {
        shift.Include(ssMiddle);
    }
    // Mouse messages have no flag for Alt, so it is read from the keyboard. A negative GetKeyState
    // result means the key is down.
    if (GetKeyState(VK_MENU) < 0) {
        shift.Include(ssAlt);
    }
    return shift;
}

// GetKeyState reports the keys as of the message being processed, so a key released since then
// does not change the answer.
TShiftState KeyboardShiftState() {
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0) {
        shift.Include(ssShift);
    }
    if (GetKeyState(VK_CONTROL) < 0) {
        shift.Include(ssCtrl);
    }
    if (GetKeyState(VK_MENU) < 0) {
        shift.Include(ssAlt);
    }
    return shift;
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FFont(std::make_unique<TFont>()), FControlStyle{csCaptureMouse, csClickEvents, csSetCaption,
                                                      csDoubleClicks} {
    // The font belongs to the control, so the captured this stays valid as long as the font does.
    // A change made from outside ends the link to the parent's font, while one made by
    // ParentFontChanged is marked by FChangingFont and keeps it.
    FFont->OnChange = [this](TObject*) {
        if (!FChangingFont) {
            FParentFont = false;
        }
        FontChanged();
    };
}

// FAlive is shared with a WndProc that may be running for this control. Its copy of the flag
// outlives the object and tells it not to touch the control again.
TControl::~TControl() {
    *FAlive = false;
    LeaveDrag();
    if (FParent) {
        // For a windowed control, FParent is already null here because ~TWinControl has left the
        // parent earlier.
        FParent->RemoveControl(this);
    }
}

void TControl::SetParent(TWinControl* value) {
    if (value == FParent) {
        return;
    }
    if (value == this) {
        throw EInvalidOperation("A control cannot have itself as its parent");
    }
    // The control leaves the old parent before it joins the new one, so it does not stand in two
    // child lists at once. With a null value it stays without a parent.
    if (FParent) {
        FParent->RemoveControl(this);
    }
    if (value) {
        value->InsertControl(this);
    }
}

void TControl::SetParentComponent(TComponent* value) {
    // A nesting object that is not a windowed control is ignored, since only a TWinControl can
    // hold children.
    if (auto* parent = dynamic_cast<TWinControl*>(value)) {
        SetParent(parent);
    }
}

void TControl::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) {
        return;
    }
    // Compared before the fields are overwritten; afterwards the old size would be gone.
    const bool resized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    Invalidate();
    // The parent may lay this control out again with other numbers. That nested call stops at the
    // equality test above once the bounds fit.
    RequestAlign();
    if (resized && !IsLoading()) {
        Resize();
    }
}

TRect TControl::ClientRect() const {
    return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(Integer value) {
    // Adds the wanted client size to whatever the frame takes. With a width of 200 and a client
    // width of 192, asking for 300 sets the width to 300 + 8 = 308.
    SetWidth(FWidth - ClientWidth() + value);
}

void TControl::SetClientHeight(Integer value) {
    SetHeight(FHeight - ClientHeight() + value);
}

TPoint TControl::ClientToScreen(TPoint point) const {
    if (const auto* windowed = dynamic_cast<const TWinControl*>(this)) {
        if (windowed->HandleAllocated()) {
            POINT p{point.X, point.Y};
            ::ClientToScreen(windowed->FHandle, &p);
            return Point(p.x, p.y);
        }
    }
    // Without a window of its own the control shifts the point into its parent's coordinates and
    // lets the parent go on. The point (3, 4) in a control at (10, 20) becomes (13, 24) there.
    TPoint origin = Point(point.X + FLeft, point.Y + FTop);
    if (FParent) {
        return FParent->ClientToScreen(origin);
    }
    return origin;
}

TPoint TControl::ScreenToClient(TPoint point) const {
    // Uses the screen position of the control's own corner as the offset. If that is (100, 50),
    // the screen point (130, 60) becomes (30, 10).
    const TPoint origin = ClientToScreen(Point(0, 0));
    return Point(point.X - origin.X, point.Y - origin.Y);
}

void TControl::SetAlign(TAlign value) {
    if (value != FAlign) {
        FAlign = value;
        RequestAlign();
    }
}

void TControl::SetEnabled(bool value) {
    if (value != FEnabled) {
        FEnabled = value;
        // Announces the change through WndProc, so installed message handlers and subclasses can
        // react. The field is set first so that they read the new value.
        Perform(CM_ENABLEDCHANGED, 0, 0);
        Invalidate();
    }
}

void TControl::SetVisible(bool value) {
    if (value != FVisible) {
        FVisible = value;
        Perform(CM_VISIBLECHANGED, value ? 1 : 0, 0);
        if (!dynamic_cast<TWinControl*>(this) && FParent) {
            // The parent shows it, or what was under it.
            FParent->Invalidate();
        }
        // AlignControls leaves hidden controls out, so showing or hiding one changes the space its
        // siblings get.
        RequestAlign();
    }
}

bool TControl::Showing() const {
    if (!FVisible) {
        return false;
    }
    // A control that is its own parent form ends the climb. A chain that runs out of parents
    // before reaching such a form counts as not showing.
    if (ParentFormControl() == this) {
        return true;
    }
    return FParent ? FParent->Showing() : false;
}

TWinControl* TControl::ParentFormControl() const {
    // An embedded form's controls may live in another form: the nearest form
    // up the parents counts.
    return FParent ? FParent->ParentFormControl() : nullptr;
}

String TControl::Text() const {
    return FText;
}

void TControl::SetText(const String& value) {
    if (value != FText) {
        FText = value;
        TextChanged();
    }
}

void TControl::TextChanged() {
    Perform(CM_TEXTCHANGED, 0, 0);
    Invalidate();
}

void TControl::SetShowHint(bool value) {
    // Setting the value directly ends following the parent, even when the value stays the same.
    // ParentShowHintChanged relies on this and sets the flag again afterwards.
    FParentShowHint = false;
    if (value != FShowHint) {
        FShowHint = value;
        Perform(CM_SHOWHINTCHANGED, 0, 0);
        if (auto* windowed = dynamic_cast<TWinControl*>(this)) {
            for (TControl* child : windowed->FControls) {
                child->ParentShowHintChanged();
            }
        }
    }
}

void TControl::SetParentShowHint(bool value) {
    if (value != FParentShowHint) {
        FParentShowHint = value;
        if (value) {
            ParentShowHintChanged();
        }
    }
}

void TControl::ParentShowHintChanged() {
    if (FParentShowHint && FParent) {
        const bool parentValue = FParent->ShowHint();
        if (parentValue != FShowHint) {
            SetShowHint(parentValue);
        }
        // SetShowHint has just cleared the flag, although this change came from the parent.
        // Without this line a control would follow its parent just once.
        FParentShowHint = true;
    }
}

void TControl::SetParentFont(bool value) {
    if (value != FParentFont) {
        FParentFont = value;
        if (value) {
            ParentFontChanged();
        }
    }
}

void TControl::ParentFontChanged() {
    if (FParentFont && FParent) {
        // Assign fires the font's OnChange, which would otherwise take this for a change by the
        // user and clear FParentFont.
        FChangingFont = true;
        FFont->Assign(FParent->Font());
        FChangingFont = false;
    }
}

// Children that follow their parent copy the font, and each copy fires FontChanged in the child.
// The change so travels down the tree until it meets controls with a font of their own.
void TControl::FontChanged() {
    Perform(CM_FONTCHANGED, 0, 0);
    if (auto* windowed = dynamic_cast<TWinControl*>(this)) {
        for (TControl* child : windowed->FControls) {
            child->ParentFontChanged();
        }
    }
    Invalidate();
}

void TControl::SetColor(TColor value) {
    // A colour set directly stops following the parent, even if it equals the current one.
    // ParentColorChanged puts the flag back after its own call.
    FParentColor = false;
    if (value != FColor) {
        FColor = value;
        Perform(CM_COLORCHANGED, 0, 0);
        if (auto* windowed = dynamic_cast<TWinControl*>(this)) {
            for (TControl* child : windowed->FControls) {
                child->ParentColorChanged();
            }
        }
        Invalidate();
    }
}

void TControl::SetParentColor(bool value) {
    if (value != FParentColor) {
        FParentColor = value;
        if (value) {
            ParentColorChanged();
        }
    }
}

void TControl::ParentColorChanged() {
    if (FParentColor && FParent && FParent->Color() != FColor) {
        SetColor(FParent->Color());
        // Restores what SetColor cleared, so later colour changes of the parent still arrive.
        FParentColor = true;
    }
}

void TControl::SetPopupMenu(TPopupMenu* value) {
    FPopupMenu = value;
    if (value) {
        // The menu is not owned here. Asking for its removal notice lets Notification drop the
        // pointer, so the control does not keep a dangling one.
        value->FreeNotification(this);
    }
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FPopupMenu) {
        FPopupMenu = nullptr;
    }
}

void TControl::Click() {
    if (OnClick) {
        // A handler may put another in its place while it runs: the call
        // keeps the handler it started with.
        const TNotifyEvent handler = OnClick;
        handler(this);
    }
}

void TControl::DblClick() {
    if (OnDblClick) {
        OnDblClick(this);
    }
}

void TControl::Resize() {
    if (OnResize) {
        OnResize(this);
    }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
    if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y);
    }
}

void TControl::MouseMove(TShiftState shift, Integer x, Integer y) {
    if (OnMouseMove) {
        OnMouseMove(this, shift, x, y);
    }
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
    if (OnMouseUp) {
        OnMouseUp(this, button, shift, x, y);
    }
}

void TControl::RequestAlign() {
    // While the parent is aligning, its own SetBounds calls come through here, and the FAligning
    // test keeps them from starting a nested layout. During loading the request is dropped, and
    // the parent's Loaded lays out its children.
    if (FParent && !FParent->FAligning && !IsLoading()) {
        FParent->Realign();
    }
}

// Takes over the parent's font, hint setting and colour once more when the properties have been
// read, for each flag that is set then. A flag read after the control was inserted would otherwise
// have had no effect yet.
void TControl::Loaded() {
    TComponent::Loaded();
    if (FParentFont) {
        ParentFontChanged();
    }
    if (FParentShowHint) {
        ParentShowHintChanged();
    }
    if (FParentColor) {
        ParentColorChanged();
    }
}

void TControl::Invalidate() {
    // A control without a window has nothing to invalidate itself, so the window of the nearest
    // windowed parent is repainted.
    if (FParent) {
        FParent->Invalidate();
    }
}

void TControl::Repaint() {
    if (FParent) {
        FParent->Repaint();
    }
}

void TControl::BringToFront() {
    if (FParent) {
        auto& list = FParent->FControls;
        // The end of the list is the front: PaintControls draws it last and ControlAtPos tries it
        // first. The tab order is kept in a separate list and does not change.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        list.push_back(this);
        if (auto* windowed = dynamic_cast<TWinControl*>(this); windowed && windowed->FHandle) {
            SetWindowPos(windowed->FHandle, HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

// Installs a handler that goes before HandleMessage and returns the one it replaces, for use with
// CallInherited. Passing an empty handler restores the built-in treatment, because Dispatch skips
// empty entries.
TMessageHandler TControl::SetMessageHandler(UINT message, TMessageHandler handler) {
    TMessageHandler previous;
    auto found = FMessageHandlers.find(message);
    if (found != FMessageHandlers.end()) {
        previous = std::move(found->second);
    }
    FMessageHandlers[message] = std::move(handler);
    return previous;
}

void TControl::HandleMouseMessage(TMessage& Message) {
    const Integer x = GET_X_LPARAM(Message.LParam);
    const Integer y = GET_Y_LPARAM(Message.LParam);
    const TShiftState shift = MouseKeysToShiftState(Message.WParam);
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        LeftButtonDown(shift, x, y);
        break;
    case WM_LBUTTONDBLCLK:
        // For the second press of a double click Windows sends this message in place of
        // WM_LBUTTONDOWN. So the mouse-down event is raised here too, marked with ssDouble, and
        // the release that follows can click again.
        DblClick();
        LeftButtonDown(shift + TShiftState{ssDouble}, x, y);
        break;
    case WM_LBUTTONUP:
        LeftButtonUp(shift, x, y);
        break;
    case WM_RBUTTONDOWN:
        MouseDown(mbRight, shift, x, y);
        break;
    case WM_RBUTTONUP:
        MouseUp(mbRight, shift, x, y);
        // The menu opens after the mouse-up event, so a handler can still prepare it.
        PopupAtMouse(x, y);
        break;
    case WM_MBUTTONDOWN:
        MouseDown(mbMiddle, shift, x, y);
        break;
    case WM_MBUTTONUP:
        MouseUp(mbMiddle, shift, x, y);
        break;
    case WM_MOUSEMOVE:
        if (vcl::TControlApplication* application = vcl::ControlApplication()) {
            application->HintMouseMessage(this, Point(x, y));
        }
        MouseMove(shift, x, y);
        break;
    default:
        break;
    }
}

void TControl::LeftButtonDown(TShiftState shift, Integer x, Integer y) {
    // Remembers that the press began on this control. The later release becomes a click only if
    // this was set, and a style without csClickEvents suppresses clicks.
    FMousePressed = FControlStyle.Contains(csClickEvents);
    MouseDown(mbLeft, shift, x, y);
    // The second press of a double click starts no automatic drag.
    if (FDragMode == dmAutomatic && !shift.Contains(ssDouble)) {
        BeginDrag(false);
    }
}

void TControl::LeftButtonUp(TShiftState shift, Integer x, Integer y) {
    if (Dragging()) {
        EndDrag(false);
    }
    // A click needs the press and the release on the same control. On a button 75 wide, letting go
    // at x = 80 raises the mouse-up event but no click. The test is made before any event handler
    // can move or resize the control.
    const bool clicked = FMousePressed && ClientRect().Contains(Point(x, y));
    FMousePressed = false;
    MouseUp(mbLeft, shift, x, y);
    if (clicked) {
        Click();
    }
}

void TControl::PopupAtMouse(Integer x, Integer y) {
    // The pop-up menu of this control or of the nearest parent that has one.
    for (TControl* control = this; control; control = control->FParent) {
        // A menu with AutoPopup off does not end the search; the next parent is tried.
        if (control->FPopupMenu && control->FPopupMenu->AutoPopup()) {
            const TPoint screen = ClientToScreen(Point(x, y));
            // The menu is told which control was clicked, even if the menu itself belongs to a
            // parent. The point is likewise converted from the clicked control's coordinates.
            control->FPopupMenu->SetPopupComponent(this);
            control->FPopupMenu->Popup(screen.X, screen.Y);
            return;
        }
    }
}

void TControl::WndProc(TMessage& Message) {
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        // A disabled control drops presses and releases but still gets mouse moves, so the
        // application's hint handling continues to work over it.
        if (!FEnabled && Message.Msg != WM_MOUSEMOVE) {
            return;
        }
        HandleMouseMessage(Message);
    }
    // Mouse messages also go on to Dispatch after their events, so a native window procedure still
    // receives them.
    Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
    auto found = FMessageHandlers.find(Message.Msg);
    if (found != FMessageHandlers.end() && found->second) {
        // A copy: the handler may replace itself while it runs.
        TMessageHandler handler = found->second;
        handler(Message);
        return;
    }
    HandleMessage(Message);
}

void TControl::HandleMessage(TMessage& Message) {
    DefaultHandler(Message);
}

void TControl::DefaultHandler(TMessage&) {}

// Runs a message through the control as if its window had received it. No window is needed and
// nothing is queued, so the result, 0 unless a handler sets it, is ready on return.
LRESULT TControl::Perform(UINT message, WPARAM wParam, LPARAM lParam) {
    TMessage Message{message, wParam, lParam, 0};
    WndProc(Message);
    return Message.Result;
}

// ---------------------------------------------------------------------------
// TWinControl

LRESULT TWinControlAccess::Call(TWinControl* control, HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam) {
    return control->MainWndProc(window, message, wParam, lParam);
}

void TWinControlAccess::Bind(TWinControl* control, HWND window) {
    // The field and the map entry are two halves of one link and have to change together:
    // MainWndProc compares the window with FHandle after the map has led to the object.
    control->FHandle = window;
    vcl::WindowControls()[window] = control;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    // This style also makes CreateParams add WS_CLIPCHILDREN, so the control does not draw over
    // its child windows.
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
}

void TWinControl::BeforeDestruction() {
    // The window goes while the derived parts of the object still exist, so messages sent during
    // its destruction reach the overridden handlers. In the destructor those parts would be gone
    // already.
    if (FHandle) {
        DestroyHandle();
    }
    TControl::BeforeDestruction();
}

TWinControl::~TWinControl() {
    // Child controls go with their parent, the newest first.
    while (!FControls.empty()) {
        TControl* child = FControls.back();
        delete child;
        // A child normally takes itself out of the list while it is destroyed. The entry is
        // dropped here only if it is still there, or the loop would delete the same pointer twice.
        if (!FControls.empty() && FControls.back() == child) {
            FControls.pop_back();
        }
    }
    if (FHandle) {
        DestroyHandle();
    }
    if (Parent()) {
        // Done here and not left to ~TControl, because RemoveControl must still recognize this
        // object as a TWinControl to clear its tab list entry. In the base destructor that cast
        // would fail.
        Parent()->RemoveControl(this);
    }
}

TWinControl* TWinControl::FindControl(HWND window) {
    auto& map = vcl::WindowControls();
    auto found = map.find(window);
    return found == map.end() ? nullptr : found->second;
}

// Climbs from a window that belongs to no control, such as the edit field inside a native combo
// box, to the nearest parent window that does.
TWinControl* FindVCLWindow(HWND window) {
    while (window) {
        if (TWinControl* control = TWinControl::FindControl(window)) {
            return control;
        }
        window = GetParent(window);
    }
    return nullptr;
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount()) {
        throw EListError("Control index out of bounds (" + std::to_string(index) + ")");
    }
    return FControls[static_cast<std::size_t>(index)];
}

// A control counts as containing itself. InsertControl uses this to refuse both a control put into
// itself and one put into its own descendant.
bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c; c = c->Parent()) {
        if (c == this) {
            return true;
        }
    }
    return false;
}

void TWinControl::InsertControl(TControl* control) {
    if (control->FParent == this) {
        return;
    }
    if (auto* windowed = dynamic_cast<TWinControl*>(control);
        windowed && windowed->ContainsControl(this)) {
        throw EInvalidOperation("A control cannot be its own parent's parent");
    }
    FControls.push_back(control);
    control->FParent = this;
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        FTabList.push_back(windowed);
    }
    // These three read FParent and do nothing without it, so they must follow the assignment
    // above.
    control->ParentFontChanged();
    control->ParentColorChanged();
    control->ParentShowHintChanged();
    // If the parent already has its window, the new child gets one at once. Otherwise the child's
    // window is made together with the parent's in CreateHandle.
    if (auto* windowed = dynamic_cast<TWinControl*>(control); windowed && FHandle) {
        windowed->CreateHandle();
    }
    // The last argument tells the two cases apart: 1 for an inserted control and 0 in
    // RemoveControl.
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
    if (!IsLoading() && !control->IsLoading()) {
        Realign();
    }
}

void TWinControl::RemoveControl(TControl* control) {
    auto found = std::find(FControls.begin(), FControls.end(), control);
    if (found == FControls.end()) {
        return;
    }
    // The form hears of it while the control still has its place in the tree, so it can still
    // follow the parents.
    if (TWinControl* form = ParentFormControl()) {
        form->ControlRemoved(control);
    }
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        // Re-parenting re-creates the window: the old one goes now.
        if (windowed->FHandle) {
            // Destroying the window first saves its text in FText, from which a later window takes
            // its caption.
            windowed->DestroyHandle();
        }
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), windowed), FTabList.end());
    }
    // Looked up again because telling the form and destroying the window can run code that changes
    // the list, and the iterator found above might no longer be valid.
    FControls.erase(std::find(FControls.begin(), FControls.end(), control));
    control->FParent = nullptr;
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
    if (!IsDestroying()) {
        Realign();
    }
}

TControl* TWinControl::ControlAtPos(TPoint point, bool allowDisabled) const {
    // Goes from the newest to the oldest, the reverse of the painting order, so the control drawn
    // on top is found first where two overlap.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* control = *it;
        if (control->Visible() && (allowDisabled || control->Enabled()) &&
            control->BoundsRect().Contains(point)) {
            return control;
        }
    }
    return nullptr;
}

HWND TWinControl::Handle() {
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded() {
    if (!FHandle) {
        if (Parent()) {
            Parent()->HandleNeeded();
            // The parent's CreateHandle also creates the windows of its children, so this control
            // may have its own by now. Going on would do the work twice.
            if (FHandle) {
                return; // the parent's creation made ours
            }
        }
        CreateHandle();
    }
}

void TWinControl::CreateParams(TCreateParams& params) {
    params.Caption = FText;
    params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (ControlStyle().Contains(csAcceptsControls)) {
        params.Style |= WS_CLIPCHILDREN;
    }
    // The stored state becomes style bits, so the window starts out hidden, disabled or as a tab
    // stop with no further calls.
    if (Visible()) {
        params.Style |= WS_VISIBLE;
    }
    if (!Enabled()) {
        params.Style |= WS_DISABLED;
    }
    if (FTabStop) {
        params.Style |= WS_TABSTOP;
    }
    params.X = Left();
    params.Y = Top();
    params.Width = Width();
    params.Height = Height();
    // Reads the parent's field directly and creates nothing. If it is null, CreateWnd refuses to
    // make a child window.
    params.WndParent = Parent() ? Parent()->FHandle : FParentWindow;
    params.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    if (params.WndParent == nullptr && (params.Style & WS_CHILD)) {
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    }
    FDefWndProc = &DefWindowProc;
    if (!params.BaseClassName.empty()) {
        WNDCLASS base{};
        if (!GetClassInfo(nullptr, params.BaseClassName.c_str(), &base)) {
            throw EInvalidOperation("Window class " + params.BaseClassName + " is not registered");
        }
        FDefWndProc = base.lpfnWndProc;
    }
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, params.WinClassName.c_str(), &existing)) {
        const String& stored = *vcl::RegisteredClassNames().insert(params.WinClassName).first;
        WNDCLASS windowClass{};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &vcl::ControlWindowProc;
        windowClass.lpszClassName = stored.c_str();
        if (!RegisterClass(&windowClass)) {
            throw EOSError("Cannot register the window class " + params.WinClassName);
        }
    }
    TWinControl* previousCreating = vcl::creatingControl;
    vcl::creatingControl = this;
    HWND window = nullptr;
    {
        ScopeGuard restoreCreating([previousCreating] { vcl::creatingControl = previousCreating; });
        window = CreateWindowEx(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(),
                                params.Style, params.X, params.Y, params.Width, params.Height,
                                params.WndParent, nullptr, nullptr, nullptr);
    }
    if (!window) {
        throw EOSError("Error creating window of " + ClassName() + " '" + Name() + "'");
    }
    if (FHandle != window) {
        // The window got no message during creation.
        TWinControlAccess::Bind(this, window);
    }
}

void TWinControl::CreateHandle() {
    if (FHandle) {
        return;
    }
    // The own window comes first, since child windows need it as their parent. Resize and the
    // listeners follow when the children are there as well.
    CreateWnd();
    // Tab order among siblings follows the list; children follow their parent.
    for (TControl* child : std::vector<TControl*>(FControls)) {
        if (auto* windowed = dynamic_cast<TWinControl*>(child)) {
            windowed->CreateHandle();
        }
    }
    CreateWindowHandleDone();
    Resize();
    const auto listeners = FWindowCreatedListeners; // a listener may remove itself
    for (const auto& [key, listener] : listeners) {
        // Tested for each listener, because an earlier one may have destroyed the window again.
        if (FHandle && listener) {
            listener(this);
        }
    }
}

void TWinControl::AddWindowCreatedListener(const void* key,
                                           std::function<void(TWinControl*)> listener) {
    // A key has at most one listener: adding with the same key replaces the earlier one, which
    // moves to the end of the order.
    RemoveWindowCreatedListener(key);
    FWindowCreatedListeners.emplace_back(key, std::move(listener));
}

void TWinControl::RemoveWindowCreatedListener(const void* key) {
    std::erase_if(FWindowCreatedListeners, [key](const auto& entry) { return entry.first == key; });
}

void TWinControl::SetParentWindow(HWND value) {
    if (value == FParentWindow) {
        return;
    }
    // The old window was made inside the previous foreign window and cannot serve for the new one.
    // The next is created on demand, by Handle or SetVisible. A control with a Parent keeps its
    // window, because the Parent goes before FParentWindow.
    if (FHandle && !Parent()) {
        DestroyHandle();
    }
    FParentWindow = value;
}

void TWinControl::CreateWindowHandleDone() {}

void TWinControl::ReadTextFromWindow() {
    if (FHandle) {
        const int length = GetWindowTextLength(FHandle);
        // One character more than the length, for the terminating zero. For "OK" the buffer has 3,
        // 2 are copied and the string is cut back to 2.
        String text(static_cast<std::size_t>(length) + 1, '\0');
        const int copied = GetWindowText(FHandle, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(std::max(copied, 0)));
        FText = text;
    }
}

void TWinControl::DestroyWnd() {
    // The window holds the current text, such as what the user typed, and it is lost with the
    // window.
    ReadTextFromWindow();
    // Kept in a local because WMNCDestroy sets FHandle to null while DestroyWindow runs.
    HWND window = FHandle;
    DestroyWindow(window);
    // WM_NCDESTROY normally unbinds; a subclass that swallowed it must not
    // leave the object bound to a dead window.
    if (FHandle == window) {
        vcl::WindowControls().erase(window);
        FHandle = nullptr;
    }
}

void TWinControl::DestroyHandle() {
    if (!FHandle) {
        return;
    }
    // Children go first, each through its own DestroyHandle, so that their texts are saved before
    // Windows would remove them along with this window.
    for (TControl* child : std::vector<TControl*>(FControls)) {
        if (auto* windowed = dynamic_cast<TWinControl*>(child)) {
            windowed->DestroyHandle();
        }
    }
    DestroyWnd();
}

void TWinControl::RecreateWnd() {
    if (FHandle) {
        DestroyHandle();
        // A child whose parent has no window stays without one. It gets a new window when the
        // parent's is created or when Handle is called.
        if (!Parent() || Parent()->HandleAllocated() || ParentFormControl() == this) {
            CreateHandle();
        }
    }
}

Integer TWinControl::TabOrder() const {
    if (!Parent()) {
        return -1;
    }
    const auto& list = Parent()->FTabList;
    const auto found = std::find(list.begin(), list.end(), this);
    return found == list.end() ? -1 : static_cast<Integer>(found - list.begin());
}

void TWinControl::SetTabOrder(Integer value) {
    if (!Parent()) {
        return;
    }
    auto& list = Parent()->FTabList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The limit is taken after the control has left the list. With four controls, three remain, so
    // a value of 9 becomes 3 and puts it last, while a negative value puts it first.
    const auto position = std::clamp<Integer>(value, 0, static_cast<Integer>(list.size()));
    list.insert(list.begin() + position, this);
}

void TWinControl::SetTabStop(bool value) {
    if (value != FTabStop) {
        FTabStop = value;
        if (FHandle) {
            // The style bit is changed in the existing window, so it need not be created anew.
            const LONG_PTR style = GetWindowLong(FHandle, GWL_STYLE);
            SetWindowLong(FHandle, GWL_STYLE,
                          value ? (style | static_cast<LONG_PTR>(WS_TABSTOP))
                                : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
        }
        Perform(CM_TABSTOPCHANGED, 0, 0);
    }
}

// Lists each control directly before its descendants. With A holding A1 and A2, followed by B, the
// order is A, A1, A2, B.
std::vector<TWinControl*> TWinControl::TabOrderList(bool recursive) const {
    std::vector<TWinControl*> result;
    for (TWinControl* control : FTabList) {
        result.push_back(control);
        if (recursive) {
            const auto inner = control->TabOrderList(true);
            result.insert(result.end(), inner.begin(), inner.end());
        }
    }
    return result;
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
    const auto list = TabOrderList(true);
    if (list.empty()) {
        return nullptr;
    }
    const auto size = static_cast<long>(list.size());
    auto found = std::find(list.begin(), list.end(), current);
    // An unknown current control, or none, starts so that the first step lands on an end of the
    // list: forward from size - 1 to index 0, backward from 0 to the last.
    long start = found == list.end() ? (goForward ? size - 1 : 0) : (found - list.begin());
    for (long step = 1; step <= size; ++step) {
        // Wraps around in both directions. The second remainder is needed because C++ keeps the
        // sign: going back from 0 in a list of 5 gives -1, then -1 + 5 = 4.
        const long index = ((start + (goForward ? step : -step)) % size + size) % size;
        TWinControl* candidate = list[static_cast<std::size_t>(index)];
        // The last step comes back to the starting control. If nothing else fits the result is
        // nullptr, and SelectNext leaves the focus where it is.
        if (candidate == current) {
            continue;
        }
        // checkParent limits the search to direct children, although the list holds deeper ones
        // too.
        if ((!checkTabStop || candidate->TabStop()) &&
            (!checkParent || candidate->Parent() == this) && candidate->CanFocus()) {
            return candidate;
        }
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, false)) {
        next->SetFocus();
    }
}

bool TWinControl::Focused() const {
    return FHandle && GetFocus() == FHandle;
}

// This control and each parent up to the form must be visible and enabled. A chain that ends
// without a form gives false.
bool TWinControl::CanFocus() const {
    const TControl* control = this;
    while (control) {
        if (!control->Visible() || !control->Enabled()) {
            return false;
        }
        if (control->ParentFormControl() == control) {
            return true;
        }
        control = control->Parent();
    }
    return false;
}

void TWinControl::SetFocus() {
    if (TWinControl* form = ParentFormControl()) {
        // The form carries out the focus change when there is one, so it can keep track of its
        // active control. Its base version creates the window if necessary and focuses it.
        form->FocusControl(this);
    } else if (FHandle) {
        ::SetFocus(FHandle);
    } else {
        throw EInvalidOperation("Cannot focus a window that has no parent form");
    }
}

void TWinControl::DoEnter() {
    if (OnEnter) {
        OnEnter(this);
    }
}

void TWinControl::DoExit() {
    if (OnExit) {
        OnExit(this);
    }
}

void TWinControl::Broadcast(TMessage& Message) {
    for (TControl* child : std::vector<TControl*>(FControls)) {
        // The loop walks a copy, since a handler may add or remove children. One that has left the
        // real list may be freed and is skipped.
        if (std::find(FControls.begin(), FControls.end(), child) == FControls.end()) {
            continue;
        }
        child->WndProc(Message);
        // The first control that answers with a nonzero result ends the round, so one dialog key
        // triggers one button.
        if (Message.Result != 0) {
            return;
        }
    }
}

void TWinControl::Realign() {
    if (FAligning || IsLoading()) {
        return;
    }
    TRect rect = ClientRect();
    FAligning = true;
    ScopeGuard alignedWhenDone([this] { FAligning = false; });
    AlignControls(nullptr, rect);
}

// Each control takes its strip from what is left of rect. In 200 by 100, an alTop of height 20
// gets the full width, an alLeft of width 50 then gets the remaining height of 80, and alClient
// gets 150 by 80 at (50, 20).
void TWinControl::AlignControls(TControl*, TRect& rect) {
    // Each kind in turn; within a kind, the order of position along the edge
    // it sticks to (creation order for equal positions).
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> list;
        for (TControl* control : FControls) {
            if (control->Align() == align && control->Visible()) {
                list.push_back(control);
            }
        }
        // Controls nearest to their edge come first. For alBottom and alRight this is the one with
        // the greatest lower or right edge, so the existing order survives a new layout.
        std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
            switch (align) {
            case alTop:
                return a->Top() < b->Top();
            case alBottom:
                return a->Top() + a->Height() > b->Top() + b->Height();
            case alLeft:
                return a->Left() < b->Left();
            case alRight:
                return a->Left() + a->Width() > b->Left() + b->Width();
            default:
                return false;
            }
        });
        for (TControl* control : list) {
            // When the strips have used up more than there is, the remainder is negative. It is
            // passed on as 0.
            const Integer width = std::max<Integer>(rect.Width(), 0);
            const Integer height = std::max<Integer>(rect.Height(), 0);
            switch (align) {
            case alTop:
                control->SetBounds(rect.Left, rect.Top, width, control->Height());
                // Uses the height after SetBounds, because a window may end up with another size
                // than the one asked for.
                rect.Top += control->Height();
                break;
            case alBottom:
                control->SetBounds(rect.Left, rect.Bottom - control->Height(), width,
                                   control->Height());
                rect.Bottom -= control->Height();
                break;
            case alLeft:
                control->SetBounds(rect.Left, rect.Top, control->Width(), height);
                rect.Left += control->Width();
                break;
            case alRight:
                control->SetBounds(rect.Right - control->Width(), rect.Top, control->Width(),
                                   height);
                rect.Right -= control->Width();
                break;
            case alClient:
                // rect is not reduced here, so several alClient controls get the same area and lie
                // on top of each other.
                control->SetBounds(rect.Left, rect.Top, width, height);
                break;
            default:
                break;
            }
        }
    }
}

TRect TWinControl::ClientRect() const {
    // A window with a non-client area (a menu bar, scroll bars) has less.
    RECT client{};
    if (FHandle && GetClientRect(FHandle, &client)) {
        return Rect(0, 0, client.right, client.bottom);
    }
    return TControl::ClientRect();
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // Inserting and moving children while loading caused no layout, so it is made up for here.
    Realign();
}

String TWinControl::Text() const {
    // The window is asked because the user may have edited the text since FText was set.
    if (FHandle) {
        const int length = GetWindowTextLength(FHandle);
        String text(static_cast<std::size_t>(length) + 1, '\0');
        const int copied = GetWindowText(FHandle, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(std::max(copied, 0)));
        return text;
    }
    return FText;
}

void TWinControl::SetText(const String& value) {
    if (FHandle) {
        // An equal text is not sent, which avoids a change report when nothing changed.
        if (Text() != value) {
            SetWindowText(FHandle, value.c_str());
            FText = value;
            // WM_SETTEXT's handler reports the change.
        }
        return;
    }
    TControl::SetText(value);
}

void TWinControl::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    // Works in two passes. The first asks the window to move and stores nothing. The window's
    // answer calls this again through UpdateBoundsFromWindow, with FSettingBounds set, and that
    // pass writes the fields.
    if (FHandle && !FSettingBounds) {
        if (left == Left() && top == Top() && width == Width() && height == Height()) {
            return;
        }
        // The window manager may change the position (WM_WINDOWPOSCHANGING);
        // the control takes what the window got (WM_WINDOWPOSCHANGED).
        SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const bool resized = width != Width() || height != Height();
    const bool wasLoading = IsLoading();
    TControl::SetBounds(left, top, width, height);
    if (resized && !wasLoading) {
        // A new size of this control changes the space of its children; a mere move does not.
        Realign();
    }
}

void TWinControl::UpdateBoundsFromWindow() {
    RECT rect{};
    GetWindowRect(FHandle, &rect);
    POINT topLeft{rect.left, rect.top};
    if (HWND parent = GetParent(FHandle);
        parent && (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD)) {
        ::ScreenToClient(parent, &topLeft);
    }
    FSettingBounds = true;
    ScopeGuard setWhenDone([this] { FSettingBounds = false; });
    SetBounds(topLeft.x, topLeft.y, rect.right - rect.left, rect.bottom - rect.top);
}

void TWinControl::SetParent(TWinControl* value) {
    TControl::SetParent(value);
}

void TWinControl::SetEnabled(bool value) {
    if (value != Enabled()) {
        TControl::SetEnabled(value);
        if (FHandle) {
            EnableWindow(FHandle, value ? TRUE : FALSE);
        }
    }
}

void TWinControl::SetVisible(bool value) {
    if (value != Visible()) {
        TControl::SetVisible(value);
        if (FHandle) {
            // SW_SHOWNA shows the window without activating it, so making a control visible does
            // not take the focus away.
            ShowWindow(FHandle, value ? SW_SHOWNA : SW_HIDE);
        } else if (value && !Parent() && FParentWindow && IsWindow(FParentWindow)) {
            CreateHandle(); // shown in a foreign window: it needs its window now
        }
    }
}

void TWinControl::Invalidate() {
    if (FHandle) {
        InvalidateRect(FHandle, nullptr, TRUE);
    }
}

void TWinControl::Repaint() {
    if (FHandle) {
        InvalidateRect(FHandle, nullptr, TRUE);
        // Sends WM_PAINT at once instead of waiting for the message queue, which is the difference
        // from Invalidate.
        UpdateWindow(FHandle);
    }
}

TLookState TWinControl::LookState() const {
    return TLookState().Add(Focused());
}

void TWinControl::WndProc(TMessage& Message) {
    if (!FHandle || Message.Msg == WM_PAINT) {
        HandleWindowMessage(Message);
        return;
    }
    // A message that changed what the control looks like (its focus, its
    // text, a press) has its window painted anew.
    const std::shared_ptr<bool> alive = FAlive;
    const TLookState before = LookState();
    HandleWindowMessage(Message);
    // The focus is the window manager's before the window hears of it, so
    // gaining or losing it always repaints.
    const bool focusChange = Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS;
    if (*alive && FHandle && (focusChange || LookState() != before)) {
        Invalidate();
    }
}

void TWinControl::HandleWindowMessage(TMessage& Message) {
    // Controls without a window get the mouse messages of the point they
    // cover in their parent's window.
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        const TPoint point = Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
        // Disabled children are searched as well, so a click on one ends there and does not fall
        // through to this control.
        TControl* child = ControlAtPos(point, true);
        // Children with windows receive mouse messages from Windows themselves and need no
        // forwarding.
        if (child && !dynamic_cast<TWinControl*>(child)) {
            if (!child->Enabled()) {
                return;
            }
            TMessage forwarded = Message;
            // The point is moved into the child's coordinates: (130, 45) over a child at (100, 40)
            // arrives as (30, 5). The change is made in a copy, and just the result goes back.
            forwarded.LParam = MAKELPARAM(point.X - child->Left(), point.Y - child->Top());
            child->WndProc(forwarded);
            Message.Result = forwarded.Result;
            return;
        }
    }
    TControl::WndProc(Message);
}

void TWinControl::PaintHandler(TMessage& Message) {
    // WParam may carry a device context to paint on instead of the window's.
    auto dc = reinterpret_cast<HDC>(Message.WParam);
    PAINTSTRUCT paint{};
    if (!dc) {
        dc = BeginPaint(FHandle, &paint);
    }
    // Saved around the control's own painting, so that fonts, brushes or clipping set there do not
    // affect the graphic children painted next.
    const int saved = SaveDC(dc);
    PaintWindow(dc);
    RestoreDC(dc, saved);
    PaintControls(dc);
    // EndPaint must match the BeginPaint above, so it is skipped for a device context supplied by
    // the caller.
    if (!Message.WParam) {
        EndPaint(FHandle, &paint);
    }
    Message.Result = 0;
}

void TWinControl::PaintWindow(HDC dc) {
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color())));
    const TRect client = ClientRect();
    const RECT area{client.Left, client.Top, client.Right, client.Bottom};
    FillRect(dc, &area, brush);
    // The brush is created anew for each paint and has to be freed here, or every paint would use
    // up a GDI object.
    DeleteObject(brush);
}

void TWinControl::PaintControls(HDC dc) {
    for (TControl* child : std::vector<TControl*>(FControls)) {
        auto* graphic = dynamic_cast<TGraphicControl*>(child);
        if (!graphic || !graphic->Visible()) {
            continue;
        }
        const int saved = SaveDC(dc);
        POINT origin{};
        GetViewportOrgEx(dc, &origin);
        SetViewportOrgEx(dc, origin.x + graphic->Left(), origin.y + graphic->Top(), nullptr);
        IntersectClipRect(dc, 0, 0, graphic->Width(), graphic->Height());
        TCanvas* canvas = graphic->FCanvas.get();
        // What the canvas records is what its last paint drew, as below.
        canvas->ClearOperations();
        canvas->SetHandle(dc);
        canvas->SetFont(graphic->Font());
        canvas->Brush()->SetColor(graphic->Color());
        canvas->Pen()->SetColor(clBlack);
        ScopeGuard releaseDevice([&] {
            canvas->SetHandle(nullptr);
            RestoreDC(dc, saved);
        });
        graphic->Paint();
    }
}

void TWinControl::DefaultHandler(TMessage& Message) {
    if (FHandle) {
        // Passes the message to the native class's procedure, or to DefWindowProc if there is
        // none. Without a window the result is left as it was.
        Message.Result = CallWindowProc(FDefWndProc ? FDefWndProc : &DefWindowProc, FHandle,
                                        Message.Msg, Message.WParam, Message.LParam);
    }
}

bool TWinControl::DoKeyDown(Word& key, TShiftState shift) {
    TWinControl* form = ParentFormControl();
    // A form that previews keys sees the key first and may use it up. The test against this keeps
    // the form from calling itself.
    if (form && form != this && form->PreviewsKeys() && form->DoKeyDown(key, shift)) {
        return true;
    }
    if (OnKeyDown) {
        OnKeyDown(this, key, shift);
    }
    // A handler uses up a key by setting it to 0, as key is passed by reference. The caller then
    // skips the default treatment.
    return key == 0;
}

bool TWinControl::DoKeyPress(char& key) {
    TWinControl* form = ParentFormControl();
    if (form && form != this && form->PreviewsKeys() && form->DoKeyPress(key)) {
        return true;
    }
    if (OnKeyPress) {
        OnKeyPress(this, key);
    }
    // Character 0 means used up, as in DoKeyDown.
    return key == 0;
}

bool TWinControl::DoKeyUp(Word& key, TShiftState shift) {
    TWinControl* form = ParentFormControl();
    if (form && form != this && form->PreviewsKeys() && form->DoKeyUp(key, shift)) {
        return true;
    }
    if (OnKeyUp) {
        OnKeyUp(this, key, shift);
    }
    return key == 0;
}

// Looks for a shortcut from near to far: the pop-up menus of this control and its parents, then
// the form, then the application. The first match ends the search.
bool TWinControl::IsMenuKey(Word key, TShiftState shift) {
    for (TControl* control = this; control; control = control->Parent()) {
        if (control->PopupMenu() && control->PopupMenu()->IsShortCut(key, shift)) {
            return true;
        }
    }
    TWinControl* form = ParentFormControl();
    if (form && form->IsShortCut(key, shift)) {
        return true;
    }
    vcl::TControlApplication* application = vcl::ControlApplication();
    return application && application->IsShortCut(key, shift, form);
}

bool TWinControl::IsShortCut(Word, TShiftState) {
    return false;
}

void TWinControl::FocusControl(TWinControl* control) {
    ::SetFocus(control->Handle());
}

void TWinControl::SetFocusedControl(TWinControl*) {}

void TWinControl::ControlRemoved(TControl*) {}

void TWinControl::HandleMessage(TMessage& Message) {
    using Member = void (TWinControl::*)(TMessage&);
    // Built once, at the first message, and shared by the windowed controls. Messages that are not
    // listed go to TControl, which ends in DefaultHandler.
    static const std::unordered_map<UINT, Member> members = {
        {WM_PAINT, &TWinControl::PaintHandler},
        {CN_KEYDOWN, &TWinControl::CNKeyDown},
        {CN_SYSKEYDOWN, &TWinControl::CNSysKeyDown},
        {CN_SYSCHAR, &TWinControl::CNSysChar},
        {CN_CHAR, &TWinControl::CNChar},
        {WM_KEYDOWN, &TWinControl::WMKeyDown},
        {WM_SYSKEYDOWN, &TWinControl::WMKeyDown},
        {WM_KEYUP, &TWinControl::WMKeyUp},
        {WM_SYSKEYUP, &TWinControl::WMKeyUp},
        {WM_CHAR, &TWinControl::WMChar},
        {WM_CONTEXTMENU, &TWinControl::WMContextMenu},
        {CM_ENTER, &TWinControl::CMEnter},
        {CM_EXIT, &TWinControl::CMExit},
        {CM_DIALOGKEY, &TWinControl::Broadcast},
        {CM_DIALOGCHAR, &TWinControl::Broadcast},
        {CM_FOCUSCHANGED, &TWinControl::Broadcast},
        {WM_SETFOCUS, &TWinControl::WMSetFocus},
        {WM_WINDOWPOSCHANGED, &TWinControl::WMWindowPosChanged},
        {WM_SETTEXT, &TWinControl::WMSetText},
        {WM_COMMAND, &TWinControl::ReflectToChild},
        {WM_NOTIFY, &TWinControl::ReflectToChild},
        {WM_DRAWITEM, &TWinControl::ReflectToChild},
        {WM_MEASUREITEM, &TWinControl::ReflectToChild},
        {WM_NCDESTROY, &TWinControl::WMNCDestroy},
    };
    if (auto found = members.find(Message.Msg); found != members.end()) {
        (this->*found->second)(Message);
    } else {
        TControl::HandleMessage(Message);
    }
}

void TWinControl::CMEnter(TMessage&) {
    DoEnter();
}

void TWinControl::CMExit(TMessage&) {
    DoExit();
}

// Decides whether a key belongs to a menu or the dialog before the control sees it. Result 1 means
// the key is used up, 0 that it goes on to the control. Menu shortcuts come before dialog keys.
void TWinControl::CNKeyDown(TMessage& m) {
    auto key = static_cast<Word>(m.WParam);
    const TShiftState shift = KeyboardShiftState();
    m.Result = 1;
    if (IsMenuKey(key, shift)) {
        return;
    }
    LRESULT mask = 0;
    switch (key) {
    case VK_TAB:
        mask = vcl::DLGC_WANTTAB;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        mask = vcl::DLGC_WANTARROWS;
        break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL:
        mask = vcl::DLGC_WANTALLKEYS;
        break;
    default:
        break;
    }
    // The dialog gets Tab, arrows, Enter or Escape only if the control claims them neither through
    // CM_WANTSPECIALKEY nor in its WM_GETDLGCODE answer. An edit field that wants arrows so keeps
    // them for its caret. Other keys have mask 0 and skip this.
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, key, 0) == 0 &&
        (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
        if (TWinControl* form = ParentFormControl();
            form && form->Perform(CM_DIALOGKEY, key, ShiftStateToLParam(shift)) != 0) {
            return;
        }
    }
    // Nobody took the key, so the result set at the start is withdrawn.
    m.Result = 0;
}

void TWinControl::CNSysKeyDown(TMessage& m) {
    m.Result = IsMenuKey(static_cast<Word>(m.WParam), KeyboardShiftState()) ? 1 : 0;
}

void TWinControl::CNSysChar(TMessage& m) {
    // Alt+letter: the accelerators of labels and buttons.
    m.Result = 0;
    if (TWinControl* form = ParentFormControl()) {
        // The shift state is given as Alt, which lets the receivers tell this from the plain
        // letter sent by CNChar.
        m.Result = form->Perform(CM_DIALOGCHAR, m.WParam, ShiftStateToLParam({ssAlt}));
    }
}

void TWinControl::CNChar(TMessage& m) {
    // A control that takes no characters lets its form try the accelerators
    // (a label's letter focuses its control).
    m.Result = 0;
    // A control that wants characters, such as an edit field, keeps its letters; otherwise typing
    // would trigger accelerators.
    if ((Perform(WM_GETDLGCODE, 0, 0) & vcl::DLGC_WANTCHARS) == 0) {
        if (TWinControl* form = ParentFormControl()) {
            m.Result = form->Perform(CM_DIALOGCHAR, m.WParam, 0);
        }
    }
}

void TWinControl::WMKeyDown(TMessage& m) {
    auto key = static_cast<Word>(m.WParam);
    if (DoKeyDown(key, KeyboardShiftState())) {
        m.Result = 0;
        return;
    }
    // The handler may have put another key in place of the first one, and the default treatment
    // must see that one.
    m.WParam = key;
    DefaultHandler(m);
}

void TWinControl::WMKeyUp(TMessage& m) {
    auto key = static_cast<Word>(m.WParam);
    if (DoKeyUp(key, KeyboardShiftState())) {
        m.Result = 0;
        return;
    }
    m.WParam = key;
    DefaultHandler(m);
}

void TWinControl::WMChar(TMessage& m) {
    char key = static_cast<char>(m.WParam);
    if (DoKeyPress(key)) {
        m.Result = 0;
        return;
    }
    // Goes through unsigned char because char may be signed: 0xE9 would otherwise be widened to a
    // huge value instead of 233.
    m.WParam = static_cast<unsigned char>(key);
    DefaultHandler(m);
}

void TWinControl::WMContextMenu(TMessage& m) {
    // Asked for by the keyboard (the point -1, -1: the menu shows at the
    // control's top left) or by the system: the pop-up menu of this control
    // or of the nearest parent that has one.
    for (TControl* control = this; control; control = control->Parent()) {
        TPopupMenu* menu = control->PopupMenu();
        if (menu && menu->AutoPopup()) {
            TPoint point = Point(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
            if (point.X == -1 && point.Y == -1) {
                // The menu appears at the corner of this control, even if it belongs to a parent
                // further up.
                point = ClientToScreen(Point(0, 0));
            }
            menu->SetPopupComponent(this);
            menu->Popup(point.X, point.Y);
            m.Result = 1;
            return;
        }
    }
    m.Result = 0;
}

void TWinControl::WMSetFocus(TMessage& m) {
    // The native procedure runs first, so the window has completed its focus change when the form
    // records it.
    DefaultHandler(m);
    if (TWinControl* form = ParentFormControl(); form && form != this) {
        form->SetFocusedControl(this);
    }
}

void TWinControl::WMWindowPosChanged(TMessage& m) {
    DefaultHandler(m);
    // The default treatment may have ended the window, and then there are no bounds to read.
    if (FHandle) {
        UpdateBoundsFromWindow();
    }
}

void TWinControl::WMSetText(TMessage& m) {
    DefaultHandler(m);
    // Reports the change for SetText and for texts set from outside alike, which is why SetText
    // does not report it for a control with a window.
    TextChanged();
}

// Native controls send their notifications to the parent window. This hands them back to the child
// that sent them, with CN_BASE added to the number, so each control class can treat its own.
void TWinControl::ReflectToChild(TMessage& m) {
    const UINT reflected = CN_BASE + m.Msg;
    HWND child = nullptr;
    if (m.Msg == WM_COMMAND) {
        // The sender's window is in LParam. For menu commands it is 0, so these fall through to
        // DefaultHandler.
        child = reinterpret_cast<HWND>(m.LParam);
    } else if (m.Msg == WM_NOTIFY) {
        // The first field of every notification record is the sender.
        child = m.LParam ? *reinterpret_cast<HWND*>(m.LParam) : nullptr;
    } else {
        // For the drawing messages WParam holds the control's identifier, from which the child
        // window is looked up.
        child = GetDlgItem(FHandle, static_cast<int>(m.WParam));
    }
    TWinControl* control = child ? FindControl(child) : nullptr;
    if (control && control != this) {
        m.Result = control->Perform(reflected, m.WParam, m.LParam);
        return;
    }
    DefaultHandler(m);
}

void TWinControl::WMNCDestroy(TMessage& m) {
    // Remembered first, as the default treatment below can run code that changes the field.
    HWND window = FHandle;
    DefaultHandler(m);
    if (window) {
        // The last chance to keep the text when Windows destroyed the window without DestroyWnd,
        // for example along with its parent.
        ReadTextFromWindow();
        vcl::WindowControls().erase(window);
        FHandle = nullptr;
    }
}

LRESULT TWinControl::MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TMessage Message{message, wParam, lParam, 0};
    if (window != FHandle) {
        // A message for a window this object no longer owns.
        return DefWindowProc(window, message, wParam, lParam);
    }
    try {
        // Exceptions from handlers are stopped here so that they do not pass through the window
        // manager. The catch clauses are tried in order, so the special cases must stand before
        // the general Exception.
        WndProc(Message);
    } catch (const EAbort&) {
        // The silent abort ends the handler and nothing else.
    } catch (const win32::EInputExhausted&) {
        throw;
    } catch (const Exception& error) {
        vcl::TControlApplication* application = vcl::ControlApplication();
        // Without an application, or if it declines, the exception goes on to the caller.
        if (!application || !application->HandleException(this, error)) {
            throw;
        }
    }
    return Message.Result;
}

// ---------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC dc) {
    // Each paint draws the control anew, so its canvas records what this
    // paint draws: a window that stays open for long (the edit window of a
    // language server's document) keeps no record of every paint it made.
    FCanvas->ClearOperations();
    FCanvas->SetHandle(dc);
    FCanvas->SetFont(Font());
    FCanvas->Brush()->SetColor(Color());
    FCanvas->Pen()->SetColor(clBlack);
    ScopeGuard releaseDevice([this] { FCanvas->SetHandle(nullptr); });
    Paint();
}

void TCustomControl::Paint() {}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {
    // A graphic control has no window and no child list, so it cannot take other controls.
    SetControlStyle(ControlStyle() - TControlStyle{csAcceptsControls});
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Paint() {}
