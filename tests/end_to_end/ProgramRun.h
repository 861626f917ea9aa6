#pragma once
// Support for the end-to-end tests: a fixture with its own temporary folder,
// a run of the built program with its output caught in files, and the
// Windows and store forms of the fixture's paths.

#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace endtoend {

namespace fs = std::filesystem;

using support::ReadFile;
using support::RunResult;

// The Windows form of a host path, as the IDE sees it (Z: is /).
inline std::string WindowsPath(const fs::path& path) {
    std::string text = "Z:" + path.string();
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    return text;
}

// The text as a value of a REGEDIT4 store holds it: each '\' doubled.
inline std::string RegistryEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return escaped;
}

// A fixture whose folder FFolder is made fresh for each test and removed
// with everything in it afterwards.
class TemporaryFolderTest : public ::testing::Test {
protected:
    explicit TemporaryFolderTest(const std::string& prefix)
        : FTemporary(prefix), FFolder(FTemporary.Root()) {}

    // Runs the built program with the arguments; its standard output and
    // error are caught in the files "stdout" and "stderr" of FFolder.
    // `prepare` runs in the new process before the program starts (to set
    // its environment or working folder).
    RunResult RunProgram(std::vector<std::string> arguments,
                         const std::function<void()>& prepare) const {
        return support::RunProgram(PATHLARK_EXECUTABLE, std::move(arguments), FFolder, prepare);
    }

private:
    support::TemporaryFolder FTemporary;

protected:
    fs::path FFolder;
};

} // namespace endtoend
