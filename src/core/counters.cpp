#include "core/counters.h"

#include <cstdio>

#include "core/startup.h"

namespace quellwin {

void UpdateCounterLabels(Application& app) {
  auto& form = app.MainWindow();
  const auto& state = app.state();
  form.lblSession->SetText("Session: " + std::to_string(state.gSessionCount));
  form.lblHistorical->SetText("Historical: " + std::to_string(state.gHistoricalCount));
}

void lblSession_MouseMove(Application& app) {
  auto& form = app.MainWindow();
  form.lblStatus->SetText("Session Counter includes popup windows removed since " +
                          form.mSessionStart + ".");
}

void lblHistorical_MouseMove(Application& app) {
  app.MainWindow().lblStatus->SetText("Historical Counter includes all popup windows removed.");
}

std::string FormatSessionDate(const CalendarDate& date, char separator) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", date.month, separator, date.day, separator,
                date.year);
  return text;
}

}  // namespace quellwin
