#pragma once
// The order in which the program acted on the main window's status line, panel
// movie and window, for tests about the order of those steps.

#include <string>
#include <vector>

#include "core/frm_main.h"

namespace quellwin::testing {

// Entries such as "text Status...", "GotoFrame 59", "Play", "SetMovie path",
// "shown", "hidden", "normal state", "other state" and "drag".
using OrderLog = std::vector<std::string>;

// Puts a logging layer over form's lblStatus, shkMain and window; each call still
// reaches the control below. The log must outlive the form.
void LogMainWindowOrder(FrmMain& form, OrderLog& log);

}  // namespace quellwin::testing
