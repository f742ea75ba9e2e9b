#pragma once
// The Healthy Reminder.

#include <string>

#include "core/application.h"

namespace quellwin {

// cmdReminder, cmdReminderStatus, cmdSetTimer, cmdSetTimerStatus. Returns false
// when name is not one of them.
bool RunReminderCommand(Application& app, const std::string& name);
void tmrReminder_Timer(Application& app);

}  // namespace quellwin
