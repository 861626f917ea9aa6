#pragma once
// Unit dclZVPathlarkRegister: hands the add-in's two experts to the IDE, the
// hook expert first, through either of the package's entry points.

#include "platform/ide/toolsapi/ExptIntf.h"

namespace dclZVPathlarkRegister {

// The package's registration procedure: registers a new hook expert, then a
// new loader expert, with RegisterLibraryExpert.
void Register();

// The library-expert entry point: calls registerProc with a new hook expert,
// then with a new loader expert, and answers true. The services argument is
// not used (the add-in always uses ToolServices), the callback's answers are
// ignored and terminateProc is left as it is.
bool INITEXPERT0017(TIToolServices* services, TExpertRegisterProc registerProc,
                    TExpertTerminateProc& terminateProc);

} // namespace dclZVPathlarkRegister
