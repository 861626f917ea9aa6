#pragma once
// A run of a command for the benchmarks, which time other programs: its input
// from /dev/null, its output and errors thrown away, its time and peak memory
// measured.

#include <filesystem>
#include <string>
#include <vector>

namespace support {

struct QuietRun {
    bool started = false;    // false when the program could not be started
    bool exited = false;     // it exited, rather than being ended by a signal
    int status = -1;         // its exit status, or 128 + the signal that ended it
    double milliseconds = 0; // from its start to its end
    long peakKilobytes = 0;  // its largest resident memory
};

// Runs the command, its first word looked up on PATH when it holds no '/',
// in `folder` when one is given (else in the current directory), and waits
// for it to end.
QuietRun RunQuietly(const std::vector<std::string>& command,
                    const std::filesystem::path& folder = {});

} // namespace support
