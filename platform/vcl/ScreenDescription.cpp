// How the class library's controls show on the screen to a person and a
// screen reader: each control's role, label, component name and state, and
// the parts that are no windows (a check list's rows, a page control's tabs,
// the graphic controls a window paints for its children).

#include "platform/vcl/Buttons.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/internal/MenuBar.h"
#include "platform/win32/Screen.h"
#include "platform/win32/WindowManager.h"

namespace vcl {
namespace {

// Gives the number a screen part carries for a box: 1 for checked, 2 for grayed and 0 for anything
// else, so unchecked is the fallback.
int CheckedState(TCheckBoxState state) {
    return state == cbChecked ? 1 : state == cbGrayed ? 2 : 0;
}

RECT ToRect(const TRect& rect) {
    return RECT{rect.Left, rect.Top, rect.Right, rect.Bottom};
}

// Walks the rows from the first one scrolled into view, so rows above TopIndex get no part. Each
// row's check mark and its selection are reported apart, since a row can have one without the
// other.
void DescribeCheckList(TCheckListBox& list, win32::WindowDescription& description) {
    description.role = "listbox";
    RECT client{};
    GetClientRect(list.Handle(), &client);
    for (Integer index = list.TopIndex(); index < list.Count(); ++index) {
        const TRect row = list.ItemRect(index);
        // Rows run downwards, so the first one starting at or below the client area's bottom ends
        // the walk. With 16-pixel rows and a bottom of 50, the row at 48 is still described,
        // though cut off, and the one at 64 is not.
        if (row.Top >= client.bottom) {
            break;
        }
        description.parts.push_back(win32::ScreenPart{
            .role = "option",
            .label = list.Items()->Strings(index),
            .rect = ToRect(row),
            .checked = CheckedState(list.State(index)),
            .selected = list.Selected(index) ? 1 : 0,
        });
    }
}

// The control's own label is emptied because the text belongs to the tabs.
void DescribePages(TPageControl& pages, win32::WindowDescription& description) {
    description.role = "tablist";
    description.label = String();
    for (Integer index = 0; index < pages.PageCount(); ++index) {
        const TRect tab = pages.TabRect(index);
        // A tab without width takes no room on the screen and is left out. The index still counts
        // it, so the comparison with ActivePageIndex stays right for the tabs after it.
        if (tab.Right <= tab.Left) {
            continue;
        }
        description.parts.push_back(win32::ScreenPart{
            .role = "tab",
            .label = StripAccelerator(pages.Pages(index)->Caption()),
            .rect = ToRect(tab),
            .selected = pages.ActivePageIndex() == index ? 1 : 0,
        });
    }
}

// A form's menu bar lies above its client area: its items' rectangles are
// the bar's, in window coordinates, less the client area's inset.
void DescribeMenuBar(TCustomForm& form, win32::WindowDescription& description) {
    if (!form.HasMenuBar() || !form.HandleAllocated()) {
        return;
    }
    RECT window{};
    GetWindowRect(form.Handle(), &window);
    POINT client{0, 0};
    ClientToScreen(form.Handle(), &client);
    // The inset is the distance from the window's corner to the client area's. With a top inset of
    // 42, an item at window y 23 gets y -19, above the client area.
    const LONG insetX = client.x - window.left;
    const LONG insetY = client.y - window.top;
    win32::ScreenPart bar{.role = "menubar", .label = String()};
    const auto items = MenuBarItems(*form.Menu());
    for (Integer index = 0; index < static_cast<Integer>(items.size()); ++index) {
        const TRect rect = MenuBarItemRect(form, index);
        win32::ScreenPart item{
            .role = "menuitem",
            .label = StripHotkey(items[static_cast<std::size_t>(index)]->Caption()),
            .rect = RECT{rect.Left - insetX, rect.Top - insetY, rect.Right - insetX,
                         rect.Bottom - insetY},
            .disabled = !items[static_cast<std::size_t>(index)]->Enabled(),
        };
        // The bar grows with each item: the left edge stays the first item's, while the right edge
        // moves to the latest one. This relies on the items coming from left to right in one row.
        bar.rect = RECT{index == 0 ? item.rect.left : bar.rect.left, item.rect.top, item.rect.right,
                        item.rect.bottom};
        bar.items.push_back(item);
    }
    // The bar is added after the loop because the list takes a copy; items put into bar later
    // would not reach it.
    description.parts.push_back(bar);
}

// Speed buttons are drawn by the window they stand on: they are parts of it.
void DescribeGraphicChildren(TWinControl& control, win32::WindowDescription& description) {
    for (int index = 0; index < control.ControlCount(); ++index) {
        auto* button = dynamic_cast<TSpeedButton*>(control.Controls(index));
        if (!button || !button->Visible()) {
            continue;
        }
        String label = StripAccelerator(button->Caption());
        // A button that shows just a picture has no caption, so its hint names it, and failing
        // that its component name.
        if (label.empty()) {
            label = !button->Hint().empty() ? button->Hint() : button->Name();
        }
        description.parts.push_back(win32::ScreenPart{
            .role = "button",
            .label = label,
            .rect = ToRect(button->BoundsRect()),
        });
    }
}

// Called for a window handle; one that belongs to no control leaves the description untouched.
void DescribeControl(HWND window, win32::WindowDescription& description) {
    TWinControl* control = TWinControl::FindControl(window);
    if (!control) {
        return;
    }
    description.name = control->Name();
    description.label = StripAccelerator(control->Caption());
    if (control->ClassNameIs("TPopupMenuWindow")) {
        description.role = "menu";
    } else if (control->ClassNameIs("TMenuItemWindow")) {
        description.role = "menuitem";
    } else if (auto* form = dynamic_cast<TCustomForm*>(control)) {
        // A caption bar shows its text as it is.
        description.label = form->Caption();
        DescribeMenuBar(*form, description);
        if (Application && form == Application->MainForm()) {
            // The main form is told apart by pointer. Another form becomes a dialog if the
            // description came with a role already; an empty role stays empty.
            description.role = "window";
        } else if (!description.role.empty()) {
            description.role = "dialog";
        }
    } else if (auto* checkBox = dynamic_cast<TCheckBox*>(control)) {
        description.role = "checkbox";
        description.checked = CheckedState(checkBox->State());
    } else if (dynamic_cast<TButton*>(control)) {
        description.role = "button";
    } else if (dynamic_cast<TEdit*>(control) || dynamic_cast<THotKey*>(control)) {
        description.role = "textbox";
    } else if (dynamic_cast<TComboBox*>(control)) {
        description.role = "combobox";
    } else if (auto* list = dynamic_cast<TCheckListBox*>(control)) {
        DescribeCheckList(*list, description);
    } else if (auto* pages = dynamic_cast<TPageControl*>(control)) {
        DescribePages(*pages, description);
    } else if (dynamic_cast<TTabSheet*>(control)) {
        description.role = "tabpanel";
    }
    DescribeGraphicChildren(*control, description);
}

// The comma expression registers the describer while the program's static objects are initialised;
// the constant exists for that side effect.
const bool registered = (win32::AddWindowDescriber(&DescribeControl), true);

} // namespace
} // namespace vcl
