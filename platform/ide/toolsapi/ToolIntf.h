#pragma once
// The IDE's services and menu interfaces as the add-in uses them.

#include "platform/ide/toolsapi/EditIntf.h"

#include <functional>

class TIMenuItemIntf;

// Menu flag bits.
using TIMenuFlags = Integer;
inline constexpr TIMenuFlags mfEnabled = 2;
inline constexpr TIMenuFlags mfVisible = 4;
inline constexpr TIMenuFlags mfChecked = 8;

// A menu item's click handler receives the clicked item's interface.
using TIMenuClickEvent = std::function<void(TIMenuItemIntf* Sender)>;
// A menu shortcut: virtual key plus the Shift, Ctrl and Alt flags.
using TShortCut = Word;

class TIMenuItemIntf : public TInterface {
public:
    virtual TIMenuItemIntf* InsertItem(Integer Index, const String& Caption, const String& Name,
                                       const String& Hint, TShortCut ShortCut, Integer Context,
                                       Integer GroupIndex, TIMenuFlags Flags,
                                       TIMenuClickEvent EventHandler) = 0;
    virtual String GetName() = 0;
    virtual String GetCaption() = 0;
    virtual TShortCut GetShortCut() = 0;
    virtual bool SetShortCut(TShortCut ShortCut) = 0;
    virtual TIMenuFlags GetFlags() = 0;
    virtual bool SetFlags(TIMenuFlags Mask, TIMenuFlags Flags) = 0;
};

class TIMainMenuIntf : public TInterface {
public:
    // The item of that name anywhere in the menu, or null.
    virtual TIMenuItemIntf* FindMenuItem(const String& Name) = 0;
};

class TIToolServices : public TInterface {
public:
    virtual String GetBaseRegistryKey() = 0;
    virtual String GetCurrentFile() = 0;
    virtual TIModuleInterface* GetModuleInterface(const String& FileName) = 0;
    virtual String GetProjectName() = 0;
    virtual bool OpenFile(const String& FileName) = 0;
    virtual TIMainMenuIntf* GetMainMenu() = 0;
    virtual void RaiseException(const String& Message) = 0;
};
