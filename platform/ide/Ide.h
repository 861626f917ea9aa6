#pragma once
// The simulated IDE: its services (ToolServices), its main form "AppBuilder"
// with the main menu, its editors, the current project and its packages.
//
//     ide::Ide ide;                 // starts: ToolServices is set
//     ide.LoadKnownPackages();      // loads the packages, calls Register
//     ... drive it ...
//     ide.Shutdown();               // releases experts, unloads packages
//
// One IDE runs at a time. It works on the current registry hive and the
// current file system. Errors it reports (RaiseException, packages that
// fail) are recorded and passed to the error sink, by default standard error.

#include "platform/ide/EditorManager.h"
#include "platform/ide/IdeSettings.h"
#include "platform/ide/Packages.h"
#include "platform/ide/ToolServicesObject.h"
#include "platform/rtl/SysTypes.h"

#include <functional>
#include <memory>
#include <vector>

class TIToolServices;

namespace ide {

class TAppBuilder;
class MenuInterfaces;

class Ide final : public ServicesHost, public LibraryPathHolder {
public:
    using ErrorSink = std::function<void(const String& message)>;
    using PathMapper = PackageManager::PathMapper;

    // Starts the IDE: creates its main form (the application's main form)
    // and sets ToolServices. Raises EInvalidOperation when another IDE runs.
    // Package file names are turned into host paths with toNative (none:
    // used as they are).
    explicit Ide(PathMapper toNative = nullptr);
    // Shuts down when that was not done.
    ~Ide();
    Ide(const Ide&) = delete;
    Ide& operator=(const Ide&) = delete;

    // The running IDE, or null.
    static Ide* Current();

    // --- Packages --------------------------------------------------------
    // Answers the entries of "Known Packages" that could not be loaded.
    std::vector<String> LoadKnownPackages();
    bool LoadPackage(const String& fileName, const String& description);
    bool LoadLibraryExpert(const String& fileName);
    const std::vector<LoadedPackage>& Packages() const;

    // Releases every registered expert, unloads the packages, frees the
    // IDE's forms and clears ToolServices. Safe to call twice.
    void Shutdown();
    bool Running() const { return FRunning; }

    // --- What the services answer ----------------------------------------
    EditorManager& Editors() override { return FEditors; }
    TAppBuilder* MainForm() const { return FMainForm; }
    MenuInterfaces& Menus() { return *FMenus; }
    TIMainMenuIntf* NewMainMenuInterface() override;
    const String& ProjectName() const override { return FProjectName; }
    // The library path, read from the settings when the IDE starts and kept:
    // a value written into "Search Path" by someone else while the IDE runs
    // does not change it. The Environment Options dialog shows it and its OK
    // replaces it (and stores it).
    const String& LibraryPath() const override { return FLibraryPath; }
    void SetLibraryPath(const String& path) override { FLibraryPath = path; }
    // Also shows the project's name in the main form's caption.
    void SetProjectName(const String& projectName);

    // --- Errors ------------------------------------------------------------
    // Records the message and passes it to the sink.
    void ReportError(const String& message) override;
    const std::vector<String>& ReportedErrors() const { return FReportedErrors; }
    void ClearReportedErrors() { FReportedErrors.clear(); }
    // Replaces the sink (null: record only).
    void SetErrorSink(ErrorSink sink) { FErrorSink = std::move(sink); }
    // Warnings: something the IDE passed over without failing (an entry of
    // "Known Packages" that names no file). Recorded and passed to their sink.
    void ReportWarning(const String& message);
    void SetWarningSink(ErrorSink sink) { FWarningSink = std::move(sink); }

private:
    EditorManager FEditors;
    std::unique_ptr<MenuInterfaces> FMenus;
    std::unique_ptr<PackageManager> FPackages;
    TAppBuilder* FMainForm = nullptr;
    TIToolServices* FServices = nullptr;
    String FProjectName;
    String FLibraryPath;
    std::vector<String> FReportedErrors;
    ErrorSink FErrorSink;
    ErrorSink FWarningSink;
    bool FRunning = false;
};

} // namespace ide
