#pragma once
// The picture asked for with --picture FILE (and --picture-page NAME): the
// add-in's dialog as the user sees it just before the command's last gesture
// in it, written as SVG, or as PNG through an SVG converter on the machine.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Screen.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/WinTypes.h"

#include <optional>
#include <vector>

namespace win32 {
class ScriptedUser;
}

namespace cli {

class PictureRequest {
public:
    PictureRequest() = default;
    // Watches the add-in's dialogs (by caption) from now on, so that a
    // dialog that closes by itself, with no gesture in it, is pictured as it
    // goes away.
    // With `screen` the picture is the whole screen at that moment.
    PictureRequest(String file, String page, std::vector<String> dialogCaptions,
                   bool screen = false);
    ~PictureRequest();
    PictureRequest(const PictureRequest&) = delete;
    PictureRequest& operator=(const PictureRequest&) = delete;

    bool Wanted() const { return !FFile.empty(); }

    // Called by a command's user just before a gesture that may end the
    // dialog. With a page asked for that the dialog's page control does not
    // show yet, clicks its tab instead and answers true: the gesture waits
    // for the next turn. Otherwise paints what is pending in the dialog,
    // keeps its picture (the last one kept is written) and answers false.
    bool BeforeClosingGesture(win32::ScriptedUser& user, HWND dialog);

    // Writes the picture kept; raises Exception when none was taken, when
    // the page asked for is not in the dialog, or when writing failed.
    void Write() const;

private:
    static LRESULT WatchProcedure(int code, WPARAM wParam, LPARAM lParam);

    String FFile;
    String FPage;
    std::vector<String> FDialogCaptions;
    HHOOK FHook = nullptr;
    bool FPageFound = false;
    bool FPageClicked = false;
    bool FScreen = false;
    std::optional<win32::Picture> FPicture;
    std::optional<win32::Picture> FClosingPicture;
    std::optional<win32::Screen> FScreenPicture;
    std::optional<win32::Screen> FClosingScreen;
};

// The top-level window's picture after painting what is pending in it.
win32::Picture PaintedPicture(HWND window);
// The whole screen after painting what is pending in every window.
win32::Screen PaintedScreen();

} // namespace cli
