/*
 * Converts between numbers, text, 32-bit integers and booleans without touching the machine or
 * running script code. Text is read by rules that depend on the movie's version, so callers must
 * pass it along. The integer conversions all rest on ToUint32, which wraps modulo 2^32; ToInt32
 * reinterprets its result, and NumberToRadix builds on that. Truth of a string before version 7
 * goes through StringToNumber, so a change there also changes conditions in old movies.
 */
#include "avm1_value.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace quellwin::swf {

std::string NumberToString(double n) {
  if (std::isnan(n)) {
    return "NaN";
  }
  if (std::isinf(n)) {
    return n > 0 ? "Infinity" : "-Infinity";
  }
  // Catches negative zero as well, which would otherwise print as "-0".
  if (n == 0) {
    return "0";
  }
  char buffer[64];
  if (n == std::trunc(n) && std::fabs(n) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", n);
    return buffer;
  }
  // Round to 15 significant digits, then choose plain or exponent form.
  std::snprintf(buffer, sizeof buffer, "%.14e", n);
  // Splits the printed form into bare digits and an exponent. 1234.5 prints as
  // 1.23450000000000e+03, giving digits "12345" and exponent 3, so the point goes after four
  // digits. Rounding to 15 digits also makes 0.1 + 0.2 come out as "0.3".
  std::string digits;
  const char* p = buffer;
  bool negative = *p == '-';
  if (negative) {
    ++p;
  }
  for (; *p != 'e'; ++p) {
    if (*p != '.') {
      digits.push_back(*p);
    }
  }
  int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
  std::string out = negative ? "-" : "";
  std::size_t count = digits.size();
  // 0.00001 has exponent -5 and stays plain, with four zeros after the point before its digit;
  // 0.000001 becomes "1e-6".
  if (exponent >= 15 || exponent < -5) {
    out.append(digits, 0, 1);
    if (count > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.append(exponent >= 0 ? "e+" : "e-");
    out.append(std::to_string(std::abs(exponent)));
  } else if (exponent < 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits);
  } else {
    auto whole = static_cast<std::size_t>(exponent + 1);
    out.append(digits, 0, whole);
    // Reached when rounding carries into a whole number: 99999999999999.99 becomes digit "1" with
    // exponent 14 and needs 14 zeros.
    if (count <= whole) {
      out.append(whole - count, '0');
    } else {
      out.push_back('.');
      out.append(digits, whole, std::string::npos);
    }
  }
  return out;
}

double StringToNumber(const std::string& text, int swf_version) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (text.empty()) {
    return swf_version >= 5 ? nan : 0;
  }
  // The forms are tried in order: hex, octal, then decimal. The scan below settles what counts as
  // a number, because strtod alone would also accept hex, infinities and NaN.
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
    ++p;
  }
  const char* start = p;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }
  if (swf_version >= 6 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    // Hex reads as a signed 32-bit number: digits past eight wrap.
    std::uint32_t u = 0;
    p += 2;
    if (*p == '-' || *p == '+') {  // "0x-10" is -16
      negative = negative != (*p == '-');
      ++p;
    }
    if (*p == '\0') {
      return swf_version >= 5 ? nan : 0;
    }
    for (; *p != '\0'; ++p) {
      int digit = std::isdigit(static_cast<unsigned char>(*p))
                      ? *p - '0'
                      : (std::isxdigit(static_cast<unsigned char>(*p))
                             ? std::tolower(static_cast<unsigned char>(*p)) - 'a' + 10
                             : -1);
      if (digit < 0) {
        return swf_version >= 5 ? nan : 0;
      }
      u = u * 16 + static_cast<std::uint32_t>(digit);
    }
    // "0xFFFFFFFF" is therefore -1, and a minus sign in front makes it 1.
    double n = static_cast<std::int32_t>(u);
    return negative ? -n : n;
  }
  // From version 6 a leading zero with only octal digits after it is octal,
  // unless blanks come first; it wraps to a signed 32-bit number as hex does.
  if (swf_version >= 6 && start == text.c_str() && p[0] == '0' && p[1] != '\0' &&
      std::strspn(p, "01234567") == std::strlen(p)) {
    // "010" is 8 and "-010" is -8, but " 010" is 10 because of the blank, and "09" falls through
    // to decimal 9.
    std::uint32_t u = 0;
    for (const char* q = p; *q != '\0'; ++q) {
      u = u * 8 + static_cast<std::uint32_t>(*q - '0');
    }
    double n = static_cast<std::int32_t>(u);
    return negative ? -n : n;
  }
  if (std::strncmp(p, "Infinity", 8) == 0 || std::strncmp(p, "inf", 3) == 0 ||
      std::strncmp(p, "nan", 3) == 0 || std::strncmp(p, "NaN", 3) == 0 ||
      std::strncmp(p, "INF", 3) == 0) {
    return swf_version >= 5 ? nan : 0;
  }
  // A decimal number: sign, digits, fraction, exponent.
  const char* q = p;
  bool digits = false;
  while (std::isdigit(static_cast<unsigned char>(*q))) {
    ++q;
    digits = true;
  }
  if (*q == '.') {
    ++q;
    while (std::isdigit(static_cast<unsigned char>(*q))) {
      ++q;
      digits = true;
    }
  }
  if (digits && (*q == 'e' || *q == 'E')) {
    const char* e = q + 1;
    if (*e == '+' || *e == '-') {
      ++e;
    }
    // An "e" without digits after it is not consumed, so "1e" counts as 1 followed by stray text.
    if (std::isdigit(static_cast<unsigned char>(*e))) {
      while (std::isdigit(static_cast<unsigned char>(*e))) {
        ++e;
      }
      q = e;
    }
  }
  if (!digits) {
    return swf_version >= 5 ? nan : 0;
  }
  double n = std::strtod(std::string(start, q).c_str(), nullptr);
  // Anything left over, even a trailing blank, spoils the number from version 5 on; before that
  // the leading part counts, so "12abc" is 12 in version 4.
  if (*q != '\0' && swf_version >= 5) {
    return nan;
  }
  return n;
}

std::string NumberToRadix(double n, int radix) {
  if (radix == 10 || radix < 2 || radix > 36 || !std::isfinite(n)) {
    return NumberToString(n);
  }
  // Radixes other than 10 lose the fraction and wrap to 32 bits: 255.9 in radix 16 is "ff".
  std::int32_t i = ToInt32(n);
  if (i == 0) {
    return "0";
  }
  bool negative = i < 0;
  // Widened to 64 bits before negating, since -2147483648 has no positive counterpart in 32 bits.
  std::uint32_t u = negative ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(i))
                             : static_cast<std::uint32_t>(i);
  std::string out;
  while (u != 0) {
    out.insert(out.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[u % radix]);
    u /= static_cast<std::uint32_t>(radix);
  }
  return negative ? "-" + out : out;
}

std::uint32_t ToUint32(double n) {
  if (!std::isfinite(n)) {
    return 0;
  }
  // fmod keeps the sign of its first operand, hence the correction below: -1 becomes 4294967295,
  // while 4294967297 becomes 1.
  double t = std::fmod(std::trunc(n), 4294967296.0);
  if (t < 0) {
    t += 4294967296.0;
  }
  return static_cast<std::uint32_t>(t);
}

std::int32_t ToInt32(double n) {
  // Values from 2^31 up turn negative: 3000000000 gives -1294967296.
  return static_cast<std::int32_t>(ToUint32(n));
}

bool ToBooleanPrimitive(const Value& v, int swf_version) {
  switch (v.type) {
    case Value::Type::Undefined:
    case Value::Type::Null:
      return false;
    case Value::Type::Boolean:
      return v.boolean;
    case Value::Type::Number:
      return !std::isnan(v.number) && v.number != 0;
    case Value::Type::String:
      // From version 7 any non-empty string is true, "0" included; earlier the string must read as
      // a non-zero number, so both "0" and "hello" are false.
      if (swf_version >= 7) {
        return !v.text.empty();
      } else {
        double n = StringToNumber(v.text, swf_version);
        return !std::isnan(n) && n != 0;
      }
    case Value::Type::Object:
      return true;
  }
  return false;
}

}  // namespace quellwin::swf
