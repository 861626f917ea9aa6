#include "lsp/Framing.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace lsp {
namespace {

const String LengthHeader = "content-length";
const String LengthMarker = "content-length:";

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

String Lowered(String text) {
    std::transform(text.begin(), text.end(), text.begin(), Lower);
    return text;
}

bool IsTokenCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

String Trimmed(const String& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == String::npos) {
        return String();
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Where "content-length:" begins in the text from `from` on, in any case.
std::size_t FindMarker(const String& text, std::size_t from) {
    const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                   LengthMarker.begin(), LengthMarker.end(),
                                   [](char left, char right) { return Lower(left) == right; });
    return found == text.end() ? String::npos : static_cast<std::size_t>(found - text.begin());
}

} // namespace

MessageReader::MessageReader(int descriptor, FramingLimits limits)
    : FDescriptor(descriptor), FLimits(limits) {}

bool MessageReader::Fill() {
    if (FEnded) {
        return false;
    }
    char block[65536];
    while (true) {
        const ssize_t count = ::read(FDescriptor, block, sizeof block);
        if (count > 0) {
            FInput.append(block, static_cast<std::size_t>(count));
            return true;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        FEnded = true;
        return false;
    }
}

Frame MessageReader::Failed(const String& error, std::size_t resumeAt) {
    FPosition = resumeAt;
    FResynchronise = true;
    Frame frame;
    frame.What = Frame::Bad;
    frame.Problem = error;
    return frame;
}

bool MessageReader::Resynchronise() {
    while (true) {
        const std::size_t found = FindMarker(FInput, FPosition);
        if (found != String::npos) {
            FPosition = found;
            FResynchronise = false;
            return true;
        }
        // Keep only what could be the start of a marker cut in two.
        const std::size_t keep = std::min(FInput.size() - FPosition, LengthMarker.size() - 1);
        FInput.erase(0, FInput.size() - keep);
        FPosition = 0;
        if (!Fill()) {
            return false;
        }
    }
}

Frame MessageReader::Next() {
    if (FResynchronise && !Resynchronise()) {
        return Frame();
    }
    // What was read already is dropped between frames, never inside one.
    if (FPosition > 0) {
        FInput.erase(0, FPosition);
        FPosition = 0;
    }
    const std::size_t frameStart = FPosition;
    std::size_t lines = 0;
    bool haveLength = false;
    std::size_t length = 0;
    while (true) {
        const std::size_t lineStart = FPosition;
        std::size_t lineEnd = FInput.find('\n', lineStart);
        while (lineEnd == String::npos) {
            if (FInput.size() - lineStart > FLimits.LongestHeaderLine) {
                return Failed("a header line is longer than " +
                                  std::to_string(FLimits.LongestHeaderLine) + " bytes",
                              lineStart + 1);
            }
            if (!Fill()) {
                return Frame();
            }
            lineEnd = FInput.find('\n', lineStart);
        }
        if (lineEnd - lineStart > FLimits.LongestHeaderLine) {
            return Failed("a header line is longer than " +
                              std::to_string(FLimits.LongestHeaderLine) + " bytes",
                          lineStart + 1);
        }
        String line = FInput.substr(lineStart, lineEnd - lineStart);
        FPosition = lineEnd + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            if (lines == 0) {
                continue; // blank lines between messages
            }
            break;
        }
        if (++lines > FLimits.MostHeaderLines) {
            return Failed("a header of more than " + std::to_string(FLimits.MostHeaderLines) +
                              " lines",
                          lineStart + 1);
        }
        const auto colon = line.find(':');
        if (colon == String::npos || colon == 0 ||
            !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                         IsTokenCharacter)) {
            return Failed("a header line that is no header (\"Name: value\")", lineStart + 1);
        }
        const String name = Lowered(line.substr(0, colon));
        const String value = Trimmed(line.substr(colon + 1));
        if (name != LengthHeader) {
            continue; // Content-Type and others: the content is UTF-8 JSON
        }
        const std::size_t digits = std::to_string(FLimits.LargestMessage).size();
        if (value.empty() || value.size() > digits + 1 ||
            !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return Failed("Content-Length is no number of bytes: \"" + value.substr(0, 40) + "\"",
                          lineStart + 1);
        }
        const std::size_t given = std::stoull(value);
        if (given > FLimits.LargestMessage) {
            return Failed("a message of " + value + " bytes is larger than the largest taken, " +
                              std::to_string(FLimits.LargestMessage),
                          lineStart + 1);
        }
        if (haveLength && given != length) {
            return Failed("two different Content-Length headers", lineStart + 1);
        }
        haveLength = true;
        length = given;
    }
    if (!haveLength) {
        return Failed("a header without Content-Length", std::max(FPosition, frameStart + 1));
    }
    while (FInput.size() - FPosition < length) {
        if (!Fill()) {
            return Frame();
        }
    }
    Frame frame;
    frame.What = Frame::Message;
    frame.Body = FInput.substr(FPosition, length);
    FPosition += length;
    return frame;
}

bool WriteMessage(int descriptor, const String& body) {
    const String text = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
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

} // namespace lsp
