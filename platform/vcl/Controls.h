#pragma once
// Controls: components with a parent, bounds, alignment, text, font, colour,
// hints and events (TControl), and windowed controls that own one window of
// the window manager (TWinControl).
//
// Messages. Each windowed control's window is registered under the control's
// class name (ClassName(), "TButton") with a window procedure bound to the
// object. Every message goes WndProc -> Dispatch: the handler registered for
// its number with SetMessageHandler, if any (what binds to one object from
// outside its class, a form's message method; the most recent registration
// wins and gets the one it replaced, to call as "inherited"), otherwise the
// class's own HandleMessage, whose overrides handle the messages their class
// knows and pass the rest to their base class's; the last stop is
// DefaultHandler, which for a windowed control calls the window's original
// procedure (the base class procedure, by default DefWindowProc). Perform
// sends a message to the object directly, without the window.
//
// Keys. A key message taken from the queue is first offered to the control as
// CN_KEYDOWN / CN_CHAR (Application does this): menu shortcuts and dialog keys
// (Tab, Enter, Escape, arrows: CM_DIALOGKEY to the parent form, which
// broadcasts it to its controls) are handled there. Otherwise the message is
// dispatched: WM_KEYDOWN / WM_CHAR / WM_KEYUP go first to the parent form when
// its KeyPreview is on, then to the control's OnKeyDown / OnKeyPress / OnKeyUp;
// a handler that sets the key to 0 consumes it, otherwise the (possibly
// changed) key goes on to the default handling.
//
// Mouse. WM_LBUTTONDOWN / UP / DBLCLK and WM_MOUSEMOVE become OnMouseDown /
// OnMouseUp / OnDblClick / OnMouseMove; with csClickEvents in ControlStyle a
// left-button release inside the control after a press in it calls Click().
// A right-button release shows the control's (or its parent's) PopupMenu.

#include "platform/vcl/Component.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/LookState.h"
#include "platform/vcl/ShiftState.h"
#include "platform/win32/WinTypes.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TControl;
class TWinControl;
class TPopupMenu;

// A window message as the class library passes it around.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// Messages of the class library itself (not the window manager's).
inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_ACTIVATE = CM_BASE + 0;
inline constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
inline constexpr UINT CM_DIALOGKEY = CM_BASE + 5;    // WParam key, LParam shift state bits
inline constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;   // WParam character, LParam shift state bits
inline constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7; // LParam the TWinControl* focused
inline constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr UINT CM_HITTEST = CM_BASE + 10;
inline constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
inline constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
inline constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
inline constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
inline constexpr UINT CM_CTL3DCHANGED = CM_BASE + 16;
inline constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 17;
inline constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
inline constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr UINT CM_MENUCHANGED = CM_BASE + 21;
inline constexpr UINT CM_APPKEYDOWN = CM_BASE + 22;
inline constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;
inline constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
inline constexpr UINT CM_ENTER = CM_BASE + 26;
inline constexpr UINT CM_EXIT = CM_BASE + 27;
inline constexpr UINT CM_DESIGNHITTEST = CM_BASE + 28;
inline constexpr UINT CM_ICONCHANGED = CM_BASE + 29;
inline constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30; // WParam key; nonzero: the control takes it
inline constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 32;
inline constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 33;
inline constexpr UINT CM_RECREATEWND = CM_BASE + 38;
inline constexpr UINT CM_CHILDKEY = CM_BASE + 44;
inline constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 46;
inline constexpr UINT CM_HINTSHOW = CM_BASE + 48;
inline constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 49;

// Notifications reflected by a parent to the child control they concern
// (WM_COMMAND from a child window arrives at that child as CN_COMMAND, ...).
inline constexpr UINT CN_BASE = 0xBC00;
inline constexpr UINT CN_COMMAND = CN_BASE + 0x0111;
inline constexpr UINT CN_NOTIFY = CN_BASE + 0x004E;
inline constexpr UINT CN_DRAWITEM = CN_BASE + 0x002B;
inline constexpr UINT CN_MEASUREITEM = CN_BASE + 0x002C;
inline constexpr UINT CN_KEYDOWN = CN_BASE + 0x0100;
inline constexpr UINT CN_KEYUP = CN_BASE + 0x0101;
inline constexpr UINT CN_CHAR = CN_BASE + 0x0102;
inline constexpr UINT CN_SYSKEYDOWN = CN_BASE + 0x0104;
inline constexpr UINT CN_SYSCHAR = CN_BASE + 0x0106;

// Modal results: a form's ModalResult ends its modal loop; buttons carry one.
using TModalResult = Integer;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Dragging between controls: a drag in dmAutomatic mode starts when the left
// button goes down on the control.
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// Cursor values: the normal one, the busy one (Screen's while it works), and
// those a drag shows over a control that accepts and elsewhere.
inline constexpr Integer crDefault = 0;
inline constexpr Integer crHourGlass = -11;
inline constexpr Integer crDrag = -12;
inline constexpr Integer crNoDrop = -13;

enum TControlStyleItem {
    csAcceptsControls,
    csCaptureMouse,
    csClickEvents,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoStdEvents,
    csReplicatable
};
using TControlStyle = TSetOf<TControlStyleItem>;

using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                       Integer X, Integer Y)>;
using TMouseMoveEvent =
    std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TMessageHandler = std::function<void(TMessage& Message)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y,
                                          TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
using TWindowProcedure = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

namespace vcl {
// Answers of WM_GETDLGCODE: the keys a control wants for itself instead of
// the dialog handling.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;

// A push button's answer to a dialog key (CM_DIALOGKEY): Enter clicks it when
// it is the default button, Escape when it is the cancel button, either with
// no shift key down and while the button can take the focus. Answers whether
// it clicked; the message's Result is then 1.
bool ClickOnDialogKey(TWinControl& button, TMessage& message, bool isDefault, bool isCancel);
} // namespace vcl

namespace vcl {
// What controls ask of the application object (TApplication, Forms.h), which
// registers itself here while it exists.
class TControlApplication {
public:
    // The mouse moved over a control: the hint follows it.
    virtual void HintMouseMessage(TControl* control, TPoint point) = 0;
    // Offers a key to the forms' main menus, except to `alreadyAsked`.
    virtual bool IsShortCut(Word key, TShiftState shift, TWinControl* alreadyAsked) = 0;
    // An exception a window procedure did not handle: answers whether it was
    // handled; otherwise it goes on.
    virtual bool HandleException(TObject* sender, const Exception& error) = 0;

protected:
    ~TControlApplication() = default;
};
// The registered application object, or nullptr.
TControlApplication* ControlApplication();
void SetControlApplication(TControlApplication* application);
} // namespace vcl

// Shift state from the MK_* flags of a mouse message's WParam.
TShiftState MouseKeysToShiftState(WPARAM keys);
// The shift state of the keyboard now (GetKeyState of Shift, Ctrl, Alt).
TShiftState KeyboardShiftState();
// Shift state bits as carried by CM_DIALOGKEY / CM_DIALOGCHAR.
inline LPARAM ShiftStateToLParam(TShiftState shift) {
    return static_cast<LPARAM>(shift.Bits());
}
inline TShiftState LParamToShiftState(LPARAM value) {
    return TShiftState::FromBits(static_cast<std::uint64_t>(value));
}

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* value);
    // A control read from a form resource takes the windowed control it is
    // nested in as its parent.
    void SetParentComponent(TComponent* value) override;

    // Bounds, relative to the parent's client area.
    Integer Left() const { return FLeft; }
    Integer Top() const { return FTop; }
    Integer Width() const { return FWidth; }
    Integer Height() const { return FHeight; }
    void SetLeft(Integer value) { SetBounds(value, FTop, FWidth, FHeight); }
    void SetTop(Integer value) { SetBounds(FLeft, value, FWidth, FHeight); }
    void SetWidth(Integer value) { SetBounds(FLeft, FTop, value, FHeight); }
    void SetHeight(Integer value) { SetBounds(FLeft, FTop, FWidth, value); }
    virtual void SetBounds(Integer left, Integer top, Integer width, Integer height);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    // The client area, at (0, 0); the whole control unless a class says less.
    virtual TRect ClientRect() const;
    Integer ClientWidth() const { return ClientRect().Width(); }
    Integer ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(Integer value);
    void SetClientHeight(Integer value);
    TPoint ClientToScreen(TPoint point) const;
    TPoint ScreenToClient(TPoint point) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);

    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible itself and every parent up to a form or a parentless control.
    bool Showing() const;

    // The form the control lives on as a windowed control: the nearest one
    // up the parents, the control itself included, that is a form (a form
    // answers itself); nullptr when there is none. GetParentForm (Forms.h)
    // answers it as a form.
    virtual TWinControl* ParentFormControl() const;

    // Caption and Text are one value (the window text once there is a window).
    virtual String Text() const;
    virtual void SetText(const String& value);
    String Caption() const { return Text(); }
    void SetCaption(const String& value) { SetText(value); }

    const String& Hint() const { return FHint; }
    void SetHint(const String& value) { FHint = value; }
    // ShowHint follows the parent's while ParentShowHint is on; setting
    // ShowHint turns ParentShowHint off, so a control (a page) can show the
    // hints of its controls whatever its parent says.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool value);

    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* value) { FFont->Assign(value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);

    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* value);

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle value) { FControlStyle = value; }

    // Dragging this control onto others (see vcl/DragDrop.h). BeginDrag
    // starts at once when immediate, otherwise once the mouse has moved
    // `threshold` pixels (5 when negative) with the button down.
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode value) { FDragMode = value; }
    void BeginDrag(bool immediate, Integer threshold = -1);
    void EndDrag(bool drop);
    bool Dragging() const;
    // A drag over this control: Accept starts false; with OnDragOver set it
    // starts true and the handler decides. X and Y are client coordinates.
    virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, Integer X, Integer Y);
    // The drag of this control ended: on Target (null when cancelled or
    // dropped where nothing accepted).
    virtual void DoEndDrag(TObject* Target, Integer X, Integer Y);

    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TNotifyEvent OnStartDrag;
    TEndDragEvent OnEndDrag;

    // Runs OnClick (classes add their own behaviour, a button its modal result).
    virtual void Click();
    virtual void DblClick();

    // Message handling; see the top of this file.
    virtual void WndProc(TMessage& Message);
    void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);
    LRESULT Perform(UINT message, WPARAM wParam, LPARAM lParam);

    // Marks the control for painting (its window, or its parent's for a
    // control without a window of its own).
    virtual void Invalidate();
    virtual void Repaint();
    void BringToFront();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnResize;

    void Notification(TComponent* component, TOperation operation) override;

protected:
    // Registers the handler for a message number and answers the handler it
    // replaced (empty when none), which a handler that wants the inherited
    // behaviour calls; without one, the class's own HandleMessage.
    TMessageHandler SetMessageHandler(UINT message, TMessageHandler handler);
    // The class's own handling of a message that no registered handler took;
    // see the top of this file. The base passes it to DefaultHandler.
    virtual void HandleMessage(TMessage& Message);

    virtual void Resize();
    virtual void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y);
    virtual void MouseMove(TShiftState shift, Integer x, Integer y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y);
    // The parent re-lays out its aligned controls when this one changed.
    void RequestAlign();
    virtual void FontChanged();
    virtual void TextChanged();
    void Loaded() override;

    // Text storage of controls without a window.
    String FText;
    // False once the control is destroyed, for code that must know whether a
    // handler it ran destroyed it.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

private:
    friend class TWinControl;
    // The control goes away: a drag from or over it ends.
    void LeaveDrag();
    void HandleMouseMessage(TMessage& Message);
    // A left press (shift holds ssDouble for a double click) and release: the
    // release over the control that was pressed clicks it.
    void LeftButtonDown(TShiftState shift, Integer x, Integer y);
    void LeftButtonUp(TShiftState shift, Integer x, Integer y);
    void PopupAtMouse(Integer x, Integer y);
    void ParentFontChanged();
    void ParentColorChanged();
    void ParentShowHintChanged();

    TWinControl* FParent = nullptr;
    Integer FLeft = 0;
    Integer FTop = 0;
    Integer FWidth = 0;
    Integer FHeight = 0;
    TAlign FAlign = alNone;
    bool FEnabled = true;
    bool FVisible = true;
    String FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    TColor FColor = clWindow;
    bool FParentColor = false;
    TPopupMenu* FPopupMenu = nullptr;
    TControlStyle FControlStyle;
    TDragMode FDragMode = dmManual;
    bool FMousePressed = false;
    bool FChangingFont = false;
    std::unordered_map<UINT, TMessageHandler> FMessageHandlers;
};

// What a windowed control asks of the window manager when its window is made.
struct TCreateParams {
    String Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    Integer X = 0;
    Integer Y = 0;
    Integer Width = 0;
    Integer Height = 0;
    HWND WndParent = nullptr;
    // The class the window is registered under (the control's class name).
    String WinClassName;
    // A window class of the window manager whose procedure does the default
    // handling ("LISTBOX"); empty: DefWindowProc.
    String BaseClassName;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // Child controls in insertion order.
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const;
    bool ContainsControl(const TControl* control) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    // The visible child under a client point (disabled ones too when asked).
    TControl* ControlAtPos(TPoint point, bool allowDisabled) const;

    // The window, created with its parents' when first needed.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded();
    // Destroys the window (and its children's) and creates it again if it
    // was there.
    void RecreateWnd();
    // The object bound to a window, or nullptr.
    static TWinControl* FindControl(HWND window);
    // A window of someone else (a system dialog) that a control without a
    // parent control lives in; its window is then a child of that window.
    void SetParentWindow(HWND value);

    // Code bound to the control's window (a subclassing hook) is told each
    // time the control has made its window, so that it can bind to the new
    // one after a re-creation. One listener per key; the key removes it.
    void AddWindowCreatedListener(const void* key, std::function<void(TWinControl*)> listener);
    void RemoveWindowCreatedListener(const void* key);

    Integer TabOrder() const;
    void SetTabOrder(Integer value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);
    // The windowed children in tab order, recursively when asked.
    std::vector<TWinControl*> TabOrderList(bool recursive) const;
    // The next control after current in tab order (wrapping round).
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                 bool checkParent) const;
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

    bool Focused() const;
    virtual bool CanFocus() const;
    virtual void SetFocus();

    // Sends the message to every child control until one answers nonzero.
    void Broadcast(TMessage& Message);

    // Lays the aligned children out again (top, bottom, left, right, client).
    void Realign();
    TRect ClientRect() const override;

    String Text() const override;
    void SetText(const String& value) override;
    void SetBounds(Integer left, Integer top, Integer width, Integer height) override;
    void SetParent(TWinControl* value) override;
    void SetEnabled(bool value) override;
    void SetVisible(bool value) override;
    void Invalidate() override;
    void Repaint() override;

    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    // The window goes first, while the control is whole: its messages reach
    // every override.
    void BeforeDestruction() override;
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateWnd();
    virtual void DestroyWnd();
    void CreateHandle();
    void DestroyHandle();
    // Runs after the window exists (its children's windows too).
    virtual void CreateWindowHandleDone();

    // Key processing: answer true when the key was consumed.
    virtual bool DoKeyDown(Word& key, TShiftState shift);
    virtual bool DoKeyPress(char& key);
    virtual bool DoKeyUp(Word& key, TShiftState shift);
    virtual void DoEnter();
    virtual void DoExit();
    // Menu shortcuts of the pop-up menus up the parents, the parent form and
    // the application.
    bool IsMenuKey(Word key, TShiftState shift);

    // What the form a control lives on does for it; TCustomForm overrides
    // these, and they are called only on the control that
    // ParentFormControl answers.
    // Whether the form sees its controls' keys before they do.
    virtual bool PreviewsKeys() const { return false; }
    // Offers a key to the form's own menu.
    virtual bool IsShortCut(Word key, TShiftState shift);
    // Gives the focus to one of the form's controls.
    virtual void FocusControl(TWinControl* control);
    // One of the form's controls got the focus.
    virtual void SetFocusedControl(TWinControl* control);
    // A control left the form.
    virtual void ControlRemoved(TControl* control);
    // Lays out the aligned children within rect.
    virtual void AlignControls(TControl* control, TRect& rect);
    void Loaded() override;
    void HandleMessage(TMessage& Message) override;

    // WM_PAINT: the window's own look (PaintWindow), then its visible
    // graphic children (PaintControls), each clipped to its bounds.
    void PaintHandler(TMessage& Message);
    // The window's own look; by default its client area in its Color.
    virtual void PaintWindow(HDC dc);
    void PaintControls(HDC dc);
    // What the control's look depends on beyond what invalidates it anyway:
    // a message after which it differs repaints the window.
    virtual TLookState LookState() const;

private:
    friend class TControl;
    friend struct TWinControlAccess;
    LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void HandleWindowMessage(TMessage& Message);
    // Keys offered before they are dispatched (Application does this): menu
    // shortcuts, dialog keys to the parent form, accelerators.
    void CNKeyDown(TMessage& Message);
    void CNSysKeyDown(TMessage& Message);
    void CNSysChar(TMessage& Message);
    void CNChar(TMessage& Message);
    // Keys dispatched: the parent form's key preview, then the key events.
    void WMKeyDown(TMessage& Message);
    void WMKeyUp(TMessage& Message);
    void WMChar(TMessage& Message);
    void WMContextMenu(TMessage& Message);
    void WMSetFocus(TMessage& Message);
    void WMWindowPosChanged(TMessage& Message);
    void WMSetText(TMessage& Message);
    void WMNCDestroy(TMessage& Message);
    // The form tells its controls when the focus enters and leaves them.
    void CMEnter(TMessage& Message);
    void CMExit(TMessage& Message);
    // WM_COMMAND, WM_NOTIFY, WM_DRAWITEM and WM_MEASUREITEM go to the child
    // control they concern as CN_COMMAND, CN_NOTIFY, ...
    void ReflectToChild(TMessage& Message);
    void UpdateBoundsFromWindow();
    void ReadTextFromWindow();

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    HWND FHandle = nullptr;
    HWND FParentWindow = nullptr;
    std::vector<std::pair<const void*, std::function<void(TWinControl*)>>> FWindowCreatedListeners;
    TWindowProcedure FDefWndProc = nullptr;
    bool FTabStop = false;
    bool FAligning = false;
    bool FSettingBounds = false;
};

// A windowed control that paints itself on a canvas (Paint runs on WM_PAINT).
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* Canvas() const { return FCanvas.get(); }

protected:
    // Paints on Canvas, which draws on the paint cycle's device context.
    virtual void Paint();
    void PaintWindow(HDC dc) override;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// A control without a window that paints on its parent's canvas (label,
// speed button, bevel, image).
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* Canvas() const { return FCanvas.get(); }

protected:
    virtual void Paint();

private:
    friend class TWinControl;
    std::unique_ptr<TCanvas> FCanvas;
};

// Finds the control whose window is `window` or the nearest parent window
// bound to a control.
TWinControl* FindVCLWindow(HWND window);
