// Selection: the keyboard focus and the selection of the focused text field,
// with listeners told of every change of focus.

#include <algorithm>
#include <cmath>
#include <limits>

#include "avm1_machine.h"
#include "avm1_strings.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Gives scripts a tab index on buttons and a Selection object that reads and moves the keyboard
// focus and the marked range of a text field. Focus itself lives in the player, so these functions
// keep no copy and ask for it on every call. The index readers and setSelection go through
// FocusedField, which yields a field only while the player also says the focus is selected, and
// refuses one that is both unselectable and read-only. The range is an anchor and a caret stored
// on the field, in UTF-16 units.
EditTextObject* FocusedField(Machine& m) {
  DisplayObject* focus = m.player.focus();
  if (focus == nullptr || focus->kind() != ObjectKind::EditText || !m.player.focus_selected()) {
    return nullptr;
  }
  auto* field = static_cast<EditTextObject*>(focus);
  return field->def && field->def->no_select && field->def->read_only ? nullptr : field;
}

// A number as a whole index: out of range (or not a number) is the lowest.
std::int32_t WholeIndex(double n) {
  // The lower bound is one below the smallest integer because the cast drops fractions:
  // -2147483648.5 still fits as -2147483648. NaN fails both comparisons, so the negated test
  // catches it too and the cast never sees a value it cannot hold.
  if (!(n > -2147483649.0 && n < 2147483648.0)) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(n);
}

}  // namespace

void Machine::InstallSelection() {
  // Buttons keep a whole tab index (a clip's is a plain member).
  for (Object* proto : {button_proto}) {
    // The plain member is created first so that Find has a property to return, which then receives
    // the getter and setter.
    proto->SetWithFlags(Key("tabIndex"), "tabIndex", Value::Undefined(), 0);
    Property* p = proto->Find(Key("tabIndex"));
    p->getter = NewFunction([](Machine& m, const Value& self, std::vector<Value>&) {
      DisplayObject* o = self.is_object() ? m.DisplayOf(self.object) : nullptr;
      return o != nullptr && o->tab_index ? Value::Number(*o->tab_index) : Value::Undefined();
    });
    p->setter = NewFunction([](Machine& m, const Value& self, std::vector<Value>& args) {
      DisplayObject* o = self.is_object() ? m.DisplayOf(self.object) : nullptr;
      if (o != nullptr) {
        Value v = args.empty() ? Value::Undefined() : args[0];
        // Undefined empties the optional, so the getter answers undefined again instead of a
        // number.
        o->tab_index = v.is_undefined() ? std::nullopt
                                        : std::optional<std::int32_t>(WholeIndex(m.ToNumber(v)));
      }
      return Value::Undefined();
    });
  }
  selection_object = NewObject(object_proto);
  Define(global, "Selection", Value::Obj(selection_object));
  MakeBroadcaster(selection_object);
  Native(selection_object, "getFocus", [](Machine& m, const Value&, std::vector<Value>&) {
    DisplayObject* focus = m.player.focus();
    return focus != nullptr ? Value::String(m.DisplayPath(*focus)) : Value::Null();
  });
  Native(selection_object, "setFocus", [](Machine& m, const Value&, std::vector<Value>& args) {
    if (args.empty()) {
      return Value::Bool(false);
    }
    const Value& target = args[0];
    if (target.is_null_or_undefined()) {
      m.player.SetFocus(nullptr);
      return Value::Bool(true);
    }
    DisplayObject* object = nullptr;
    if (target.is_object()) {
      object = m.DisplayOf(target.object);
    } else if (target.is_string()) {
      // A string is first read as a member of the current clip, so a variable holding a clip or
      // field works; only when that gives no object is it tried as a clip path.
      MovieClip* base = m.current_target_clip();
      Value found;
      if (base != nullptr) {
        found = m.Get(Value::Obj(m.ClipObject(*base)), target.text);
      }
      if (found.is_object()) {
        object = m.DisplayOf(found.object);
      } else if (base != nullptr) {
        object = m.ClipAtPath(*base, target.text);
      }
    } else {
      return Value::Bool(false);
    }
    // A target that names nothing still clears the focus and reports true, while one that exists
    // but cannot take focus leaves the old focus alone and reports false.
    if (object == nullptr) {
      m.player.SetFocus(nullptr);
      return Value::Bool(true);
    }
    if (!m.player.Focusable(*object)) {
      return Value::Bool(false);
    }
    m.player.SetFocus(object);
    return Value::Bool(true);
  });
  auto index = [this](const char* name, std::uint32_t (*pick)(const EditTextObject&)) {
    Native(selection_object, name, [pick](Machine& m, const Value&, std::vector<Value>&) {
      EditTextObject* field = FocusedField(m);
      return field != nullptr ? Value::Number(pick(*field)) : Value::Number(-1);
    });
  };
  // The anchor may lie after the caret: with anchor 7 and caret 3 the selection begins at 3 and
  // ends at 7.
  index("getBeginIndex",
        [](const EditTextObject& f) { return std::min(f.selection_anchor, f.selection_caret); });
  index("getEndIndex",
        [](const EditTextObject& f) { return std::max(f.selection_anchor, f.selection_caret); });
  index("getCaretIndex", [](const EditTextObject& f) { return f.selection_caret; });
  Native(selection_object, "setSelection", [](Machine& m, const Value&, std::vector<Value>& args) {
    EditTextObject* field = FocusedField(m);
    if (field == nullptr || args.size() < 2) {
      return Value::Undefined();
    }
    double length = static_cast<double>(Utf16(field->text).size());
    auto clamp = [&](const Value& v) {
      double n = m.ToNumber(v);
      // Infinity goes to 0 like NaN, not to the end. In a text of 5 units, 9 becomes 5, -3 becomes
      // 0 and 2.7 becomes 2.
      return static_cast<std::uint32_t>(std::isfinite(n) ? std::clamp(n, 0.0, length) : 0);
    };
    field->selection_anchor = clamp(args[0]);
    field->selection_caret = clamp(args[1]);
    return Value::Undefined();
  });
}

}  // namespace quellwin::swf
