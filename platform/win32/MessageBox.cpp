/*
 * Builds a modal message box and runs it until it has an answer. MessageBox decodes the type bits
 * into a list of answers and an icon name, measures the text, creates the window with its
 * children, then pumps messages. One local variable, `answer`, ends the loop when it is no longer
 * 0: the dialog handler sets it on clicks and on close, the loop itself on Enter, Escape and
 * WM_QUIT. Loading this code also installs a handler that shows critical errors through the same
 * function.
 */
#include "platform/win32/MessageBox.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win32/Activation.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/Input.h"
#include "platform/win32/Messages.h"
#include "platform/win32/StandardControls.h"
#include "platform/win32/SystemIcons.h"
#include "platform/win32/TextLayout.h"
#include "platform/win32/WindowManager.h"

#include <algorithm>
#include <vector>

namespace {

struct Answer {
    int id;
    const char* caption;
};

// The low four bits are one number, so the icon and modality bits are masked off first: 0x1016 &
// 0x0F is 6, MB_CANCELTRYCONTINUE. MB_OK and unknown values share the default. The order matters:
// the first answer becomes the default button and, without a Cancel, the answer given on WM_QUIT.
std::vector<Answer> AnswersOf(UINT type) {
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE:
        return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
    default:
        return {{IDOK, "OK"}};
    }
}

// The answer is dropped, so here the three buttons do no more than close the box. The active
// window becomes the owner and is disabled meanwhile.
void ShowCriticalError(const String& message) {
    MessageBox(GetActiveWindow(), message.c_str(), win32::kNoDiskCaption,
               MB_CANCELTRYCONTINUE | MB_ICONHAND | MB_SYSTEMMODAL);
}

// The comma expression installs the handler as a side effect of initialising this constant, so no
// start-up call is needed.
const bool criticalErrorsShown = (rtl::SetCriticalErrorHandler(&ShowCriticalError), true);

// The name of the icon the box shows (a static of style SS_ICON), or none.
const char* IconOf(UINT type) {
    // The icon field is a number and not a set of flags: 0x30 is Exclamation, not Hand and
    // Question together. It must be compared as a whole.
    switch (type & 0xF0) {
    case MB_ICONHAND:
        return "Hand";
    case MB_ICONQUESTION:
        return "Question";
    case MB_ICONEXCLAMATION:
        return "Exclamation";
    case MB_ICONASTERISK:
        return "Asterisk";
    default:
        return nullptr;
    }
}

// Where the parts of a box go: the icon at the top left, the text beside it
// in lines at most 360 pixels wide, the buttons centred in a row below.
struct BoxLayout {
    int width = 0;
    int height = 0;
    RECT text{};
    int buttonsLeft = 0;
    int buttonsTop = 0;
};

constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 10;

// Example without an icon, with one button and text 100 pixels wide: the text needs 12 + 100 + 12
// = 124 and the button row 75 + 24 = 99, so the minimum of 160 wins and the button starts at (160
// - 75) / 2 = 42.
BoxLayout LayOut(const String& text, bool withIcon, std::size_t buttons) {
    const LOGFONT font;
    int textWidth = 0;
    const std::vector<String> lines = win32::WrapTextLines(font, text, 360);
    for (const String& line : lines) {
        textWidth = std::max(textWidth, win32::FontTextWidth(font, line));
    }
    const int textHeight = static_cast<int>(lines.size()) * win32::FontCellHeight(font);
    const int textLeft = withIcon ? kMargin + win32::SystemIconSize + kMargin : kMargin;
    const int content = std::max(textHeight, withIcon ? win32::SystemIconSize : 0);
    // Text lower than the icon is centred against it; taller text makes the difference 0 and
    // starts at the margin.
    const int textTop = kMargin + (content - textHeight) / 2;
    // There is one gap fewer than there are buttons: three take 3 * 85 - 10 = 245 pixels.
    const int rowWidth = static_cast<int>(buttons) * (kButtonWidth + kButtonGap) - kButtonGap;
    BoxLayout layout;
    layout.width = std::max({textLeft + textWidth + kMargin, rowWidth + 2 * kMargin, 160});
    layout.text = RECT{textLeft, textTop, layout.width - kMargin, textTop + textHeight};
    layout.buttonsTop = kMargin + content + 16;
    layout.buttonsLeft = (layout.width - rowWidth) / 2;
    layout.height = layout.buttonsTop + kButtonHeight + kMargin;
    return layout;
}

// The icon, the text and one button per answer, the first the default;
// answers it.
HWND AddBoxControls(HWND box, const char* text, const char* icon, const BoxLayout& layout,
                    const std::vector<Answer>& answers) {
    if (icon) {
        CreateWindowEx(0, "Static", icon, WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, kMargin,
                       win32::SystemIconSize, win32::SystemIconSize, box, nullptr, nullptr,
                       nullptr);
    }
    CreateWindowEx(
        0, "Static", text ? text : "", WS_CHILD | WS_VISIBLE, layout.text.left, layout.text.top,
        layout.text.right - layout.text.left, layout.text.bottom - layout.text.top, box,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(IDC_MESSAGE_TEXT)), nullptr, nullptr);
    HWND first = nullptr;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // The control id, passed in the menu parameter as for any child window, is the answer's
        // id. WM_COMMAND and GetDlgCtrlID therefore give the result without a lookup.
        HWND button = CreateWindowEx(
            0, "Button", answers[i].caption,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
            layout.buttonsLeft + (kButtonWidth + kButtonGap) * static_cast<int>(i),
            layout.buttonsTop, kButtonWidth, kButtonHeight, box,
            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(answers[i].id)), nullptr, nullptr);
        first = first ? first : button;
    }
    return first;
}

// The box's modal loop, until `answer` is set: Enter answers with the focused
// button (the default one when the focus is elsewhere), Escape with
// `escapeAnswer` when it is not 0; WM_QUIT answers `quitAnswer` and is posted
// again for the loop outside.
void RunBoxLoop(HWND box, HWND defaultButton, int escapeAnswer, int quitAnswer, int& answer) {
    // If something else destroys the box, the loop ends with `answer` still 0.
    while (answer == 0 && IsWindow(box)) {
        MSG message;
        if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Waiting in the box's name makes the exception for exhausted input describe this box.
            win32::WaitForInput(box);
            continue;
        }
        // The peek took WM_QUIT off the queue; unless it is posted again, the outer loop would not
        // see it.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            answer = quitAnswer;
            return;
        }
        // Keys handled here skip TranslateMessage and DispatchMessage, so the focused button does
        // not get them as well. Keys for windows outside the box take the normal path.
        if (message.message == WM_KEYDOWN && (message.hwnd == box || IsChild(box, message.hwnd))) {
            if (message.wParam == VK_RETURN) {
                HWND focus = GetFocus();
                answer = GetDlgCtrlID(focus && IsChild(box, focus) ? focus : defaultButton);
                continue;
            }
            if (message.wParam == VK_ESCAPE && escapeAnswer != 0) {
                answer = escapeAnswer;
                continue;
            }
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

} // namespace

// Answers the id of the chosen button, or 0 when the box could not be created or vanished before
// an answer. A null text counts as empty.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    (void)criticalErrorsShown;
    win32::RegisterStandardControls();
    const std::vector<Answer> answers = AnswersOf(type);
    const char* icon = IconOf(type);
    const BoxLayout layout = LayOut(text ? text : "", icon != nullptr, answers.size());
    // Centred on the screen.
    RECT screen{};
    GetWindowRect(GetDesktopWindow(), &screen);
    HWND box = CreateWindowEx(WS_EX_DLGMODALFRAME, "#32770", caption ? caption : "Error",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU,
                              (screen.right - screen.left - layout.width) / 2,
                              (screen.bottom - screen.top - layout.height) / 2, layout.width,
                              layout.height, owner, nullptr, nullptr, nullptr);
    if (!box) {
        return 0;
    }
    int answer = 0;
    const bool hasCancel = std::any_of(answers.begin(), answers.end(),
                                       [](const Answer& a) { return a.id == IDCANCEL; });
    // The handler holds a reference to the local `answer`, so it must be removed before this
    // function returns. Without a Cancel button WM_CLOSE sets no answer and the loop goes on.
    win32::SetDialogHandler(
        box, [&answer, hasCancel](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
            if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
                answer = LOWORD(wParam);
            } else if (message == WM_CLOSE && hasCancel) {
                answer = IDCANCEL;
            }
            return 0;
        });
    HWND defaultButton = AddBoxControls(box, text, icon, layout, answers);
    // Both are read before the box is shown and the owner disabled, as those steps change them. An
    // owner that was disabled already stays so afterwards.
    HWND previousActive = GetActiveWindow();
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    // The handler goes first, so that messages sent during destruction no longer reach it. The
    // owner and the previously active window may have been destroyed while the loop ran, hence the
    // IsWindow checks.
    auto cleanUp = [&] {
        win32::SetDialogHandler(box, nullptr);
        DestroyWindow(box);
        if (ownerWasEnabled && IsWindow(owner)) {
            EnableWindow(owner, TRUE);
        }
        if (previousActive && IsWindow(previousActive)) {
            SetActiveWindow(previousActive);
        }
    };
    // Set up before the owner is disabled: WaitForInput can raise EInputExhausted out of the loop,
    // and the owner must be enabled again then too.
    ScopeGuard cleanUpWhenDone(cleanUp);
    if (ownerWasEnabled) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(box, SW_SHOW);
    SetFocus(defaultButton);
    // Without Cancel, 0 turns Escape off, and WM_QUIT gives the first answer: Yes for MB_YESNO,
    // Abort for MB_ABORTRETRYIGNORE.
    RunBoxLoop(box, defaultButton, hasCancel ? IDCANCEL : 0,
               hasCancel ? IDCANCEL : answers.front().id, answer);
    return answer;
}
