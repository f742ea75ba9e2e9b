#include "platform/headless/text_metrics.h"

#include <array>

namespace quellwin {

namespace {

// Advance widths in pixels for the characters 32 (blank) to 126 (~).
constexpr std::array<std::uint8_t, 95> kWidths = {
    // blank ! " # $ % & ' ( ) * + , - . /
    3, 4, 5, 8, 7, 12, 8, 3, 5, 5, 7, 8, 3, 4, 3, 6,
    // 0 - 9
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    // : ; < = > ? @
    4, 4, 8, 8, 8, 6, 9,
    // A - Z
    7, 7, 7, 8, 6, 6, 8, 8, 5, 5, 7, 6, 9, 8, 8, 7, 8, 7, 7, 6, 8, 7, 10, 7, 7, 6,
    // [ \ ] ^ _ `
    5, 6, 5, 8, 7, 7,
    // a - z
    6, 7, 6, 7, 7, 4, 7, 7, 3, 4, 6, 3, 10, 7, 7, 7, 7, 5, 6, 4, 7, 6, 9, 6, 6, 5,
    // { | } ~
    6, 5, 6, 8};

constexpr std::int32_t kOtherWidth = 7;

}  // namespace

std::int32_t HeadlessTextWidth(std::string_view text) {
  std::int32_t width = 0;
  for (unsigned char c : text) {
    width += (c >= 32 && c <= 126) ? kWidths[c - 32] : kOtherWidth;
  }
  return width;
}

}  // namespace quellwin
