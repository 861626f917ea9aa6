#pragma once
// file: URIs as clients send them and host paths: "file:///home/a%20b.pas"
// is /home/a b.pas. Only the local host is taken (no host, or "localhost").

#include "platform/rtl/SysTypes.h"

#include <optional>

namespace lsp {

// The host path of a file: URI; nothing for another scheme, another host, a
// relative path, a bad escape or an escaped zero byte.
std::optional<String> HostPathOfUri(const String& uri);
// The file: URI of an absolute host path: every byte but the unreserved
// characters and '/' escaped.
String UriOfHostPath(const String& path);

} // namespace lsp
