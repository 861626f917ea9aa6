#pragma once
// The experts handed to the IDE with RegisterLibraryExpert (or through a
// library expert's registration callback). The IDE holds one reference on
// each until it unloads its packages.

#include "platform/ide/toolsapi/ExptIntf.h"

#include <vector>

namespace ide {

// The experts registered so far, in registration order.
const std::vector<TIExpert*>& RegisteredExperts();
// Releases every registered expert, the last registered first, and forgets
// them.
void ReleaseRegisteredExperts();

} // namespace ide
