#pragma once
// The little JSON the page and the server exchange: texts written as JSON
// strings, and the page's messages read as flat objects whose values are
// strings, numbers, booleans or arrays of strings. Anything else, and any
// text that is not well-formed, is refused.

#include "platform/rtl/SysTypes.h"

#include <map>
#include <optional>
#include <vector>

namespace ui {

// The text as a JSON string, quotes included; bytes that are no UTF-8 become
// U+FFFD, so that what is sent is always valid UTF-8.
String JsonString(const String& text);

struct JsonField {
    enum Kind { Text, Number, Boolean, Texts };
    Kind kind = Text;
    String text;
    double number = 0;
    bool boolean = false;
    std::vector<String> texts;
};

// A flat JSON object; nullopt, with the reason in `error`, when the text is
// no such object (nesting, a repeated name, more than `maxFields` fields or
// `maxItems` items in an array, a malformed text).
std::optional<std::map<String, JsonField>> ParseFlatObject(const String& text, String& error,
                                                           std::size_t maxFields = 32,
                                                           std::size_t maxItems = 256);

} // namespace ui
