#pragma once
// A language server's client for the tests and benchmarks: runs a program
// with pipes to its standard input and output (standard error into a
// file), sends it bytes or framed messages and reads framed messages back.
// Every wait is bounded, so a server that stops answering fails the test
// instead of hanging it.

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace support {

class LanguageClient {
public:
    // Starts `program` with the arguments; `prepare` runs in the new process
    // before it starts (to set its environment or working folder).
    LanguageClient(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& errorFile, const std::function<void()>& prepare = {});
    // Kills the program if it still runs.
    ~LanguageClient();
    LanguageClient(const LanguageClient&) = delete;
    LanguageClient& operator=(const LanguageClient&) = delete;

    // Writes the bytes as they are; false when the program's input is gone.
    bool SendBytes(const std::string& bytes);
    // Writes one message with its Content-Length header.
    bool Send(const std::string& body);
    // The next message's body; nothing when the output ended, was no frame,
    // or nothing came within the seconds given.
    std::optional<std::string> Receive(double seconds = 30);
    // Closes the program's input.
    void CloseInput();
    // Its exit status once it ended within the seconds given; -1 otherwise
    // (it is then killed).
    int Wait(double seconds = 30);
    pid_t Process() const { return FChild; }

private:
    bool ReadMore(double seconds);

    pid_t FChild = -1;
    int FInput = -1;
    int FOutput = -1;
    std::string FPending;
};

} // namespace support
