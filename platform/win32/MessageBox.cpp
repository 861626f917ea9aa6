#include "platform/win32/MessageBox.h"

#include "platform/rtl/Files.h"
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
    CreateWindowEx(0, "Static", text ? text : "", WS_CHILD | WS_VISIBLE, 12, 12, width - 24, 48,
                   box, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(IDC_MESSAGE_TEXT)),
                   nullptr, nullptr);
    std::vector<HWND> buttons;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        buttons.push_back(CreateWindowEx(
            0, "Button", answers[i].caption,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
            40 + 85 * static_cast<int>(i), 76, 75, 23, box,
            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(answers[i].id)), nullptr, nullptr));
    }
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
    try {
        if (ownerWasEnabled) {
            EnableWindow(owner, FALSE);
        }
        ShowWindow(box, SW_SHOW);
        SetFocus(buttons.front());
        while (answer == 0 && IsWindow(box)) {
            MSG message;
            if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
                win32::WaitForInput(box);
                continue;
            }
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                answer = hasCancel ? IDCANCEL : answers.front().id;
                break;
            }
            if (message.message == WM_KEYDOWN &&
                (message.hwnd == box || IsChild(box, message.hwnd))) {
                if (message.wParam == VK_RETURN) {
                    answer = GetDlgCtrlID(GetFocus() && IsChild(box, GetFocus()) ? GetFocus()
                                                                                 : buttons.front());
                    continue;
                }
                if (message.wParam == VK_ESCAPE && hasCancel) {
                    answer = IDCANCEL;
                    continue;
                }
            }
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
    return answer;
}
