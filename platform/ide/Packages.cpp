/*
 * Loads design-time packages and library experts into the process and keeps their libraries until
 * UnloadAll. Both loaders open the file through Open, which expands the macro and maps the name to
 * a host path, then look up an entry point and call it. Failures on the way are passed to FReport
 * and answered with false instead of being thrown. Once an entry point has been called its library
 * is kept even on failure, because registered experts and termination callbacks point into its
 * code.
 */
#include "platform/ide/Packages.h"

#include "platform/ide/IdeSettings.h"
#include "platform/ide/toolsapi/ExptIntf.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace ide {
namespace {

const String DelphiMacro = "$(DELPHI)";

using RegisterProcedure = void();
using InitExpertProcedure = bool(TIToolServices*, TExpertRegisterProc, TExpertTerminateProc&);

bool RegisterExpertCallback(TIExpert* expert) {
    RegisterLibraryExpert(expert);
    return expert != nullptr;
}

// The message of the exception being handled.
String CurrentMessage() {
    return ReleaseException();
}

bool IsSilentAbort() {
    try {
        // Rethrows the exception being handled in order to test its type, so this may only be
        // called from inside a catch block.
        throw;
    } catch (const EAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

PackageManager::PackageManager(Reporter report, PathMapper toNative, Reporter warn)
    : FReport(std::move(report)), FToNative(std::move(toNative)), FWarn(std::move(warn)) {}

PackageManager::~PackageManager() {
    UnloadAll();
}

String PackageManager::ExpandDelphiMacro(const String& fileName) {
    if (fileName.size() >= DelphiMacro.size() &&
        SameText(fileName.substr(0, DelphiMacro.size()), DelphiMacro)) {
        const String root = ReadRootDir();
        if (!root.empty()) {
            // The root loses its trailing backslash because the rest of the name brings its own:
            // with root "C:\Delphi\", "$(DELPHI)\Bin\a.bpl" becomes "C:\Delphi\Bin\a.bpl". The
            // macro matches in any case, and without a root the name is returned unchanged.
            return ExcludeTrailingBackslash(root) + fileName.substr(DelphiMacro.size());
        }
    }
    return fileName;
}

std::vector<String> PackageManager::LoadKnownPackages() {
    std::vector<String> notLoaded;
    for (const auto& [fileName, description] : ReadKnownPackages()) {
        if (Trim(ExtractFileName(fileName)).empty()) {
            if (FWarn) {
                FWarn("\"Known Packages\" holds an entry without a file name (\"" + fileName +
                      "\"); it is passed over.");
            }
            continue;
        }
        if (!LoadPackage(fileName, description)) {
            notLoaded.push_back(fileName);
        }
    }
    return notLoaded;
}

bool PackageManager::AlreadyLoaded(const String& fileName) const {
    for (const LoadedPackage& package : FPackages) {
        // Folders and case do not count: "C:\A\Tools.bpl" and "D:\B\tools.bpl" are the same
        // package here.
        if (SameText(ExtractFileName(package.FileName), ExtractFileName(fileName))) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<SharedLibrary> PackageManager::Open(const String& fileName, String& nativePath) {
    const String expanded = ExpandDelphiMacro(fileName);
    // Without a mapper the expanded name is used as it stands. An empty result raises, and the
    // loaders' catch blocks turn that into a report.
    nativePath = FToNative ? FToNative(expanded) : expanded;
    if (nativePath.empty()) {
        throw Exception("the file name names no file on this machine");
    }
    return std::make_unique<SharedLibrary>(nativePath);
}

bool PackageManager::LoadPackage(const String& fileName, const String& description) {
    if (AlreadyLoaded(fileName)) {
        FReport("Cannot load package \"" + fileName +
                "\": a package of the same name is already loaded.");
        return false;
    }
    std::unique_ptr<SharedLibrary> library;
    String nativePath;
    try {
        library = Open(fileName, nativePath);
    } catch (...) {
        FReport("Can't load package \"" + fileName + "\": " + CurrentMessage());
        return false;
    }
    auto* registerProcedure = library->Entry<RegisterProcedure>("Register");
    if (registerProcedure == nullptr) {
        FReport("Package \"" + fileName + "\" has no Register procedure.");
        // Returning here destroys the local library object, which unloads the file again; none of
        // its procedures has been called.
        return false;
    }
    try {
        registerProcedure();
    } catch (...) {
        if (!IsSilentAbort()) {
            // The rethrow inside IsSilentAbort has ended by now, so the current exception is again
            // the one Register raised.
            FReport("Error in package \"" + fileName + "\" while registering: " + CurrentMessage());
        }
        // The experts it registered before the failure stay with the IDE, so
        // its code stays loaded.
        FLibraries.push_back(std::move(library));
        return false;
    }
    FLibraries.push_back(std::move(library));
    // Only a package whose Register returned normally is listed, and this list is what
    // AlreadyLoaded searches.
    FPackages.push_back(LoadedPackage{fileName, nativePath, description});
    return true;
}

bool PackageManager::LoadLibraryExpert(const String& fileName) {
    std::unique_ptr<SharedLibrary> library;
    String nativePath;
    try {
        library = Open(fileName, nativePath);
    } catch (...) {
        FReport("Can't load library expert \"" + fileName + "\": " + CurrentMessage());
        return false;
    }
    auto* initExpert = library->Entry<InitExpertProcedure>("INITEXPERT0017");
    if (initExpert == nullptr) {
        FReport("\"" + fileName + "\" is no library expert: it has no INITEXPERT0017.");
        return false;
    }
    TExpertTerminateProc terminate = nullptr;
    bool initialised = false;
    try {
        initialised = initExpert(ToolServices, &RegisterExpertCallback, terminate);
    } catch (...) {
        if (!IsSilentAbort()) {
            FReport("Error in library expert \"" + fileName + "\": " + CurrentMessage());
        }
    }
    // The callback is kept whenever the expert set one, even if its initialisation then raised or
    // answered false.
    if (terminate != nullptr) {
        FTerminateProcs.push_back(terminate);
    }
    FLibraries.push_back(std::move(library));
    return initialised;
}

String ReadPackageDescription(const String& nativePath) {
    SharedLibrary library(nativePath);
    auto* description = library.Entry<const char*()>("PackageDescription");
    // The text is made into a String while the library is still loaded; the library is unloaded on
    // return.
    return description != nullptr ? String(description()) : String();
}

void PackageManager::UnloadAll() {
    while (!FTerminateProcs.empty()) {
        auto terminate = FTerminateProcs.back();
        // Removed before the call, so a callback that raises is reported once and not run again.
        // All callbacks run before any library is unloaded, since their code lives there.
        FTerminateProcs.pop_back();
        try {
            terminate();
        } catch (...) {
            FReport(CurrentMessage());
        }
    }
    while (!FLibraries.empty()) {
        // Popping one at a time fixes the unloading order as last loaded first. A second call,
        // such as the destructor's, finds the lists empty.
        FLibraries.pop_back();
    }
    FPackages.clear();
}

} // namespace ide
