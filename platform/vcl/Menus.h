#pragma once
// Menus and shortcuts.
//
// A shortcut is a virtual-key code plus the modifier flags scShift, scCtrl
// and scAlt. A key that reaches the application is offered to the menus
// (the focused control's pop-up menus, the active form's main menu, then the
// main form's): the first item whose shortcut matches runs its Click, also
// when the item is hidden, but not when it is disabled.

#include "platform/vcl/Component.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ShiftState.h"

#include <memory>
#include <vector>

PATHLARK_EXCEPTION_CLASS(EMenuError, Exception)

using TShortCut = Word;

inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;

TShortCut ShortCut(Word key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift);
// "Shift+Ctrl+Enter", "Ctrl+F5", "Alt+X", "Del": the modifiers in the order
// Shift, Ctrl, Alt, then the key's name; the empty text for 0 and for a key
// without a name.
String ShortCutToText(TShortCut shortCut);
// The reverse, modifiers in any order and without regard to case; 0 for a
// text that names no shortcut.
TShortCut TextToShortCut(const String& text);

class TMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    String Caption() const { return FCaption; }
    void SetCaption(const String& value) { FCaption = value; }
    const String& Hint() const { return FHint; }
    void SetHint(const String& value) { FHint = value; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value) { FShortCut = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool value) { FChecked = value; }
    bool Default() const { return FDefault; }
    void SetDefault(bool value) { FDefault = value; }
    Integer GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Integer value) { FGroupIndex = value; }
    bool IsSeparator() const { return FCaption == "-"; }

    // Sub-items.
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const;
    void Insert(int index, TMenuItem* item);
    void Add(TMenuItem* item) { Insert(Count(), item); }
    // Removes the item at index from this item and frees it.
    void Delete(int index);
    // Removes the item from this item without freeing it.
    void Remove(TMenuItem* item);
    int IndexOf(const TMenuItem* item) const;
    // A sub-item by caption, '&' ignored, without regard to case.
    TMenuItem* Find(const String& caption) const;
    TMenuItem* Parent() const { return FParent; }

    // Runs OnClick.
    virtual void Click();

    TNotifyEvent OnClick;

    // An item read from a form resource joins the menu or item it is nested in.
    void SetParentComponent(TComponent* value) override;

private:
    friend class TMenu;
    String FCaption;
    String FHint;
    TShortCut FShortCut = 0;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    bool FDefault = false;
    Integer FGroupIndex = 0;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr; // set on a menu's root item
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;

    // The root item whose sub-items are the menu's items.
    TMenuItem* Items() const { return FItems.get(); }
    // The first item (depth first) with that shortcut, or nullptr.
    TMenuItem* FindItem(TShortCut shortCut) const;
    // Runs the item that has the shortcut; answers whether one was found and
    // enabled.
    bool IsShortCut(Word key, TShiftState shift);

private:
    std::unique_ptr<TMenuItem> FItems;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
};

// A pop-up menu shows as a real pop-up window with one child window per
// visible item, captioned like it; the user clicks an item (its Click runs)
// or presses Escape. Popup returns once the menu closed.
class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool value) { FAutoPopup = value; }
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* value) { FPopupComponent = value; }
    virtual void Popup(Integer x, Integer y);

    TNotifyEvent OnPopup;

    void Notification(TComponent* component, TOperation operation) override;

private:
    bool FAutoPopup = true;
    TComponent* FPopupComponent = nullptr;
};

// Strips the '&' markers of a caption ("&&" stays one '&').
String StripHotkey(const String& caption);
