#pragma once
// Forms, the application object and the screen.
//
// A form class built from a form resource declares its fields and handlers,
// binds them by name and then loads its resource, all in its constructor:
//
//     class TOpenForm : public TForm {
//     public:
//         explicit TOpenForm(TComponent* AOwner) : TForm(AOwner) {
//             BindField("btOK", btOK);
//             BindHandler("btOKClick", &TOpenForm::btOKClick);
//             BindMessage(WM_USER + 2, &TOpenForm::pmStart);
//             LoadFromResource(); // reads "TOpenForm", runs OnCreate
//             ...
//         }
//         TButton* btOK = nullptr;
//         void btOKClick(TObject* Sender);
//         void pmStart(TMessage& Message); // may call DefaultHandler(Message)
//     };
//
// OnCreate runs inside LoadFromResource, right after the components were
// read: the old creation order. (C++ has no hook after the whole
// construction, so the new order is not offered.) ShowModal runs a modal loop that pumps the
// queue, waiting for input when it is empty, until ModalResult is set; a
// button's modal result, the close box (mrCancel) and the dialog keys
// (Escape to the cancel button, Enter to the default button, through
// CM_DIALOGKEY) end it.

#include "platform/vcl/Controls.h"
#include "platform/vcl/FormResources.h"

#include <functional>
#include <memory>
#include <vector>

class TMainMenu;
class TMenuItem;

// Posted by Release: the form frees itself when the message comes.
inline constexpr UINT CM_RELEASE = CM_BASE + 61;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSetOf<TBorderIcon>;
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsActivated };
using TFormState = TSetOf<TFormStateItem>;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons value) { FBorderIcons = value; }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }
    bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool value) { FOldCreateOrder = value; }

    // The control that has (or gets, when the form is shown) the focus.
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* control);
    // Gives the focus to control (now when the form is active).
    void FocusControl(TWinControl* control) override;
    // Called when a control of this form got the focus.
    void SetFocusedControl(TWinControl* control) override;
    // A control of this form left it: it can no longer be the active one.
    void ControlRemoved(TControl* control) override;
    // A form is the form of its controls.
    TWinControl* ParentFormControl() const override;

    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* value);
    // Offers a key to the form's main menu: runs the matching item.
    bool IsShortCut(Word key, TShiftState shift) override;
    // A top-level form with a main menu shows it as a menu bar above its
    // client area, worked by mouse and keys (Alt or F10, Alt+letter).
    bool HasMenuBar() const;
    // Enters the menu bar from the keyboard: accelerator 0 highlights its
    // first item, a letter opens the item it marks. False when there is no
    // bar or no such item.
    bool OpenMenuBarByKey(char accelerator);

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    TFormState FormState() const { return FFormState; }
    bool Active() const { return FActive; }

    // The form's canvas, carrying its font.
    TCanvas* Canvas();

    void SetVisible(bool value) override;
    void Show();
    void Hide() { SetVisible(false); }
    virtual TModalResult ShowModal();
    // Modal: sets ModalResult to mrCancel. Otherwise asks OnCloseQuery, runs
    // OnClose and hides (or frees) the form.
    void Close();
    bool CloseQuery();
    // Frees the form once the message it is handling is done.
    void Release();

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    // Builds the components from the resource registered under ClassName()
    // (EResNotFound when there is none), binds the fields and handlers given
    // so far, then runs OnCreate when OldCreateOrder is set.
    void LoadFromResource();
    // The same with an explicit class name (a form class that reuses the
    // resource of another).
    void LoadFromResource(const String& resourceName);

    template <typename T> void BindField(const String& name, T*& field) {
        FBindings.BindField(name, field);
    }
    template <typename F, typename... Args>
    void BindHandler(const String& name, void (F::*method)(Args...)) {
        F* self = static_cast<F*>(this);
        FBindings.BindHandler(name, std::function<void(Args...)>([self, method](Args... args) {
                                  (self->*method)(std::forward<Args>(args)...);
                              }));
    }
    // A message handler of this form by message number.
    template <typename F> void BindMessage(UINT message, void (F::*method)(TMessage&)) {
        F* self = static_cast<F*>(this);
        SetMessageHandler(message, [self, method](TMessage& m) { (self->*method)(m); });
    }

    void CreateParams(TCreateParams& params) override;
    void Loaded() override;
    bool PreviewsKeys() const override { return FKeyPreview; }
    virtual void DoCreate();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    // Ends a modal loop turn where ModalResult was set.
    void CloseModal();

    void HandleMessage(TMessage& Message) override;

private:
    void DialogKey(TMessage& Message);
    void MenuBarMessage(TMessage& Message);
    void Activated(bool active);
    void CenterOnScreen();

    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDesigned;
    bool FKeyPreview = false;
    bool FOldCreateOrder = false;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    TMainMenu* FMenu = nullptr;
    TModalResult FModalResult = mrNone;
    TFormState FFormState;
    bool FActive = false;
    std::unique_ptr<TCanvas> FCanvas;
    vcl::TFormBindings FBindings;
};

// The form a control lives on (the nearest form up the parents, the control
// itself included), or nullptr.
TCustomForm* GetParentForm(const TControl* control);

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;
};

namespace vcl {
// Test support: frees the forms and components the application owns and
// forgets its main form, hint, handlers and termination.
void ResetApplication();
} // namespace vcl

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
using THintEvent = std::function<void(TObject* Sender)>;

class TApplication : public TComponent, public vcl::TControlApplication {
public:
    TApplication();
    ~TApplication() override;

    // The application's hidden window (the owner of every form's window),
    // created when first needed and again when the window manager was reset.
    HWND Handle();
    TIcon* Icon() const { return FIcon.get(); }
    const String& Title() const { return FTitle; }
    void SetTitle(const String& value);

    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* form) { FMainForm = form; }

    // Takes and handles every message that is queued or due now (a timer
    // that is due by the clock, a window to paint), then returns.
    void ProcessMessages();
    // Handles one message; when none is there, waits for input in the window
    // of `waiting` (win32::EInputExhausted when none can come).
    void HandleMessage(TCustomForm* waiting = nullptr);
    // Handles one message if there is one; answers whether it did.
    bool ProcessMessage();
    // Runs the message loop until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // Offers a key to the main menus: the active form's (unless it is
    // `alreadyAsked`), then the main form's.
    bool IsShortCut(Word key, TShiftState shift, TWinControl* alreadyAsked = nullptr) override;

    // An exception that a window procedure did not handle: OnException gets
    // it when assigned (answers true); otherwise the caller lets it go on.
    bool HandleException(TObject* sender, const Exception& error) override;
    TExceptionEvent OnException;

    // Hints: the control under the mouse with ShowHint on and a hint text
    // becomes the hint control and its hint the one displayed.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    const String& Hint() const { return FHint; }
    TControl* HintControl() const { return FHintControl; }
    void HintMouseMessage(TControl* control, TPoint point) override;
    void CancelHint();
    THintEvent OnHint;

    void Notification(TComponent* component, TOperation operation) override;

private:
    friend void vcl::ResetApplication();
    HWND FHandle = nullptr;
    std::unique_ptr<TIcon> FIcon;
    String FTitle = "Delphi";
    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FShowHint = true;
    String FHint;
    TControl* FHintControl = nullptr;
};

class TScreen : public TComponent {
public:
    TScreen();
    ~TScreen() override;

    int FormCount() const { return static_cast<int>(FForms.size()); }
    TCustomForm* Forms(int index) const;
    TCustomForm* ActiveForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const;
    Integer Width() const;
    Integer Height() const;
    Integer PixelsPerInch() const { return 96; }
    Integer Cursor() const { return FCursor; }
    void SetCursor(Integer value) { FCursor = value; }

    // Kept by the forms themselves.
    void AddForm(TCustomForm* form);
    void RemoveForm(TCustomForm* form);
    void SetActiveForm(TCustomForm* form);

private:
    std::vector<TCustomForm*> FForms;
    TCustomForm* FActiveForm = nullptr;
    Integer FCursor = 0;
};

extern TApplication* Application;
extern TScreen* Screen;
