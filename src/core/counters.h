#pragma once
// The two counters of removed popups: saturating increments and their texts.

#include <concepts>
#include <limits>
#include <string>

#include "core/controls.h"
#include "core/services.h"
#include "core/state.h"

namespace quellwin {

// One more, except at the type's maximum, where the count stops.
template <std::integral Count>
constexpr Count SaturatingIncrement(Count count) {
  return count == std::numeric_limits<Count>::max() ? count : static_cast<Count>(count + 1);
}

// "Session: N" and "Historical: N".
void ShowCounts(Label& session, Label& historical, const SharedState& state);

// "MM<sep>DD<sep>YYYY" in the locale's date separator.
std::string FormatSessionDate(const CalendarDate& date, char separator);

}  // namespace quellwin
