#pragma once
// The base framing of the Language Server Protocol: each message is a header
// block ("Content-Length: N", optionally "Content-Type: ...", each line ending
// in CR LF, an empty line after the last) followed by N bytes of JSON.
//
// The reader is bounded everywhere: a header line, the number of header
// lines and a message's length. A frame it cannot take (no Content-Length,
// a bad or huge one, a header line that is no header) is reported, and the
// reader then looks for the next "Content-Length:" in what follows, so that
// one bad frame costs only itself.

#include "platform/rtl/SysTypes.h"

#include <cstddef>

namespace lsp {

struct FramingLimits {
    std::size_t LongestHeaderLine = 1024;
    std::size_t MostHeaderLines = 16;
    std::size_t LargestMessage = 64 * 1024 * 1024;
};

struct Frame {
    enum Kind { Message, Bad, End };
    Kind What = End;
    String Body;    // Message: the JSON text
    String Problem; // Bad: what was wrong with the frame
};

class MessageReader {
public:
    explicit MessageReader(int descriptor, FramingLimits limits = FramingLimits());
    // The next message, a framing error, or the end of the input (also when
    // it ends inside a frame).
    Frame Next();

private:
    // Reads more input; false at its end.
    bool Fill();
    Frame Failed(const String& error, std::size_t resumeAt);
    // Drops input up to the next "Content-Length:"; false when the input
    // ended first.
    bool Resynchronise();

    int FDescriptor;
    FramingLimits FLimits;
    String FInput;
    std::size_t FPosition = 0; // where the unread input begins in FInput
    bool FResynchronise = false;
    bool FEnded = false;
};

// Writes one message with its header; false when the output is gone.
bool WriteMessage(int descriptor, const String& body);

} // namespace lsp
