// Conversions that may run script code: objects become primitives through
// valueOf and toString; clips read as their target path.

#include <cmath>
#include <limits>

#include "avm1_machine.h"
#include "avm1_strings.h"
#include "swf_player.h"

namespace quellwin::swf {

// The result may still be an object, either a display object asked for a number or whatever
// valueOf or toString returned. Callers have to test for that, as ToString and ToNumber do.
Value Machine::ToPrimitive(const Value& v, bool prefer_string) {
  if (!v.is_object()) {
    return v;
  }
  Object* o = v.object;
  if (o->cls == ObjectClass::Clip || o->cls == ObjectClass::Button ||
      o->cls == ObjectClass::TextField) {
    if (!prefer_string) {
      return v;  // a clip has no number; as text it is its path
    }
    // A script's own toString is not consulted for these. An object with nothing on display behind
    // it reads as empty text.
    DisplayObject* shown = DisplayOf(o);
    return Value::String(shown != nullptr ? DisplayPath(*shown) : std::string());
  }
  // Dates go by their text even when the caller would rather have a number.
  if (o->cls == ObjectClass::Date) {
    prefer_string = true;
  }
  // valueOf first unless text is wanted; an object result is left as it is.
  // An object without a valueOf (one with no prototype) reads as undefined.
  const char* method = prefer_string ? "toString" : "valueOf";
  Value fn;
  if (Lookup(o, method, fn) && fn.is_object() && fn.object->is_function()) {
    return Call(fn, v, {});
  }
  // Reached when no callable toString was found, so text is still available for an object without
  // a prototype.
  if (prefer_string) {
    return Value::String(o->is_function() ? "[type Function]" : "[type Object]");
  }
  return Value::Undefined();
}

std::string Machine::ToString(const Value& v) {
  switch (v.type) {
    case Value::Type::Undefined:
      // Before version 7 undefined therefore adds nothing when joined to other text.
      return version >= 7 ? "undefined" : "";
    case Value::Type::Null:
      return "null";
    case Value::Type::Boolean:
      if (version < 5) {
        return v.boolean ? "1" : "0";  // version 4 writes truth values as numbers
      }
      return v.boolean ? "true" : "false";
    case Value::Type::Number:
      return NumberToString(v.number);
    case Value::Type::String:
      return v.text;
    case Value::Type::Object: {
      // Only a text result of toString counts; anything else names the type.
      Value p = ToPrimitive(v, true);
      // A toString that returns the number 5 gives "[type Object]", not "5".
      if (!p.is_string()) {
        return v.object->is_function() ? "[type Function]" : "[type Object]";
      }
      return p.text;
    }
  }
  return "";
}

double Machine::ToNumber(const Value& v) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  switch (v.type) {
    case Value::Type::Undefined:
    case Value::Type::Null:
      // This makes undefined + 1 come to 1 before version 7 and to NaN from then on.
      return version >= 7 ? nan : 0;
    case Value::Type::Boolean:
      return v.boolean ? 1 : 0;
    case Value::Type::Number:
      return v.number;
    case Value::Type::String:
      return StringToNumber(v.text, version);
    case Value::Type::Object: {
      if (v.object->cls == ObjectClass::Clip) {
        return nan;
      }
      Value p = ToPrimitive(v, false);
      // An object result is read as text and that text parsed as a number, which is how buttons
      // and text fields, left whole by ToPrimitive, are handled. Otherwise p is already primitive,
      // so the recursion ends after one step.
      return p.is_object() ? StringToNumber(ToString(p), version) : ToNumber(p);
    }
  }
  return nan;
}

// Returns null for undefined and null, which callers must check. An object comes back as itself,
// while a string, number or boolean gets a new wrapper on each call, so a property put on one
// wrapper is not on the next.
Object* Machine::ToObject(const Value& v) {
  switch (v.type) {
    case Value::Type::Object:
      return v.object;
    case Value::Type::String: {
      Object* o = NewObject(string_proto);
      o->cls = ObjectClass::String;
      o->primitive = v;
      // A String object holds its length as its own property.
      Define(o, "length", Value::Number(static_cast<double>(Utf16(v.text).size())),
             kDontEnum | kDontDelete);
      return o;
    }
    case Value::Type::Number: {
      Object* o = NewObject(number_proto);
      o->cls = ObjectClass::Number;
      o->primitive = v;
      return o;
    }
    case Value::Type::Boolean: {
      Object* o = NewObject(boolean_proto);
      o->cls = ObjectClass::Boolean;
      o->primitive = v;
      return o;
    }
    default:
      return nullptr;
  }
}

std::string Machine::TypeOf(const Value& v) {
  switch (v.type) {
    case Value::Type::Undefined:
      return "undefined";
    case Value::Type::Null:
      return "null";
    case Value::Type::Boolean:
      return "boolean";
    case Value::Type::Number:
      return "number";
    case Value::Type::String:
      return "string";
    case Value::Type::Object:
      // Only clips have a type name of their own; buttons and text fields read as "object".
      if (v.object->cls == ObjectClass::Clip) {
        return "movieclip";
      }
      return v.object->is_function() ? "function" : "object";
  }
  return "undefined";
}

// The fallback is for a missing argument only: an explicit undefined is converted, to 0 before
// version 7 and to NaN after.
double Machine::ArgNumber(const std::vector<Value>& args, std::size_t i, double fallback) {
  return i < args.size() ? ToNumber(args[i]) : fallback;
}

std::string Machine::ArgString(const std::vector<Value>& args, std::size_t i) {
  // A missing argument gives the same text as an undefined one does in ToString.
  return i < args.size() ? ToString(args[i]) : (version >= 7 ? "undefined" : "");
}

// Walks up from the object's prototype, so a constructor's own prototype object is not an instance
// of it. The limit of 256 steps ends a chain that scripts have tied into a loop.
bool Machine::InstanceOf(const Value& v, Object* ctor) {
  if (!v.is_object()) {
    return false;
  }
  Value proto = Get(Value::Obj(ctor), "prototype");
  if (!proto.is_object()) {
    return false;
  }
  int depth = 0;
  for (Object* cur = v.object->proto_object(); cur != nullptr && depth < 256;
       cur = cur->proto_object(), ++depth) {
    if (cur == proto.object) {
      return true;
    }
    // An interface matches either as the constructor itself or through a shared prototype object.
    // Only interfaces listed directly on an object in the chain are looked at.
    for (Object* i : cur->interfaces) {
      if (i == ctor) {
        return true;
      }
      Value ip = Get(Value::Obj(i), "prototype");
      if (ip.is_object() && ip.object == proto.object) {
        return true;
      }
    }
  }
  return false;
}

// Builders.

Object* Machine::NewObject(Object* proto) {
  Object* o = heap.New();
  // Passing null picks the ordinary object prototype, so it is no way to make an object without
  // one.
  o->proto = Value::Obj(proto != nullptr ? proto : object_proto);
  return o;
}

Object* Machine::NewArray(const std::vector<Value>& items) {
  // Charged by size before anything is built, so a large array counts for more than a small one.
  ChargeActions(items.size());
  Object* a = NewObject(array_proto);
  a->cls = ObjectClass::Array;
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string name = std::to_string(i);
    a->Set(name, name, items[i]);
  }
  // Elements are stored one by one as properties named "0", "1" and so on, so the length is set
  // here to match them.
  a->array_length = static_cast<std::uint32_t>(items.size());
  return a;
}

void Machine::Accessor(Object* on, const std::string& name, NativeFn get, NativeFn set,
                       std::uint16_t flags) {
  // The player's own accessors are bare functions, without a prototype.
  auto bare = [this](NativeFn fn) {
    Object* f = NewObject(function_proto);
    f->cls = ObjectClass::Function;
    f->native = std::move(fn);
    return f;
  };
  std::string key = Key(name);
  // Stored as undefined first to create the Property that Find then returns, whose getter and
  // setter are filled in next.
  on->SetWithFlags(key, name, Value::Undefined(), flags);
  Property* p = on->Find(key);
  p->getter = bare(std::move(get));
  // An empty set leaves the setter null, the mark of a property without one.
  p->setter = set ? bare(std::move(set)) : nullptr;
}

Object* Machine::NewFunction(NativeFn fn, NativeFn construct) {
  Object* f = NewObject(function_proto);
  f->cls = ObjectClass::Function;
  f->native = std::move(fn);
  f->construct = std::move(construct);
  // Each function gets a fresh prototype object, and the two point at each other. Class does the
  // same with a prototype the caller supplies.
  Object* proto = NewObject(object_proto);
  Define(proto, "constructor", Value::Obj(f));
  Define(f, "prototype", Value::Obj(proto), kDontEnum | kDontDelete);
  return f;
}

Object* Machine::NewError(const std::string& message) {
  Object* e = NewObject(error_proto);
  e->cls = ObjectClass::Error;
  Put(Value::Obj(e), "message", Value::String(message));
  return e;
}

// Unlike NewFunction, this adds no prototype object to the function.
void Machine::Native(Object* on, const std::string& name, NativeFn fn) {
  Object* f = NewObject(function_proto);
  f->cls = ObjectClass::Function;
  f->native = std::move(fn);
  Define(on, name, Value::Obj(f));
}

void Machine::Define(Object* on, const std::string& name, Value v, std::uint16_t flags) {
  // The key is what lookups compare, while the name keeps the spelling given here.
  on->SetWithFlags(Key(name), name, std::move(v), flags);
}

// Ties the constructor to the caller's prototype and publishes it as a global. The function is
// returned so that a method can hold on to it, as ContextMenu's copy does to construct another
// menu even if a script replaces the global.
Object* Machine::Class(const std::string& name, Object* proto, NativeFn fn, NativeFn construct) {
  Object* f = NewObject(function_proto);
  f->cls = ObjectClass::Function;
  f->native = std::move(fn);
  f->construct = std::move(construct);
  Define(proto, "constructor", Value::Obj(f));
  Define(f, "prototype", Value::Obj(proto), kDontEnum | kDontDelete);
  Define(global, name, Value::Obj(f));
  return f;
}

}  // namespace quellwin::swf
