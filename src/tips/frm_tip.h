#pragma once
// The Tip of the Day window: the program's first window.

#include "core/application.h"

namespace quellwin {

class FrmTip {
 public:
  explicit FrmTip(Application& app);
  ~FrmTip();
  FrmTip(const FrmTip&) = delete;
  FrmTip& operator=(const FrmTip&) = delete;

  // Window load: closes at once (tips off) or shows a tip.
  void Form_Load();

 private:
  Application& app_;
};

}  // namespace quellwin
