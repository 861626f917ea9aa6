/*
 * Makes descriptors 0, 1 and 2 usable at the start and later writes the output text.
 * GuardStandardStreams notes closed input and output in two flags; WriteStandardOutput relies on
 * the output flag, so the guard has to run first.
 */
#include "cli/StandardStreams.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace cli {
namespace {

bool inputClosed = false;
bool outputClosed = false;

// Opens /dev/null on the descriptor when it is not open; answers whether
// it was closed.
bool FillWhenClosed(int descriptor, int flags) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
        return false;
    }
    // The lowest free descriptor is this one: those below are open.
    const int opened = open("/dev/null", flags);
    if (opened != -1 && opened != descriptor) {
        dup2(opened, descriptor);
        close(opened);
    }
    return true;
}

} // namespace

void GuardStandardStreams() {
    std::signal(SIGPIPE, SIG_IGN);
    // The order matters: with 0 and 1 both closed, 0 is filled first, so that the next open gets
    // 1.
    inputClosed = FillWhenClosed(STDIN_FILENO, O_RDONLY);
    outputClosed = FillWhenClosed(STDOUT_FILENO, O_WRONLY);
    FillWhenClosed(STDERR_FILENO, O_WRONLY);
}

bool StandardInputWasClosed() {
    return inputClosed;
}

bool StandardOutputWasClosed() {
    return outputClosed;
}

String WriteStandardOutput(const String& text) {
    if (text.empty()) {
        return String();
    }
    // The descriptor leads to /dev/null by now, where a write would succeed and lose the text
    // unnoticed.
    if (outputClosed) {
        return "standard output is closed";
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(STDOUT_FILENO, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return count < 0 ? String(std::strerror(errno)) : String("nothing could be written");
        }
        // A write may take part of the text; the next one goes on behind it.
        written += static_cast<std::size_t>(count);
    }
    return String();
}

} // namespace cli
