// Object, Function and Error: the classes every other one builds on.

#include <cmath>

#include "avm1_machine.h"
#include "swf_player.h"

namespace quellwin::swf {

// Fills in the built-in Object, Function and Error classes: each constructor is registered as a
// pair of functions, the first for a plain call and the second for `new`, and the methods then go
// on the prototype. InstallObject and InstallFunction work on prototypes that must already exist,
// while InstallError makes its own on top of object_proto. The natives take `this` as `self` and
// mostly answer unsuitable input with false or undefined. Property names pass through Key before
// Find, so they match the way Lookup and Put store them.
void Machine::InstallObject() {
  Class(
      "Object", object_proto,
      [](Machine& m, const Value&, std::vector<Value>& args) {
        // null and undefined count as no argument, so Object(null) gives a fresh empty object, as
        // Object() does.
        if (!args.empty() && !args[0].is_null_or_undefined()) {
          return Value::Obj(m.ToObject(args[0]));
        }
        return Value::Obj(m.NewObject(m.object_proto));
      },
      [](Machine& m, const Value&, std::vector<Value>& args) {
        if (!args.empty() && !args[0].is_null_or_undefined()) {
          return Value::Obj(m.ToObject(args[0]));
        }
        return Value::Obj(m.NewObject(m.object_proto));
      });
  Object* p = object_proto;
  Native(p, "toString", [](Machine& m, const Value& self, std::vector<Value>&) {
    // A class with only a native constructor is a function too; arrays, boxed values and clips
    // fall through to the general text.
    if (self.is_object() && self.object->is_function()) {
      return Value::String("[type Function]");
    }
    (void)m;
    return Value::String("[object Object]");
  });
  Native(p, "toLocaleString", [](Machine&, const Value&, std::vector<Value>&) {
    return Value::String("[object Object]");
  });
  // Giving back the object itself tells Add2 that there is no primitive: `{} + 1` stays an object
  // on the left and ends as NaN.
  Native(p, "valueOf", [](Machine&, const Value& self, std::vector<Value>&) { return self; });
  Native(p, "hasOwnProperty", [](Machine& m, const Value& self, std::vector<Value>& args) {
    if (!self.is_object() || args.empty()) {
      return Value::Bool(false);
    }
    std::string key = m.Key(m.ToString(args[0]));
    Object* o = self.object;
    // Find looks at the object alone and runs no getter. It also covers array elements, which are
    // ordinary properties.
    if (o->Find(key) != nullptr) {
      return Value::Bool(true);
    }
    // The prototype and an array's length are kept in fields, where Find can't see them, so each
    // needs its own test.
    if (key == "__proto__") {
      return Value::Bool(!o->proto.is_undefined());
    }
    return Value::Bool(o->cls == ObjectClass::Array && key == "length");
  });
  Native(p, "isPrototypeOf", [](Machine&, const Value& self, std::vector<Value>& args) {
    if (!self.is_object() || args.empty() || !args[0].is_object()) {
      return Value::Bool(false);
    }
    // The search starts at the argument's prototype, so an object is not its own prototype by
    // default. Scripts can assign __proto__ and close a loop; the limit of 256 steps ends the walk
    // then.
    int depth = 0;
    for (Object* o = args[0].object->proto_object(); o != nullptr && depth < 256;
         o = o->proto_object(), ++depth) {
      if (o == self.object) {
        return Value::Bool(true);
      }
    }
    return Value::Bool(false);
  });
  Native(p, "propertyIsEnumerable", [](Machine& m, const Value& self, std::vector<Value>& args) {
    if (!self.is_object() || args.empty()) {
      return Value::Bool(false);
    }
    // Own stored properties only: an inherited name gives false, and so does an array's length,
    // which is no stored property.
    const Property* prop = self.object->Find(m.Key(m.ToString(args[0])));
    return Value::Bool(prop != nullptr && (prop->flags & kDontEnum) == 0);
  });
  Native(p, "addProperty", [](Machine& m, const Value& self, std::vector<Value>& args) {
    if (!self.is_object() || args.size() < 2) {
      return Value::Bool(false);
    }
    std::string name = m.ToString(args[0]);
    Value getter = args[1];
    Value setter = args.size() > 2 ? args[2] : Value::Undefined();
    // The arguments are checked before anything is written, so a refused call leaves the object as
    // it was.
    if (name.empty() || !getter.is_object() || !getter.object->is_function()) {
      return Value::Bool(false);
    }
    // The setter must be given: a function, or null for a read-only property.
    if (args.size() < 3 ||
        !(setter.is_null() || (setter.is_object() && setter.object->is_function()))) {
      return Value::Bool(false);
    }
    Object* o = self.object;
    std::string key = m.Key(name);
    std::uint16_t flags = 0;
    // Redefining keeps the flags, so a property hidden from enumeration stays hidden once it has a
    // getter.
    if (Property* existing = o->Find(key)) {
      flags = existing->flags;
    }
    // A stored value stays underneath: array methods still read it.
    Value stored = Value::Undefined();
    if (Property* existing = o->Find(key)) {
      stored = existing->value;
    }
    o->SetWithFlags(key, name, stored, flags);
    // Looked up afresh, because adding a property can move the vector that holds them and leave
    // earlier pointers stale.
    Property* prop = o->Find(key);
    prop->getter = getter.object;
    // A null setter is stored as nullptr; Put then finds a getter without a setter and drops the
    // write.
    prop->setter = setter.is_object() ? setter.object : nullptr;
    return Value::Bool(true);
  });
  Native(p, "watch",
         [](Machine&, const Value&, std::vector<Value>&) { return Value::Bool(false); });
  Native(p, "unwatch",
         [](Machine&, const Value&, std::vector<Value>&) { return Value::Bool(false); });
  // registerClass belongs to the constructor, not the prototype, so the constructor is read back
  // from the global object.
  Value ctor = Get(Value::Obj(global), "Object");
  Native(ctor.object, "registerClass", [](Machine& m, const Value&, std::vector<Value>& args) {
    if (args.size() < 2) {
      return Value::Bool(false);
    }
    std::string name = m.ToString(args[0]);
    // Names are kept in lower case, so "Ball" and "ball" share one entry. The cast matters because
    // tolower is undefined for negative char values.
    for (char& c : name) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Anything but an object removes the entry: registerClass("Ball", null) unregisters it, and
    // the answer is true even if there was none.
    if (args[1].is_object()) {
      m.registered_classes[name] = args[1].object;
    } else {
      m.registered_classes.erase(name);
    }
    return Value::Bool(true);
  });
}

void Machine::InstallFunction() {
  Object* ctor = Class(
      "Function", function_proto,
      // Function(x) gives x back; Function() a bare object.
      [](Machine& m, const Value&, std::vector<Value>& args) {
        if (!args.empty()) {
          return args[0];
        }
        // Without a prototype this object inherits nothing, not even toString or valueOf.
        Object* bare = m.NewObject();
        bare->proto = Value::Undefined();
        return Value::Obj(bare);
      },
      [](Machine& m, const Value&, std::vector<Value>&) { return Value::Obj(m.NewObject()); });
  (void)ctor;
  Native(function_proto, "call", [](Machine& m, const Value& self, std::vector<Value>& args) {
    Value this_value = args.empty() ? Value::Undefined() : args[0];
    std::vector<Value> rest;
    // The first argument is `this` and the others move down by one: f.call(o, 1, 2) runs f with 1
    // and 2. The test also keeps begin() + 1 from passing the end of an empty list.
    if (args.size() > 1) {
      rest.assign(args.begin() + 1, args.end());
    }
    if (this_value.is_null_or_undefined()) {
      this_value = Value::Obj(m.global);  // no `this` given: the global object
    }
    return m.Call(self, this_value, std::move(rest));
  });
  Native(function_proto, "apply", [](Machine& m, const Value& self, std::vector<Value>& args) {
    Value this_value = args.empty() ? Value::Undefined() : args[0];
    std::vector<Value> rest;
    // ArrayItems copies the elements, with undefined for the missing ones and its own cap on their
    // number. A second argument that is no object means no arguments.
    if (args.size() > 1 && args[1].is_object()) {
      rest = m.ArrayItems(args[1].object);
    }
    if (this_value.is_null_or_undefined()) {
      this_value = Value::Obj(m.global);
    }
    return m.Call(self, this_value, std::move(rest));
  });
  // toString and valueOf come from Object.prototype, which names functions
  // itself; a function's method lent to a plain object then answers as for one.
}

void Machine::InstallError() {
  // Made before Class is called, which needs it, and read again by `make` each time an error is
  // created.
  error_proto = NewObject(object_proto);
  auto init = [](Machine& m, const Value& self, std::vector<Value>& args) {
    // Only a plain object gets a message here, so a call with a clip, array or function as `this`
    // leaves it alone.
    if (self.is_object() && self.object->cls == ObjectClass::Plain && !args.empty() &&
        !args[0].is_undefined()) {
      m.Put(self, "message", args[0]);
    }
    return Value::Undefined();  // Error("x") called plainly makes nothing
  };
  auto make = [](Machine& m, const Value&, std::vector<Value>& args) {
    Object* e = m.NewObject(m.error_proto);
    e->cls = ObjectClass::Error;
    // Without a message nothing is stored, and reading it finds the "Error" default on the
    // prototype.
    if (!args.empty() && !args[0].is_undefined()) {
      m.Put(Value::Obj(e), "message", args[0]);
    }
    return Value::Obj(e);
  };
  Class("Error", error_proto, init, make);
  Define(error_proto, "message", Value::String("Error"));
  Define(error_proto, "name", Value::String("Error"));
  Native(error_proto, "toString", [](Machine& m, const Value& self, std::vector<Value>&) {
    return m.Get(self, "message");  // as it is, even when not text
  });
}

}  // namespace quellwin::swf
