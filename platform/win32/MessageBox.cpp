#include "platform/win32/MessageBox.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win32/Activation.h"
#include "platform/win32/ControlMessages.h"
#include "platform/win32/Input.h"
#include "platform/win32/Messages.h"
#include "platform/win32/StandardControls.h"
#include "platform/win32/WindowManager.h"

#include <algorithm>
#include <vector>

namespace {

struct Answer {
    int id;
    const char* caption;
};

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

void ShowCriticalError(const String& message) {
    MessageBox(GetActiveWindow(), message.c_str(), win32::kNoDiskCaption,
               MB_CANCELTRYCONTINUE | MB_ICONHAND | MB_SYSTEMMODAL);
}

const bool criticalErrorsShown = (rtl::SetCriticalErrorHandler(&ShowCriticalError), true);

// The text and one button per answer, the first the default; answers it.
HWND AddBoxControls(HWND box, const char* text, int width, const std::vector<Answer>& answers) {
    CreateWindowEx(0, "Static", text ? text : "", WS_CHILD | WS_VISIBLE, 12, 12, width - 24, 48,
                   box, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(IDC_MESSAGE_TEXT)),
                   nullptr, nullptr);
    HWND first = nullptr;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        HWND button = CreateWindowEx(
            0, "Button", answers[i].caption,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
            40 + 85 * static_cast<int>(i), 76, 75, 23, box,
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
    while (answer == 0 && IsWindow(box)) {
        MSG message;
        if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            win32::WaitForInput(box);
            continue;
        }
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            answer = quitAnswer;
            return;
        }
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

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    (void)criticalErrorsShown;
    win32::RegisterStandardControls();
    const std::vector<Answer> answers = AnswersOf(type);
    const int width = 80 + 85 * static_cast<int>(answers.size());
    HWND box = CreateWindowEx(WS_EX_DLGMODALFRAME, "#32770", caption ? caption : "Error",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 100, width, 120, owner,
                              nullptr, nullptr, nullptr);
    if (!box) {
        return 0;
    }
    int answer = 0;
    const bool hasCancel = std::any_of(answers.begin(), answers.end(),
                                       [](const Answer& a) { return a.id == IDCANCEL; });
    win32::SetDialogHandler(
        box, [&answer, hasCancel](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
            if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
                answer = LOWORD(wParam);
            } else if (message == WM_CLOSE && hasCancel) {
                answer = IDCANCEL;
            }
            return 0;
        });
    HWND defaultButton = AddBoxControls(box, text, width, answers);
    HWND previousActive = GetActiveWindow();
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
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
    ScopeGuard cleanUpWhenDone(cleanUp);
    if (ownerWasEnabled) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(box, SW_SHOW);
    SetFocus(defaultButton);
    RunBoxLoop(box, defaultButton, hasCancel ? IDCANCEL : 0,
               hasCancel ? IDCANCEL : answers.front().id, answer);
    return answer;
}
