#pragma once
// Unit dclZVPathlarkCfg: a component anywhere below a root by ownership.

#include "platform/vcl/Component.h"

// Depth first through the components Root owns, in ownership order, each
// one's own components right after it: the first whose name equals Name
// exactly (case included); null when there is none.
TComponent* FindComponentDeep(const TComponent* Root, const String& Name);
