#include "cli/Session.h"

#include "cli/TextArguments.h"
#include "platform/rtl/ScopeGuard.h"

#include "platform/ide/AppBuilder.h"
#include "platform/ide/IdeSettings.h"
#include "platform/ide/Packages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/HostFileSystem.h"
#include "platform/win32/RegistryFile.h"
#include "platform/win32/RegistryHive.h"
#include "platform/win32/SharedRegistryFile.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <system_error>

namespace cli {
namespace {

const String PackageFileName = "dclZVPathlark_D4.so";

} // namespace

String PackageNativePath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw Exception("cannot find the program's own folder: " + error.message());
    }
    const std::filesystem::path beside = program.parent_path() / PackageFileName;
#ifdef PATHLARK_PACKAGE_FOLDER
    // Installed, the package lies in a folder of its own.
    if (!std::filesystem::exists(beside, error)) {
        return (program.parent_path() / PATHLARK_PACKAGE_FOLDER / PackageFileName)
            .lexically_normal()
            .string();
    }
#endif
    return beside.string();
}

Session::Session(const GlobalOptions& options, bool readsOnly)
    : Session(options, readsOnly ? StoreUse::ReadsOnly : StoreUse::MayWrite) {}

Session::Session(const GlobalOptions& options, StoreUse use)
    : FFiles(std::make_unique<win32::HostFileSystem>()) {
    for (const auto& [letter, folder] : options.Drives) {
        if (!FFiles->MapDrive(letter, folder)) {
            std::error_code error;
            const bool exists = std::filesystem::exists(std::filesystem::path(folder), error);
            throw UsageError(String("--drive ") + letter + ": \"" + Shown(folder) + "\" " +
                             (exists ? "is no folder" : "does not exist"));
        }
    }
    // The IDE names its packages by Windows paths: a package that no drive
    // reaches could not be loaded again and is not installed.
    const String package = PackageNativePath();
    const String packageName = ToWindowsPath(package);
    if (packageName.empty()) {
        throw Exception("the IDE cannot reach the add-in's package \"" + package +
                        "\": no drive maps its folder (map one with --drive L:=DIR)");
    }
    const String description = ide::ReadPackageDescription(package);

    const String storePath = RegistryFileFor(options);
    const LockWaitSeconds seconds = LockWaitFor();
    win32::RegistryLockWait wait;
    wait.NoticeAfterSeconds = seconds.Notice;
    wait.GiveUpAfterSeconds = seconds.GiveUp;
    wait.Notice = [](const String& message) {
        std::cerr << "pathlark: " << ForTerminal(message, true) << std::endl;
    };
    // A command that only reads takes no lock: every save replaces the
    // store whole, so it reads one complete version.
    if (use == StoreUse::Shared) {
        FSharedStore = std::make_unique<win32::SharedRegistryFile>(storePath, wait);
    } else {
        FStore = std::make_unique<win32::RegistryFileSession>(
            storePath,
            use == StoreUse::ReadsOnly ? win32::RegistryFileAccess::ReadOnly
                                       : win32::RegistryFileAccess::ReadWrite,
            wait);
    }

    FPreviousFiles = rtl::InstallFileSystem(FFiles.get());
    FPreviousHive = win32::SetCurrentRegistryHive(FStore ? FStore->Hive() : FSharedStore->Hive());
    FInstalled = true;
    // No destructor runs for a session that did not start: the process is
    // left as it was.
    ScopeGuard restoreOnFailure([this] { ShutDownAndRestore(); });
    Start(options, packageName, description, storePath);
    restoreOnFailure.Dismiss();
}

void Session::Start(const GlobalOptions& options, const String& packageName,
                    const String& description, const String& storePath) {
    // Installed as the IDE installs a package: under its Windows path, with
    // the description the package declares. A reading command that must
    // install it writes after all, and so takes the lock and reads again;
    // where the store cannot be written (a folder without write access) it
    // goes on with the package installed for this run only. A shared store
    // writes it at once.
    if (FSharedStore) {
        if (ide::InstallKnownPackage(packageName, description)) {
            try {
                CommitStore();
            } catch (const ERegistryException& error) {
                std::cerr << "pathlark: warning: the add-in's package is installed for this run "
                             "only: "
                          << ForTerminal(error.Message(), true) << '\n';
            }
        }
    } else if (ide::InstallKnownPackage(packageName, description) && !FStore->Locked()) {
        try {
            FStore->LockAndReload();
            win32::SetCurrentRegistryHive(FStore->Hive());
            ide::InstallKnownPackage(packageName, description);
        } catch (const ERegistryException&) {
            if (FStore->Locked()) {
                throw; // locked, but the store could not be read again
            }
            FKeepStore = true;
        }
    }

    FIde = std::make_unique<ide::Ide>(
        [this](const String& windowsPath) { return ToNativePath(windowsPath); });
    const auto reportError = [this](const String& message) {
        FErrorsReported = true;
        std::cerr << "pathlark: " << ForTerminal(message, true) << '\n';
    };
    const auto reportWarning = [](const String& message) {
        std::cerr << "pathlark: warning: " << ForTerminal(message, true) << '\n';
    };
    FIde->SetWarningSink(reportWarning);
    // The IDE goes on without a package it cannot load. Only the add-in's
    // own package is needed for a command's work, so only its failure makes
    // the command fail; the others are warnings that name the store value
    // to remove.
    std::vector<String> loadFailures;
    FIde->SetErrorSink([&loadFailures](const String& message) { loadFailures.push_back(message); });
    const std::vector<String> notLoaded = FIde->LoadKnownPackages();
    FIde->SetErrorSink(reportError);
    const std::vector<ide::LoadedPackage>& loaded = FIde->Packages();
    const bool addInLoaded =
        std::any_of(loaded.begin(), loaded.end(), [&packageName](const ide::LoadedPackage& p) {
            return SameText(p.FileName, packageName);
        });
    for (const String& message : loadFailures) {
        if (addInLoaded) {
            reportWarning(message);
        } else {
            reportError(message);
        }
    }
    for (const String& entry : notLoaded) {
        if (!SameText(entry, packageName)) {
            reportWarning("the IDE goes on without \"" + entry + "\"; to stop loading it, " +
                          "remove the value \"" + entry + "\" of [HKEY_CURRENT_USER\\" +
                          ide::BaseRegistryKey + "\\" + ide::KnownPackagesKey + "] in " +
                          storePath);
        }
    }
    FPicture = std::make_unique<PictureRequest>(
        options.PictureFile, options.PicturePage,
        std::vector<String>{"Open File", "Customize path settings"}, options.PictureScreen);
    // A picture of the screen shows the IDE as a person sees it: its main
    // form across the top, the edit windows and dialogs as they come.
    if (options.PictureScreen && FIde->MainForm()) {
        FIde->MainForm()->Show();
    }
}

Session::~Session() {
    ShutDownAndRestore();
}

void Session::ShutDownAndRestore() {
    if (FIde) {
        FIde->Shutdown();
        FIde.reset();
    }
    if (FInstalled) {
        win32::SetCurrentRegistryHive(FPreviousHive);
        rtl::InstallFileSystem(FPreviousFiles);
        FInstalled = false;
    }
}

String Session::ToWindowsPath(const String& nativePath) const {
    return FFiles->ToWindowsPath(nativePath);
}

String Session::ToNativePath(const String& windowsPath) const {
    return FFiles->ToNativePath(windowsPath);
}

void Session::Finish() {
    FIde->Shutdown();
    if (FSharedStore) {
        CommitStore();
        return;
    }
    if (!FKeepStore) {
        FStore->SaveIfChanged();
    }
    FStore->Close();
}

bool Session::ReloadStoreIfChanged() {
    if (!FSharedStore || !FSharedStore->ReloadIfChangedOnDisk()) {
        return false;
    }
    win32::SetCurrentRegistryHive(FSharedStore->Hive());
    return true;
}

bool Session::CommitStore() {
    if (!FSharedStore) {
        return false;
    }
    // The hive is replaced by the merged version whether or not it wrote.
    struct Reinstall {
        win32::SharedRegistryFile& store;
        ~Reinstall() { win32::SetCurrentRegistryHive(store.Hive()); }
    } reinstall{*FSharedStore};
    if (FKeptHive) {
        FSharedStore->Rewind(*FKeptHive);
        FKeptHive.reset();
    }
    return FSharedStore->CommitChanges();
}

void Session::KeepStoreAsItWas() {
    if (FSharedStore) {
        if (!FKeptHive) {
            FKeptHive = win32::CopyRegistryHive(*FSharedStore->Hive());
        }
        return;
    }
    FKeepStore = true;
}

bool Session::ErrorsReported() const {
    return FErrorsReported;
}

} // namespace cli
