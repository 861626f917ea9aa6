#include "lsp/FileUri.h"

#include "platform/rtl/SysUtils.h"

namespace lsp {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::optional<String> HostPathOfUri(const String& uri) {
    if (!StartsText("file://", uri)) {
        return std::nullopt;
    }
    String rest = uri.substr(7);
    if (StartsText("localhost/", rest)) {
        rest.erase(0, 9);
    }
    if (rest.empty() || rest[0] != '/') {
        return std::nullopt;
    }
    // A query or fragment has no place in a file's URI.
    rest = rest.substr(0, rest.find_first_of("?#"));
    String path;
    for (std::size_t index = 0; index < rest.size(); ++index) {
        if (rest[index] != '%') {
            path += rest[index];
            continue;
        }
        const int high = index + 2 < rest.size() ? HexValue(rest[index + 1]) : -1;
        const int low = high >= 0 ? HexValue(rest[index + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) {
            return std::nullopt;
        }
        path += static_cast<char>(high * 16 + low);
        index += 2;
    }
    return path;
}

String UriOfHostPath(const String& path) {
    static const char digits[] = "0123456789ABCDEF";
    String uri = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte) || c == '/') {
            uri += c;
        } else {
            uri += '%';
            uri += digits[byte >> 4];
            uri += digits[byte & 15];
        }
    }
    return uri;
}

} // namespace lsp
