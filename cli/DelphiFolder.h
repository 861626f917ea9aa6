#pragma once

#include "platform/rtl/SysTypes.h"

namespace cli {

// The folder an entry or a typed text stands for, as the configuration form
// tests it and its browser opens at it: "$(DELPHI)" at its start (any case)
// is the IDE's installation folder ("RootDir" as stored); empty when that is
// not known. Any other text stands for itself.
String ExpandedFolder(const String& text);

} // namespace cli
