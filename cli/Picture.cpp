/*
 * Keeps a picture of a dialog, or of the whole screen, and writes it as SVG or PNG. Pictures come
 * in two ways: BeforeClosingGesture paints one just before a gesture, and a window hook takes one
 * while a watched window is being hidden. Write prefers the first kind and falls back on the
 * second. The hook procedure has no object of its own, so the shared pointer `watching` leads it
 * to the request that installed it.
 */
#include "cli/Picture.h"

#include "cli/PictureFile.h"

#include "cli/TextArguments.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/SvgPicture.h"
#include "platform/win32/Windows.h"

#include <strings.h>

namespace cli {
namespace {

// The size test must come first: for a text shorter than the suffix, the pointer passed to
// strcasecmp would start before the text.
bool EndsWith(const String& text, const String& suffix) {
    return text.size() >= suffix.size() &&
           strcasecmp(text.c_str() + text.size() - suffix.size(), suffix.c_str()) == 0;
}

// The page of a page control in the window's tree whose caption (without
// its accelerator mark) is `name`, compared without regard to case.
struct FoundPage {
    TPageControl* control = nullptr;
    Integer index = -1;
};

FoundPage FindPage(HWND window, const String& name) {
    FoundPage found;
    auto visit = [&](HWND child) {
        auto* pages = dynamic_cast<TPageControl*>(TWinControl::FindControl(child));
        // Once a page is found, later windows are passed over, so the first match in visiting
        // order wins.
        if (!pages || found.control) {
            return;
        }
        for (Integer index = 0; index < pages->PageCount(); ++index) {
            const String caption = vcl::StripAccelerator(pages->Pages(index)->Caption());
            if (strcasecmp(caption.c_str(), name.c_str()) == 0) {
                found = FoundPage{pages, index};
                return;
            }
        }
    };
    // The window itself is tried here because EnumChildWindows reports only what lies below it.
    visit(window);
    std::vector<HWND> children;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) {
            reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) {
        visit(child);
    }
    return found;
}

// The one request the hook serves; set in its constructor and cleared in its destructor.
PictureRequest* watching = nullptr;

} // namespace

PictureRequest::PictureRequest(String file, String page, std::vector<String> dialogCaptions,
                               bool screen)
    : FFile(std::move(file)), FPage(std::move(page)), FDialogCaptions(std::move(dialogCaptions)),
      FScreen(screen) {
    // A second request made while another is watching gets no hook and keeps only the pictures of
    // its own gestures.
    if (Wanted() && watching == nullptr) {
        watching = this;
        FHook = SetWindowsHookEx(WH_CALLWNDPROC, &WatchProcedure, nullptr, 0);
    }
}

PictureRequest::~PictureRequest() {
    if (FHook) {
        UnhookWindowsHookEx(FHook);
    }
    if (watching == this) {
        watching = nullptr;
    }
}

LRESULT PictureRequest::WatchProcedure(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // A WH_CALLWNDPROC hook runs before the window receives the message. WM_SHOWWINDOW with a zero
    // wParam means it is about to be hidden, so it is still visible here and can be painted. The
    // parent test leaves only top-level windows.
    if (code == HC_ACTION && message && message->message == WM_SHOWWINDOW && !message->wParam &&
        watching && IsWindowVisible(message->hwnd) &&
        GetAncestor(message->hwnd, GA_PARENT) == GetDesktopWindow()) {
        const String caption = win32::ScreenCaption(message->hwnd);
        for (const String& dialog : watching->FDialogCaptions) {
            // The caption must match exactly, case included. A later match overwrites the picture,
            // so the last dialog to go away is the one kept.
            if (caption == dialog) {
                if (watching->FScreen) {
                    watching->FClosingScreen = PaintedScreen();
                } else {
                    watching->FClosingPicture = PaintedPicture(message->hwnd);
                }
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

win32::Picture PaintedPicture(HWND window) {
    // Without RDW_INVALIDATE this paints only the regions already waiting for it, children
    // included.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return win32::ComposeWindow(window);
}

win32::Screen PaintedScreen() {
    for (HWND window : win32::TopLevelWindows()) {
        if (IsWindowVisible(window)) {
            RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    }
    return win32::ComposeScreen(win32::DefaultScreenWidth, win32::DefaultScreenHeight);
}

bool PictureRequest::BeforeClosingGesture(win32::ScriptedUser& user, HWND dialog) {
    if (!Wanted() || !IsWindow(dialog)) {
        return false;
    }
    if (!FPage.empty()) {
        const FoundPage page = FindPage(dialog, FPage);
        // Once found, the page stays found, even if a later gesture comes in a dialog without it.
        FPageFound = FPageFound || page.control != nullptr;
        // One click is the limit for the whole request: if the tab does not change the page, the
        // next call takes the picture instead of putting the gesture off again.
        if (page.control && page.control->ActivePageIndex() != page.index && !FPageClicked) {
            // The user clicks the page's tab, then goes on.
            FPageClicked = true;
            // The click goes to the middle of the tab: a Left of 10 and a width of 60 give x = 40
            // in the control, which is then turned into screen coordinates.
            const TRect tab = page.control->TabRect(page.index);
            const TPoint centre = page.control->ClientToScreen(
                Point(tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2));
            user.ClickAt(POINT{centre.X, centre.Y});
            return true;
        }
    }
    if (FScreen) {
        FScreenPicture = PaintedScreen();
    } else {
        FPicture = PaintedPicture(dialog);
    }
    return false;
}

void PictureRequest::Write() const {
    if (!Wanted()) {
        return;
    }
    const std::optional<win32::Picture>& picture = FPicture ? FPicture : FClosingPicture;
    const std::optional<win32::Screen>& screen = FScreenPicture ? FScreenPicture : FClosingScreen;
    if (FScreen ? !screen : !picture) {
        throw Exception("no dialog of the add-in was shown to picture");
    }
    // Tested after the picture, so a run that showed no dialog is told that and not that a page is
    // missing.
    if (!FPage.empty() && !FPageFound) {
        throw Exception("the dialog has no page \"" + Shown(FPage) + "\"");
    }
    if (FScreen) {
        // Only this ending, in upper or lower case, gives a PNG: "shot.PNG" does, while "shot"
        // becomes SVG.
        if (EndsWith(LowerCase(FFile), ".png")) {
            WritePngFile(FFile, win32::ScreenToSvg(*screen, win32::SvgTextPlacement::PerCharacter));
        } else {
            WriteSvgFile(FFile, win32::ScreenToSvg(*screen));
        }
        return;
    }
    if (EndsWith(LowerCase(FFile), ".png")) {
        // Converters may not stretch a line of text to a width, so each
        // character goes where the font model puts it.
        WritePngFile(FFile, win32::PictureToSvg(*picture, win32::SvgTextPlacement::PerCharacter));
    } else {
        WriteSvgFile(FFile, win32::PictureToSvg(*picture));
    }
}

} // namespace cli
