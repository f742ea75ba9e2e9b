// ContextMenu and ContextMenuItem: the menus a movie offers on a right click,
// kept as the objects scripts build and copy (the host shows no menu).

#include "avm1_machine.h"

namespace quellwin::swf {
namespace {

// The player's own entries, in the order for-in shows them backwards.
const char* const kBuiltInItems[] = {"print", "forward_back", "rewind", "loop",
                                     "play",  "quality",      "zoom",   "save"};
// The limit on custom items that copy takes over; those past it are left out of the new menu.
constexpr std::size_t kMaxMenuItems = 10'000;

// A missing argument reads as undefined, so callers need no length check.
Value Arg(const std::vector<Value>& args, std::size_t i) {
  return i < args.size() ? args[i] : Value::Undefined();
}

// The defaults apply only where an argument is missing: false for separatorBefore, true for
// enabled and visible. An undefined passed explicitly is converted by ToBoolean instead. The
// caption is stored as given, without conversion to text.
void InitMenuItem(Machine& m, Object* item, const std::vector<Value>& args) {
  m.Put(Value::Obj(item), "caption", Arg(args, 0));
  m.Put(Value::Obj(item), "onSelect", Arg(args, 1));
  m.Put(Value::Obj(item), "separatorBefore",
        args.size() > 2 ? Value::Bool(m.ToBoolean(args[2])) : Value::Bool(false));
  m.Put(Value::Obj(item), "enabled",
        args.size() > 3 ? Value::Bool(m.ToBoolean(args[3])) : Value::Bool(true));
  m.Put(Value::Obj(item), "visible",
        args.size() > 4 ? Value::Bool(m.ToBoolean(args[4])) : Value::Bool(true));
}

}  // namespace

void Machine::InstallContextMenu() {
  Object* menu_proto = NewObject(object_proto);
  Object* menu =
      Class("ContextMenu", menu_proto, [](Machine& m, const Value& self, std::vector<Value>& args) {
        if (!self.is_object()) {
          return Value::Undefined();
        }
        m.Put(self, "onSelect", Arg(args, 0));
        // Each menu gets its own object, so hiding the entries of one menu does not touch another.
        Object* builtin = m.NewObject(m.object_proto);
        for (const char* name : kBuiltInItems) {
          m.Put(Value::Obj(builtin), name, Value::Bool(true));
        }
        m.Put(self, "builtInItems", Value::Obj(builtin));
        m.Put(self, "customItems", Value::Obj(m.NewArray()));
        return Value::Undefined();
      });
  Native(menu_proto, "hideBuiltInItems", [](Machine& m, const Value& self, std::vector<Value>&) {
    // Read from the menu at each call, since a script may have replaced it; a value that is no
    // object is left alone.
    Value builtin = m.Get(self, "builtInItems");
    if (builtin.is_object()) {
      for (const char* name : kBuiltInItems) {
        m.Put(builtin, name, Value::Bool(false));
      }
    }
    return Value::Undefined();
  });
  Native(menu_proto, "copy", [menu](Machine& m, const Value& self, std::vector<Value>&) {
    // Going through the constructor gives the copy its own builtInItems and customItems, which are
    // then filled below. Other properties that a script added to the menu are not carried over.
    Value copy = m.Construct(Value::Obj(menu), {m.Get(self, "onSelect")});
    Value from = m.Get(self, "builtInItems");
    Value to = m.Get(copy, "builtInItems");
    if (from.is_object() && to.is_object()) {
      // Only the eight known entries are copied, with whatever value each has now, so hidden ones
      // stay hidden.
      for (const char* name : kBuiltInItems) {
        m.Put(to, name, m.Get(from, name));
      }
    }
    Value items = m.Get(self, "customItems");
    Value copied = m.Get(copy, "customItems");
    if (items.is_object() && copied.is_object()) {
      std::vector<Value> list = m.ArrayItems(items.object);
      for (std::size_t i = 0; i < list.size() && i < kMaxMenuItems; ++i) {
        Value item = list[i];
        // Each object is asked for its own copy, so a script's own copy method is honoured. Where
        // that returns undefined the original goes in, and both menus then share that item. Plain
        // values are pushed as they are.
        Value duplicate = item.is_object() ? m.CallMethod(item, "copy", {}) : item;
        m.ArrayPush(copied.object, duplicate.is_undefined() ? item : duplicate);
      }
    }
    return copy;
  });

  Object* item_proto = NewObject(object_proto);
  Object* item = Class("ContextMenuItem", item_proto,
                       [](Machine& m, const Value& self, std::vector<Value>& args) {
                         if (self.is_object()) {
                           InitMenuItem(m, self.object, args);
                         }
                         return Value::Undefined();
                       });
  Native(item_proto, "copy", [item](Machine& m, const Value& self, std::vector<Value>&) {
    // The arguments must keep the order InitMenuItem reads them in. All five are passed, so none
    // falls back to its default, and the three flags are converted to booleans again.
    return m.Construct(Value::Obj(item), {m.Get(self, "caption"), m.Get(self, "onSelect"),
                                          m.Get(self, "separatorBefore"), m.Get(self, "enabled"),
                                          m.Get(self, "visible")});
  });

  // Buttons and clips show the hand over them unless told not to.
  Define(clip_proto, "useHandCursor", Value::Bool(true));
  // Set on the prototypes, so that a value put on one clip or button overrides it there alone.
  Define(button_proto, "useHandCursor", Value::Bool(true));
}

}  // namespace quellwin::swf
