#pragma once
// The main window: the panel movie with the controls that lie over it, the status
// strip, the tray icon and the four timers. It holds only controls and a few
// values; the parts act on them (the verdict in browser/, the panel's commands in
// panel/, the tray menu, animations and reminder in tray/), wired by the program.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/controls.h"
#include "core/movie.h"
#include "core/tray_icon.h"

namespace quellwin {

class cIEWindows;

struct FrmMain {
  std::unique_ptr<Window> window;
  std::unique_ptr<Movie> shkMain;
  std::unique_ptr<Panel> picStatusBar;
  std::unique_ptr<Label> lblStatus;
  // The horizontal line across the status strip.
  std::unique_ptr<Panel> Line1;
  std::unique_ptr<Label> lblSession;
  std::unique_ptr<Label> lblHistorical;
  std::unique_ptr<ListBox> lstException;
  std::unique_ptr<ListBox> lstHistory;
  std::unique_ptr<ListBox> lstSWF;
  // Healthy Reminder options.
  std::unique_ptr<Panel> fraOptions;
  std::unique_ptr<CheckBox> chkShow;
  std::unique_ptr<CheckBox> chkIcon;
  std::unique_ptr<CheckBox> chkNavigate;
  std::unique_ptr<Label> Label1;
  std::unique_ptr<TextBox> txtURL;
  std::unique_ptr<ComboBox> cmbReminder;
  std::unique_ptr<TrayIcon> TrayX1;
  std::unique_ptr<Timer> tmrObject;
  std::unique_ptr<Timer> tmrIcon;
  std::unique_ptr<Timer> tmrHeart;
  std::unique_ptr<Timer> tmrReminder;

  // The tray menu mPop, by index; item 5's check mark is the sound switch.
  std::vector<MenuItem> mPop;

  std::string mSessionStart;
  std::string mStoredCount;
  std::unique_ptr<cIEWindows> IEWin;
  std::int16_t mHeartTicks = 0;
  std::int16_t mReminderSeconds = 0;

  // Creates the window and every control as the window is designed; the start-up
  // (LoadMainWindow) then gives them their values.
  explicit FrmMain(Toolkit& toolkit);
  ~FrmMain();
  FrmMain(const FrmMain&) = delete;
  FrmMain& operator=(const FrmMain&) = delete;
};

}  // namespace quellwin
