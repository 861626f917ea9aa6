#pragma once
// The process's standard streams. The command's results are kept until the
// store is saved and only then written to standard output, so that a full
// disk, a closed stream or a reader that went away costs the output, never
// the saved change; such a failure is then reported in one line.

#include "platform/rtl/SysTypes.h"

namespace cli {

// Run first in main: a write into a pipe whose reader is gone fails with
// EPIPE instead of ending the process (SIGPIPE ignored), and a standard
// stream that was closed is opened on /dev/null, so that no file the
// command opens (the store, its lock) takes its number and receives what
// was meant for the stream.
void GuardStandardStreams();

// Whether standard input or output was closed when the process started.
bool StandardInputWasClosed();
bool StandardOutputWasClosed();

// Writes the text whole to standard output; answers an empty text, or what
// went wrong ("No space left on device", "standard output is closed").
String WriteStandardOutput(const String& text);

} // namespace cli
