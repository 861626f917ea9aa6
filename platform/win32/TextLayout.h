#pragma once
// Text laid out in lines, as static texts and message boxes show it: a line
// break ("\r\n", "\r" or "\n") starts a new line, and a line longer than
// the width breaks after the last blank that lets it fit (a word longer
// than the width stands alone on its line and runs over).

#include "platform/rtl/SysTypes.h"
#include "platform/win32/Gdi.h"

#include <vector>

namespace win32 {

std::vector<String> WrapTextLines(const LOGFONT& font, const String& text, int width);

} // namespace win32
