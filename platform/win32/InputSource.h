#pragma once
// The input source that the message loop consults whenever it finds the
// queue empty: a scripted user in tests, the command line in the program.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysTypes.h"

namespace win32 {

// A loop that must wait for input gets none.
PATHLARK_EXCEPTION_CLASS(EInputExhausted, Exception)

// Where input comes from. The message loop asks whenever it finds its queue
// empty; the source answers by posting input events (below) or doing
// whatever a user would do, and tells whether it did anything.
class InputSource {
public:
    virtual ~InputSource();
    // `mustWait` false: only input that is due now (ProcessMessages-style
    // peeking). `mustWait` true: a loop waits; give the next input if any can
    // come. Answers whether any input was given.
    virtual bool ProvideInput(bool mustWait) = 0;
    // What the source would do next, for the message of EInputExhausted.
    virtual String Describe() const;
};

// The installed source (not owned), null when none; returns the previous one.
InputSource* SetInputSource(InputSource* source);
InputSource* CurrentInputSource();

} // namespace win32
