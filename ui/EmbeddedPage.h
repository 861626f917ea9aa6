#pragma once
// The page and its script, compiled into the program from ui/page/ (no
// network, no build step): what the server serves.

#include "ui/Server.h"

namespace ui {

PageFiles EmbeddedPage();

} // namespace ui
