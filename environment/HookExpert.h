#pragma once
// Unit dclZVPathlarkCfg: the hook expert, which owns the window hooks that
// embed the configuration page into the IDE's Environment Options dialog and
// hand a new library path to it, and the unit-level state those hooks share.

#include "platform/ide/toolsapi/ExptIntf.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WindowTypes.h"

// Posted to the Environment Options dialog during a hand-off: press its OK.
inline constexpr UINT WM_PRESSOK = WM_USER + 1234;

class TzvTestHookExpert : public TIExpert {
public:
    // Installs the call-window-procedure hook when "ShowMenu" is on and the
    // CBT hook when "ShowDialog" is on (both on by default).
    TzvTestHookExpert();
    // Removes both hooks; a dialog still subclassed gets its own window
    // procedure back.
    ~TzvTestHookExpert() override;

    // Creates the expert and keeps it in HookExpert.
    static TzvTestHookExpert* GetNewInstance();

    String GetName() override;
    String GetAuthor() override;
    String GetComment() override;
    String GetPage() override;
    HICON GetGlyph() override;
    TExpertStyle GetStyle() override;
    TExpertState GetState() override;
    String GetIDString() override;
    String GetMenuText() override;
    void Execute() override;

    // Embeds a configuration page into the Environment Options dialog that
    // is being activated, unless one is there already. Called by the CBT
    // hook only.
    void AddToDialog();

    // The library path to hand to the IDE; empty at first.
    String FNewPath;
};

// The hook expert's FNewPath := Path, when there is a hook expert.
void SetNewPath(const String& Path);

// The one hook expert; set by GetNewInstance, cleared by its destructor.
extern TzvTestHookExpert* HookExpert;
// A hand-off is under way: set by the path-settings action around its click
// on the IDE's Environment Options command; read by both hooks.
extern bool DoSubClass;
// The last hand-off did not apply its path: it found no
// "PasEnvironmentDialog" or no "OKButton" and closed the dialog, or the
// dialog was closed before its OK was pressed; cleared when a hand-off is
// armed.
extern bool HandOffFailed;
