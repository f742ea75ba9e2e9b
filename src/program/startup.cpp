#include "program/startup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "browser/window_tracker.h"
#include "core/basic_numbers.h"
#include "core/counters.h"
#include "core/encoding.h"
#include "core/error_trap.h"
#include "core/lists.h"
#include "core/program_folder.h"
#include "core/settings.h"
#include "program/application.h"
#include "program/part_wiring.h"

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

// The stored settings and the session's date, under the start-up's trap: a value
// that cannot be read ends the start with " frmMain Load Error.".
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

  state.gSettingValue = GetSetting(settings, setting::kSound);
  state.gSoundOn = state.gSettingValue == "T";
  if (state.gSoundOn) {
    form.mPop[kSoundMenuItem].checked = true;
  }

  form.txtURL->SetText(GetSetting(settings, setting::kReminderAddress));

  form.mStoredCount = GetSetting(settings, setting::kHistoricalCount);
  if (form.mStoredCount.empty()) {
    state.gHistoricalCount = 0;
  } else {
    std::string encoded = form.mStoredCount;
    state.gEncodedCount = decrypt(app.trap(), encoded);
    state.gHistoricalCount = ToLong(state.gEncodedCount);
  }

  form.mSessionStart = FormatSessionDate(platform.dates.Today(), platform.dates.DateSeparator());

  UpdateCounterLabels(app);

  state.gSettingValue = GetSetting(settings, setting::kNormalize);
  state.gNormalize = state.gSettingValue == "True";
}

void PlaceWindow(Application& app, Window& window) {
  SettingsStore& settings = app.platform().settings;
  const std::string x = GetSetting(settings, setting::kPlacementX);
  const std::string y = GetSetting(settings, setting::kPlacementY);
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
    app.trap().program.End(0);
  }

  Trapped(app.trap(), " frmMain Load Error.", [&] { RestoreSettings(app, form); });

  // From here on a failure is not trapped by the start-up sequence.
  const std::string theme = GetSetting(platform.settings, setting::kTheme);
  form.shkMain->SetMovie(
      ProgramFile(platform.program_folder, theme.size() < 2 ? "main.swf" : theme));
  app.PanelMovieReplaced();

  LoadLists(app.lists());

  PlaceWindow(app, *form.window);

  SetTopMost(*form.window);

  state.gAnimFrame = 0;
  state.gBlockArmed = true;

  form.IEWin = std::make_unique<cIEWindows>(platform.browsers, app.parts().watch);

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

void StoreKeptValues(Application& app, HistorySave history) {
  Platform& platform = app.platform();
  SharedState& state = app.state();
  FrmMain& form = app.MainWindow();

  std::string count = std::to_string(state.gHistoricalCount);
  state.gEncodedCount = encrypt(app.trap(), platform.random, count);
  SaveSetting(platform.settings, setting::kHistoricalCount, state.gEncodedCount);

  const Rect geometry = form.window->geometry();
  SaveSetting(platform.settings, setting::kPlacementX, std::to_string(geometry.left));
  SaveSetting(platform.settings, setting::kPlacementY, std::to_string(geometry.top));

  if (history == HistorySave::AsTheExitDoes) {
    SaveHistoryList(app.lists());
  } else {
    WriteHistoryFile(app.lists());
  }
  RetryUnsavedLists(app.lists());
}

void SetTopMost(Window& window) {
  window.SetTopMost();
}

void UpdateCounterLabels(Application& app) {
  FrmMain& form = app.MainWindow();
  ShowCounts(*form.lblSession, *form.lblHistorical, app.state());
}

}  // namespace quellwin
