#pragma once
// The main window's start-up: settings restored, lists loaded, the window placed,
// the browser watch begun and the tray icon shown.

namespace quellwin {

class Application;
class Window;

void LoadMainWindow(Application& app);
enum class HistorySave {
  AsTheExitDoes,  // a History List of more than 100 entries is emptied first
  AsItStands,     // while the program goes on: the list is left alone
};

// Writes the count, the placement and the History List: what the exit keeps.
void StoreKeptValues(Application& app, HistorySave history);
void SetTopMost(Window& window);
// "Session: N" and "Historical: N".
void UpdateCounterLabels(Application& app);

}  // namespace quellwin
