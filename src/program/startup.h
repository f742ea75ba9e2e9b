#pragma once
// The main window's start-up: settings restored, lists loaded, the window placed,
// the browser watch begun and the tray icon shown.

namespace quellwin {

class Application;
class Window;

void LoadMainWindow(Application& app);
// Writes the count, the placement and the History List: what the exit keeps.
void StoreKeptValues(Application& app);
void SetTopMost(Window& window);
// "Session: N" and "Historical: N".
void UpdateCounterLabels(Application& app);

}  // namespace quellwin
