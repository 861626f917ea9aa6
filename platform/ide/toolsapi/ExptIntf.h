#pragma once
// The expert base class and the host library's globals: the services object
// (absent without a host), expert registration and exception release.

#include "platform/ide/toolsapi/ToolIntf.h"
#include "platform/win32/WinTypes.h"

enum TExpertStyle : Integer { esStandard = 0, esForm = 1, esProject = 2, esAddIn = 3 };

using TExpertState = Integer;
inline constexpr TExpertState esEnabled = 1;
inline constexpr TExpertState esChecked = 2;

class TIExpert : public TInterface {
public:
    virtual String GetName() = 0;
    virtual String GetAuthor() = 0;
    virtual String GetComment() = 0;
    virtual String GetPage() = 0;
    virtual HICON GetGlyph() = 0;
    virtual TExpertStyle GetStyle() = 0;
    virtual TExpertState GetState() = 0;
    virtual String GetIDString() = 0;
    virtual String GetMenuText() = 0;
    virtual void Execute() = 0;
};

// The host's services; null when no IDE hosts the add-in.
extern TIToolServices* ToolServices;

// Hands an expert to the IDE, which holds it until it unloads the package.
void RegisterLibraryExpert(TIExpert* Expert);

// Inside a handler: the message of the exception being handled, which is
// then disposed of.
String ReleaseException();

// The library-expert entry point's callbacks.
using TExpertRegisterProc = bool (*)(TIExpert* Expert);
using TExpertTerminateProc = void (*)();
