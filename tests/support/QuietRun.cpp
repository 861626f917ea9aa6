/*
 * Spawns a command with its three standard streams on /dev/null, waits for it and reports its
 * time, peak memory and way of ending.
 */
#include "QuietRun.h"

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace support {

QuietRun RunQuietly(const std::vector<std::string>& command, const std::filesystem::path& folder) {
    QuietRun run;
    if (command.empty()) {
        return run;
    }
    std::vector<char*> argv;
    for (const std::string& argument : command) {
        // posix_spawnp wants pointers to non-const characters but does not change them; they stay
        // valid because command outlives the call.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) {
        // The folder changes in the child only; the caller's current directory stays as it is.
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    pid_t child = 0;
    run.started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!run.started) {
        return run;
    }
    rusage usage{};
    int status = 0;
    // wait4 gives the usage of this one child, where getrusage would combine all children waited
    // for.
    if (wait4(child, &status, 0, &usage) != child) {
        return run;
    }
    run.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    run.exited = WIFEXITED(status);
    // A command killed by SIGKILL, signal 9, yields 137.
    run.status = run.exited ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

} // namespace support
