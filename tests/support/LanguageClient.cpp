/*
 * Runs a server as a child process and speaks to it over two pipes, each message framed by a
 * Content-Length header. The constructor forks and connects the pipes; Send writes a frame, and
 * Receive cuts frames out of FPending, which ReadMore fills with whatever bytes have arrived.
 * CloseInput lets the server see the end of its input, after which Wait collects its status.
 * FChild, FInput and FOutput hold -1 when there is nothing to wait for or close.
 */
#include "LanguageClient.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace support {

LanguageClient::LanguageClient(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& errorFile, const std::function<void()>& prepare) {
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps the original pipe ends out of the started program; the copies dup2 makes
    // on 0 and 1 stay open. If the child kept the write end of its own input, it would never see
    // that input end after CloseInput.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make pipes for the language server");
    }
    // Writing to a server that ended is a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    FChild = fork();
    if (FChild == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        const int error = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(error, 2);
        if (prepare) {
            prepare();
        }
        std::vector<std::string> copies(arguments);
        std::string path = program;
        std::vector<char*> argv{path.data()};
        for (std::string& argument : copies) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and stream buffers copied
        // from the parent, and Wait then reports 127.
        _exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    FInput = toChild[1];
    FOutput = fromChild[0];
}

LanguageClient::~LanguageClient() {
    CloseInput();
    if (FOutput >= 0) {
        ::close(FOutput);
    }
    // Wait sets FChild to -1 once the child is collected. The check matters because kill with -1
    // would signal every process this one may signal.
    if (FChild > 0) {
        int status = 0;
        if (waitpid(FChild, &status, WNOHANG) == 0) {
            kill(FChild, SIGKILL);
            waitpid(FChild, &status, 0);
        }
    }
}

bool LanguageClient::SendBytes(const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(FInput, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

bool LanguageClient::Send(const std::string& body) {
    return SendBytes("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

bool LanguageClient::ReadMore(double seconds) {
    pollfd ready{FOutput, POLLIN, 0};
    const int result = poll(&ready, 1, static_cast<int>(seconds * 1000));
    if (result <= 0) {
        return false;
    }
    char block[65536];
    const ssize_t count = ::read(FOutput, block, sizeof block);
    if (count <= 0) {
        return false;
    }
    // One read may bring part of a frame or several frames, so the bytes are collected here and
    // split in Receive.
    FPending.append(block, static_cast<std::size_t>(count));
    return true;
}

std::optional<std::string> LanguageClient::Receive(double seconds) {
    std::size_t headerEnd = std::string::npos;
    while ((headerEnd = FPending.find("\r\n\r\n")) == std::string::npos) {
        if (!ReadMore(seconds)) {
            return std::nullopt;
        }
    }
    const std::string header = FPending.substr(0, headerEnd);
    const std::string name = "Content-Length: ";
    if (header.rfind(name, 0) != 0) {
        return std::nullopt;
    }
    const std::size_t length = std::stoul(header.substr(name.size()));
    // For "Content-Length: 2", a blank line and "{}", headerEnd is 17, the body starts at 21 and
    // the frame ends at 23. Bytes after that stay in FPending for the next call.
    const std::size_t start = headerEnd + 4;
    while (FPending.size() < start + length) {
        if (!ReadMore(seconds)) {
            return std::nullopt;
        }
    }
    std::string body = FPending.substr(start, length);
    FPending.erase(0, start + length);
    return body;
}

void LanguageClient::CloseInput() {
    if (FInput >= 0) {
        ::close(FInput);
        FInput = -1;
    }
}

int LanguageClient::Wait(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (true) {
        // waitpid has no time limit of its own, so it is asked without blocking every 2 ms until
        // the deadline.
        const pid_t done = waitpid(FChild, &status, WNOHANG);
        if (done == FChild) {
            FChild = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(FChild, SIGKILL);
            waitpid(FChild, &status, 0);
            FChild = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace support
