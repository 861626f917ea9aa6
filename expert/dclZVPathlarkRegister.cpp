/*
 * Each entry point builds a fresh hook expert and then a fresh loader expert, passes each on at
 * once and keeps no pointer to it; only the registration call differs.
 */
#include "expert/dclZVPathlarkRegister.h"

#include "environment/HookExpert.h"
#include "expert/dclZVPathlarkExpt.h"

namespace dclZVPathlarkRegister {

void Register() {
    RegisterLibraryExpert(TzvTestHookExpert::GetNewInstance());
    RegisterLibraryExpert(TLoaderExpert::GetNewInstance());
}

bool INITEXPERT0017(TIToolServices* /*services*/, TExpertRegisterProc registerProc,
                    TExpertTerminateProc& /*terminateProc*/) {
    registerProc(TzvTestHookExpert::GetNewInstance());
    registerProc(TLoaderExpert::GetNewInstance());
    return true;
}

} // namespace dclZVPathlarkRegister
