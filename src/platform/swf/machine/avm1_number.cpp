// Number and Boolean: conversion functions, boxed values and their methods.

#include <cmath>
#include <limits>

#include "avm1_machine.h"

namespace quellwin::swf {

void Machine::InstallNumberBoolean() {
  number_proto = NewObject(object_proto);
  // The first function yields a plain number, the second a boxed one through ToObject. Both take a
  // missing argument as 0, while an explicit undefined goes through ToNumber.
  Object* number = Class(
      "Number", number_proto,
      [](Machine& m, const Value& self, std::vector<Value>& args) {
        (void)self;
        return Value::Number(args.empty() ? 0 : m.ToNumber(args[0]));
      },
      [](Machine& m, const Value&, std::vector<Value>& args) {
        return Value::Obj(m.ToObject(Value::Number(args.empty() ? 0 : m.ToNumber(args[0]))));
      });
  Define(number, "MAX_VALUE", Value::Number(std::numeric_limits<double>::max()),
         kDontEnum | kDontDelete | kReadOnly);
  // The smallest positive double, about 4.9e-324, not the most negative one; min() would give the
  // smallest normal value, about 2.2e-308.
  Define(number, "MIN_VALUE", Value::Number(std::numeric_limits<double>::denorm_min()),
         kDontEnum | kDontDelete | kReadOnly);
  Define(number, "NaN", Value::Number(std::numeric_limits<double>::quiet_NaN()),
         kDontEnum | kDontDelete | kReadOnly);
  Define(number, "POSITIVE_INFINITY", Value::Number(std::numeric_limits<double>::infinity()),
         kDontEnum | kDontDelete | kReadOnly);
  Define(number, "NEGATIVE_INFINITY", Value::Number(-std::numeric_limits<double>::infinity()),
         kDontEnum | kDontDelete | kReadOnly);
  // Unwraps a plain or boxed number. The class is checked before the primitive is read, and any
  // other receiver gives NaN, not an error.
  auto this_number = [](Machine& m, const Value& self) {
    if (self.is_number()) {
      return self.number;
    }
    if (self.is_object() && self.object->cls == ObjectClass::Number) {
      return self.object->primitive.number;
    }
    (void)m;
    return std::numeric_limits<double>::quiet_NaN();
  };
  // The helper is captured by copy, because the method is called after this function's locals are
  // gone.
  Native(number_proto, "toString",
         [this_number](Machine& m, const Value& self, std::vector<Value>& args) {
           double n = this_number(m, self);
           int radix = 10;
           if (!args.empty() && !args[0].is_undefined()) {
             double r = m.ToNumber(args[0]);
             // ToInt32 sees finite values only; a NaN or infinite radix falls back to 10, as a
             // missing or undefined one does.
             radix = std::isfinite(r) ? ToInt32(r) : 10;
           }
           return Value::String(NumberToRadix(n, radix));
         });
  Native(number_proto, "valueOf",
         [this_number](Machine& m, const Value& self, std::vector<Value>&) {
           return Value::Number(this_number(m, self));
         });

  boolean_proto = NewObject(object_proto);
  Class(
      "Boolean", boolean_proto,
      [](Machine& m, const Value&, std::vector<Value>& args) {
        if (args.empty()) {
          return Value::Undefined();  // Boolean() converts nothing
        }
        return Value::Bool(m.ToBoolean(args[0]));
      },
      [](Machine& m, const Value&, std::vector<Value>& args) {
        // With no argument this boxes false, where the plain call gives undefined; the emptiness
        // test also keeps args[0] from being read.
        return Value::Obj(m.ToObject(Value::Bool(!args.empty() && m.ToBoolean(args[0]))));
      });
  // A receiver that is neither a boolean nor a boxed one counts as false, so toString says "false"
  // for it.
  auto this_bool = [](const Value& self) {
    if (self.type == Value::Type::Boolean) {
      return self.boolean;
    }
    return self.is_object() && self.object->cls == ObjectClass::Boolean &&
           self.object->primitive.boolean;
  };
  Native(boolean_proto, "toString", [this_bool](Machine&, const Value& self, std::vector<Value>&) {
    return Value::String(this_bool(self) ? "true" : "false");
  });
  Native(boolean_proto, "valueOf", [this_bool](Machine&, const Value& self, std::vector<Value>&) {
    return Value::Bool(this_bool(self));
  });
}

}  // namespace quellwin::swf
