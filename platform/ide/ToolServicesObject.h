#pragma once
// The IDE's services object, the one ToolServices points to while the IDE
// runs.

#include "platform/ide/toolsapi/ToolIntf.h"

namespace ide {

class Ide;

class ToolServicesObject : public TIToolServices {
public:
    explicit ToolServicesObject(Ide& ide);

    String GetBaseRegistryKey() override;
    String GetCurrentFile() override;
    TIModuleInterface* GetModuleInterface(const String& FileName) override;
    String GetProjectName() override;
    bool OpenFile(const String& FileName) override;
    TIMainMenuIntf* GetMainMenu() override;
    void RaiseException(const String& Message) override;

private:
    Ide& FIde;
};

} // namespace ide
