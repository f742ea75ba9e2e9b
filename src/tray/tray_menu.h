#pragma once
// The tray menu and the tray icon's requests.

#include <cstdint>

#include <functional>
#include <vector>

#include "core/controls.h"
#include "core/error_trap.h"
#include "core/movie.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/tray_icon.h"

namespace quellwin {

// Items of mPop by index.
enum TrayMenuIndex : std::int16_t {
  kMenuOpen = 0,
  kMenuAddException = 2,
  kMenuResetCounter = 4,
  kMenuSound = 5,
  kMenuHelp = 7,
  kMenuAbout = 8,
  kMenuExit = 10,
  kMenuClose = 11,
};

// What the tray menu and the tray icon's requests work on. The program fills it in.
struct TrayMenu {
  Trap trap;
  Toolkit& toolkit;
  SharedState& state;
  SettingsStore& settings;
  Window& window;
  Movie& shkMain;
  Label& lblStatus;
  TrayIcon& TrayX1;
  ListBox& lstException;
  ListBox& lstHistory;
  ComboBox& cmbReminder;
  Panel& fraOptions;
  std::vector<MenuItem>& mPop;
  // The panel movie's frames that Open and About go to.
  std::int32_t main_page_frame;
  std::int32_t about_frame;
  std::function<void()> show_main_window;
  std::function<void()> show_help_window;
  std::function<void()> exit;
  std::function<void()> add_current_domain;
  std::function<void()> show_counts;
};

// The action of menu item index; the panel reaches items 2, 4 and 5 through it.
void mPop_Click(TrayMenu& menu, std::int16_t index);
void TrayMenuRequest(TrayMenu& menu);
void TrayOpenRequest(TrayMenu& menu);
void TrayPointerActivity(TrayMenu& menu);

}  // namespace quellwin
