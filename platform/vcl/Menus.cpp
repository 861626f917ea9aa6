/*
 * Packs a virtual-key code and its modifier flags into one word, converts that word to and from
 * text, and manages the tree of menu items that answers it. A key press enters at
 * TMenu::IsShortCut, which packs it with ShortCut, searches the tree through FindItem and clicks
 * the match unless it or an ancestor is disabled. Insert and Remove keep an item's FParent and its
 * parent's FItems in step, and the destructors rely on that link to detach items before freeing
 * them.
 */
#include "platform/vcl/Menus.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <cctype>

EMenuError::~EMenuError() = default;

// ---------------------------------------------------------------------------
// Shortcuts

TShortCut ShortCut(Word key, TShiftState shift) {
    // The high byte belongs to the modifier flags, so a key code above 0xFF would be mistaken for
    // them; it yields 0, which means no shortcut.
    if ((key & 0xFF00) != 0) {
        return 0;
    }
    // Ctrl+F5 starts as 0x0074 and becomes 0x4074 once scCtrl is set.
    TShortCut result = key;
    if (shift.Contains(ssShift)) {
        result |= scShift;
    }
    if (shift.Contains(ssCtrl)) {
        result |= scCtrl;
    }
    if (shift.Contains(ssAlt)) {
        result |= scAlt;
    }
    return result;
}

void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift) {
    key = shortCut & 0x00FF;
    // Both outputs are overwritten, so nothing the caller held in them survives: 0x4074 gives key
    // 0x74 and a set holding just ssCtrl.
    shift = TShiftState();
    if (shortCut & scShift) {
        shift.Include(ssShift);
    }
    if (shortCut & scCtrl) {
        shift.Include(ssCtrl);
    }
    if (shortCut & scAlt) {
        shift.Include(ssAlt);
    }
}

namespace {

// Serves both directions: ShortCutToText prints the name, and TextToShortCut finds a key by
// comparing the names of successive codes. A name added here must therefore differ from the others
// even without regard to case, or the lower code wins when text is read back.
String KeyName(Word key) {
    switch (key) {
    case VK_BACK:
        return "BkSp";
    case VK_TAB:
        return "Tab";
    case VK_RETURN:
        return "Enter";
    case VK_ESCAPE:
        return "Esc";
    case VK_SPACE:
        return "Space";
    case VK_PRIOR:
        return "PgUp";
    case VK_NEXT:
        return "PgDn";
    case VK_END:
        return "End";
    case VK_HOME:
        return "Home";
    case VK_LEFT:
        return "Left";
    case VK_UP:
        return "Up";
    case VK_RIGHT:
        return "Right";
    case VK_DOWN:
        return "Down";
    case VK_INSERT:
        return "Ins";
    case VK_DELETE:
        return "Del";
    case VK_OEM_1:
        return ";";
    case VK_OEM_PLUS:
        return "=";
    case VK_OEM_COMMA:
        return ",";
    case VK_OEM_MINUS:
        return "-";
    case VK_OEM_PERIOD:
        return ".";
    case VK_OEM_2:
        return "/";
    case VK_OEM_3:
        return "`";
    case VK_OEM_4:
        return "[";
    case VK_OEM_5:
        return "\\";
    case VK_OEM_6:
        return "]";
    case VK_OEM_7:
        return "'";
    default:
        break;
    }
    // Virtual-key codes of digits and letters equal their ASCII codes, so the code itself is the
    // character to show.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
        return String(1, static_cast<char>(key));
    }
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) {
        String name = "Num ";
        name += std::to_string(key - VK_NUMPAD0);
        return name;
    }
    // Covers F1 to F24; VK_F1 + 4 becomes "F5".
    if (key >= VK_F1 && key <= VK_F1 + 23) {
        String name = "F";
        name += std::to_string(key - VK_F1 + 1);
        return name;
    }
    return String();
}

bool TakePrefix(String& text, const char* prefix) {
    const std::size_t length = std::char_traits<char>::length(prefix);
    if (StartsText(prefix, text)) {
        text.erase(0, length);
        return true;
    }
    return false;
}

} // namespace

String ShortCutToText(TShortCut shortCut) {
    const String name = KeyName(shortCut & 0x00FF);
    // Modifiers without a named key give no text at all: scCtrl alone has key code 0, so the
    // result is empty rather than "Ctrl+".
    if (name.empty()) {
        return String();
    }
    String result;
    if (shortCut & scShift) {
        result += "Shift+";
    }
    if (shortCut & scCtrl) {
        result += "Ctrl+";
    }
    if (shortCut & scAlt) {
        result += "Alt+";
    }
    return result + name;
}

TShortCut TextToShortCut(const String& text) {
    String rest = text;
    TShortCut modifiers = 0;
    // Peels off one modifier per round until none matches, which is what allows them in any order.
    // For "alt+shift+x" the flags grow to 0x8000, then 0xA000, and "x" is left; the result is
    // 0xA058. A repeated modifier just sets the same bit again.
    for (;;) {
        if (TakePrefix(rest, "Shift+")) {
            modifiers |= scShift;
        } else if (TakePrefix(rest, "Ctrl+")) {
            modifiers |= scCtrl;
        } else if (TakePrefix(rest, "Alt+")) {
            modifiers |= scAlt;
        } else {
            break;
        }
    }
    if (rest.empty()) {
        return 0;
    }
    // 0x08 is VK_BACK, the lowest code KeyName has a name for. The counter is a Word, so it can
    // step past 0xFF and end the loop.
    for (Word key = 0x08; key <= 0xFF; ++key) {
        const String name = KeyName(key);
        if (!name.empty() && SameText(name, rest)) {
            return static_cast<TShortCut>(key | modifiers);
        }
    }
    return 0;
}

String StripHotkey(const String& caption) {
    String result;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // Looking one character ahead tells an escaped ampersand from a marker: "&Save &&
            // E&xit" becomes "Save & Exit". A lone '&' at the very end is dropped too.
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                result += '&';
                ++i;
            }
            continue;
        }
        result += caption[i];
    }
    return result;
}

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    // Sub-items go with their item.
    while (!FItems.empty()) {
        TMenuItem* item = FItems.back();
        FItems.pop_back();
        // With the parent link cleared, the sub-item's own destructor skips its call to Remove.
        // That call would throw from a destructor, because the item has already left the list.
        item->FParent = nullptr;
        delete item;
    }
    // An item freed on its own first leaves its parent's list, so the parent keeps no dangling
    // pointer.
    if (FParent) {
        FParent->Remove(this);
    }
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) {
        throw EMenuError("Menu index out of range");
    }
    return FItems[static_cast<std::size_t>(index)];
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) {
        return;
    }
    // An item has at most one parent; to move it, call Remove on the old parent first.
    if (item->FParent) {
        throw EMenuError("Menu inserted twice");
    }
    // Positions out of range go to the nearest end: with three items, -1 inserts at the front and
    // 10 appends.
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
}

void TMenuItem::Delete(int index) {
    TMenuItem* item = Items(index);
    // Items has already thrown for a bad index, so nothing is half done here. Removing before
    // deleting clears FParent, and the destructor then has no parent to leave.
    Remove(item);
    delete item;
}

void TMenuItem::Remove(TMenuItem* item) {
    auto found = std::find(FItems.begin(), FItems.end(), item);
    if (found == FItems.end()) {
        throw EMenuError("Sub-menu is not in menu");
    }
    FItems.erase(found);
    item->FParent = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    const auto found = std::find(FItems.begin(), FItems.end(), item);
    return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

TMenuItem* TMenuItem::Find(const String& caption) const {
    // Markers are stripped on both sides, so "File" finds an item captioned "&File". The search
    // covers direct sub-items, not deeper levels.
    const String wanted = StripHotkey(caption);
    for (TMenuItem* item : FItems) {
        if (SameText(StripHotkey(item->FCaption), wanted)) {
            return item;
        }
    }
    return nullptr;
}

void TMenuItem::Click() {
    if (OnClick) {
        OnClick(this);
    }
}

void TMenuItem::SetParentComponent(TComponent* value) {
    if (auto* menu = dynamic_cast<TMenu*>(value)) {
        // Add appends, so items keep the order in which they are attached. A value that is neither
        // a menu nor an item leaves this item where it is.
        menu->Items()->Add(this);
    } else if (auto* item = dynamic_cast<TMenuItem*>(value)) {
        item->Add(this);
    }
}

// ---------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
    FItems->FMenu = this;
}

TMenu::~TMenu() {
    // Items owned by a form are freed by it; here they only leave the menu,
    // except those nobody owns.
    for (int i = FItems->Count() - 1; i >= 0; --i) {
        TMenuItem* item = FItems->Items(i);
        // The list has to be empty before FItems is destroyed, since the root item's destructor
        // deletes whatever it still holds, owned items included. Going backwards keeps the
        // remaining indexes valid.
        FItems->Remove(item);
        if (!item->Owner()) {
            delete item;
        }
    }
}

namespace {

// Tests an item before its sub-items, and that whole branch before the next sibling, so among
// duplicate shortcuts the one nearest the top of the menu wins.
TMenuItem* FindShortCut(const TMenuItem* parent, TShortCut shortCut) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (item->ShortCut() == shortCut) {
            return item;
        }
        if (TMenuItem* inner = FindShortCut(item, shortCut)) {
            return inner;
        }
    }
    return nullptr;
}

} // namespace

TMenuItem* TMenu::FindItem(TShortCut shortCut) const {
    // Items without a shortcut store 0, so a search for 0 would match the first of them.
    if (shortCut == 0) {
        return nullptr;
    }
    return FindShortCut(FItems.get(), shortCut);
}

bool TMenu::IsShortCut(Word key, TShiftState shift) {
    TMenuItem* item = FindItem(ShortCut(key, shift));
    // Hidden items answer their shortcut; disabled ones do not (and neither
    // do items of a disabled sub-menu).
    if (!item) {
        return false;
    }
    // The walk includes the root item, so disabling that turns off the whole menu's shortcuts. A
    // disabled match ends the attempt, even if a later item has the same shortcut.
    for (const TMenuItem* up = item; up; up = up->Parent()) {
        if (!up->Enabled()) {
            return false;
        }
    }
    item->Click();
    return true;
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
TMainMenu::~TMainMenu() = default;

// ---------------------------------------------------------------------------
// TPopupMenu (its window and Popup: PopupMenuWindow.cpp)

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}
TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
    TMenu::Notification(component, operation);
    // Forgets the component once it is being removed, so PopupComponent does not hand out a
    // dangling pointer.
    if (operation == opRemove && component == FPopupComponent) {
        FPopupComponent = nullptr;
    }
}
