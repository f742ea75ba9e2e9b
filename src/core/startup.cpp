#include "core/startup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "browser/ie_windows.h"
#include "core/counters.h"
#include "core/encoding.h"
#include "core/error_trap.h"
#include "core/lists.h"
#include "core/program_folder.h"
#include "core/vb_convert.h"

namespace quellwin {
namespace {

constexpr std::int32_t kMainWindowHeight = 5160;
constexpr std::int32_t kMainWindowWidth = 6810;
constexpr const char* kTrayToolTip = "Tandrel Quellwin ";
constexpr std::size_t kSoundMenuItem = 5;

const char* const kReminderChoices[] = {"0", "1", "5", "15", "30", "45", "60", "90", "180", "360"};

// A placement read as a number: stored text far beyond any coordinate is held at
// the largest one a window can take instead of failing the start.
std::int32_t ToTwips(double value) {
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(std::nearbyint(value), kLow, kHigh));
}

// Steps 3 to 9 of the start-up sequence, under its trap.
void RestoreSettings(Application& app, FrmMain& form) {
  Platform& platform = app.platform();
  SharedState& state = app.state();
  SettingsStore& settings = platform.settings;

  Rect geometry = form.window->geometry();
  geometry.height = kMainWindowHeight;
  form.window->SetGeometry(geometry);
  geometry = form.window->geometry();
  geometry.width = kMainWindowWidth;
  form.window->SetGeometry(geometry);

  state.gSettingValue = GetSetting(settings, "Sound", "Boolean");
  state.gSoundOn = state.gSettingValue == "T";
  if (state.gSoundOn) {
    form.mPop[kSoundMenuItem].checked = true;
  }

  form.txtURL->SetText(GetSetting(settings, "txtURL", "URL"));

  form.mStoredCount = GetSetting(settings, "Counter", "Historical");
  if (form.mStoredCount.empty()) {
    state.gHistoricalCount = 0;
  } else {
    std::string encoded = form.mStoredCount;
    state.gEncodedCount = decrypt(platform, encoded);
    state.gHistoricalCount = ToLong(state.gEncodedCount);
  }

  form.mSessionStart = FormatSessionDate(platform.dates.Today(), platform.dates.DateSeparator());

  UpdateCounterLabels(app);

  state.gSettingValue = GetSetting(settings, "Options", "Normalize");
  state.gNormalize = state.gSettingValue == "True";
}

void PlaceWindow(Application& app, Window& window) {
  SettingsStore& settings = app.platform().settings;
  const std::string x = GetSetting(settings, "Placement", "X");
  const std::string y = GetSetting(settings, "Placement", "Y");
  if (x.empty() || y.empty()) {
    return;
  }
  Rect geometry = window.geometry();
  geometry.left = ToTwips(LeadingNumber(x));
  geometry.top = ToTwips(LeadingNumber(y));
  window.SetGeometry(geometry);
}

}  // namespace

void LoadMainWindow(Application& app) {
  Platform& platform = app.platform();
  SharedState& state = app.state();
  FrmMain& form = app.MainWindow();

  if (!platform.instance.Acquire()) {
    platform.program.End(0);
  }

  Trapped(platform.messages, platform.program, " frmMain Load Error.",
          [&] { RestoreSettings(app, form); });

  // From here on a failure is not trapped by the start-up sequence.
  const std::string theme = GetSetting(platform.settings, "Theme", "SWF");
  form.shkMain->SetMovie(ProgramFile(app, theme.size() < 2 ? "main.swf" : theme));

  LoadLists(app);

  PlaceWindow(app, *form.window);

  SetTopMost(*form.window);

  state.gAnimFrame = 0;
  state.gBlockArmed = true;

  form.IEWin = std::make_unique<cIEWindows>(app);

  form.cmbReminder->Clear();
  for (const char* choice : kReminderChoices) {
    form.cmbReminder->AddItem(choice);
  }
  form.cmbReminder->SetListIndex(0);

  form.lstHistory->SetGeometry({90, 1800, 6615, 2400});
  form.lstException->SetGeometry({90, 1800, 6615, 2400});
  form.lstSWF->SetGeometry({80, 1800, 6615, 2400});

  form.TrayX1->SetIcon(kMainIcon);
  form.TrayX1->SetShowIcon(true);
  form.TrayX1->SetToolTip(kTrayToolTip);
}

void ExitApplication(Application& app) {
  Platform& platform = app.platform();
  SharedState& state = app.state();
  FrmMain& form = app.MainWindow();

  std::string count = std::to_string(state.gHistoricalCount);
  state.gEncodedCount = encrypt(platform, count);
  SaveSetting(platform.settings, "Counter", "Historical", state.gEncodedCount);

  const Rect geometry = form.window->geometry();
  SaveSetting(platform.settings, "Placement", "X", std::to_string(geometry.left));
  SaveSetting(platform.settings, "Placement", "Y", std::to_string(geometry.top));

  SaveHistoryList(app);

  form.TrayX1->SetShowIcon(false);

  platform.program.End(0);
  throw ProgramEnded(0);  // End() never returns.
}

void SetTopMost(Window& window) {
  window.SetTopMost();
}

}  // namespace quellwin
