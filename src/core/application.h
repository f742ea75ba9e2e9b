#pragma once
// The main program: the shared state, the platform and the three windows. The
// windows are created when first needed, as the start sequence asks for them.

#include <memory>

#include "core/frm_main.h"
#include "core/platform.h"
#include "core/state.h"

namespace quellwin {

class FrmTip;
class FrmHelp;

class Application {
 public:
  explicit Application(Platform& platform);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The program's first action: the tip window loads (and may close at once).
  void Start();

  // The main window, created (and LoadMainWindow run) on first use.
  FrmMain& MainWindow();
  bool main_window_exists() const { return main_ != nullptr; }
  void ShowMainWindow();
  void HideMainWindow();

  // The help window, created (and loaded) when it does not exist; then shown.
  void ShowHelpWindow();
  FrmHelp* help_window() { return help_.get(); }
  FrmTip* tip_window() { return tip_.get(); }

  Platform& platform() { return platform_; }
  SharedState& state() { return state_; }

 private:
  Platform& platform_;
  SharedState state_;
  std::unique_ptr<FrmMain> main_;
  std::unique_ptr<FrmTip> tip_;
  std::unique_ptr<FrmHelp> help_;
};

}  // namespace quellwin
