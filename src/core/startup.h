#pragma once
// Start-up of the main window and the explicit exit.

#include "core/application.h"

namespace quellwin {

void LoadMainWindow(Application& app);
// Stores the count, the placement and the History List, hides the tray icon and
// ends the program. Does not return.
[[noreturn]] void ExitApplication(Application& app);
void SetTopMost(Window& window);
// "Session: N" and "Historical: N".
void UpdateCounterLabels(Application& app);

}  // namespace quellwin
