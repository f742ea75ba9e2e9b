#pragma once
// The order in which the program acted on the main window's status line, panel
// movie and window, read from the headless toolkit's log of effects.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/headless/headless_node.h"

namespace quellwin::testing {

// Entries such as "text Status...", "GotoFrame 59", "Play", "SetMovie path",
// "shown", "hidden", "normal state", "other state" and "drag".
using OrderLog = std::vector<std::string>;

// The effects on frmMain's lblStatus, shkMain and window from index `from` on.
OrderLog MainWindowOrder(const std::vector<Effect>& effects, std::size_t from);

}  // namespace quellwin::testing
