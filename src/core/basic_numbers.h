#pragma once
// Conversions that behave as the program's original language does.

#include <cstdint>
#include <string>

namespace quellwin {

// Whole-number conversion of text: blanks around the number are ignored; text
// that is no number throws RuntimeError 13 (Type mismatch), a number outside the
// type's range 6 (Overflow). Fractions round half to even.
std::int32_t ToLong(const std::string& text);
std::int16_t ToInteger(const std::string& text);

// The leading numeric part of text (Val): the longest leading number, 0 when there is none.
double LeadingNumber(const std::string& text);

}  // namespace quellwin
