#include "core/encoding.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/basic_numbers.h"
#include "core/error_trap.h"

namespace quellwin {
namespace {

// encrypt draws a two-digit number from this range and halves it, so every
// starting shift has two digits (10 to 50).
constexpr int kShiftDrawLow = 20;
constexpr int kShiftDrawHigh = 99;

int HalveRoundingToEven(int value) {
  const int lower = value / 2;
  if (value % 2 == 0) {
    return lower;
  }
  return lower % 2 == 0 ? lower : lower + 1;
}

std::int16_t NextShift(std::int16_t shift) {
  if (shift == std::numeric_limits<std::int16_t>::max()) {
    throw RuntimeError(ErrorNumber::Overflow);
  }
  return static_cast<std::int16_t>(shift + 1);
}

// The field that starts at begin and ends before the next ';'. A missing ';'
// means the text ran out before the field was closed.
std::string FieldAt(const std::string& text, std::size_t begin, std::size_t& semicolon) {
  semicolon = text.find(';', begin);
  if (semicolon == std::string::npos) {
    throw RuntimeError(ErrorNumber::InvalidProcedureCall);
  }
  return text.substr(begin, semicolon - begin);
}

}  // namespace

std::string encrypt(const Trap& trap, RandomSource& random, std::string& text) {
  return Trapped(trap, " mEnDeCrypt encrypt Error.", [&] {
    random.SeedFromClock();
    text = Reverse_String(trap, text);
    const std::string working = text;
    const int span = kShiftDrawHigh - kShiftDrawLow + 1;
    const int drawn =
        kShiftDrawLow + std::clamp(static_cast<int>(random.Next() * span), 0, span - 1);
    auto shift = static_cast<std::int16_t>(HalveRoundingToEven(drawn));
    std::string output = std::to_string(shift) + ";";
    for (const char c : working) {
      const int code = static_cast<unsigned char>(c);
      output += std::to_string(code - shift);
      output += ';';
      shift = NextShift(shift);
    }
    return output;
  });
}

std::string decrypt(const Trap& trap, std::string& text) {
  return Trapped(trap, " mEnDeCrypt decrypt Error.", [&] {
    const std::string encoded = std::move(text);
    text.clear();
    std::size_t semicolon = 0;
    std::int16_t shift = ToInteger(FieldAt(encoded, 0, semicolon));
    std::string output;
    std::size_t next = semicolon + 1;
    while (next < encoded.size()) {
      const std::int64_t code =
          static_cast<std::int64_t>(ToLong(FieldAt(encoded, next, semicolon))) + shift;
      if (code < 0 || code > 255) {
        throw RuntimeError(ErrorNumber::InvalidProcedureCall);
      }
      output += static_cast<char>(static_cast<unsigned char>(code));
      next = semicolon + 1;
      shift = NextShift(shift);
    }
    return Reverse_String(trap, output);
  });
}

std::string Reverse_String(const Trap& trap, const std::string& text) {
  return Trapped(trap, " mEnDeCrypt Reverse_String Error.",
                 [&] { return std::string(text.rbegin(), text.rend()); });
}

}  // namespace quellwin
