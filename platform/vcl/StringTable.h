#pragma once
// The string table: resource strings by id, registered by the package that
// owns them (LoadStr of an id nobody registered gives the empty text).

#include "platform/rtl/SysTypes.h"

void RegisterStringResource(Integer id, const String& text);
String LoadStr(Integer id);
