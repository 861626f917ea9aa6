/*
 * Takes the picture of a dialog and writes it as SVG or PNG. BeforeClosingGesture keeps the dialog
 * as it stands before a scripted gesture, and a message hook keeps one whose window is about to
 * hide. Write prefers the first, falls back to the second and raises when there is neither. The
 * hook procedure is static, so it reaches its request through the file-level pointer, which one
 * request holds at a time. A PNG is made by an outside converter run through the shell, by way of
 * two temporary files beside the target.
 */
#include "cli/Picture.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/SvgPicture.h"
#include "platform/win32/Windows.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <strings.h>
#include <unistd.h>

namespace cli {
namespace {

bool EndsWith(const String& text, const String& suffix) {
    // The size test comes first: with a text shorter than the suffix, the pointer would start
    // before the text.
    return text.size() >= suffix.size() &&
           strcasecmp(text.c_str() + text.size() - suffix.size(), suffix.c_str()) == 0;
}

// The page of a page control in the window's tree whose caption (without
// its accelerator mark) is `name`, compared without regard to case.
struct FoundPage {
    // Null means that no page matched; the index counts from 0, as ActivePageIndex does.
    TPageControl* control = nullptr;
    Integer index = -1;
};

// Tries the window itself, then its descendants in the order EnumChildWindows gives them. The
// first match wins, since visit does nothing once a control is found, and a window with no page
// control behind it fails the cast and is skipped.
FoundPage FindPage(HWND window, const String& name) {
    FoundPage found;
    auto visit = [&](HWND child) {
        auto* pages = dynamic_cast<TPageControl*>(TWinControl::FindControl(child));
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

// Gives the first executable candidate, or an empty text when there is none. An empty entry means
// the current folder: for convert, the path /usr/bin::/opt/bin tries /usr/bin/convert, ./convert
// and /opt/bin/convert.
String FindOnPath(const String& program) {
    const char* path = std::getenv("PATH");
    String rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const String folder = rest.substr(0, colon);
        rest = colon == String::npos ? String() : rest.substr(colon + 1);
        const String candidate = (folder.empty() ? String(".") : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return String();
}

// Makes the text one word for the shell, which expands nothing between single quotes. A quote
// inside closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
String Quoted(const String& text) {
    String result = "'";
    for (char c : text) {
        result += c == '\'' ? String("'\\''") : String(1, c);
    }
    return result + "'";
}

// Opening a FIFO or a device would wait for a reader or write elsewhere,
// and replacing one would take it from its user.
void RefuseIrregularFile(const String& file) {
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::path(file), error);
    // A missing file passes, as it is yet to be made. The status is that of a link's target, so a
    // link to a regular file passes too.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw Exception("cannot write the picture " + file + ": it is not a regular file");
    }
}

void WriteFile(const String& file, const String& content) {
    RefuseIrregularFile(file);
    // Cleared so that an older error is not given as the reason for this one.
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The reason the file could not be opened (a missing folder, no right).
    const int openError = out.is_open() ? 0 : errno;
    out << content;
    out.close();
    // The stream remembers a failure to open, write or close, so one test covers all three. It
    // follows close because closing flushes what is still buffered.
    if (!out) {
        throw Exception("cannot write the picture " + file +
                        (openError != 0 ? String(": ") + std::strerror(openError) : String()));
    }
}

// Converts the SVG document into a PNG file with the first converter on the
// machine that makes it; FILE is replaced only by a picture made.
void WritePng(const String& file, const String& svg) {
    RefuseIrregularFile(file);
    // A link is written through, as a written SVG is. A name that begins
    // with '-' must not read as a converter's option.
    std::error_code error;
    const std::filesystem::path linked = std::filesystem::canonical(file, error);
    const String target = error ? file : linked.string();
    const String path = !target.empty() && target[0] == '-' ? "./" + target : target;
    // Both temporary files lie beside the target, so that the rename below stays in one folder.
    // For a new file -a.png they are ./-a.png.pathlark.svg and ./-a.png.pathlark.png.
    const String temporary = path + ".pathlark.svg";
    const String converted = path + ".pathlark.png";
    const String input = Quoted(temporary);
    const String output = Quoted(converted);
    struct Converter {
        const char* program;
        String arguments; // after the program
    };
    const Converter converters[] = {
        {"rsvg-convert", " -o " + output + " " + input},
        {"inkscape", " --export-type=png --export-filename=" + output + " " + input},
        {"convert", " -density 96 " + input + " " + output},
    };
    bool found = false;
    bool made = false;
    WriteFile(temporary, svg);
    for (const Converter& converter : converters) {
        const String tool = FindOnPath(converter.program);
        if (tool.empty()) {
            continue;
        }
        found = true;
        // A file left by an earlier run or a failed converter would otherwise pass the existence
        // test below.
        std::remove(converted.c_str());
        const String command = Quoted(tool) + converter.arguments + " >/dev/null 2>&1";
        // A converter succeeds when it exits with 0 and its file is there; otherwise the next one
        // is tried. After a success the loop ends even if the rename fails, which leaves made
        // false and raises below.
        if (std::system(command.c_str()) == 0 && access(converted.c_str(), F_OK) == 0) {
            made = std::rename(converted.c_str(), target.c_str()) == 0;
            break;
        }
    }
    // Removed before either exception is raised. After a successful rename the second call finds
    // nothing to remove.
    std::remove(temporary.c_str());
    std::remove(converted.c_str());
    if (!found) {
        throw Exception("no SVG converter (rsvg-convert, inkscape or ImageMagick's convert) "
                        "to make " +
                        file + "; ask for a .svg picture");
    }
    if (!made) {
        throw Exception("no SVG converter on this machine could make " + file +
                        "; ask for a .svg picture");
    }
}

// The request the hook procedure serves, or null. Another request made while this is set installs
// no hook and gets its picture from BeforeClosingGesture alone.
PictureRequest* watching = nullptr;

} // namespace

PictureRequest::PictureRequest(String file, String page, std::vector<String> dialogCaptions)
    : FFile(std::move(file)), FPage(std::move(page)), FDialogCaptions(std::move(dialogCaptions)) {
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
    // A zero wParam announces that the window is being hidden. This hook runs before the window's
    // own procedure, so the dialog is still visible and can be painted; the parent test leaves out
    // child windows.
    if (code == HC_ACTION && message && message->message == WM_SHOWWINDOW && !message->wParam &&
        watching && IsWindowVisible(message->hwnd) &&
        GetAncestor(message->hwnd, GA_PARENT) == GetDesktopWindow()) {
        const String caption = win32::ScreenCaption(message->hwnd);
        for (const String& dialog : watching->FDialogCaptions) {
            if (caption == dialog) {
                watching->FClosingPicture = PaintedPicture(message->hwnd);
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

win32::Picture PaintedPicture(HWND window) {
    // With no invalidating flag, this paints just the areas already marked for painting, so the
    // composed picture is up to date.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return win32::ComposeWindow(window);
}

// At most one tab click is spent per request: if the page is still not active at the next call,
// the dialog is pictured as it stands.
bool PictureRequest::BeforeClosingGesture(win32::ScriptedUser& user, HWND dialog) {
    if (!Wanted() || !IsWindow(dialog)) {
        return false;
    }
    if (!FPage.empty()) {
        const FoundPage page = FindPage(dialog, FPage);
        // Stays true once a dialog had the page, so a later dialog without it does not make Write
        // raise.
        FPageFound = FPageFound || page.control != nullptr;
        if (page.control && page.control->ActivePageIndex() != page.index && !FPageClicked) {
            // The user clicks the page's tab, then goes on.
            FPageClicked = true;
            // The tab's rectangle is in the control's client coordinates, while the click takes
            // screen ones. A tab at left 10 and top 2, 60 wide and 20 high, gives the client point
            // (40, 12).
            const TRect tab = page.control->TabRect(page.index);
            const TPoint centre = page.control->ClientToScreen(
                Point(tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2));
            user.ClickAt(POINT{centre.X, centre.Y});
            return true;
        }
    }
    FPicture = PaintedPicture(dialog);
    return false;
}

void PictureRequest::Write() const {
    if (!Wanted()) {
        return;
    }
    const std::optional<win32::Picture>& picture = FPicture ? FPicture : FClosingPicture;
    if (!picture) {
        throw Exception("no dialog of the add-in was shown to picture");
    }
    if (!FPage.empty() && !FPageFound) {
        throw Exception("the dialog has no page \"" + FPage + "\"");
    }
    // Case is ignored, so .PNG counts too; a name with another ending gets the SVG text itself.
    if (EndsWith(LowerCase(FFile), ".png")) {
        // Converters may not stretch a line of text to a width, so each
        // character goes where the font model puts it.
        WritePng(FFile, win32::PictureToSvg(*picture, win32::SvgTextPlacement::PerCharacter));
    } else {
        WriteFile(FFile, win32::PictureToSvg(*picture));
    }
}

} // namespace cli
