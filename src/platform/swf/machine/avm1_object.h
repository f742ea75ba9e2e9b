#pragma once
// Objects of the first ActionScript machine: properties in the order they were
// made, attribute flags, getter/setter pairs from addProperty, and the pieces a
// function, an array, a boxed primitive or a movie clip adds. Objects live on
// the Heap, which frees the unreachable ones between steps of the player.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "avm1_value.h"

namespace quellwin::swf {

class Machine;

enum PropertyFlags : std::uint16_t {
  kDontEnum = 1,
  kDontDelete = 2,
  kReadOnly = 4,
};

// ASSetPropFlags bits that hide a property from movies of some versions.
inline std::uint16_t HiddenFlagsFor(int swf_version) {
  switch (swf_version) {
    case 5:
      return 0x7480;
    case 6:
      return 0x7500;
    case 7:
      return 0x7000;
    case 8:
      return 0x6000;
    case 9:
      return 0x4000;
    default:
      return swf_version < 5 ? 0x7480 : 0;
  }
}

struct Property {
  std::string name;  // as first written
  Value value;
  Object* getter = nullptr;  // from addProperty
  Object* setter = nullptr;
  std::uint16_t flags = 0;
  bool deleted = false;
};

using NativeFn = std::function<Value(Machine&, const Value& self, std::vector<Value>& args)>;

// The body of a DefineFunction / DefineFunction2.
struct ScriptFunction {
  std::shared_ptr<const std::vector<std::uint8_t>> code;
  std::size_t start = 0;
  std::size_t length = 0;
  std::string name;
  std::vector<std::string> params;
  std::vector<std::uint8_t> param_registers;  // 0: a named local
  bool v2 = false;
  std::uint8_t register_count = 0;
  std::uint16_t flags = 0;
  std::vector<Object*> scope;  // captured at definition
  std::shared_ptr<const std::vector<std::string>> pool;
  std::uint64_t base_clip = 0;  // timeline the function was defined on
  int version = 8;              // of the movie that defined it
};

// Native state a built-in class keeps with an object (an XML node's tree, a
// bitmap's pixels); it names the objects it holds so the collector keeps them.
struct HostData {
  virtual ~HostData() = default;
  virtual void Trace(std::vector<Object*>& held) const = 0;
};

enum class ObjectClass {
  Plain,
  Function,
  Array,
  Boolean,
  Number,
  String,
  Date,
  Clip,
  Button,
  TextField,
  TextFormat,
  Error
};

class Object {
 public:
  ObjectClass cls = ObjectClass::Plain;
  Value proto;  // __proto__
  // Functions.
  NativeFn native;
  NativeFn construct;  // `new` on a native class; empty: ordinary construction
  std::unique_ptr<ScriptFunction> script;
  // Boxed primitives and dates keep their value here.
  Value primitive;
  // Movie clips: the serial of the clip; it may have gone since.
  std::uint64_t clip = 0;
  // `super`: the prototype of the method's class; calls go to the one above.
  Object* super_home = nullptr;
  // Array elements are ordinary properties "0".."n-1"; length is kept here.
  std::uint32_t array_length = 0;
  // Interfaces a class prototype implements (ImplementsOp).
  std::vector<Object*> interfaces;
  std::unique_ptr<HostData> host;
  bool marked = false;

  bool is_function() const { return native || construct || script; }
  Object* proto_object() const { return proto.is_object() ? proto.object : nullptr; }

  // Own properties, `key` normalised by the caller (see Machine::Key).
  Property* Find(const std::string& key);
  const Property* Find(const std::string& key) const;
  // Adds or overwrites the value, keeping flags; ignores read-only properties.
  void Set(const std::string& key, const std::string& name, Value v);
  void SetWithFlags(const std::string& key, const std::string& name, Value v, std::uint16_t flags);
  bool Delete(const std::string& key);
  // Own properties in creation order, deleted ones skipped.
  const std::vector<Property>& properties() const { return properties_; }
  std::vector<Property>& properties() { return properties_; }
  void Compact();
  void ClearProperties() {
    properties_.clear();
    index_.clear();
    deleted_count_ = 0;
  }

 private:
  std::vector<Property> properties_;
  std::unordered_map<std::string, std::size_t> index_;
  std::size_t deleted_count_ = 0;
};

class Heap {
 public:
  Object* New();
  std::size_t size() const { return objects_.size(); }
  // Frees what cannot be reached from `roots` (and what they reach).
  void Collect(const std::vector<Object*>& roots);
  void Clear() { objects_.clear(); }

 private:
  std::vector<std::unique_ptr<Object>> objects_;
};

}  // namespace quellwin::swf
