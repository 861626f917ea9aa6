#pragma once
// The IDE's services object, the one ToolServices points to while the IDE
// runs.

#include "platform/ide/toolsapi/ToolIntf.h"

namespace ide {

class EditorManager;

// What the services answer from: the running IDE implements these.
class ServicesHost {
public:
    virtual EditorManager& Editors() = 0;
    virtual const String& ProjectName() const = 0;
    // A new reference on an interface to the main menu.
    virtual TIMainMenuIntf* NewMainMenuInterface() = 0;
    virtual void ReportError(const String& message) = 0;

protected:
    ~ServicesHost() = default;
};

class ToolServicesObject : public TIToolServices {
public:
    explicit ToolServicesObject(ServicesHost& host);

    String GetBaseRegistryKey() override;
    String GetCurrentFile() override;
    TIModuleInterface* GetModuleInterface(const String& FileName) override;
    String GetProjectName() override;
    bool OpenFile(const String& FileName) override;
    TIMainMenuIntf* GetMainMenu() override;
    void RaiseException(const String& Message) override;

private:
    ServicesHost& FHost;
};

} // namespace ide
