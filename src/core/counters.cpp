#include "core/counters.h"

#include <cstdio>

namespace quellwin {

void ShowCounts(Label& session, Label& historical, const SharedState& state) {
  session.SetText("Session: " + std::to_string(state.gSessionCount));
  historical.SetText("Historical: " + std::to_string(state.gHistoricalCount));
}

std::string FormatSessionDate(const CalendarDate& date, char separator) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", date.month, separator, date.day, separator,
                date.year);
  return text;
}

}  // namespace quellwin
