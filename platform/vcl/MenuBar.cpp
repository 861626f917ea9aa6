// The menu bar of a form and its menu loop: the bar painted in the form's
// non-client area, each item's drop-down as a pop-up window of the system's
// menu class "#32768", and the loop that takes the mouse and the keys while
// a menu is up, as the system's menu loop does.

#include "platform/vcl/internal/MenuBar.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/internal/ClassicLook.h"
#include "platform/win32/Screen.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

namespace vcl {
namespace {

constexpr Integer BarPadding = 7;      // left and right of a bar item's caption
constexpr Integer ItemHeight = 17;     // a drop-down item
constexpr Integer SeparatorHeight = 8; // a drop-down separator
constexpr Integer DropDownFrame = 3;
constexpr Integer CheckRoom = 20;   // left of a drop-down item's caption
constexpr Integer ShortCutGap = 24; // between the captions and the shortcuts
constexpr Integer RightRoom = 12;   // right of the shortcuts

// The upper-case letter after the first single '&', or 0 when there is none; Key compares it with
// typed characters, which it also turns to upper case. A doubled '&' stands for the character
// itself and is skipped as a pair: "Cut && &Paste" gives 'P'. The loop stops one short of the end,
// so a trailing '&' has no successor to read.
char Accelerator(const String& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (caption[i + 1] != '&') {
                return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
            }
            ++i;
        }
    }
    return 0;
}

// --- The drop-down -----------------------------------------------------------

class DropDown;
// Leads from a window handle back to its drop-down, for the window procedure and the screen
// description. The map holds plain pointers: the constructor enters the object and the destructor
// takes it out.
std::map<HWND, DropDown*>& DropDowns() {
    static std::map<HWND, DropDown*> dropDowns;
    return dropDowns;
}

LRESULT DropDownProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The system's menu class, registered when first needed.
const char* DropDownClass() {
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, "#32768", &existing)) {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = &DropDownProcedure;
        windowClass.lpszClassName = "#32768";
        RegisterClass(&windowClass);
    }
    return "#32768";
}

// The visible items of a menu item, each with its rectangle, in a pop-up
// window below (or beside) the place it opens from.
class DropDown {
public:
    // Works in two passes: the first collects the visible items and measures the widest caption
    // and shortcut, the second stacks the rows. The width must be known before the first rectangle
    // is made, since all rows share it.
    DropDown(TMenuItem& parent, HWND owner, TPoint at) {
        TFont font;
        Integer captions = 0;
        Integer shortCuts = 0;
        for (int index = 0; index < parent.Count(); ++index) {
            TMenuItem* item = parent.Items(index);
            if (!item->Visible()) {
                continue; // a hidden item is not drawn; its shortcut still works
            }
            FItems.push_back(item);
            if (!item->IsSeparator()) {
                captions =
                    std::max<Integer>(captions, font.TextWidth(StripHotkey(item->Caption())));
                shortCuts =
                    std::max<Integer>(shortCuts, font.TextWidth(ShortCutToText(item->ShortCut())));
            }
        }
        Integer top = DropDownFrame;
        // The shortcut column takes room only if some item has a shortcut. Captions up to 60
        // pixels and shortcuts up to 30 give 3 + 20 + 60 + 24 + 30 + 12 + 3 = 152; without
        // shortcuts it is 98.
        const Integer width = DropDownFrame + CheckRoom + captions +
                              (shortCuts > 0 ? ShortCutGap + shortCuts : 0) + RightRoom +
                              DropDownFrame;
        // An item, a separator and an item get the tops 3, 20 and 28; the last row ends at 45 and
        // the window is 48 high.
        for (TMenuItem* item : FItems) {
            const Integer height = item->IsSeparator() ? SeparatorHeight : ItemHeight;
            FRects.push_back(Rect(DropDownFrame, top, width - DropDownFrame, top + height));
            top += height;
        }
        const Integer height = top + DropDownFrame;
        FWindow = CreateWindowEx(0, DropDownClass(), "", WS_POPUP, at.X, at.Y,
                                 std::max<Integer>(width, 80), std::max<Integer>(height, 8), owner,
                                 nullptr, nullptr, nullptr);
        // Entered once the handle is known, so messages sent during the creation fall through to
        // DefWindowProc.
        DropDowns()[FWindow] = this;
        // Shown without being activated: the form has to stay the active window, because Pump ends
        // the loop when the activation changes.
        ShowWindow(FWindow, SW_SHOWNA);
    }
    ~DropDown() {
        // Taken out of the map first, so that a message sent while the window is being destroyed
        // no longer finds this object. The window may be gone already, as an owned window is
        // destroyed along with its owner.
        DropDowns().erase(FWindow);
        if (IsWindow(FWindow)) {
            DestroyWindow(FWindow);
        }
    }
    // Not copyable: the map holds this object's address, and a copy would destroy the same window
    // a second time.
    DropDown(const DropDown&) = delete;
    DropDown& operator=(const DropDown&) = delete;

    HWND Window() const { return FWindow; }
    const std::vector<TMenuItem*>& Items() const { return FItems; }
    Integer Highlighted() const { return FHighlighted; }
    // Repaints on a real change alone, since mouse moves within one row call this again and again.
    // An index of -1 removes the highlight.
    void Highlight(Integer index) {
        if (index != FHighlighted) {
            FHighlighted = index;
            InvalidateRect(FWindow, nullptr, TRUE);
        }
    }
    // The item under a screen point; -1 when none (separators included).
    Integer ItemAt(POINT screen) const {
        POINT point = screen;
        ScreenToClient(FWindow, &point);
        for (std::size_t index = 0; index < FRects.size(); ++index) {
            if (FRects[index].Contains(Point(point.x, point.y))) {
                // The index counts the visible rows, as in FItems, and not the positions within
                // the parent menu item.
                return FItems[index]->IsSeparator() ? -1 : static_cast<Integer>(index);
            }
        }
        return -1;
    }
    // Tests the whole window, frame and separators included, where ItemAt answers -1. Mouse needs
    // the difference: a press on a separator keeps the menu up, one outside closes it.
    bool Contains(POINT screen) const {
        RECT rect{};
        GetWindowRect(FWindow, &rect);
        return PtInRect(&rect, screen) != FALSE;
    }
    // The next item that is no separator, going `step` from `from`.
    Integer Next(Integer from, int step) const {
        const auto count = static_cast<Integer>(FItems.size());
        // Wraps at both ends. The remainder of a negative number is negative in C++, hence the
        // added count: from 0 with step -1 and 4 rows, (-1 % 4 + 4) % 4 = 3. Trying at most count
        // rows ends the search in a menu of separators, and an empty menu never reaches the
        // division. Disabled items are not skipped.
        for (Integer tried = 0, index = from; tried < count; ++tried) {
            index = ((index + step) % count + count) % count;
            if (!FItems[static_cast<std::size_t>(index)]->IsSeparator()) {
                return index;
            }
        }
        return -1;
    }
    TRect ItemRect(Integer index) const { return FRects[static_cast<std::size_t>(index)]; }

    void Paint() {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(FWindow, &paint);
        TCanvas canvas;
        canvas.SetHandle(dc);
        RECT client{};
        GetClientRect(FWindow, &client);
        TRect face = Rect(0, 0, client.right, client.bottom);
        // The raised frame of a menu: light and highlight outside, shadow
        // and dark shadow at the bottom and right.
        Frame3D(canvas, face, cl3DLight, cl3DDkShadow);
        Frame3D(canvas, face, clBtnHighlight, clBtnShadow);
        canvas.Brush()->SetColor(clMenu);
        canvas.FillRect(face);
        TFont font;
        for (std::size_t index = 0; index < FItems.size(); ++index) {
            TMenuItem* item = FItems[index];
            const TRect rect = FRects[index];
            if (item->IsSeparator()) {
                // A groove of two lines: for a separator from 20 to 28 the middle is 20 + 4 - 1 =
                // 23, with the shadow on row 23 and the highlight on row 24.
                const Integer middle = rect.Top + rect.Height() / 2 - 1;
                canvas.Brush()->SetColor(clBtnShadow);
                canvas.FillRect(Rect(rect.Left + 1, middle, rect.Right - 1, middle + 1));
                canvas.Brush()->SetColor(clBtnHighlight);
                canvas.FillRect(Rect(rect.Left + 1, middle + 1, rect.Right - 1, middle + 2));
                continue;
            }
            const bool selected = static_cast<Integer>(index) == FHighlighted;
            font.SetStyle(item->Default() ? TFontStyles{fsBold} : TFontStyles{});
            // A disabled row can be highlighted too; it is then drawn in plain grey on the
            // highlight colour instead of etched.
            font.SetColor(selected ? (item->Enabled() ? clHighlightText : clGrayText) : clMenuText);
            canvas.SetFont(&font);
            if (selected) {
                canvas.Brush()->SetColor(clHighlight);
                canvas.FillRect(rect);
            }
            // Clear while text is drawn, so that the highlight stays visible behind it; set back
            // to solid below for the fills of the following rows.
            canvas.Brush()->SetStyle(bsClear);
            const TRect captionRect =
                Rect(rect.Left + CheckRoom, rect.Top, rect.Right, rect.Bottom);
            const TRect shortCutRect =
                Rect(rect.Left, rect.Top, rect.Right - RightRoom, rect.Bottom);
            const String shortCut = ShortCutToText(item->ShortCut());
            if (item->Enabled() || selected) {
                canvas.TextFlags(captionRect, item->Caption(),
                                 DT_LEFT | DT_VCENTER | DT_SINGLELINE);
                if (!shortCut.empty()) {
                    canvas.TextFlags(shortCutRect, shortCut,
                                     DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                }
            } else {
                // Disabled: grey, etched.
                DrawCaption(canvas, captionRect, item->Caption(),
                            DT_LEFT | DT_VCENTER | DT_SINGLELINE, false);
                if (!shortCut.empty()) {
                    DrawCaption(canvas, shortCutRect, shortCut,
                                DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, false);
                }
            }
            canvas.Brush()->SetStyle(bsSolid);
            if (item->Checked()) {
                // A check mark in the room left of the caption.
                canvas.Pen()->SetColor(font.Color());
                // In a first row from 3 to 20, x is 9 and y is 11: the mark runs from (9, 10) down
                // to (11, 12) and up to (16, 7), inside the room that ends at 23.
                const Integer x = rect.Left + 6;
                const Integer y = rect.Top + rect.Height() / 2;
                canvas.MoveTo(x, y - 1);
                canvas.LineTo(x + 2, y + 1);
                canvas.LineTo(x + 7, y - 4);
            }
        }
        // The canvas outlives the paint session, so it has to let go of the device context while
        // that is still valid.
        canvas.SetHandle(nullptr);
        EndPaint(FWindow, &paint);
    }

private:
    HWND FWindow = nullptr;
    // Not owned. FItems and FRects run in parallel: the same index means the same row, separators
    // included.
    std::vector<TMenuItem*> FItems;
    std::vector<TRect> FRects;
    Integer FHighlighted = -1;
};

// A drop-down shows on the screen as a menu whose items are its rows.
void DescribeDropDown(HWND window, win32::WindowDescription& description) {
    // A window that is not in the map is no drop-down of ours, and its description stays
    // untouched.
    const auto found = DropDowns().find(window);
    if (found == DropDowns().end()) {
        return;
    }
    const DropDown& dropDown = *found->second;
    description.role = "menu";
    for (std::size_t index = 0; index < dropDown.Items().size(); ++index) {
        const TMenuItem* item = dropDown.Items()[index];
        if (item->IsSeparator()) {
            continue;
        }
        const TRect rect = dropDown.ItemRect(static_cast<Integer>(index));
        description.parts.push_back(win32::ScreenPart{
            .role = "menuitem",
            .label = StripHotkey(item->Caption()),
            .rect = RECT{rect.Left, rect.Top, rect.Right, rect.Bottom},
            .disabled = !item->Enabled(),
        });
    }
}

const bool describedDropDowns = (win32::AddWindowDescriber(&DescribeDropDown), true);

LRESULT DropDownProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Painting is all that needs handling here: while the menu is up, Pump takes the mouse and key
    // messages off the queue and does not dispatch them.
    if (message == WM_PAINT) {
        auto found = DropDowns().find(window);
        if (found != DropDowns().end()) {
            found->second->Paint();
            return 0;
        }
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// --- The loop ------------------------------------------------------------------

class MenuLoop;
// Set by RunMenuBar while a loop runs. It keeps a second loop from starting and tells PaintMenuBar
// which item to show as open or hot.
MenuLoop* activeLoop = nullptr;

// FCurrent and FDropDown together hold the state: no current item before and after the loop, a
// current item without a drop-down while the bar alone is active, and both while a menu is open.
// The handlers change it through Select; FDone makes Pump return, and FChosen carries the result
// out.
class MenuLoop {
public:
    MenuLoop(TCustomForm& form, TMainMenu& menu)
        : FForm(form), FMenu(menu), FHandle(form.Handle()), FBar(MenuBarItems(menu)) {}

    TCustomForm& Form() const { return FForm; }
    // Open and Hot exclude each other: with the third bar item current they answer 2 and -1 while
    // its menu is open, and -1 and 2 after Escape has closed it.
    Integer Open() const { return FDropDown ? FCurrent : -1; }
    Integer Hot() const { return FDropDown ? -1 : FCurrent; }

    // Answers the item chosen, whose Click the caller runs.
    TMenuItem* Run(Integer index, bool byMouse, bool openIt) {
        if (FBar.empty()) {
            return nullptr;
        }
        // Noted before any item's click handler runs, so a handler that activates another window
        // also ends the loop.
        FActiveAtStart = GetActiveWindow();
        FByMouse = byMouse;
        Select(index < 0 ? 0 : index, openIt);
        // With the capture on the form, presses outside its window arrive here as well, and these
        // must close the menu.
        SetCapture(FHandle);
        SendMessage(FHandle, WM_ENTERMENULOOP, 0, 0);
        {
            // Runs when Pump returns and also when a handler throws, so the capture and the
            // drop-down are not left behind.
            ScopeGuard closeWhenDone([this] { Close(); });
            Pump();
        }
        return FChosen;
    }

private:
    void Close() {
        FDropDown.reset();
        // Reset before the bar is redrawn, so that it is painted with no item open or hot.
        FCurrent = -1;
        if (IsWindow(FHandle)) {
            // A handler may have given the capture to another window; that one keeps it.
            if (GetCapture() == FHandle) {
                ReleaseCapture();
            }
            SendMessage(FHandle, WM_EXITMENULOOP, 0, 0);
            DrawMenuBar(FHandle);
        }
    }

    // The one place that moves along the bar and opens or closes the drop-down. Asking for the
    // state already reached does nothing, which keeps the item's click handler from running again
    // and the window from being rebuilt.
    void Select(Integer index, bool openIt) {
        if (index == FCurrent && (FDropDown != nullptr) == openIt) {
            return;
        }
        FDropDown.reset();
        FCurrent = index;
        if (openIt) {
            TMenuItem* item = FBar[static_cast<std::size_t>(index)];
            // A bar item's own click comes as its menu opens (its handler
            // may enable or change the items).
            item->Click();
            // The handler may have destroyed the form; there is then nothing to open a menu on or
            // to redraw.
            if (!IsWindow(FHandle)) {
                FDone = true;
                return;
            }
            // The item's rectangle counts from the window's top left corner. With the window at
            // (100, 200), an item with left 30 and bottom 18 opens its menu at (130, 218).
            const TRect rect = MenuBarItemRect(FForm, index);
            RECT window{};
            GetWindowRect(FHandle, &window);
            FDropDown = std::make_unique<DropDown>(
                *item, FHandle, Point(window.left + rect.Left, window.top + rect.Bottom));
            // Opened by key, the menu starts with its first row that is no separator highlighted;
            // opened by mouse, it waits for the pointer.
            if (!FByMouse) {
                FDropDown->Highlight(FDropDown->Next(-1, 1));
            }
        }
        DrawMenuBar(FHandle);
    }

    Integer BarItemAt(POINT screen) const {
        RECT window{};
        GetWindowRect(FHandle, &window);
        // Measured from the window's corner, not the client area's, because the bar lies in the
        // non-client area.
        const TPoint point = Point(screen.x - window.left, screen.y - window.top);
        for (Integer index = 0; index < static_cast<Integer>(FBar.size()); ++index) {
            if (MenuBarItemRect(FForm, index).Contains(point)) {
                return index;
            }
        }
        return -1;
    }

    // Takes an index straight from ItemAt or Highlighted, so -1 means no row and is ignored. A
    // disabled item leaves the menu open. The choice is merely noted here; the click comes after
    // the loop has ended. A drop-down must be open.
    void Choose(Integer index) {
        if (index < 0) {
            return;
        }
        TMenuItem* item = FDropDown->Items()[static_cast<std::size_t>(index)];
        if (item->Enabled()) {
            FChosen = item;
            FDone = true;
        }
    }

    void Mouse(const MSG& message) {
        // Taken as signed values, since under capture the pointer can be left of or above the
        // window. Screen coordinates let one point be tested against both the bar and the
        // drop-down.
        POINT screen{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
        ClientToScreen(message.hwnd, &screen);
        const Integer barItem = BarItemAt(screen);
        const Integer dropItem = FDropDown ? FDropDown->ItemAt(screen) : -1;
        switch (message.message) {
        case WM_MOUSEMOVE:
            // Moving along the bar switches menus only once one is open. Over a separator dropItem
            // is -1 and the highlight goes; outside the drop-down the last highlight stays.
            if (barItem >= 0 && barItem != FCurrent && FDropDown) {
                FByMouse = true;
                Select(barItem, true);
            } else if (FDropDown && FDropDown->Contains(screen)) {
                FDropDown->Highlight(dropItem);
            }
            return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            FByMouse = true;
            if (barItem >= 0) {
                if (barItem == FCurrent && FDropDown) {
                    FDone = true; // a press on the open item closes the menu
                } else {
                    Select(barItem, true);
                }
            } else if (!FDropDown || !FDropDown->Contains(screen)) {
                FDone = true; // a press elsewhere closes it
            }
            return;
        case WM_LBUTTONUP:
            // Choosing on release allows both ways of using a menu: press, drag and release on a
            // row, or click twice. The release that follows a press on the bar hits no row and
            // leaves the menu open.
            if (dropItem >= 0) {
                Choose(dropItem);
            }
            return;
        default:
            return;
        }
    }

    void Key(const MSG& message) {
        if (message.message == WM_CHAR || message.message == WM_SYSCHAR) {
            const char typed =
                static_cast<char>(std::toupper(static_cast<unsigned char>(message.wParam)));
            // An open menu takes the letter before the bar does. The first row with that letter
            // decides, even if it is disabled and Choose does nothing.
            if (FDropDown) {
                for (std::size_t index = 0; index < FDropDown->Items().size(); ++index) {
                    if (Accelerator(FDropDown->Items()[index]->Caption()) == typed) {
                        Choose(static_cast<Integer>(index));
                        return;
                    }
                }
            } else {
                for (std::size_t index = 0; index < FBar.size(); ++index) {
                    if (Accelerator(FBar[index]->Caption()) == typed) {
                        FByMouse = false;
                        Select(static_cast<Integer>(index), true);
                        return;
                    }
                }
            }
            return;
        }
        if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) {
            return;
        }
        FByMouse = false;
        const auto count = static_cast<Integer>(FBar.size());
        switch (message.wParam) {
        case VK_LEFT:
        case VK_RIGHT: {
            const Integer step = message.wParam == VK_LEFT ? -1 : 1;
            // Moves with wrap-around and keeps the menu open or closed as it was: from item 0 of
            // 3, Left gives (-1 % 3 + 3) % 3 = 2. The count is not zero, as Run refuses an empty
            // bar.
            Select(((FCurrent + step) % count + count) % count, FDropDown != nullptr);
            return;
        }
        case VK_DOWN:
        case VK_UP:
            if (!FDropDown) {
                Select(FCurrent, true);
            } else {
                const int step = message.wParam == VK_DOWN ? 1 : -1;
                // Without a highlight, Down starts from -1 and reaches row 0, while Up starts from
                // 0 and wraps to the last row. From -1, Up would reach row 2 of 4 and miss the
                // last one.
                const Integer from =
                    FDropDown->Highlighted() >= 0 ? FDropDown->Highlighted() : (step > 0 ? -1 : 0);
                FDropDown->Highlight(FDropDown->Next(from, step));
            }
            return;
        case VK_RETURN:
            if (!FDropDown) {
                Select(FCurrent, true);
            } else {
                Choose(FDropDown->Highlighted());
            }
            return;
        case VK_ESCAPE:
            if (FDropDown) {
                Select(FCurrent, false); // back to the bar
            } else {
                FDone = true;
            }
            return;
        case VK_MENU:
        case VK_F10:
            FDone = true;
            return;
        default:
            return;
        }
    }

    void Pump() {
        while (!FDone) {
            MSG message{};
            if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
                win32::WaitForInput(FHandle);
                continue;
            }
            if (message.message == WM_QUIT) {
                // Posted again, so that the message loop around this one also sees the request to
                // quit.
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            // A message dispatched in an earlier round may have destroyed the form, whose handle
            // the mouse and key handling needs.
            if (!IsWindow(FHandle)) {
                return;
            }
            if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) {
                Mouse(message);
            } else if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
                // The keys go to the menu: a letter as the character it types.
                TranslateMessage(&message);
                // For a letter, TranslateMessage has just posted the character message; it comes
                // through here in a later round and does the choosing.
                Key(message);
            } else {
                // The rest goes to its window as usual, so the form and the drop-down are still
                // painted while the menu is up.
                DispatchMessage(&message);
            }
            // Activation that went elsewhere (another window shown) ends it.
            if (GetActiveWindow() != FActiveAtStart) {
                FDone = true;
            }
        }
    }

    TCustomForm& FForm;
    TMainMenu& FMenu;
    HWND FHandle;
    HWND FActiveAtStart = nullptr;
    std::vector<TMenuItem*> FBar;
    Integer FCurrent = -1;
    std::unique_ptr<DropDown> FDropDown;
    TMenuItem* FChosen = nullptr;
    bool FDone = false;
    // Tells whether the latest press or key came from the mouse; Select reads it to decide on the
    // first highlight.
    bool FByMouse = false;
};

} // namespace

// Bar indexes throughout are positions in this filtered list: with File, a hidden Edit and Help,
// Help has index 1.
std::vector<TMenuItem*> MenuBarItems(const TMainMenu& menu) {
    std::vector<TMenuItem*> items;
    TMenuItem* root = menu.Items();
    for (int index = 0; index < root->Count(); ++index) {
        if (root->Items(index)->Visible()) {
            items.push_back(root->Items(index));
        }
    }
    return items;
}

// Adds up the widths of the items before it: captions of 20 and 30 pixels take 34 and 44 with
// their padding, so the second item reaches from 34 to 78. Painting and hit testing both use this,
// which keeps them in step. Without a menu, or for an index out of range, the rectangle is empty
// and contains no point.
TRect MenuBarItemRect(const TCustomForm& form, Integer index) {
    if (!form.Menu()) {
        return {};
    }
    const std::vector<TMenuItem*> items = MenuBarItems(*form.Menu());
    const TFont font;
    Integer left = 0;
    for (Integer i = 0; i < static_cast<Integer>(items.size()); ++i) {
        const Integer width =
            font.TextWidth(StripHotkey(items[static_cast<std::size_t>(i)]->Caption())) +
            2 * BarPadding;
        if (i == index) {
            return Rect(left, 1, left + width, MenuBarHeight - 1);
        }
        left += width;
    }
    return {};
}

void PaintMenuBar(TCustomForm& form, Integer open, Integer hot) {
    if (!form.Menu() || !form.HandleAllocated()) {
        return;
    }
    // A running loop knows better than the caller: its state replaces the arguments, so a repaint
    // from elsewhere does not lose the open item.
    if (activeLoop && &activeLoop->Form() == &form) {
        open = activeLoop->Open();
        hot = activeLoop->Hot();
    }
    HWND window = form.Handle();
    HDC dc = GetWindowDC(window);
    TCanvas canvas;
    canvas.SetHandle(dc);
    RECT rect{};
    GetWindowRect(window, &rect);
    canvas.Brush()->SetColor(clMenu);
    canvas.FillRect(Rect(0, 0, rect.right - rect.left, MenuBarHeight));
    TFont font;
    font.SetColor(clMenuText);
    canvas.SetFont(&font);
    const std::vector<TMenuItem*> items = MenuBarItems(*form.Menu());
    for (Integer index = 0; index < static_cast<Integer>(items.size()); ++index) {
        TMenuItem* item = items[static_cast<std::size_t>(index)];
        TRect itemRect = MenuBarItemRect(form, index);
        if (index == open) {
            Frame3D(canvas, itemRect, clBtnShadow, clBtnHighlight);
        } else if (index == hot) {
            Frame3D(canvas, itemRect, clBtnHighlight, clBtnShadow);
        }
        canvas.Brush()->SetStyle(bsClear);
        // The caption of an open item moves one pixel right and down, to look pressed in.
        const TRect textRect = index == open ? Rect(itemRect.Left + 1, itemRect.Top + 1,
                                                    itemRect.Right + 1, itemRect.Bottom + 1)
                                             : itemRect;
        DrawCaption(canvas, textRect, item->Caption(), DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                    item->Enabled());
        canvas.Brush()->SetStyle(bsSolid);
    }
    // Detached before the release, as the canvas is destroyed only at the end of the function.
    canvas.SetHandle(nullptr);
    ReleaseDC(window, dc);
}

void RunMenuBar(TCustomForm& form, Integer index, bool byMouse, bool openIt) {
    // A click handler or a dispatched message can lead back here while a menu is up; such a nested
    // call is ignored.
    if (!form.Menu() || activeLoop) {
        return;
    }
    TMenuItem* chosen = nullptr;
    {
        MenuLoop loop(form, *form.Menu());
        activeLoop = &loop;
        // Declared after the loop and so destroyed before it: activeLoop is cleared while the loop
        // still exists, also when Run throws.
        struct Reset {
            ~Reset() { activeLoop = nullptr; }
        } reset;
        chosen = loop.Run(index, byMouse, openIt);
    }
    // Runs after the loop is gone, with the drop-down closed and activeLoop cleared, so the
    // handler may show another form or start a menu itself.
    if (chosen) {
        chosen->Click();
    }
}

} // namespace vcl
