#include "platform/ide/ToolServicesObject.h"

#include "platform/ide/Ide.h"
#include "platform/ide/IdeSettings.h"
#include "platform/ide/MenuInterfaces.h"

namespace ide {

ToolServicesObject::ToolServicesObject(Ide& ide) : FIde(ide) {}

String ToolServicesObject::GetBaseRegistryKey() {
    return BaseRegistryKey;
}

String ToolServicesObject::GetCurrentFile() {
    return FIde.Editors().GetCurrentFile();
}

TIModuleInterface* ToolServicesObject::GetModuleInterface(const String& FileName) {
    return FIde.Editors().GetModuleInterface(FileName);
}

String ToolServicesObject::GetProjectName() {
    return FIde.ProjectName();
}

bool ToolServicesObject::OpenFile(const String& FileName) {
    return FIde.Editors().OpenFile(FileName);
}

TIMainMenuIntf* ToolServicesObject::GetMainMenu() {
    return FIde.Menus().NewMainMenuInterface();
}

void ToolServicesObject::RaiseException(const String& Message) {
    FIde.ReportError(Message);
}

} // namespace ide
