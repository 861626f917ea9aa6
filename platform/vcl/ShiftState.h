#pragma once
// The state of the shift keys and mouse buttons that comes with a key or a
// mouse message.

#include "platform/vcl/SetOf.h"

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSetOf<TShiftStateItem>;
