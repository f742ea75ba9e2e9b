// AsBroadcaster and the objects that broadcast: Key, Mouse and Stage.

#include <cmath>

#include "avm1_machine.h"
#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {

// Gives script objects the means to tell a list of listeners about an event, and sets up the input
// objects that use it. Each broadcaster carries a _listeners array plus three methods copied from
// the global AsBroadcaster. A script's broadcastMessage ends in Machine::Broadcast, which walks
// that array and calls the method named by the message. InstallInput has to finish AsBroadcaster
// before it makes Key and Mouse, since both copy from it. The Key queries hold no state of their
// own and read the machine's key fields when called.
void Machine::MakeBroadcaster(Object* o) {
  Define(o, "_listeners", Value::Obj(NewArray()));
  Value source = Get(Value::Obj(global), "AsBroadcaster");
  for (const char* name : {"addListener", "removeListener", "broadcastMessage"}) {
    Define(o, name, Get(source, name));
  }
}

void Machine::Broadcast(Object* source, const std::string& message, std::vector<Value> args) {
  Value listeners = Get(Value::Obj(source), "_listeners");
  // A script can overwrite _listeners with anything, so a value that is no object counts as having
  // no listeners.
  if (!listeners.is_object()) {
    return;
  }
  for (const Value& l : ArrayItems(listeners.object)) {
    // A clip removed from the stage hears nothing more.
    if (l.is_object() && l.object->cls == ObjectClass::Clip && DisplayOf(l.object) == nullptr) {
      continue;
    }
    // An empty message names the listener itself.
    if (message.empty() && l.is_object() && l.object->is_function()) {
      Call(l, Value::Undefined(), args);
      continue;
    }
    // Listeners that are not objects or lack the method are passed over. CallMethodIfAny also
    // catches a script's throw, so the listeners after it still hear the message. Each call gets
    // its own copy of args.
    CallMethodIfAny(l, message, args);
  }
}

void Machine::InstallInput() {
  // AsBroadcaster is a function (its methods hang on it, not on its prototype).
  Object* broadcaster =
      NewFunction([](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
  Define(global, "AsBroadcaster", Value::Obj(broadcaster));
  Native(broadcaster, "initialize", [](Machine& m, const Value&, std::vector<Value>& args) {
    if (!args.empty() && args[0].is_object()) {
      m.MakeBroadcaster(args[0].object);
    }
    return Value::Undefined();
  });
  // removeListener drops the first listener equal (==) to the one given;
  // addListener moves a listener to the end, making the list if it is gone.
  auto remove = [](Machine& m, Object* listeners, const Value& which) {
    std::vector<Value> items = m.ArrayItems(listeners);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (m.ToBoolean(m.Equals2(items[i], which))) {
        items.erase(items.begin() + static_cast<long>(i));
        // Emptied before refilling, or the old last slot would survive: taking A from [A, B, C]
        // writes B and C to slots 0 and 1 and would leave C in slot 2 as well.
        m.SetArrayLength(listeners, 0);
        for (std::size_t k = 0; k < items.size(); ++k) {
          m.ArraySet(listeners, static_cast<std::uint32_t>(k), items[k]);
        }
        return true;
      }
    }
    return false;
  };
  // The helper is captured by value because this function outlives InstallInput.
  Native(broadcaster, "addListener",
         [remove](Machine& m, const Value& self, std::vector<Value>& args) {
           if (!self.is_object()) {
             return Value::Bool(false);
           }
           Value which = args.empty() ? Value::Undefined() : args[0];
           Value listeners = m.Get(self, "_listeners");
           if (!listeners.is_object()) {
             listeners = Value::Obj(m.NewArray());
             m.Put(self, "_listeners", listeners);
           }
           // Removing first keeps a listener from being added twice: adding A to [A, B] gives [B,
           // A], so A now hears last.
           remove(m, listeners.object, which);
           m.ArrayPush(listeners.object, which);
           return Value::Bool(true);
         });
  Native(broadcaster, "removeListener",
         [remove](Machine& m, const Value& self, std::vector<Value>& args) {
           Value listeners = m.Get(self, "_listeners");
           if (!listeners.is_object()) {
             return Value::Bool(false);
           }
           return Value::Bool(
               remove(m, listeners.object, args.empty() ? Value::Undefined() : args[0]));
         });
  Native(broadcaster, "broadcastMessage",
         [](Machine& m, const Value& self, std::vector<Value>& args) {
           if (!self.is_object() || args.empty()) {
             return Value::Undefined();
           }
           std::string message = m.ToString(args[0]);
           std::vector<Value> rest(args.begin() + 1, args.end());
           Value listeners = m.Get(self, "_listeners");
           // Taken before the broadcast, because a listener may change the list while it runs. It
           // counts entries, even ones that Broadcast then skips.
           bool any = listeners.is_object() && m.ArrayLength(listeners.object) > 0;
           m.Broadcast(self.object, message, rest);
           return any ? Value::Bool(true) : Value::Undefined();
         });

  key_object = NewObject(object_proto);
  Define(global, "Key", Value::Obj(key_object));
  // Must follow the Native calls above, as it copies whatever AsBroadcaster holds at this moment.
  MakeBroadcaster(key_object);
  const std::pair<const char*, int> codes[] = {
      {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40},
      {"END", 35},      {"ENTER", 13},    {"ESCAPE", 27},  {"HOME", 36},      {"INSERT", 45},
      {"LEFT", 37},     {"PGDN", 34},     {"PGUP", 33},    {"RIGHT", 39},     {"SHIFT", 16},
      {"SPACE", 32},    {"TAB", 9},       {"UP", 38},      {"ALT", 18}};
  for (const auto& [name, code] : codes) {
    Define(key_object, name, Value::Number(code), kDontEnum | kDontDelete | kReadOnly);
  }
  Native(key_object, "isDown", [](Machine& m, const Value&, std::vector<Value>& args) {
    double code = m.ArgNumber(args, 0, -1);
    // NaN and the infinities are turned away before the conversion to an integer key code. For
    // Key.LEFT this looks up 37 in the set of held keys.
    return Value::Bool(std::isfinite(code) && m.keys_down.count(ToInt32(code)) != 0);
  });
  Native(key_object, "getCode", [](Machine& m, const Value&, std::vector<Value>&) {
    // Read at call time, so a listener sees the right key only if the field was set before the
    // broadcast.
    return Value::Number(m.last_key_code);
  });
  Native(key_object, "getAscii", [](Machine& m, const Value&, std::vector<Value>&) {
    return Value::Number(m.last_key_ascii);
  });
  Native(key_object, "isToggled", [](Machine& m, const Value&, std::vector<Value>& args) {
    double code = m.ArgNumber(args, 0, -1);
    return Value::Bool(std::isfinite(code) && m.keys_toggled.count(ToInt32(code)) != 0);
  });

  mouse_object = NewObject(object_proto);
  Define(global, "Mouse", Value::Obj(mouse_object));
  MakeBroadcaster(mouse_object);
  Native(mouse_object, "show",
         [](Machine&, const Value&, std::vector<Value>&) { return Value::Number(1); });
  Native(mouse_object, "hide",
         [](Machine&, const Value&, std::vector<Value>&) { return Value::Number(1); });

  InstallStage(*this);
  InstallSound(*this);
  InstallSystem(*this);
}

}  // namespace quellwin::swf
