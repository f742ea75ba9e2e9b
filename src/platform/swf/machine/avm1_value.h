#pragma once
// Values of the first ActionScript machine and the conversions that need no
// object behaviour (objects convert through the machine, which may run code).

#include <cstdint>
#include <string>

namespace quellwin::swf {

class Object;

struct Value {
  enum class Type { Undefined, Null, Boolean, Number, String, Object };
  Type type = Type::Undefined;
  double number = 0;
  bool boolean = false;
  std::string text;
  Object* object = nullptr;  // owned by the machine's heap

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
  static Value Obj(Object* o) {
    if (o == nullptr) {
      return Null();
    }
    Value v = Of(Type::Object);
    v.object = o;
    return v;
  }

  bool is_null() const { return type == Type::Null; }
  bool is_undefined() const { return type == Type::Undefined; }
  bool is_null_or_undefined() const { return type == Type::Undefined || type == Type::Null; }
  bool is_object() const { return type == Type::Object; }
  bool is_string() const { return type == Type::String; }
  bool is_number() const { return type == Type::Number; }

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
// Text to number as the machine reads it; empty or malformed text is NaN from
// version 5 on ("0x" hex and leading blanks accepted), 0 before.
double StringToNumber(const std::string& text, int swf_version);
// Number in a radix from 2 to 36, as Number.toString(radix) writes it.
std::string NumberToRadix(double n, int radix);
// ECMA ToInt32 / ToUint32 on a number.
std::int32_t ToInt32(double n);
std::uint32_t ToUint32(double n);
bool ToBooleanPrimitive(const Value& v, int swf_version);

}  // namespace quellwin::swf
