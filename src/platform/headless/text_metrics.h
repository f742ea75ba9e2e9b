#pragma once
// Deterministic text measurement for the headless list boxes.

#include <cstdint>
#include <string_view>

namespace quellwin {

// Pixel width of one line of text, from a per-character table that approximates
// Tahoma 8.25 pt bold at 96 dpi. Bytes outside printable ASCII count as 7 pixels.
std::int32_t HeadlessTextWidth(std::string_view text);

inline constexpr std::int32_t kHeadlessScrollBarWidth = 17;

}  // namespace quellwin
