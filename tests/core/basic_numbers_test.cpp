#include "core/basic_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/errors.h"

namespace quellwin {
namespace {

struct Case {
  const char* text;
  std::optional<std::int64_t> value;  // nullopt: the error below
  ErrorNumber error = ErrorNumber::TypeMismatch;
};

template <class Convert>
void Check(const Case& c, Convert convert) {
  if (c.value) {
    EXPECT_EQ(convert(c.text), *c.value) << '"' << c.text << '"';
    return;
  }
  try {
    convert(c.text);
    ADD_FAILURE() << '"' << c.text << "\" converted";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), c.error) << '"' << c.text << '"';
  }
}

constexpr auto kOverflow = ErrorNumber::Overflow;

TEST(ToLong, ConvertsAsTheOriginalLanguage) {
  const Case cases[] = {
      {"0", 0},
      {" 12 ", 12},
      {"\t7\t", 7},
      {"+5", 5},
      {"-5", -5},
      {"-0", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", std::nullopt, kOverflow},
      {"-2147483649", std::nullopt, kOverflow},
      {"99999999999999999999999999", std::nullopt, kOverflow},
      // Fractions round half to even.
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"-3.5", -4},
      {"2.500001", 3},
      {"2.4999", 2},
      {"0.5", 0},
      {".6", 1},
      {"1.", 1},
      {"2147483647.4", 2147483647},
      {"2147483647.5", std::nullopt, kOverflow},
      {"-2147483648.5", std::numeric_limits<std::int32_t>::min()},
      // No number at all.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"--1", std::nullopt},
      {"- 1", std::nullopt},
      {"0x10", std::nullopt},
      {"1.2.3", std::nullopt},
  };
  for (const auto& c : cases) {
    Check(c, ToLong);
  }
}

TEST(ToInteger, HasTheSixteenBitRange) {
  const Case cases[] = {
      {"32767", 32767},
      {"-32768", -32768},
      {"32768", std::nullopt, kOverflow},
      {"-32769", std::nullopt, kOverflow},
      {"32767.5", std::nullopt, kOverflow},
      {" 10 ", 10},
      {"x", std::nullopt},
  };
  for (const auto& c : cases) {
    Check(c, ToInteger);
  }
}

TEST(LeadingNumber, TakesTheLongestLeadingNumber) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"123abc", 123}, {"abc", 0},    {"", 0},          {"  -45.5x", -45.5}, {"1e3", 1000},
      {"1e", 1},       {"1e+", 1},    {"12.5.6", 12.5}, {"+7", 7},           {"-", 0},
      {".5", 0.5},     {"-.5", -0.5}, {"2D2", 200},     {" 300 ", 300},      {"1,5", 1},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
  }
  EXPECT_TRUE(std::isinf(LeadingNumber("1e999")));
  EXPECT_LT(LeadingNumber("-1e999"), 0);
  EXPECT_EQ(LeadingNumber("1e-999"), 0);
}

}  // namespace
}  // namespace quellwin
