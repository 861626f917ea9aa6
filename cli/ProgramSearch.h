#pragma once
// Where a program the command runs (a picture converter, a browser) is.

#include "platform/rtl/SysTypes.h"

namespace cli {

// The program's file, which the user may run: the name itself when it holds
// a '/', else the first folder of $PATH that has it (an empty entry is the
// current directory); empty when there is none.
String FindProgram(const String& program);

} // namespace cli
