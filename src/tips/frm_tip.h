#pragma once
// The Tip of the Day window: the program's first window. With tips off it closes
// unseen and leaves the main window hidden; with tips on it shows a random line
// of TIPOFDAY.TXT, and OK brings up the main window.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <filesystem>
#include <functional>

#include "core/controls.h"
#include "core/error_trap.h"
#include "core/services.h"
#include "core/settings.h"

namespace quellwin {

inline constexpr const char* kTipsFile = "TIPOFDAY.TXT";
inline constexpr const char* kTipCaption = "Tandrel Quellwin - Tip of the Day";
// Shown in place of a tip when the tips file is missing.
inline constexpr const char* kTipsNotFound =
    "The TIPOFDAY.TXT file was not found? \r\n\r\nRe-install Tandrel Quellwin to replace the "
    "missing file. ";

// What the tip window needs of the program.
struct TipNeeds {
  Toolkit& toolkit;
  Trap trap;
  SettingsStore& settings;
  RandomSource& random;
  std::filesystem::path program_folder;
  std::function<void()> show_main_window;
  std::function<void()> hide_main_window;
};

class FrmTip {
 public:
  // Creates the window and its controls, not yet shown.
  explicit FrmTip(TipNeeds needs);
  ~FrmTip();
  FrmTip(const FrmTip&) = delete;
  FrmTip& operator=(const FrmTip&) = delete;

  // Window load: closes at once (tips off) or shows a tip.
  void Form_Load();
  // The window closes for any reason (its on_unload).
  void Form_Unload();

  void cmdOK_Click();
  void cmdNextTip_Click();
  void chkLoadTipsAtStartup_Click();

  // True when the file was read; every line of it is then a tip.
  bool LoadTips(const std::string& file_name);
  void DoNextTip();
  void DisplayCurrentTip();

  std::unique_ptr<Window> window;
  std::unique_ptr<Panel> Picture1;
  std::unique_ptr<Label> Label1;
  std::unique_ptr<Label> lblTipText;
  std::unique_ptr<Button> cmdOK;
  std::unique_ptr<Button> cmdNextTip;
  std::unique_ptr<CheckBox> chkLoadTipsAtStartup;

  // 1-based in the program's terms: tip k is mTips[k - 1].
  std::vector<std::string> mTips;
  std::int32_t mCurrentTip = 0;
  std::int32_t mShowAtStartup = 0;

 private:
  TipNeeds needs_;
  // Set by OK, which brings up the main window itself.
  bool closed_by_ok_ = false;
};

}  // namespace quellwin
