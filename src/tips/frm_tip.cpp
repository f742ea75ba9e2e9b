#include "tips/frm_tip.h"

#include <utility>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/basic_numbers.h"
#include "core/error_trap.h"
#include "core/program_folder.h"
#include "core/settings.h"
#include "core/text_file.h"

namespace quellwin {

namespace {

constexpr Rect kClientArea{0, 0, 5415, 3285};
constexpr Rect kPicture1{120, 120, 3735, 2715};
constexpr Rect kLabel1{540, 180, 2655, 255};
constexpr Rect kTipText{180, 840, 3255, 1635};
constexpr Rect kOK{4080, 120, 1215, 375};
constexpr Rect kNextTip{4080, 600, 1215, 375};
constexpr Rect kShowAtStartup{120, 2940, 2325, 315};

}  // namespace

FrmTip::FrmTip(TipNeeds needs) : needs_(std::move(needs)) {
  Toolkit& kit = needs_.toolkit;
  window = kit.CreateWindow(WindowKind::Tip, "frmTip", kTipCaption);
  // The toolkit places a tip window in the middle of the screen; the size is ours.
  Rect size = window->geometry();
  size.width = kClientArea.width;
  size.height = kClientArea.height;
  window->SetGeometry(size);

  Picture1 = kit.CreatePanel(*window, "", "Picture1", kPicture1, "");
  Label1 = kit.CreateLabel(*window, "Picture1", "Label1", kLabel1, "Did you know...");
  lblTipText = kit.CreateLabel(*window, "Picture1", "lblTipText", kTipText, "");
  cmdOK = kit.CreateButton(*window, "", "cmdOK", kOK, "OK");
  cmdNextTip = kit.CreateButton(*window, "", "cmdNextTip", kNextTip, "&Next Tip");
  chkLoadTipsAtStartup = kit.CreateCheckBox(*window, "", "chkLoadTipsAtStartup", kShowAtStartup,
                                            "&Show Tips at Startup");

  cmdOK->SetDefault(true);
  cmdOK->on_click = [this] { cmdOK_Click(); };
  cmdNextTip->on_click = [this] { cmdNextTip_Click(); };
  chkLoadTipsAtStartup->on_click = [this] { chkLoadTipsAtStartup_Click(); };
  window->on_unload = [this] { Form_Unload(); };
}

FrmTip::~FrmTip() = default;

void FrmTip::Form_Load() {
  Trapped(needs_.trap, " frmTip Load Error.", [&] {
    mShowAtStartup = ToLong(GetSetting(needs_.settings, setting::kTipAtStartup));
    if (mShowAtStartup == 0) {
      window->Close();
      needs_.hide_main_window();
      return;
    }
    chkLoadTipsAtStartup->SetChecked(true);
    needs_.random.SeedFromClock();
    if (!LoadTips(ProgramFile(needs_.program_folder, kTipsFile))) {
      lblTipText->SetText(kTipsNotFound);
    }
    window->SetVisible(true);
  });
}

void FrmTip::Form_Unload() {
  if (mShowAtStartup == 0) {
    needs_.hide_main_window();
  } else if (!closed_by_ok_) {
    // Closed by its own close control: bring up the main window as OK would, so
    // that the program does not run on with nothing on screen.
    needs_.show_main_window();
  }
}

void FrmTip::cmdOK_Click() {
  closed_by_ok_ = true;
  window->Close();
  needs_.show_main_window();
}

void FrmTip::cmdNextTip_Click() {
  DoNextTip();
}

void FrmTip::chkLoadTipsAtStartup_Click() {
  SaveSetting(needs_.settings, setting::kTipAtStartup, chkLoadTipsAtStartup->checked() ? "1" : "0");
}

bool FrmTip::LoadTips(const std::string& file_name) {
  return Trapped(needs_.trap, " frmTip LoadTips Error.", [&] {
    if (file_name.empty()) {
      return false;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(file_name, error)) {
      return false;
    }
    for (auto& line : ReadTextLines(file_name)) {
      mTips.push_back(std::move(line));
    }
    DoNextTip();
    return true;
  });
}

void FrmTip::DoNextTip() {
  Trapped(needs_.trap, " frmTip DoNextTip Error.", [&] {
    const double n = static_cast<double>(mTips.size());
    const double pick = std::floor(needs_.random.Next() * n + 1);
    // A draw just below 1 can round up to n + 1 for a large n; it stays on the last tip.
    mCurrentTip = static_cast<std::int32_t>(std::max(1.0, std::min(pick, std::max(n, 1.0))));
    DisplayCurrentTip();
  });
}

void FrmTip::DisplayCurrentTip() {
  Trapped(needs_.trap, " frmTip DisplayCurrentTip Error.", [&] {
    if (!mTips.empty()) {
      lblTipText->SetText(mTips.at(static_cast<std::size_t>(mCurrentTip - 1)));
    }
  });
}

}  // namespace quellwin
