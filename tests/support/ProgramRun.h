#pragma once
// A run of a built program with its output caught in files.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace support {

struct RunResult {
    int status = -1; // the exit status; -1 when the program did not exit
    std::string out;
    std::string err;
};

// Runs `program` with the arguments in a new process; its standard output
// and error are caught in the files "stdout" and "stderr" of `folder`.
// `prepare` runs in the new process before the program starts (to set its
// environment or working folder).
RunResult RunProgram(const std::string& program, std::vector<std::string> arguments,
                     const std::filesystem::path& folder, const std::function<void()>& prepare);

} // namespace support
