#include "core/basic_numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/errors.h"

namespace quellwin {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// A decimal number as sign, digits and fraction, rounded half to even to a whole
// number, within [minimum, maximum].
std::int64_t ToWholeNumber(const std::string& text, std::int64_t minimum, std::int64_t maximum) {
  std::string_view rest = TrimBlanks(text);
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  // The magnitude saturates just above any range we convert to, so that a long
  // run of digits reads as an overflow instead of wrapping.
  constexpr std::uint64_t kCeiling = std::uint64_t{1} << 40;
  std::uint64_t magnitude = 0;
  bool any_digit = false;
  while (!rest.empty() && IsDigit(rest.front())) {
    magnitude = std::min(kCeiling, magnitude * 10 + static_cast<std::uint64_t>(rest.front() - '0'));
    any_digit = true;
    rest.remove_prefix(1);
  }
  bool round_up = false;
  if (!rest.empty() && rest.front() == '.') {
    rest.remove_prefix(1);
    std::string_view fraction = rest;
    while (!rest.empty() && IsDigit(rest.front())) {
      any_digit = true;
      rest.remove_prefix(1);
    }
    fraction = fraction.substr(0, fraction.size() - rest.size());
    if (!fraction.empty()) {
      const char first = fraction.front();
      const bool beyond_half = fraction.find_first_not_of('0', 1) != std::string_view::npos;
      round_up = first > '5' || (first == '5' && (beyond_half || magnitude % 2 == 1));
    }
  }
  if (!any_digit || !rest.empty()) {
    throw RuntimeError(ErrorNumber::TypeMismatch);
  }
  if (round_up) {
    magnitude = std::min(kCeiling, magnitude + 1);
  }
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (value < minimum || value > maximum) {
    throw RuntimeError(ErrorNumber::Overflow);
  }
  return value;
}

}  // namespace

std::int32_t ToLong(const std::string& text) {
  return static_cast<std::int32_t>(ToWholeNumber(text, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::int16_t ToInteger(const std::string& text) {
  return static_cast<std::int16_t>(ToWholeNumber(text, std::numeric_limits<std::int16_t>::min(),
                                                 std::numeric_limits<std::int16_t>::max()));
}

double LeadingNumber(const std::string& text) {
  std::string_view rest = text;
  while (!rest.empty() && (IsBlank(rest.front()) || rest.front() == '\n' || rest.front() == '\r')) {
    rest.remove_prefix(1);
  }
  // The longest prefix of the form [sign] digits [. digits] [e [sign] digits].
  std::size_t end = 0;
  const auto digits_from = [&](std::size_t at) {
    while (at < rest.size() && IsDigit(rest[at])) {
      ++at;
    }
    return at;
  };
  std::size_t at = 0;
  const bool negative = !rest.empty() && rest[0] == '-';
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    ++at;
  }
  const std::size_t number_start = at;
  at = digits_from(at);
  bool any_digit = at > number_start;
  if (at < rest.size() && rest[at] == '.') {
    const std::size_t after_point = digits_from(at + 1);
    any_digit = any_digit || after_point > at + 1;
    at = after_point;
  }
  if (!any_digit) {
    return 0;
  }
  end = at;
  if (at < rest.size() &&
      (rest[at] == 'e' || rest[at] == 'E' || rest[at] == 'd' || rest[at] == 'D')) {
    std::size_t exponent = at + 1;
    if (exponent < rest.size() && (rest[exponent] == '+' || rest[exponent] == '-')) {
      ++exponent;
    }
    const std::size_t exponent_end = digits_from(exponent);
    if (exponent_end > exponent) {
      end = exponent_end;
    }
  }
  std::string number(rest.substr(number_start, end - number_start));
  for (char& c : number) {
    if (c == 'd' || c == 'D') {
      c = 'e';
    }
  }
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the direction is all that is left.
    const bool tiny = number.find("e-") != std::string::npos;
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

}  // namespace quellwin
