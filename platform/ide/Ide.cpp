#include "platform/ide/Ide.h"

#include "platform/ide/AppBuilder.h"
#include "platform/ide/IdeSettings.h"
#include "platform/ide/LibraryExperts.h"
#include "platform/ide/MenuInterfaces.h"
#include "platform/ide/ToolServicesObject.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"

#include <iostream>

namespace ide {
namespace {

Ide* runningIde = nullptr;

void PrintToStandardError(const String& message) {
    std::cerr << message << '\n';
}

// What an add-in's menu handler raised goes to the running IDE's report.
bool ReportToRunningIde(const String& message) {
    if (runningIde == nullptr) {
        return false;
    }
    runningIde->ReportError(message);
    return true;
}

} // namespace

Ide::Ide(PathMapper toNative)
    : FMenus(std::make_unique<MenuInterfaces>(&ReportToRunningIde)),
      FErrorSink(&PrintToStandardError), FWarningSink(&PrintToStandardError) {
    // A second IDE is refused before any global is set. Its constructor never finishes, so ~Ide
    // does not run and the first IDE's pointers stay in place.
    if (runningIde != nullptr) {
        throw EInvalidOperation("The IDE is already running");
    }
    FPackages = std::make_unique<PackageManager>(
        [this](const String& message) { ReportError(message); }, std::move(toNative),
        [this](const String& message) { ReportWarning(message); });
    FLibraryPath = ReadLibraryPath();
    FMainForm = new TAppBuilder(Application);
    Application->SetMainForm(FMainForm);
    FMenus->SetMenu(FMainForm->MainMenu());
    FServices = new ToolServicesObject(*this);
    ToolServices = FServices;
    runningIde = this;
    SetRunningLibraryPath(this);
    FRunning = true;
}

Ide::~Ide() {
    Shutdown();
}

Ide* Ide::Current() {
    return runningIde;
}

std::vector<String> Ide::LoadKnownPackages() {
    return FPackages->LoadKnownPackages();
}

bool Ide::LoadPackage(const String& fileName, const String& description) {
    return FPackages->LoadPackage(fileName, description);
}

bool Ide::LoadLibraryExpert(const String& fileName) {
    return FPackages->LoadLibraryExpert(fileName);
}

const std::vector<LoadedPackage>& Ide::Packages() const {
    return FPackages->Packages();
}

void Ide::SetProjectName(const String& projectName) {
    FProjectName = projectName;
    if (FMainForm) {
        FMainForm->ShowProject(projectName);
    }
}

void Ide::Shutdown() {
    if (!FRunning) {
        return;
    }
    // Cleared before the teardown starts, so a second call, such as the destructor's after an
    // explicit Shutdown, returns at once.
    FRunning = false;
    // The experts go first, while the services and the menus they release
    // are still there; the packages' code goes last.
    ReleaseRegisteredExperts();
    FEditors.CloseAll();
    FMenus->SetMenu(nullptr);
    // The application's main form is reset only if it is still this one, and before the form is
    // freed, so no dangling pointer stays behind.
    if (Application->MainForm() == FMainForm) {
        Application->SetMainForm(nullptr);
    }
    FMainForm->Free();
    FMainForm = nullptr;
    FPackages->UnloadAll();
    ToolServices = nullptr;
    FServices->Release();
    FServices = nullptr;
    // Cleared this late so that errors from menu handlers during the teardown still find an IDE to
    // report to.
    runningIde = nullptr;
    SetRunningLibraryPath(nullptr);
}

TIMainMenuIntf* Ide::NewMainMenuInterface() {
    return FMenus->NewMainMenuInterface();
}

void Ide::ReportWarning(const String& message) {
    if (FWarningSink) {
        FWarningSink(message);
    }
}

void Ide::ReportError(const String& message) {
    FReportedErrors.push_back(message);
    if (FErrorSink) {
        FErrorSink(message);
    }
}

} // namespace ide
