// The pop-up menu's window: a borderless modal form with one window per
// visible item, shown by TPopupMenu::Popup.

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <memory>

namespace vcl {
namespace {

class TPopupMenuWindow;

// One row of the menu. A click is passed to the form as a choice instead of running the menu item
// here, because the modal window has to close first.
class TMenuItemWindow : public TWinControl {
public:
    TMenuItemWindow(TPopupMenuWindow* window, TMenuItem* item);
    void Click() override;
    TMenuItem* Item() const { return FItem; }

private:
    TPopupMenuWindow* FWindow;
    TMenuItem* FItem;
};

// Turns mouse and key input into one result: FChosen stays null unless a row is clicked or Enter
// picks the highlighted one, and Popup reads it after the modal loop ends.
class TPopupMenuWindow : public TCustomForm {
public:
    explicit TPopupMenuWindow(TMenuItem* items) : TCustomForm(nullptr) {
        SetBorderStyle(bsNone);
        // Key preview lets the form's OnKeyDown see keys before a focused row does.
        SetKeyPreview(true);
        Integer top = 0;
        for (int i = 0; i < items->Count(); ++i) {
            TMenuItem* item = items->Items(i);
            // Skipped items take up no height: if the second of three is hidden, the rows sit at 0
            // and 18.
            if (!item->Visible() || item->IsSeparator()) {
                continue;
            }
            // The row is owned by this form, which frees it. SetParent also puts it among the
            // Controls that MoveHighlight walks.
            auto* itemWindow = new TMenuItemWindow(this, item);
            itemWindow->SetBounds(0, top, 160, 18);
            itemWindow->SetParent(this);
            top += 18;
        }
        // The minimum of 4 keeps the window from having zero height when no item is shown. Popup
        // later moves it and keeps this size.
        SetBounds(0, 0, 160, std::max<Integer>(top, 4));
        // Escape closes the menu; Up and Down move the highlight over the
        // enabled items, Enter chooses the highlighted one.
        OnKeyDown = [this](TObject*, Word& key, TShiftState) {
            switch (key) {
            case VK_ESCAPE:
                SetModalResult(mrCancel);
                break;
            case VK_DOWN:
            case VK_UP:
                MoveHighlight(key == VK_DOWN ? 1 : -1);
                break;
            case VK_RETURN:
                if (FHighlighted) {
                    Choose(FHighlighted->Item());
                }
                break;
            default:
                return;
            }
            // Zeroing the key marks it as handled. Other keys return above and go on to the
            // focused control, while Enter is swallowed even with nothing highlighted.
            key = 0;
        };
        // Activation moving elsewhere closes the menu, as a click outside does.
        OnDeactivate = [this](TObject*) {
            // Keeps a result that is already set, so losing activation after Choose does not turn
            // mrOk into mrCancel.
            if (ModalResult() == mrNone) {
                SetModalResult(mrCancel);
            }
        };
    }
    void Choose(TMenuItem* item) {
        FChosen = item;
        SetModalResult(mrOk);
    }
    TMenuItem* Chosen() const { return FChosen; }
    TMenuItem* Highlighted() const { return FHighlighted ? FHighlighted->Item() : nullptr; }

private:
    void MoveHighlight(int step) {
        std::vector<TMenuItemWindow*> items;
        for (int i = 0; i < ControlCount(); ++i) {
            if (auto* item = dynamic_cast<TMenuItemWindow*>(Controls(i)); item && item->Enabled()) {
                items.push_back(item);
            }
        }
        if (items.empty()) {
            return;
        }
        // With nothing highlighted yet, Down starts at the first enabled row and Up at the last.
        // After that the index wraps; adding count keeps it from going negative: with three rows,
        // Up from 0 gives (0 - 1 + 3) % 3 = 2.
        const auto found = std::find(items.begin(), items.end(), FHighlighted);
        const int count = static_cast<int>(items.size());
        int index = found == items.end()
                        ? (step > 0 ? 0 : count - 1)
                        : (static_cast<int>(found - items.begin()) + step + count) % count;
        FHighlighted = items[static_cast<std::size_t>(index)];
    }

    TMenuItem* FChosen = nullptr;
    TMenuItemWindow* FHighlighted = nullptr;
};

TMenuItemWindow::TMenuItemWindow(TPopupMenuWindow* window, TMenuItem* item)
    : TWinControl(window), FWindow(window), FItem(item) {
    SetText(item->Caption());
    SetEnabled(item->Enabled());
    // The default item stands out in bold.
    if (item->Default()) {
        SetParentFont(false);
        Font()->SetStyle(TFontStyles{fsBold});
    }
}

void TMenuItemWindow::Click() {
    FWindow->Choose(FItem);
}

} // namespace
} // namespace vcl

void TPopupMenu::Popup(Integer x, Integer y) {
    // Runs before the rows are built, so a handler can still add, hide or disable items for this
    // showing.
    if (OnPopup) {
        OnPopup(this);
    }
    TMenuItem* chosen = nullptr;
    {
        auto window = std::make_unique<vcl::TPopupMenuWindow>(Items());
        window->SetBounds(x, y, window->Width(), window->Height());
        window->ShowModal();
        chosen = window->Chosen();
    }
    // The block above has destroyed the window by now, so the item's handler runs with the menu
    // gone and may open windows of its own.
    if (chosen) {
        chosen->Click();
    }
}
