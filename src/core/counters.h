#pragma once
// The two counters of removed popups: saturating increments and the hover texts
// of their labels.

#include <concepts>
#include <limits>

#include "core/application.h"

namespace quellwin {

// One more, except at the type's maximum, where the count stops.
template <std::integral Count>
constexpr Count SaturatingIncrement(Count count) {
  return count == std::numeric_limits<Count>::max() ? count : static_cast<Count>(count + 1);
}

// The mouse-move texts of lblSession and lblHistorical.
void lblSession_MouseMove(Application& app);
void lblHistorical_MouseMove(Application& app);

// "MM<sep>DD<sep>YYYY" in the locale's date separator.
std::string FormatSessionDate(const CalendarDate& date, char separator);

}  // namespace quellwin
