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

class TMenuItemWindow : public TWinControl {
public:
    TMenuItemWindow(TPopupMenuWindow* window, TMenuItem* item);
    void Click() override;

private:
    TPopupMenuWindow* FWindow;
    TMenuItem* FItem;
};

class TPopupMenuWindow : public TCustomForm {
public:
    explicit TPopupMenuWindow(TMenuItem* items) : TCustomForm(nullptr) {
        SetBorderStyle(bsNone);
        SetKeyPreview(true);
        Integer top = 0;
        for (int i = 0; i < items->Count(); ++i) {
            TMenuItem* item = items->Items(i);
            if (!item->Visible() || item->IsSeparator()) {
                continue;
            }
            auto* itemWindow = new TMenuItemWindow(this, item);
            itemWindow->SetBounds(0, top, 160, 18);
            itemWindow->SetParent(this);
            top += 18;
        }
        SetBounds(0, 0, 160, std::max<Integer>(top, 4));
        OnKeyDown = [this](TObject*, Word& key, TShiftState) {
            if (key == VK_ESCAPE) {
                key = 0;
                SetModalResult(mrCancel);
            }
        };
        // Activation moving elsewhere closes the menu, as a click outside does.
        OnDeactivate = [this](TObject*) {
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

private:
    TMenuItem* FChosen = nullptr;
};

TMenuItemWindow::TMenuItemWindow(TPopupMenuWindow* window, TMenuItem* item)
    : TWinControl(window), FWindow(window), FItem(item) {
    SetText(item->Caption());
    SetEnabled(item->Enabled());
}

void TMenuItemWindow::Click() {
    FWindow->Choose(FItem);
}

} // namespace
} // namespace vcl

void TPopupMenu::Popup(Integer x, Integer y) {
    FPopupPoint = Point(x, y);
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
    if (chosen) {
        chosen->Click();
    }
}
