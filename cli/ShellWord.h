#pragma once
// A text written into a command line that a message suggests, so that the
// user can copy the command into a POSIX shell as it stands.

#include "platform/rtl/SysTypes.h"

namespace cli {

// The text as one shell word that gives it back unchanged: as it is when it
// holds only letters, digits, non-ASCII characters and _ @ % + = : , . / -
// (and does not begin with ~), else in double quotes with \ before $ ` "
// and \, or in single quotes when it holds a '!' (which an interactive bash
// expands inside double quotes). Control characters are left to ForTerminal,
// which is applied to the result.
String ShellWord(const String& text);

} // namespace cli
