#pragma once
// Values on the action stack and their conversions to text and numbers, as the
// first ActionScript machine does them.

#include <cstdint>
#include <string>

namespace quellwin::swf {

struct Value {
  enum class Type { Undefined, Null, Boolean, Number, String, Clip };
  Type type = Type::Undefined;
  double number = 0;
  bool boolean = false;
  std::string text;
  std::uint64_t clip = 0;  // serial of a movie clip; it may have gone since

  static Value Undefined() { return {}; }
  static Value Null() { return Of(Type::Null); }
  static Value Bool(bool b) {
    Value v = Of(Type::Boolean);
    v.boolean = b;
    return v;
  }
  static Value Number(double n) {
    Value v = Of(Type::Number);
    v.number = n;
    return v;
  }
  static Value String(std::string s) {
    Value v = Of(Type::String);
    v.text = std::move(s);
    return v;
  }
  static Value ClipRef(std::uint64_t serial, std::string path) {
    Value v = Of(Type::Clip);
    v.text = std::move(path);
    v.clip = serial;
    return v;
  }

 private:
  static Value Of(Type type) {
    Value v;
    v.type = type;
    return v;
  }
};

// Numbers as text: integers without a fraction, otherwise up to 15 significant
// digits, exponent form outside 1e-5..1e15; NaN, Infinity, -Infinity.
std::string NumberToString(double n);
// `swf_version` decides how undefined reads (empty before version 7).
std::string ToString(const Value& v, int swf_version);
double ToNumber(const Value& v, int swf_version);

}  // namespace quellwin::swf
