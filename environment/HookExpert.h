#pragma once
// Unit dclZVPathlarkCfg: the hook expert, which owns the window hooks that
// embed the configuration page into the IDE's Environment Options dialog and
// hand a new library path to it.

#include "platform/ide/toolsapi/ExptIntf.h"

class TzvTestHookExpert : public TIExpert {
public:
    TzvTestHookExpert();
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

    // The library path to hand to the IDE; empty at first.
    String FNewPath;
};

// The one hook expert; set by GetNewInstance, cleared by its destructor.
extern TzvTestHookExpert* HookExpert;
