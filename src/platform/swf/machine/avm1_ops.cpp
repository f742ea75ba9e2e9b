// Actions on values alone: arithmetic, comparison, logic, strings and the
// stack, with the rules of each version (SWF 4 numbers and truth values written 1/0,
// SWF 5 on real values).

#include <cmath>
#include <limits>
#include <random>

#include "avm1_machine.h"
#include "avm1_strings.h"

namespace quellwin::swf {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

Value Machine::Add2(const Value& a, const Value& b) {
  // Each side: valueOf (toString for a date from version 6); a result that is
  // still an object leaves the side as it was, to be written as text beside a
  // string and to be NaN otherwise. A method that is there but no function
  // gives undefined, which version 6 on writes out in full beside a string.
  struct Operand {
    Value value;
    bool broken_method = false;
  };
  auto operand = [this](const Value& v) -> Operand {
    if (!v.is_object() || DisplayOf(v.object) != nullptr) {
      return {v};
    }
    bool date = v.object->cls == ObjectClass::Date && version >= 6;
    Value fn;
    if (!Lookup(v.object, date ? "toString" : "valueOf", fn)) {
      return {Value::Undefined()};
    }
    if (!fn.is_object() || !fn.object->is_function()) {
      return {Value::Undefined(), true};
    }
    Value p = Call(fn, v, {});
    return {p.is_object() ? v : p};
  };
  Operand pa = operand(a);
  Operand pb = operand(b);
  if (pa.value.is_string() || pb.value.is_string()) {
    auto text = [this](const Operand& o) {
      return o.broken_method && version >= 6 ? std::string("undefined") : ToString(o.value);
    };
    std::string left = text(pa);
    std::string right = text(pb);
    ChargeBytes(left.size() + right.size());
    return Value::String(left + right);
  }
  auto number = [this](const Value& v) {
    return v.is_object() ? std::numeric_limits<double>::quiet_NaN() : ToNumber(v);
  };
  return Value::Number(number(pa.value) + number(pb.value));
}

Value Machine::Equals2(const Value& x, const Value& y) {
  using T = Value::Type;
  // Version 5 compares objects by their valueOf.
  Value a = version < 6 ? ToPrimitive(x) : x;
  Value b = version < 6 ? ToPrimitive(y) : y;
  if (a.is_object() && b.is_object()) {
    return Value::Bool(a.object == b.object);
  }
  if (a.is_object() || b.is_object()) {
    // The object side becomes a primitive (a bare object is undefined).
    Value& side = a.is_object() ? a : b;
    side = ToPrimitive(side);
    if (side.is_object()) {
      return Value::Bool(false);
    }
  }
  if (a.is_null_or_undefined() || b.is_null_or_undefined()) {
    return Value::Bool(a.is_null_or_undefined() && b.is_null_or_undefined());
  }
  if (a.type == b.type) {
    return Value::Bool(StrictEquals(a, b));  // NaN equals NaN here
  }
  if (a.type == T::Boolean) {
    a = Value::Number(a.boolean ? 1 : 0);
  }
  if (b.type == T::Boolean) {
    b = Value::Number(b.boolean ? 1 : 0);
  }
  if (a.type == b.type) {
    return Value::Bool(StrictEquals(a, b));
  }
  // A number and a string: both as numbers.
  return Value::Bool(ToNumber(a) == ToNumber(b));
}

bool Machine::StrictEquals(const Value& a, const Value& b) {
  if (a.type != b.type) {
    return false;
  }
  switch (a.type) {
    case Value::Type::Undefined:
    case Value::Type::Null:
      return true;
    case Value::Type::Boolean:
      return a.boolean == b.boolean;
    case Value::Type::Number:
      return a.number == b.number || (std::isnan(a.number) && std::isnan(b.number));
    case Value::Type::String:
      return a.text == b.text;
    case Value::Type::Object:
      return a.object == b.object;
  }
  return false;
}

Value Machine::Less2(const Value& a, const Value& b) {
  // Each side becomes a primitive in turn; one that stays an object (its
  // valueOf gave an object) makes the comparison false at once.
  // Display objects have no valueOf and compare as NaN.
  auto plain_object = [](const Value& v) {
    return v.is_object() && v.object->cls != ObjectClass::Clip &&
           v.object->cls != ObjectClass::Button && v.object->cls != ObjectClass::TextField;
  };
  Value pa = ToPrimitive(a);
  if (plain_object(pa)) {
    return Value::Bool(false);
  }
  Value pb = ToPrimitive(b);
  if (plain_object(pb)) {
    return Value::Bool(false);
  }
  if (pa.is_string() && pb.is_string()) {
    return Value::Bool(TextLess(pa.text, pb.text));
  }
  double na = pa.is_object() ? kNaN : ToNumber(pa);
  double nb = pb.is_object() ? kNaN : ToNumber(pb);
  if (std::isnan(na) || std::isnan(nb)) {
    return Value::Undefined();
  }
  return Value::Bool(na < nb);
}

bool Machine::ArithmeticOp(Activation& act, std::uint8_t code) {
  (void)act;
  auto truth = [&](bool b) { PushValue(Value::Bool(b)); };
  switch (code) {
    case 0x0A:    // Add
    case 0x0B:    // Subtract
    case 0x0C:    // Multiply
    case 0x0D: {  // Divide
      // Add and Multiply convert the left side first, Subtract and Divide
      // the right.
      Value vb = Pop();
      Value va = Pop();
      bool right_first = code == 0x0B || code == 0x0D;
      double b = right_first ? ToNumber(vb) : 0;
      double a = ToNumber(va);
      if (!right_first) {
        b = ToNumber(vb);
      }
      double r = code == 0x0A ? a + b : code == 0x0B ? a - b : code == 0x0C ? a * b : a / b;
      if (code == 0x0D && b == 0 && version < 5) {
        PushValue(Value::String("#ERROR#"));
      } else {
        PushValue(Value::Number(r));
      }
      return true;
    }
    case 0x0E: {                   // Equals
      double b = ToNumber(Pop());  // the right side converts first here
      double a = ToNumber(Pop());
      truth(a == b);
      return true;
    }
    case 0x0F: {  // Less
      Value vb = Pop();
      double a = ToNumber(Pop());
      double b = ToNumber(vb);
      truth(a < b);
      return true;
    }
    case 0x10:    // And
    case 0x11: {  // Or
      bool b = ToBoolean(Pop());
      bool a = ToBoolean(Pop());
      truth(code == 0x10 ? a && b : a || b);
      return true;
    }
    case 0x12:  // Not
      truth(!ToBoolean(Pop()));
      return true;
    case 0x13:                          // StringEquals
    case 0x29:                          // StringLess
    case 0x68: {                        // StringGreater
      std::string b = ToString(Pop());  // the right side converts first
      std::string a = ToString(Pop());
      truth(code == 0x13 ? a == b : code == 0x29 ? TextLess(a, b) : TextLess(b, a));
      return true;
    }
    case 0x14:    // StringLength
    case 0x31: {  // MBStringLength
      PushValue(Value::Number(static_cast<double>(Utf16(ToString(Pop())).size())));
      return true;
    }
    case 0x15:    // StringExtract
    case 0x35: {  // MBStringExtract
      // A 1-based index and a count, both signed 32-bit; a negative count
      // takes the rest.
      std::int64_t count = ToInt32(ToNumber(Pop()));
      std::int64_t index = ToInt32(ToNumber(Pop()));
      std::u16string s = Utf16(ToString(Pop()));
      auto size = static_cast<std::int64_t>(s.size());
      std::int64_t start = std::max<std::int64_t>(0, index - 1);
      std::int64_t n = count < 0 ? size : count;
      if (start >= size || n <= 0) {
        PushValue(Value::String(""));
      } else {
        PushValue(Value::String(
            Utf8(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(n)))));
      }
      return true;
    }
    case 0x18: {  // ToInteger
      double n = ToNumber(Pop());
      PushValue(Value::Number(ToInt32(n)));
      return true;
    }
    case 0x21: {                        // StringAdd
      std::string b = ToString(Pop());  // the right side converts first
      std::string a = ToString(Pop());
      ChargeBytes(a.size() + b.size());
      PushValue(Value::String(a + b));
      return true;
    }
    case 0x30: {  // RandomNumber
      double max = ToNumber(Pop());
      static std::mt19937 random(12345);
      std::int64_t m = std::isfinite(max) && max > 0 ? static_cast<std::int64_t>(max) : 0;
      PushValue(
          Value::Number(m > 0 ? static_cast<double>(random() % static_cast<std::uint64_t>(m)) : 0));
      return true;
    }
    case 0x32:    // CharToAscii
    case 0x36: {  // MBCharToAscii
      // A character past the 16-bit range (or half of one) reads as U+FFFD.
      std::u16string s = Utf16(ToString(Pop()));
      PushValue(s.empty() ? (version >= 5 ? Value::Number(kNaN) : Value::Number(0))
                          : Value::Number(s[0] >= 0xD800 && s[0] < 0xE000 ? 0xFFFD : s[0]));
      return true;
    }
    case 0x33:    // AsciiToChar
    case 0x37: {  // MBAsciiToChar
      double n = ToNumber(Pop());
      std::u16string s(1, static_cast<char16_t>(ToUint32(n) & 0xFFFF));
      PushValue(Value::String(s[0] == 0 ? std::string() : Utf8(s)));
      return true;
    }
    case 0x3F: {  // Modulo
      Value vb = Pop();
      double a = ToNumber(Pop());
      double b = ToNumber(vb);
      PushValue(Value::Number(std::fmod(a, b)));
      return true;
    }
    case 0x47: {  // Add2
      Value b = Pop();
      Value a = Pop();
      PushValue(Add2(a, b));
      return true;
    }
    case 0x48: {  // Less2
      Value b = Pop();
      Value a = Pop();
      PushValue(Less2(a, b));
      return true;
    }
    case 0x67: {  // Greater
      Value b = Pop();
      Value a = Pop();
      PushValue(Less2(b, a));
      return true;
    }
    case 0x49: {  // Equals2
      Value b = Pop();
      Value a = Pop();
      PushValue(Equals2(a, b));
      return true;
    }
    case 0x66: {  // StrictEquals
      Value b = Pop();
      Value a = Pop();
      PushValue(Value::Bool(StrictEquals(a, b)));
      return true;
    }
    case 0x4A:  // ToNumber
      PushValue(Value::Number(ToNumber(Pop())));
      return true;
    case 0x4B:  // ToString
      PushValue(Value::String(ToString(Pop())));
      return true;
    case 0x4C: {  // PushDuplicate
      Value v = Pop();
      PushValue(v);
      PushValue(v);
      return true;
    }
    case 0x4D: {  // StackSwap
      Value b = Pop();
      Value a = Pop();
      PushValue(b);
      PushValue(a);
      return true;
    }
    case 0x50:  // Increment
      PushValue(Value::Number(ToNumber(Pop()) + 1));
      return true;
    case 0x51:  // Decrement
      PushValue(Value::Number(ToNumber(Pop()) - 1));
      return true;
    case 0x60:
    case 0x61:
    case 0x62:
    case 0x63:
    case 0x64:
    case 0x65: {
      Value vb = Pop();
      double na = ToNumber(Pop());
      double nb = ToNumber(vb);
      std::int32_t a = ToInt32(na);
      std::int32_t b = ToInt32(nb);
      double r = 0;
      switch (code) {
        case 0x60:
          r = a & b;
          break;
        case 0x61:
          r = a | b;
          break;
        case 0x62:
          r = a ^ b;
          break;
        case 0x63:
          r = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (b & 31));
          break;
        case 0x64:
          r = a >> (b & 31);
          break;
        default:
          // Up to version 8 the unsigned result reads back as signed.
          r = ToUint32(na) >> (b & 31);
          if (version < 9) {
            r = static_cast<std::int32_t>(static_cast<std::uint32_t>(r));
          }
          break;
      }
      PushValue(Value::Number(r));
      return true;
    }
    case 0x44:  // TypeOf
      PushValue(Value::String(TypeOf(Pop())));
      return true;
    case 0x17:  // Pop
      Pop();
      return true;
    default:
      return false;
  }
}

}  // namespace quellwin::swf
