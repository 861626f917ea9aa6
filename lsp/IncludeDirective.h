#pragma once
// An include directive of Pascal source on one line: {$I name}, {$INCLUDE
// name} and their (*$I name*) forms, the name with or without quotes and
// with or without extension. {$I+} and {$I-}, the I/O checking switch, are
// no include.

#include "platform/rtl/SysTypes.h"

#include <cstddef>
#include <optional>

namespace lsp {

// The file name's bytes in the line: where it begins and where it ends.
struct NameSpan {
    std::size_t Start = 0;
    std::size_t End = 0;
};

// The name of the include directive that holds the byte at `offset` of the
// line (from its opening brace to its closing one); nothing when there is
// none there.
std::optional<NameSpan> IncludedNameAt(const String& line, std::size_t offset);

} // namespace lsp
