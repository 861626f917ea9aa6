#pragma once
// Messages of the class library that callers raise themselves.

#include "platform/rtl/SysTypes.h"

// A menu or sub-menu that was asked for is not in the menu.
inline const String SMenuNotFound = "Sub-menu is not in menu";
