#include "tray/reminder.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/basic_numbers.h"
#include "core/errors.h"
#include "core/settings.h"

namespace quellwin {
namespace {

constexpr std::int16_t kSecondsPerMinute = 60;

// Leading and trailing blanks (spaces) removed.
std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

void SetTimer(Reminder& main) {
  const auto minutes = main.cmbReminder.text();
  main.lblStatus.SetText("Healthy Reminder Countdown Timer set to " + minutes +
                         (minutes == "1" ? " minute." : " minutes."));
  // A running cycle keeps its count: only a stopped timer is started.
  if (!main.tmrReminder.enabled()) {
    main.tmrReminder.SetEnabled(true);
  }
  main.fraOptions.SetVisible(false);
  main.cmbReminder.SetVisible(false);
  SaveSetting(main.settings, setting::kReminderAddress, main.txtURL.text());
  ShowMinutesLeft(main);
}

void Fire(Reminder& main) {
  main.sound.Beep();
  main.mReminderSeconds = 0;
  main.cmbReminder.SetVisible(false);
  if (main.chkShow.checked()) {
    main.show_main_window();
  }
  if (main.chkIcon.checked()) {
    main.tmrHeart.SetEnabled(true);
  }
  if (main.chkNavigate.checked()) {
    main.open_address("http://" + TrimBlanks(main.txtURL.text()));
  }
}

}  // namespace

bool RunReminderCommand(Reminder& main, const std::string& name) {
  if (name == "cmdReminder") {
    main.fraOptions.SetVisible(true);
    main.cmbReminder.SetVisible(true);
    main.lblStatus.SetText("Set the time for a Healthy Reminder.");
  } else if (name == "cmdReminderStatus") {
    main.lblStatus.SetText(
        "Click 'Healthy Reminder' to set a timer that reminds you to take a break.");
  } else if (name == "cmdSetTimer") {
    SetTimer(main);
  } else if (name == "cmdSetTimerStatus") {
    main.lblStatus.SetText("Click 'Set Timer' button to start the Countdown Timer.");
  } else {
    return false;
  }
  return true;
}

void tmrReminder_Timer(Reminder& main) {
  if (main.mReminderSeconds < std::numeric_limits<std::int16_t>::max()) {
    ++main.mReminderSeconds;
  }
  // The choice is read at every tick; no choice at all counts as "0" (off).
  const auto choice = main.cmbReminder.text();
  if (choice.empty() || choice == "0") {
    main.tmrReminder.SetEnabled(false);
    main.mReminderSeconds = 0;
    ShowMinutesLeft(main);
    return;
  }
  const auto target = static_cast<std::int32_t>(ToInteger(choice)) * kSecondsPerMinute;
  // At or past the target: a cycle whose target was lowered below the seconds
  // already counted fires now instead of never again.
  if (main.mReminderSeconds >= target) {
    Fire(main);
  }
  ShowMinutesLeft(main);
}

void ShowMinutesLeft(Reminder& main) {
  constexpr std::int32_t kNoCycle = -1;
  constexpr std::int32_t kMostShown = 999;
  std::int32_t left = kNoCycle;
  const auto choice = main.cmbReminder.text();
  if (main.tmrReminder.enabled() && !choice.empty() && choice != "0") {
    // A choice that is no number is the timer's to report, at its tick.
    std::int32_t minutes = 0;
    try {
      minutes = static_cast<std::int32_t>(ToInteger(choice));
    } catch (const RuntimeError&) {
      return;
    }
    const std::int32_t seconds = minutes * kSecondsPerMinute - main.mReminderSeconds;
    left = std::clamp((seconds + kSecondsPerMinute - 1) / kSecondsPerMinute, 0, kMostShown);
  }
  if (left == main.minutes_shown) {
    return;
  }
  main.minutes_shown = left;
  if (left == kNoCycle) {
    main.shkMain.TCallLabel("/", "reminder off");
    return;
  }
  // Hundreds, tens, ones; a leading zero is left out, the ones always shown.
  const std::array<std::int32_t, 3> divisors{100, 10, 1};
  for (std::size_t i = 0; i < divisors.size(); ++i) {
    const std::int32_t divisor = divisors[i];
    const std::string place = "minutes" + std::to_string(divisors.size() - 1 - i) + " ";
    main.shkMain.TCallLabel(
        "/", place + (left < divisor && divisor > 1 ? std::string("none")
                                                    : std::to_string(left / divisor % 10)));
  }
  main.shkMain.TCallLabel("/", "reminder on");
}

void ReminderMovieReplaced(Reminder& main) {
  main.minutes_shown = -1;
  ShowMinutesLeft(main);
}

}  // namespace quellwin
