#pragma once
// The main window's start-up: settings restored, lists loaded, the window placed,
// the browser watch begun and the tray icon shown.

namespace quellwin {

class Application;
class Window;

void LoadMainWindow(Application& app);
// Writes the count, the placement and the History List and hides the tray icon:
// what the explicit exit keeps.
void StoreForExit(Application& app);
void SetTopMost(Window& window);
// "Session: N" and "Historical: N".
void UpdateCounterLabels(Application& app);

}  // namespace quellwin
