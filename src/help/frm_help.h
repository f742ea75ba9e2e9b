#pragma once
// The help window with its movie, question list and keyword search.

#include "core/application.h"

namespace quellwin {

class FrmHelp {
 public:
  explicit FrmHelp(Application& app);
  ~FrmHelp();
  FrmHelp(const FrmHelp&) = delete;
  FrmHelp& operator=(const FrmHelp&) = delete;

  // Loads the window (movie, both lists) and shows it; a later call shows it again.
  void Show();

 private:
  Application& app_;
};

// The F1 part of each tmrObject tick.
void PollHelpKey(Application& app);

}  // namespace quellwin
