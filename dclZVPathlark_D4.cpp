// The package dclZVPathlark_D4: its entry points, its description and its
// string table, registered when the IDE loads the package.

#include "expert/dclZVPathlarkRegister.h"
#include "platform/vcl/StringTable.h"

extern "C" {

// Called by the IDE when it loads the package.
void Register() {
    dclZVPathlarkRegister::Register();
}

// Called by the IDE when it loads the package as a library expert.
bool INITEXPERT0017(TIToolServices* Services, TExpertRegisterProc RegisterProc,
                    TExpertTerminateProc& Terminate) {
    return dclZVPathlarkRegister::INITEXPERT0017(Services, RegisterProc, Terminate);
}

// The description the installer writes into the IDE's list of packages.
const char* PackageDescription() {
    return "Corvane Pathlark expert";
}

} // extern "C"

namespace {

struct StringResource {
    Integer Id;
    const char* Text;
};

const StringResource StringTable[] = {
    {65520, "Modify path settings..."},
    {65521, "Library path could not be set."},
    {65522, "Library path editing has been moved to the Pathlark tab"},
    {65523, "The folder \"%s\" could not be added to the path.\r\rProbably the folder does not "
            "exist or is already on the path."},
    {65524, "Are you sure that you want to recursively add all paths beginning with \"%s\"?"},
    {65525, "Paths will be added to the "},
    {65526, "The configuration dialog must show up either in the IDE's Environment Options "
            "dialog or as a separate menu item.\r\rYour changes have been reset."},
    {65527, "Do you really want to restore a saved copy of the library path? All current "
            "changes will be cancelled.\r\rYou may undo the restore operation by pressing "
            "Cancel in the dialog."},
    {65528, "Are you certain that you want to restore this path: \r\r%s"},
    {65529, "<No library path>"},
    {65530, "An empty library path will not be restored. Your operation has been cancelled."},
    {65531, "%d folder(s) below \"%s\" were not added: their paths are longer than %d "
            "characters, more than the IDE can use."},
    {65532, "The recursive add of \"%s\" stopped after %d folders, the most one recursive add "
            "takes; the folders beyond them were not added."},
};

const bool StringTableRegistered = [] {
    for (const StringResource& resource : StringTable) {
        RegisterStringResource(resource.Id, resource.Text);
    }
    return true;
}();

} // namespace
