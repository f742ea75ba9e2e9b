#include "tray/reminder.h"

// FIXME: placeholder until the reminder lands.
namespace quellwin {

bool RunReminderCommand(Application&, const std::string&) {
  return false;
}
void tmrReminder_Timer(Application&) {}

}  // namespace quellwin
