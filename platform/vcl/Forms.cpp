/*
 * Runs top-level windows in the VCL manner on Win32: their creation styles, focus, menu bar, modal
 * loops and closing, together with the message pump and the list of live forms. Messages are taken
 * from the queue by TApplication::ProcessMessage, which tries keys as shortcuts or dialog keys
 * before dispatching them; what reaches a form arrives in TCustomForm::HandleMessage. Forms enter
 * themselves in Screen when built and leave it when destroyed, and Activated tells Screen which
 * one is active. Modal and main loops share HandleMessage and end on flags, FModalResult and
 * FTerminated, that handlers set while a message is being processed.
 */
#include "platform/vcl/Forms.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/DragDrop.h"

#include "platform/vcl/Menus.h"
#include "platform/vcl/internal/MenuBar.h"
#include "platform/win32/Windows.h"

#include <algorithm>

// Both pointers are null until their initializers here have run, in this order. Forms built by
// static initializers elsewhere can come earlier, hence the null checks on them in this code.
TApplication* Application = new TApplication();
TScreen* Screen = new TScreen();

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {
    // The qualified call goes past this class's SetVisible, which would run the hide event and
    // window work on a form still being built.
    TWinControl::SetVisible(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
    if (Screen) {
        Screen->AddForm(this);
    }
}

TCustomForm::~TCustomForm() {
    // A form that was not deleted (one on the stack) has its window and
    // components still: they go here, as far as this class goes.
    TWinControl::BeforeDestruction();
    if (Screen) {
        Screen->RemoveForm(this);
    }
    // SetMainForm asks for no free notification, so the form itself has to clear the pointer, or
    // Run would go on using a destroyed form.
    if (Application && Application->MainForm() == this) {
        Application->SetMainForm(nullptr);
    }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    if (value != FBorderStyle) {
        FBorderStyle = value;
        // Border styles become window styles only in CreateParams, so an existing window has to be
        // built again to show the change.
        RecreateWnd();
    }
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control == FActiveControl) {
        return;
    }
    // A form that is loading or not yet visible may name a control that cannot take the focus at
    // present; Activated checks it again later. On a visible form the error comes before
    // FActiveControl changes.
    if (control && !IsLoading() && Visible() && !control->CanFocus()) {
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    }
    FActiveControl = control;
    if (control && FActive && control->CanFocus()) {
        ::SetFocus(control->Handle());
    }
}

// Unlike SetActiveControl, this needs a non-null control and checks it even on a hidden form. When
// the form is not active the choice is only stored, and Activated applies it.
void TCustomForm::FocusControl(TWinControl* control) {
    if (!control->CanFocus()) {
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    }
    FActiveControl = control;
    // The window can already be the active one while FActive is still false, because WM_ACTIVATE
    // goes through DefaultHandler before Activated sets the flag.
    if (FActive || (HandleAllocated() && GetActiveWindow() == Handle())) {
        ::SetFocus(control->Handle());
    }
}

// Both fields change before a message is sent, so handlers already see the new control, and a
// nested call with the same control returns at once. The order is exit from the old control, the
// form's own notice, then entry into the new one. A null control gives only the first two.
void TCustomForm::SetFocusedControl(TWinControl* control) {
    if (control == FFocusedControl) {
        return;
    }
    TWinControl* previous = FFocusedControl;
    FFocusedControl = control;
    FActiveControl = control;
    if (previous) {
        previous->Perform(CM_EXIT, 0, 0);
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
    if (control) {
        control->Perform(CM_ENTER, 0, 0);
    }
}

// Clears the focus pointers when they name the removed control or one inside it. Removing a panel
// that holds the focused edit must drop the edit too, or Activated would later call CanFocus on a
// control that has left the form.
void TCustomForm::ControlRemoved(TControl* control) {
    auto* windowed = dynamic_cast<TWinControl*>(control);
    auto inside = [&](TWinControl* candidate) {
        if (!candidate) {
            return false;
        }
        if (candidate == control) {
            return true;
        }
        return windowed && windowed->ContainsControl(candidate);
    };
    if (inside(FActiveControl)) {
        FActiveControl = nullptr;
    }
    if (inside(FFocusedControl)) {
        FFocusedControl = nullptr;
    }
}

void TCustomForm::SetMenu(TMainMenu* value) {
    FMenu = value;
    if (value) {
        value->FreeNotification(this);
    }
    // The menu bar takes its room above the client area, or gives it back.
    if (HandleAllocated()) {
        // Position, size and order stay as they are; SWP_FRAMECHANGED makes Windows send
        // WM_NCCALCSIZE, where MenuBarMessage reserves the bar's height. With the menu set to
        // null, HasMenuBar is false and the default calculation returns the room.
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

bool TCustomForm::HasMenuBar() const {
    return FMenu != nullptr && Parent() == nullptr;
}

// Reached from HandleMessage only while HasMenuBar is true, so FMenu is not null here.
void TCustomForm::MenuBarMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_NCCALCSIZE:
        DefaultHandler(Message);
        // LParam points to a RECT or to NCCALCSIZE_PARAMS, whose first member is a RECT, so one
        // cast serves both forms. The minimum keeps the client area from turning inside out when
        // the window is lower than the bar.
        if (auto* rect = reinterpret_cast<RECT*>(Message.LParam)) {
            rect->top = std::min<LONG>(rect->top + vcl::MenuBarHeight, rect->bottom);
        }
        return;
    case WM_NCPAINT:
        DefaultHandler(Message);
        vcl::PaintMenuBar(*this, -1, -1);
        return;
    case WM_NCHITTEST: {
        RECT window{};
        GetWindowRect(Handle(), &window);
        // The coordinates are signed screen positions: on a monitor left of or above the primary
        // one they are negative, which plain LOWORD and HIWORD would lose.
        const POINT point{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        if (point.x >= window.left && point.x < window.right && point.y >= window.top &&
            point.y < window.top + vcl::MenuBarHeight) {
            Message.Result = HTMENU;
            return;
        }
        DefaultHandler(Message);
        return;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // HTMENU is the answer WM_NCHITTEST gave for this point. The click is turned into window
        // coordinates to match the item rectangles; a click on the bar beside the items is still
        // consumed.
        if (Message.WParam == static_cast<WPARAM>(HTMENU)) {
            RECT window{};
            GetWindowRect(Handle(), &window);
            const TPoint point = Point(GET_X_LPARAM(Message.LParam) - window.left,
                                       GET_Y_LPARAM(Message.LParam) - window.top);
            const auto items = vcl::MenuBarItems(*FMenu);
            for (Integer index = 0; index < static_cast<Integer>(items.size()); ++index) {
                if (vcl::MenuBarItemRect(*this, index).Contains(point)) {
                    vcl::RunMenuBar(*this, index, true, true);
                    break;
                }
            }
            Message.Result = 0;
            return;
        }
        DefaultHandler(Message);
        return;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off before
        // comparing: 0xF103 counts as SC_KEYMENU, 0xF100. LParam then carries the typed character,
        // or 0 when the menu key was pressed alone.
        if ((Message.WParam & 0xFFF0) == SC_KEYMENU) {
            OpenMenuBarByKey(static_cast<char>(Message.LParam));
            Message.Result = 0;
            return;
        }
        DefaultHandler(Message);
        return;
    default:
        DefaultHandler(Message);
        return;
    }
}

// Looks for the character after the first '&' of each caption, ignoring the case of ASCII letters,
// and opens the first match. With "&File" the mark is at 0, so both 'f' and 'F' open it. A caption
// without '&', or with it as the last character, matches nothing.
bool TCustomForm::OpenMenuBarByKey(char accelerator) {
    if (!HasMenuBar() || !HandleAllocated()) {
        return false;
    }
    if (accelerator == 0) {
        vcl::RunMenuBar(*this, -1, false, false);
        return true;
    }
    const auto items = vcl::MenuBarItems(*FMenu);
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    for (Integer index = 0; index < static_cast<Integer>(items.size()); ++index) {
        const String& caption = items[static_cast<std::size_t>(index)]->Caption();
        const std::size_t mark = caption.find('&');
        if (mark != String::npos && mark + 1 < caption.size() &&
            upper(caption[mark + 1]) == upper(accelerator)) {
            vcl::RunMenuBar(*this, index, false, true);
            return true;
        }
    }
    return false;
}

bool TCustomForm::IsShortCut(Word key, TShiftState shift) {
    return FMenu && FMenu->IsShortCut(key, shift);
}

TWinControl* TCustomForm::ParentFormControl() const {
    // The method is const to fit const controls, but callers need a form they can change, hence
    // the cast.
    return const_cast<TCustomForm*>(this);
}

TCustomForm* GetParentForm(const TControl* control) {
    return control ? dynamic_cast<TCustomForm*>(control->ParentFormControl()) : nullptr;
}

// Font and brush colour are copied in on each call, so changes to the form's properties show the
// next time the canvas is fetched. The form keeps ownership of the canvas.
TCanvas* TCustomForm::Canvas() {
    FCanvas->SetFont(Font());
    FCanvas->Brush()->SetColor(Color());
    return FCanvas.get();
}

// Uses the primary screen: a 320 by 240 form on 1920 by 1080 goes to left 800, top 420. A form
// larger than the screen gets negative coordinates, so that it overhangs equally on both sides.
void TCustomForm::CenterOnScreen() {
    const Integer left = (GetSystemMetrics(SM_CXSCREEN) - Width()) / 2;
    const Integer top = (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2;
    SetBounds(left, top, Width(), Height());
}

// The events run before the state changes: in OnShow the form still reports itself hidden, in
// OnHide still visible. The window is created and centred before OnShow, so that handler can move
// the form and have the last word on its place. Setting the present value again runs no event.
void TCustomForm::SetVisible(bool value) {
    if (value == Visible()) {
        return;
    }
    if (value) {
        HandleNeeded();
        if (FPosition == poScreenCenter || FPosition == poDesktopCenter) {
            CenterOnScreen();
        }
        DoShow();
        TControl::SetVisible(true);
        FFormState.Include(fsVisible);
        if (HandleAllocated()) {
            ShowWindow(Handle(), SW_SHOWNORMAL);
        }
    } else {
        DoHide();
        TControl::SetVisible(false);
        FFormState.Exclude(fsVisible);
        if (HandleAllocated()) {
            ShowWindow(Handle(), SW_HIDE);
        }
    }
}

void TCustomForm::Show() {
    SetVisible(true);
    if (HandleAllocated()) {
        BringWindowToTop(Handle());
    }
}

namespace {

// Carries the window to spare into DisableWindow and the list of disabled ones back out to
// ShowModal.
struct TDisabledWindows {
    HWND except = nullptr;
    std::vector<HWND> windows;
};

BOOL DisableWindow(HWND window, LPARAM data) {
    auto* disabled = reinterpret_cast<TDisabledWindows*>(data);
    // Only windows that were enabled are recorded, so ending a modal form does not enable what was
    // disabled before it. If form A is modal over the main form and opens B, B records A but not
    // the main form, which stays disabled until A ends.
    if (window != disabled->except && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        disabled->windows.push_back(window);
    }
    // TRUE keeps the enumeration going; FALSE would stop it at this window.
    return TRUE;
}

} // namespace

// Disables the other windows, shows the form and handles messages until FModalResult is set and
// CloseModal lets it stand. The checks come before anything is changed, so a refused call leaves
// no trace.
TModalResult TCustomForm::ShowModal() {
    if (Visible() || !Enabled() || FFormState.Contains(fsModal)) {
        throw EInvalidOperation("Cannot make a visible window modal");
    }
    ReleaseCapture();
    HWND previousActive = GetActiveWindow();
    FFormState.Include(fsModal);
    TDisabledWindows disabled;
    // Handle creates the window if need be, so the form's own window exists and can be spared when
    // the enumeration starts.
    disabled.except = Handle();
    EnumWindows(&DisableWindow, reinterpret_cast<LPARAM>(&disabled));
    // The other windows are enabled before the form is hidden. Hiding the active window while they
    // are still disabled would make Windows activate a window of another program.
    auto restore = [&]() {
        for (HWND window : disabled.windows) {
            if (IsWindow(window)) {
                EnableWindow(window, TRUE);
            }
        }
        if (HandleAllocated()) {
            Hide();
        }
        FFormState.Exclude(fsModal);
        if (previousActive && IsWindow(previousActive) && IsWindowVisible(previousActive)) {
            SetActiveWindow(previousActive);
        }
    };
    // Cleared before Show, so a result set in OnShow counts: the loop is then not entered at all.
    FModalResult = mrNone;
    // The guard also restores the windows when a handler's exception leaves the loop. On a normal
    // return the result has been copied before Hide runs, so OnHide cannot change it.
    ScopeGuard restoreWhenDone(restore);
    Show();
    while (FModalResult == mrNone) {
        Application->HandleMessage(this);
        // Termination ends the loop without CloseModal, so OnCloseQuery cannot hold the
        // application back. It is passed on outwards, since enclosing modal loops and Run see the
        // same flag.
        if (Application->Terminated()) {
            FModalResult = mrCancel;
        } else if (FModalResult != mrNone) {
            CloseModal();
        }
    }
    return FModalResult;
}

// The action starts as caNone, so a refusal from OnCloseQuery and a caNone chosen in OnClose end
// alike: the result goes back to mrNone and the loop in ShowModal continues. For caHide nothing is
// done here, because ShowModal hides the form on its way out.
void TCustomForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    switch (action) {
    case caNone:
        FModalResult = mrNone;
        break;
    case caFree:
        Release();
        break;
    default:
        break;
    }
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) {
        OnCloseQuery(this, canClose);
    }
    return canClose;
}

void TCustomForm::Close() {
    // Only the result is set here; ShowModal's loop notices it after the current message and asks
    // OnCloseQuery through CloseModal. Asking here too would ask twice.
    if (FFormState.Contains(fsModal)) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) {
        return;
    }
    TCloseAction action = caHide;
    DoClose(action);
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        break;
    case caFree:
        Release();
        break;
    case caNone:
        break;
    }
    // The form is still alive here even after caFree, since Release only posts a message. Closing
    // the main form ends the application unless OnClose chose caNone.
    if (action != caNone && Application && Application->MainForm() == this) {
        Application->Terminate();
    }
}

void TCustomForm::Release() {
    // Always later, from the message loop: the form may be inside one of its
    // own handlers or its own modal loop now.
    PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // A form placed inside another control stays an ordinary child window with the base class's
    // styles.
    if (Parent()) {
        return;
    }
    // Without WS_VISIBLE the window starts hidden, so SetVisible can place it and run OnShow
    // before it appears.
    params.Style &= ~(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    params.Style |= WS_CLIPCHILDREN;
    const DWORD systemMenu = FBorderIcons.Contains(biSystemMenu) ? WS_SYSMENU : 0;
    switch (FBorderStyle) {
    case bsNone:
        params.Style |= WS_POPUP;
        break;
    case bsDialog:
        params.Style |= WS_POPUP | WS_CAPTION | systemMenu;
        params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        params.Style |= WS_POPUP | WS_CAPTION | systemMenu;
        params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSingle:
    case bsSizeable:
        params.Style |= WS_OVERLAPPED | WS_CAPTION | systemMenu |
                        (FBorderStyle == bsSizeable ? WS_THICKFRAME : 0) |
                        (FBorderIcons.Contains(biMinimize) ? WS_MINIMIZEBOX : 0) |
                        (FBorderIcons.Contains(biMaximize) ? WS_MAXIMIZEBOX : 0);
        break;
    }
    // For a window without WS_CHILD this names the owner, not a parent: the form stays above the
    // application's window and is hidden when that is minimized.
    params.WndParent = Application ? Application->Handle() : nullptr;
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
}

void TCustomForm::DoCreate() {
    if (OnCreate) {
        OnCreate(this);
    }
}

void TCustomForm::DoShow() {
    if (OnShow) {
        OnShow(this);
    }
}

void TCustomForm::DoHide() {
    if (OnHide) {
        OnHide(this);
    }
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) {
        OnClose(this, action);
    }
}

void TCustomForm::LoadFromResource() {
    LoadFromResource(ClassName());
}

// The reader gets the bindings as they are now, so fields and handlers bound after this call are
// not connected by it. When called from a constructor, DoCreate does not reach overrides in
// classes derived further, as their part of the object does not exist yet.
void TCustomForm::LoadFromResource(const String& resourceName) {
    const String* text = FindFormResource(resourceName);
    if (!text) {
        throw EResNotFound("Resource " + resourceName + " not found");
    }
    vcl::TFormReader reader(this, FBindings);
    reader.Read(*text);
    DoCreate();
}

// Repeated notices of the same state are dropped, so the events run once per change. Deactivation
// keeps FActiveControl, which is how the focus returns to the same control next time, and leaves
// Screen's active form in place.
void TCustomForm::Activated(bool active) {
    if (active == FActive) {
        return;
    }
    // Set before SetFocus, whose messages come back into this form and may ask whether it is
    // active.
    FActive = active;
    if (active) {
        FFormState.Include(fsActivated);
        if (Screen) {
            Screen->SetActiveForm(this);
        }
        TWinControl* target = FActiveControl;
        // The remembered control may have been disabled or hidden meanwhile; the search then picks
        // another one that can take the focus.
        if (!target || !target->CanFocus()) {
            target = FindNextControl(nullptr, true, true, false);
        }
        if (target && target->CanFocus()) {
            ::SetFocus(target->Handle());
        }
        if (OnActivate) {
            OnActivate(this);
        }
    } else if (OnDeactivate) {
        OnDeactivate(this);
    }
}

void TCustomForm::HandleMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CLOSE:
        // Not passed on to the default handling, which would destroy the window without asking
        // OnCloseQuery.
        Close();
        return;
    case WM_ACTIVATE:
        // The default handling of WM_ACTIVATE gives the focus to the form's window itself, so it
        // has to run before Activated moves it to a control. The low word is taken because the
        // high word tells whether the window is minimized.
        DefaultHandler(Message);
        Activated(LOWORD(Message.WParam) != WA_INACTIVE);
        return;
    case CM_DIALOGKEY:
        DialogKey(Message);
        return;
    case CM_RELEASE:
        // Free destroys this object, so nothing of the form may be touched after it.
        Free();
        return;
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
    case WM_NCHITTEST:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_SYSCOMMAND:
        if (HasMenuBar()) {
            MenuBarMessage(Message);
            return;
        }
        TWinControl::HandleMessage(Message);
        return;
    default:
        TWinControl::HandleMessage(Message);
    }
}

void TCustomForm::DialogKey(TMessage& Message) {
    // Tab and Shift+Tab move the focus; other keys go to the controls.
    const TShiftState shift = LParamToShiftState(Message.LParam);
    if (Message.WParam == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
        // The second argument is the direction: true for Tab, false for Shift+Tab. Ctrl+Tab and
        // Alt+Tab do not get here.
        SelectNext(FActiveControl, !shift.Contains(ssShift), true);
        Message.Result = 1;
        return;
    }
    TWinControl::HandleMessage(Message);
}

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
TForm::~TForm() = default;

// ---------------------------------------------------------------------------
// TApplication

namespace {

LRESULT ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

TApplication::TApplication() : TComponent(nullptr), FIcon(std::make_unique<TIcon>()) {
    // Controls reach the application through this pointer and the TControlApplication interface,
    // not through the global above.
    vcl::SetControlApplication(this);
}

TApplication::~TApplication() {
    // Another application object may have registered since; its registration is left alone.
    if (vcl::ControlApplication() == this) {
        vcl::SetControlApplication(nullptr);
    }
}

// The window is made again if the stored handle no longer names one, while the class is registered
// only when it is not known yet. It has no size and no WS_VISIBLE, so it does not show.
HWND TApplication::Handle() {
    if (!FHandle || !IsWindow(FHandle)) {
        WNDCLASS existing{};
        if (!GetClassInfo(nullptr, "TApplication", &existing)) {
            WNDCLASS windowClass{};
            windowClass.lpfnWndProc = &ApplicationWindowProc;
            windowClass.lpszClassName = "TApplication";
            windowClass.hIcon = FIcon->Handle();
            RegisterClass(&windowClass);
        }
        FHandle = CreateWindowEx(0, "TApplication", FTitle.c_str(),
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                                 nullptr, nullptr, nullptr, nullptr);
    }
    return FHandle;
}

void TApplication::SetTitle(const String& value) {
    FTitle = value;
    // Does not create the window just for the title; Handle uses FTitle when it does so.
    if (FHandle && IsWindow(FHandle)) {
        SetWindowText(FHandle, value.c_str());
    }
}

// A true return means that a message was taken from the queue, not that a control used it.
bool TApplication::ProcessMessage() {
    MSG msg{};
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    }
    if (msg.message == WM_QUIT) {
        // WM_QUIT comes only once, so it is kept as a flag that nested loops can all see.
        FTerminated = true;
        return true;
    }
    bool handled = false;
    // DragKeyMessage is asked first; a key it takes reaches neither shortcuts nor controls.
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && vcl::DragKeyMessage(msg)) {
        return true;
    }
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
        // Shortcuts and dialog keys are looked at before the key is
        // dispatched (CN_KEYDOWN and its kind).
        if (TWinControl* control = FindVCLWindow(msg.hwnd)) {
            // The control gets the message under a shifted number, CN_BASE plus the original, and
            // a result other than 0 means the key is used up.
            handled = control->Perform(CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            handled = IsShortCut(static_cast<Word>(msg.wParam), KeyboardShiftState());
        }
    }
    // A used key skips TranslateMessage too, so it leaves no WM_CHAR behind to be typed into a
    // control.
    if (!handled) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return true;
}

void TApplication::ProcessMessages() {
    while (ProcessMessage()) {
    }
}

// After waiting it returns without handling the new input; the next call takes it. Callers
// therefore loop and check their own end condition each turn.
void TApplication::HandleMessage(TCustomForm* waiting) {
    if (!ProcessMessage()) {
        // HandleAllocated is asked first because Handle would create a window merely to wait on
        // it.
        HWND window = waiting && waiting->HandleAllocated() ? waiting->Handle() : GetActiveWindow();
        win32::WaitForInput(window);
    }
}

void TApplication::Run() {
    // A Terminate from before Run is forgotten here.
    FTerminated = false;
    while (!FTerminated) {
        // FMainForm is read afresh each turn, as handlers may replace or free the main form.
        HandleMessage(FMainForm);
    }
}

void TApplication::Terminate() {
    FTerminated = true;
}

// The caller passes a form it has already asked as alreadyAsked, so that its menu is not searched
// twice for one key.
bool TApplication::IsShortCut(Word key, TShiftState shift, TWinControl* alreadyAsked) {
    TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
    if (active && active != alreadyAsked && active->IsShortCut(key, shift)) {
        return true;
    }
    // While a modal form is up the main form answers no shortcut: it is
    // disabled, or, not shown, would have been.
    const bool modal = active && active->FormState().Contains(fsModal);
    if (FMainForm && FMainForm != alreadyAsked && FMainForm != active && !modal &&
        (!FMainForm->HandleAllocated() || IsWindowEnabled(FMainForm->Handle())) &&
        FMainForm->IsShortCut(key, shift)) {
        return true;
    }
    return false;
}

bool TApplication::HandleException(TObject* sender, const Exception& error) {
    if (OnException) {
        OnException(sender, error);
        return true;
    }
    return false;
}

void TApplication::SetShowHint(bool value) {
    FShowHint = value;
    if (!value) {
        CancelHint();
    }
}

// Registers for free notification once per change of control, so FHintControl does not outlive its
// control. OnHint, however, runs on each call, even when the control is the same.
void TApplication::HintMouseMessage(TControl* control, TPoint) {
    if (FShowHint && control && control->ShowHint() && !control->Hint().empty()) {
        if (control != FHintControl) {
            if (FHintControl) {
                FHintControl->RemoveFreeNotification(this);
            }
            FHintControl = control;
            control->FreeNotification(this);
        }
        const String& hint = control->Hint();
        // Only the part before '|' is shown: "Open|Opens a file" gives "Open". Without a '|', find
        // returns npos and substr takes the whole text.
        FHint = hint.substr(0, hint.find('|'));
        if (OnHint) {
            OnHint(this);
        }
    } else {
        CancelHint();
    }
}

// Clears the hint without running OnHint, and can be called when there is none.
void TApplication::CancelHint() {
    if (FHintControl) {
        FHintControl->RemoveFreeNotification(this);
    }
    FHintControl = nullptr;
    FHint.clear();
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove) {
        if (component == FMainForm) {
            FMainForm = nullptr;
        }
        // The control is already going away, so the pointer is just dropped, without the
        // deregistration that CancelHint does.
        if (component == FHintControl) {
            FHintControl = nullptr;
            FHint.clear();
        }
    }
}

// ---------------------------------------------------------------------------
// TScreen

TScreen::TScreen() : TComponent(nullptr) {}
TScreen::~TScreen() = default;

TCustomForm* TScreen::Forms(int index) const {
    if (index < 0 || index >= FormCount()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return FForms[static_cast<std::size_t>(index)];
}

// The form's stored choice, which need not have the keyboard focus at the moment.
TWinControl* TScreen::ActiveControl() const {
    return FActiveForm ? FActiveForm->ActiveControl() : nullptr;
}

Integer TScreen::Width() const {
    return GetSystemMetrics(SM_CXSCREEN);
}

Integer TScreen::Height() const {
    return GetSystemMetrics(SM_CYSCREEN);
}

// The list holds plain pointers in order of creation and owns nothing; the form's constructor adds
// it and its destructor takes it out.
void TScreen::AddForm(TCustomForm* form) {
    FForms.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
    // ActiveControl and the shortcut search follow this pointer, so it must not stay on a form
    // that is going away.
    if (FActiveForm == form) {
        FActiveForm = nullptr;
    }
}

void TScreen::SetActiveForm(TCustomForm* form) {
    FActiveForm = form;
}

void vcl::ResetApplication() {
    // The hint goes first, while its control is certain to exist: CancelHint calls into the
    // control, which DestroyComponents may be about to free.
    Application->CancelHint();
    Application->DestroyComponents();
    // A main form the application does not own survives DestroyComponents, so it is forgotten
    // explicitly.
    Application->SetMainForm(nullptr);
    Application->OnException = nullptr;
    Application->OnHint = nullptr;
    Application->FTerminated = false;
    Screen->SetActiveForm(nullptr);
}
