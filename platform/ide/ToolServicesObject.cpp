/*
 * Answers the services calls by forwarding them to the host: file and module questions to its
 * editor manager, the rest to the host itself, except the registry key, which is a constant. It
 * holds only a reference, so the host must outlive it.
 */
#include "platform/ide/ToolServicesObject.h"

#include "platform/ide/EditorManager.h"
#include "platform/ide/IdeSettings.h"

namespace ide {

ToolServicesObject::ToolServicesObject(ServicesHost& host) : FHost(host) {}

String ToolServicesObject::GetBaseRegistryKey() {
    return BaseRegistryKey;
}

String ToolServicesObject::GetCurrentFile() {
    return FHost.Editors().GetCurrentFile();
}

TIModuleInterface* ToolServicesObject::GetModuleInterface(const String& FileName) {
    return FHost.Editors().GetModuleInterface(FileName);
}

String ToolServicesObject::GetProjectName() {
    return FHost.ProjectName();
}

bool ToolServicesObject::OpenFile(const String& FileName) {
    return FHost.Editors().OpenFile(FileName);
}

TIMainMenuIntf* ToolServicesObject::GetMainMenu() {
    return FHost.NewMainMenuInterface();
}

void ToolServicesObject::RaiseException(const String& Message) {
    // Hands the message to the host; no exception is thrown here.
    FHost.ReportError(Message);
}

} // namespace ide
