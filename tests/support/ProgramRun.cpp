/*
 * Forks a child that sends its output to two files and then becomes the program, while the parent
 * waits for it to end and reads both files back.
 */
#include "ProgramRun.h"

#include "TemporaryFolder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

RunResult RunProgram(const std::string& program, std::vector<std::string> arguments,
                     const std::filesystem::path& folder, const std::function<void()>& prepare) {
    const std::filesystem::path out = folder / "stdout";
    const std::filesystem::path err = folder / "stderr";
    const pid_t child = fork();
    if (child == 0) {
        const int outFile = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(outFile, 1);
        dup2(errFile, 2);
        // Both files are already open, so a working folder changed here does not move them, but a
        // relative program path is then looked up from it.
        if (prepare) {
            prepare();
        }
        std::vector<char*> argv;
        std::string path = program;
        argv.push_back(path.data());
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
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

} // namespace support
