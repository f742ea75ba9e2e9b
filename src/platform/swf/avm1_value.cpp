#include "avm1_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace quellwin::swf {

std::string NumberToString(double n) {
  if (std::isnan(n)) {
    return "NaN";
  }
  if (std::isinf(n)) {
    return n > 0 ? "Infinity" : "-Infinity";
  }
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
    if (count <= whole) {
      out.append(whole - count, '0');
    } else {
      out.push_back('.');
      out.append(digits, whole, std::string::npos);
    }
  }
  return out;
}

std::string ToString(const Value& v, int swf_version) {
  switch (v.type) {
    case Value::Type::Undefined:
      return swf_version >= 7 ? "undefined" : "";
    case Value::Type::Null:
      return "null";
    case Value::Type::Boolean:
      return v.boolean ? "true" : "false";
    case Value::Type::Number:
      return NumberToString(v.number);
    case Value::Type::String:
    case Value::Type::Clip:
      return v.text;
  }
  return "";
}

double ToNumber(const Value& v, int swf_version) {
  switch (v.type) {
    case Value::Type::Undefined:
      return swf_version >= 7 ? std::numeric_limits<double>::quiet_NaN() : 0;
    case Value::Type::Null:
      return swf_version >= 7 ? std::numeric_limits<double>::quiet_NaN() : 0;
    case Value::Type::Boolean:
      return v.boolean ? 1 : 0;
    case Value::Type::Number:
      return v.number;
    case Value::Type::String: {
      if (v.text.empty()) {
        return swf_version >= 5 ? std::numeric_limits<double>::quiet_NaN() : 0;
      }
      char* end = nullptr;
      double n = std::strtod(v.text.c_str(), &end);
      while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) {
        ++end;
      }
      return (end != nullptr && *end == '\0') ? n : std::numeric_limits<double>::quiet_NaN();
    }
    case Value::Type::Clip:
      return std::numeric_limits<double>::quiet_NaN();
  }
  return 0;
}

}  // namespace quellwin::swf
