#pragma once
// Support for the end-to-end tests: a fixture with its own temporary folder,
// and a run of the built program with its output caught in files.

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
