#pragma once
// The main program: the shared state, the platform, the three windows and the
// parts, each handed the few services and controls it uses. This is the one
// place that wires them together.

#include <functional>
#include <memory>

#include "core/error_trap.h"
#include "core/lists.h"
#include "core/state.h"
#include "program/ending.h"
#include "program/main_window.h"
#include "program/platform.h"

namespace quellwin {

class FrmTip;
class FrmHelp;
struct PartWiring;

class Application {
 public:
  explicit Application(Platform& platform);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The program's first action: the tip window loads (and may close at once).
  void Start();

  // Creates the main window and runs its start-up, once; later calls return it.
  FrmMain& CreateMainWindow();
  // The main window; throws std::logic_error before the start-up has created it.
  FrmMain& MainWindow();
  bool main_window_exists() const { return main_ != nullptr; }
  void ShowMainWindow();
  void HideMainWindow();

  // The help window, created (and loaded) when it does not exist; then shown.
  void ShowHelpWindow();
  FrmHelp* help_window() { return help_.get(); }
  FrmTip* tip_window() { return tip_.get(); }

  // The explicit exit: count, placement and History List stored, then the end.
  [[noreturn]] void Exit() { ending_.Exit(); }
  // What the exit keeps, stored now while the program goes on (so that a crash
  // soon after a change loses nothing).
  void StoreNow();

  Platform& platform() { return platform_; }
  SharedState& state() { return state_; }
  Lists& lists() { return lists_; }
  // Every trap shows its box and ends through the program's one ending.
  const Trap& trap() const { return trap_; }
  // The parts as the main window wired them (for the harness and tests); throws
  // std::logic_error before the start-up has created the main window.
  PartWiring& parts();

  // The panel's movie was loaded (at the start-up, by a theme): it is told what it
  // draws from the program's state, the reminder's minutes here and what
  // on_panel_movie adds (the browser's state).
  void PanelMovieReplaced();
  std::function<void(Movie& movie)> on_panel_movie;

 private:
  void StoreForExit();

  Platform& platform_;
  SharedState state_;
  Ending ending_;
  Trap trap_;
  Lists lists_;
  std::unique_ptr<FrmMain> main_;
  // The main window's start-up ran to its end: the lists hold what the files held.
  bool main_loaded_ = false;
  std::unique_ptr<PartWiring> parts_;
  std::unique_ptr<FrmTip> tip_;
  std::unique_ptr<FrmHelp> help_;
};

}  // namespace quellwin
