// ASnative(table, index): the player's built-in functions by number, as the
// compiled class libraries reach them. Only the tables movies use are here;
// they hand out the functions the machine installed, whatever scripts have
// since put in their place.

#include <cmath>
#include <map>
#include <utility>

#include "avm1_xml.h"

namespace quellwin::swf {

void InstallAsNative(Machine& m) {
  using Slot = std::pair<int, int>;
  std::map<Slot, Value> table;
  auto add = [&m, &table](int number, Object* on, std::initializer_list<const char*> names) {
    int index = 0;
    for (const char* name : names) {
      Value fn = m.Get(Value::Obj(on), name);
      if (fn.is_object()) {
        table[{number, index}] = fn;
        KeepAlive(m, fn.object);
      }
      ++index;
    }
  };
  // trace is an action for scripts; the table's entry is a function doing it.
  Object* trace = m.NewFunction([](Machine& mm, const Value&, std::vector<Value>& args) {
    mm.TraceValue(args.empty() ? Value::Undefined() : args[0]);
    return Value::Undefined();
  });
  table[{100, 4}] = Value::Obj(trace);
  KeepAlive(m, trace);
  add(100, m.global, {"escape", "unescape", "parseInt", "parseFloat"});
  add(101, m.object_proto,
      {"watch", "unwatch", "addProperty", "valueOf", "toString", "hasOwnProperty", "isPrototypeOf",
       "isPropertyEnumerable"});
  m.Native(m.global, "ASnative",
           [table](Machine& mm, const Value&, std::vector<Value>& args) -> Value {
             if (args.size() != 2) {
               return Value::Undefined();
             }
             // Both numbers are signed 32-bit ones ("string" is 0).
             double number = mm.ToNumber(args[0]), index = mm.ToNumber(args[1]);
             auto found = table.find({ToInt32(number), ToInt32(index)});
             return found != table.end() ? found->second : Value::Undefined();
           });
}

}  // namespace quellwin::swf
