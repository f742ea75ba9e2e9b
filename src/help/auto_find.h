#pragma once
// The search behind the keyword box: the list box's own find-by-prefix.

#include <cstdint>
#include <string_view>

#include "core/controls.h"

namespace quellwin {

// True when text begins with prefix, comparing letters without regard to case
// (ASCII and the Latin-1 letters of the single-byte code page).
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// Index of the first entry from the top that begins with prefix, -1 when none.
std::int32_t FindEntryStartingWith(const ListBox& list, std::string_view prefix);

}  // namespace quellwin
