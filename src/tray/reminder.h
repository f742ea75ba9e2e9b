#pragma once
// The Healthy Reminder.

#include <string>

#include <cstdint>
#include <functional>

#include "core/controls.h"
#include "core/movie.h"
#include "core/services.h"
#include "core/settings.h"

namespace quellwin {

// The Healthy Reminder's controls on the main window and what a reminder does.
struct Reminder {
  Sound& sound;
  SettingsStore& settings;
  Label& lblStatus;
  Panel& fraOptions;
  ComboBox& cmbReminder;
  TextBox& txtURL;
  CheckBox& chkShow;
  CheckBox& chkIcon;
  CheckBox& chkNavigate;
  Timer& tmrReminder;
  Timer& tmrHeart;
  std::int16_t& mReminderSeconds;
  std::function<void()> show_main_window;
  // Opens a web address as the panel's links do.
  std::function<void(const std::string& address)> open_address;
  // The panel movie, which draws the minutes left, and what it was told last (-1:
  // no cycle, as a movie just loaded draws).
  Movie& shkMain;
  std::int32_t minutes_shown = -1;
};

// cmdReminder, cmdReminderStatus, cmdSetTimer, cmdSetTimerStatus. Returns false
// when name is not one of them.
bool RunReminderCommand(Reminder& reminder, const std::string& name);
void tmrReminder_Timer(Reminder& reminder);
// Tells the movie the whole minutes the running cycle has left ("reminder on" and
// a state per digit, "minutes1 4"), or "reminder off"; a movie without these
// states ignores them. Only a change is sent.
void ShowMinutesLeft(Reminder& reminder);
void ReminderMovieReplaced(Reminder& reminder);

}  // namespace quellwin
