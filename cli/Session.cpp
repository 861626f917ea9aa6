#include "cli/Session.h"

#include "platform/ide/IdeSettings.h"
#include "platform/ide/Packages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win32/HostFileSystem.h"
#include "platform/win32/RegistryFile.h"
#include "platform/win32/RegistryHive.h"

#include <filesystem>
#include <iostream>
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

Session::Session(const GlobalOptions& options) : FFiles(std::make_unique<win32::HostFileSystem>()) {
    for (const auto& [letter, folder] : options.Drives) {
        if (!FFiles->MapDrive(letter, folder)) {
            throw UsageError(String("--drive ") + letter + ": the folder \"" + folder +
                             "\" does not exist");
        }
    }
    const String storePath = RegistryFileFor(options);
    // The lock file lies beside the store, so its folder must exist; the
    // store itself is written only when a command changes it.
    const std::filesystem::path folder = std::filesystem::path(storePath).parent_path();
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    FStore = std::make_unique<win32::RegistryFileSession>(storePath);

    FPreviousFiles = rtl::InstallFileSystem(FFiles.get());
    FPreviousHive = win32::SetCurrentRegistryHive(FStore->Hive());

    FIde = std::make_unique<ide::Ide>(
        [this](const String& windowsPath) { return ToNativePath(windowsPath); });
    FIde->SetErrorSink([this](const String& message) {
        FErrorsReported = true;
        std::cerr << "pathlark: " << message << '\n';
    });
    // Installed as the IDE installs a package: under its Windows path, with
    // the description the package declares.
    const String package = PackageNativePath();
    ide::InstallKnownPackage(ToWindowsPath(package), ide::ReadPackageDescription(package));
    FIde->LoadKnownPackages();
    FPicture = std::make_unique<PictureRequest>(
        options.PictureFile, options.PicturePage,
        std::vector<String>{"Open File", "Customize path settings"});
}

Session::~Session() {
    if (FIde) {
        FIde->Shutdown();
        FIde.reset();
    }
    win32::SetCurrentRegistryHive(FPreviousHive);
    rtl::InstallFileSystem(FPreviousFiles);
}

String Session::ToWindowsPath(const String& nativePath) const {
    return FFiles->ToWindowsPath(nativePath);
}

String Session::ToNativePath(const String& windowsPath) const {
    return FFiles->ToNativePath(windowsPath);
}

void Session::Finish() {
    FIde->Shutdown();
    if (!FKeepStore) {
        FStore->SaveIfChanged();
    }
}

bool Session::ErrorsReported() const {
    return FErrorsReported;
}

} // namespace cli
