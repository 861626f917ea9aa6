#pragma once
// Support for the end-to-end tests: a fixture with its own temporary folder,
// and a run of the built program with its output caught in files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace endtoend {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fixture whose folder FFolder is made fresh under $TMPDIR (else /tmp) for
// each test and removed with everything in it afterwards.
class TemporaryFolderTest : public ::testing::Test {
protected:
    explicit TemporaryFolderTest(const std::string& prefix) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder";
        }
        FFolder = fs::canonical(pattern);
    }
    ~TemporaryFolderTest() override { fs::remove_all(FFolder); }

    // Runs the built program with the arguments; its standard output and
    // error are caught in the files "stdout" and "stderr" of FFolder.
    // `prepare` runs in the new process before the program starts (to set
    // its environment or working folder).
    RunResult RunProgram(std::vector<std::string> arguments,
                         const std::function<void()>& prepare) const {
        const fs::path out = FFolder / "stdout";
        const fs::path err = FFolder / "stderr";
        const pid_t child = fork();
        if (child == 0) {
            const int outFile = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(outFile, 1);
            dup2(errFile, 2);
            prepare();
            std::vector<char*> argv;
            std::string program = PATHLARK_EXECUTABLE;
            argv.push_back(program.data());
            for (std::string& argument : arguments) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        RunResult run;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }

    fs::path FFolder;
};

} // namespace endtoend
