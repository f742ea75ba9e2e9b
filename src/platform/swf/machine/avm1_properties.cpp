// Reading and writing properties: prototype chains, addProperty getters and
// setters, array lengths, primitives' classes, and the members a movie clip
// adds (child clips by instance name, _x and the other display properties).

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "avm1_machine.h"
#include "avm1_strings.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Carries property reads and writes from a script to wherever the value lives: a stored property,
// a getter or setter, an array's length, a display object's member or a prototype. Get picks the
// starting object by the value's type and Lookup walks the chain from there; Put walks the same
// chain for a setter before storing on the target. The array helpers build on both, with elements
// kept as properties named by number. Scripts can make a prototype chain circular, so this limit
// bounds the walks over it.
constexpr int kMaxProtoDepth = 256;

// An element name: digits with an optional minus sign, read as a signed
// 32-bit index that wraps as the player's does ("4294967296" is element 0).
bool ArrayIndex(const std::string& name, std::int32_t& index) {
  // A lone "-" or an empty name has no digits and is refused just below.
  std::size_t at = !name.empty() && name[0] == '-' ? 1 : 0;
  if (at >= name.size() || name.size() > 400) {
    return false;
  }
  std::uint32_t n = 0;
  for (std::size_t i = at; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') {
      return false;
    }
    // Unsigned arithmetic wraps modulo 2^32 without undefined behaviour: "4294967295" becomes
    // 0xFFFFFFFF and is read as -1, the same index as "-1".
    n = n * 10 + static_cast<std::uint32_t>(name[i] - '0');
  }
  index = static_cast<std::int32_t>(at == 1 ? 0u - n : n);
  return true;
}

}  // namespace

// The object holds a serial rather than a pointer, so it can outlive its clip; callers must be
// ready for nullptr.
MovieClip* Machine::ClipOf(Object* o) {
  if (o == nullptr || o->cls != ObjectClass::Clip) {
    return nullptr;
  }
  return player.ClipBySerial(o->clip);
}

MovieClip* Machine::ClipOf(const Value& v) {
  return v.is_object() ? ClipOf(v.object) : nullptr;
}

// Like ClipOf, but for buttons and text fields as well. The class is tested first, since other
// objects don't stand for something on the display list.
DisplayObject* Machine::DisplayOf(Object* o) {
  if (o == nullptr || (o->cls != ObjectClass::Clip && o->cls != ObjectClass::Button &&
                       o->cls != ObjectClass::TextField)) {
    return nullptr;
  }
  return player.ObjectBySerial(o->clip);
}

std::string Machine::DisplayPath(const DisplayObject& object) {
  if (const MovieClip* clip = AsClip(const_cast<DisplayObject*>(&object))) {
    return ClipPath(*clip);
  }
  // Only clips have a path of their own; anything else is its parent's path plus its name, so a
  // button "ok" in "_level0.menu" gives "_level0.menu.ok".
  const MovieClip* parent = AsClip(object.parent);
  return (parent != nullptr ? ClipPath(*parent) : std::string("_level0")) + "." + object.name;
}

Object* Machine::ScriptObject(DisplayObject& object) {
  if (MovieClip* clip = AsClip(&object)) {
    return ClipObject(*clip);
  }
  // The script object is made on first use and then kept, so the same display object gives the
  // same pointer each time. Equals2 and StrictEquals compare objects by that pointer.
  if (object.script == nullptr) {
    Object* o = heap.New();
    bool button = object.kind() == ObjectKind::Button;
    bool field = object.kind() == ObjectKind::EditText;
    // A kind that is neither button nor text field becomes Plain, which DisplayOf does not
    // resolve.
    o->cls = button ? ObjectClass::Button : field ? ObjectClass::TextField : ObjectClass::Plain;
    o->clip = object.serial;
    o->proto = Value::Obj(button ? button_proto : field ? textfield_proto : object_proto);
    object.script = o;
  }
  return object.script;
}

Object* Machine::ClipObject(MovieClip& clip) {
  if (clip.script == nullptr) {
    Object* o = heap.New();
    o->cls = ObjectClass::Clip;
    o->clip = clip.serial;
    o->proto = Value::Obj(clip_proto);
    clip.script = o;
  }
  return clip.script;
}

// Searches the object and then its prototypes. At each level a stored property wins over an
// array's length and over a display object's member. `found_in` receives the object that held the
// name; it is left untouched when nothing is found and for __proto__.
bool Machine::Lookup(Object* object, const std::string& name, Value& out, Object** found_in) {
  std::string key = Key(name);
  // The prototype link is a field of the object, not a stored property, so it is answered before
  // the walk.
  if (key == "__proto__") {
    out = object->proto;
    return !out.is_undefined() || object->proto_object() != nullptr;
  }
  Object* cur = object;
  // A property with one of these bits is passed over and the search goes on. Flag 0x0400, for
  // example, hides a property from version 6 (mask 0x7500) but not from version 7 (0x7000).
  std::uint16_t hidden = HiddenFlagsFor(version);
  for (int depth = 0; cur != nullptr && depth < kMaxProtoDepth; ++depth) {
    if (Property* p = cur->Find(key); p != nullptr && (p->flags & hidden) == 0) {
      if (found_in != nullptr) {
        *found_in = cur;
      }
      if (p->getter != nullptr) {
        // The getter runs with the object the read began on as `this`, not the prototype that
        // holds it. For a `super` object that is the instance kept in `primitive`.
        Object* self = object->super_home != nullptr && object->primitive.is_object()
                           ? object->primitive.object
                           : object;
        out = Call(Value::Obj(p->getter), Value::Obj(self), {});
      } else {
        out = p->value;
      }
      return true;
    }
    if (cur->cls == ObjectClass::Array && key == "length") {
      // Read as signed: a stored length of 0x80000000 shows as -2147483648.
      out = Value::Number(static_cast<std::int32_t>(cur->array_length));
      return true;
    }
    if (cur->cls == ObjectClass::Clip || cur->cls == ObjectClass::Button ||
        cur->cls == ObjectClass::TextField) {
      // A display object that has gone gives nullptr, and the search moves on to the prototype.
      if (DisplayObject* clip = DisplayOf(cur)) {
        if (GetClipProperty(*clip, name, out)) {
          if (found_in != nullptr) {
            *found_in = cur;
          }
          return true;
        }
      }
    }
    cur = cur->proto_object();
  }
  return false;
}

// Follows the same chain as Lookup but runs no addProperty getter, so asking whether a name exists
// has no script side effects from one.
bool Machine::HasProperty(Object* object, const std::string& name) {
  Value ignored;
  std::string key = Key(name);
  int depth = 0;
  for (Object* cur = object; cur != nullptr && depth < kMaxProtoDepth;
       cur = cur->proto_object(), ++depth) {
    if (const Property* p = cur->Find(key);
        p != nullptr && (p->flags & HiddenFlagsFor(version)) == 0) {
      return true;
    }
    if (cur->cls == ObjectClass::Clip || cur->cls == ObjectClass::Button ||
        cur->cls == ObjectClass::TextField) {
      if (DisplayObject* clip = DisplayOf(cur);
          clip != nullptr && GetClipProperty(*clip, name, ignored)) {
        return true;
      }
    }
    if (cur->cls == ObjectClass::Array && key == "length") {
      return true;
    }
  }
  return false;
}

Value Machine::Get(const Value& object, const std::string& name) {
  Value out;
  switch (object.type) {
    case Value::Type::Object:
      if (Lookup(object.object, name, out)) {
        return out;
      }
      return Value::Undefined();
    case Value::Type::String:
      if (name == "length") {
        // Counted in UTF-16 units, not stored bytes: "é" has length 1 though it takes two bytes in
        // UTF-8.
        return Value::Number(static_cast<double>(Utf16(object.text).size()));
      }
      // Primitives have no properties of their own, so the search starts at their class's
      // prototype.
      if (Lookup(string_proto, name, out)) {
        return out;
      }
      return Value::Undefined();
    case Value::Type::Number:
      return Lookup(number_proto, name, out) ? out : Value::Undefined();
    case Value::Type::Boolean:
      return Lookup(boolean_proto, name, out) ? out : Value::Undefined();
    default:
      return Value::Undefined();
  }
}

// Tries the special targets first: the prototype link, display members, array length. Then it
// looks for a setter along the chain, and only at the end adds a property. Writing to anything but
// an object does nothing.
void Machine::Put(const Value& target, const std::string& name, Value v) {
  if (!target.is_object()) {
    return;
  }
  Object* o = target.object;
  std::string key = Key(name);
  if (key.empty()) {
    return;  // no property has an empty name
  }
  if (key == "__proto__") {
    o->proto = std::move(v);
    return;
  }
  // A property already stored under this name takes the write instead, matching Lookup, which
  // reads stored properties before display members.
  if ((o->cls == ObjectClass::Clip || o->cls == ObjectClass::Button ||
       o->cls == ObjectClass::TextField) &&
      o->Find(key) == nullptr) {
    // `v` is not moved here, because when the name is no display member the code below still has
    // to store it.
    if (DisplayObject* clip = DisplayOf(o); clip != nullptr && SetClipProperty(*clip, name, v)) {
      return;
    }
  }
  if (o->cls == ObjectClass::Array) {
    if (key == "length") {
      // Assigning -1 becomes 4294967295, which drops the elements and reads back as -1.
      SetArrayLength(o, ToUint32(ToNumber(v)));
      return;
    }
    // The length is a signed 32-bit number: writing at or past it sets it to
    // one more, wrapping past 2^31 - 1 into the negatives.
    std::int32_t index = 0;
    // With length 3, writing "7" makes the length 8. This only adjusts the length; the value
    // itself is stored further down like any other property.
    if (ArrayIndex(name, index) && index >= static_cast<std::int32_t>(o->array_length)) {
      SetArrayLength(o, static_cast<std::uint32_t>(index) + 1);
    }
  }
  // A setter anywhere on the chain takes the write. A property hidden from
  // this version is as good as absent: written anew, its setter unused.
  int depth = 0;
  std::uint16_t hidden = HiddenFlagsFor(version);
  for (Object* cur = o; cur != nullptr && depth < kMaxProtoDepth;
       cur = cur->proto_object(), ++depth) {
    if (Property* p = cur->Find(key)) {
      if ((p->flags & hidden) != 0) {
        if (cur == o) {
          o->SetWithFlags(key, name, std::move(v), 0);
          return;
        }
        continue;
      }
      if (p->setter != nullptr) {
        // The setter gets the original target as `this`, even when it was found on a prototype.
        Call(Value::Obj(p->setter), target, {std::move(v)});
        return;
      }
      if (p->getter != nullptr) {
        return;  // a getter without a setter: read-only
      }
      if (cur == o) {
        // A write to a read-only property is dropped without an error.
        if ((p->flags & kReadOnly) == 0) {
          p->value = std::move(v);
        }
        return;
      }
      // A plain value on a prototype doesn't take the write: the object gets its own property,
      // which hides the inherited one from then on.
      break;
    }
  }
  o->Set(key, name, std::move(v));
}

// Touches the object itself only; an inherited property of the same name becomes visible again
// once the own one is gone.
bool Machine::Delete(Object* object, const std::string& name) {
  return object->Delete(Key(name));
}

void Machine::SetFlags(Object* object, const std::string& name, std::uint16_t set,
                       std::uint16_t clear) {
  if (Property* p = object->Find(Key(name))) {
    // Bits are cleared before others are set, so a bit in both masks ends up set. Flags 7 with
    // clear 1 and set 8 become 14.
    p->flags = static_cast<std::uint16_t>((p->flags & ~clear) | set);
  }
}

std::vector<std::string> Machine::EnumerableNames(Object* object) {
  // The deepest prototype's names come first, each object's newest first; a
  // name an object nearer the start holds itself is left to that object.
  std::vector<Object*> chain;
  for (Object* cur = object;
       cur != nullptr && chain.size() < static_cast<std::size_t>(kMaxProtoDepth);
       cur = cur->proto_object()) {
    // A circular chain stops at the first object seen twice, so no level is listed again.
    if (std::find(chain.begin(), chain.end(), cur) != chain.end()) {
      break;
    }
    chain.push_back(cur);
  }
  // The nearest level holding each name, found in one pass: a chain of many
  // objects with many names costs their number, not its square.
  std::unordered_map<std::string, std::size_t> nearest;
  for (std::size_t level = 0; level < chain.size(); ++level) {
    for (const Property& p : chain[level]->properties()) {
      if (!p.deleted) {
        // try_emplace keeps the first level stored, which is the nearest. Properties marked
        // kDontEnum are entered too, so a non-enumerable one still hides an enumerable namesake
        // deeper down.
        nearest.try_emplace(Key(p.name), level);
      }
    }
  }
  auto held_nearer = [&](std::size_t level, const std::string& key) {
    auto it = nearest.find(key);
    return it != nearest.end() && it->second < level;
  };
  std::vector<std::string> names;
  std::set<std::string> seen;
  // Deepest level first, newest name first: an object made with a, then b, over a prototype with
  // b, then c, gives c, b, a. The prototype's b is skipped because the object holds its own.
  for (std::size_t level = chain.size(); level-- > 0;) {
    Object* cur = chain[level];
    const auto& props = cur->properties();
    for (std::size_t i = props.size(); i-- > 0;) {
      const Property& p = props[i];
      if (p.deleted || (p.flags & kDontEnum) != 0) {
        continue;
      }
      std::string key = Key(p.name);
      if (!held_nearer(level, key) && seen.insert(key).second) {
        names.push_back(p.name);
      }
    }
    // Child clips follow the clip's own properties, in reverse order of its child list. Unnamed
    // children and those that are not clips are left out.
    if (MovieClip* clip = ClipOf(cur)) {
      for (auto it = clip->children.rbegin(); it != clip->children.rend(); ++it) {
        const std::string& child = it->second->name;
        if (!child.empty() && AsClip(it->second.get()) != nullptr &&
            seen.insert(Key(child)).second) {
          names.push_back(child);
        }
      }
    }
  }
  return names;
}

// Arrays.

std::uint32_t Machine::ArrayLength(Object* a) {
  if (a->cls == ObjectClass::Array) {
    // A length that has wrapped into the negatives counts as empty here, so callers can use the
    // result as a loop bound.
    return static_cast<std::int32_t>(a->array_length) < 0 ? 0 : a->array_length;
  }
  double n = ToNumber(Get(Value::Obj(a), "length"));
  // NaN, infinity and negative lengths count as 0, and the cap keeps the cast within 32 bits; 2.7
  // becomes 2.
  return std::isfinite(n) && n > 0 ? static_cast<std::uint32_t>(std::min(n, 4294967295.0)) : 0;
}

void Machine::SetArrayLength(Object* a, std::uint32_t n) {
  // Shortening drops the elements from the new length (or 0) to the old one;
  // an object that is no array takes its new length as a plain property.
  bool array = a->cls == ObjectClass::Array;
  auto old_length =
      array ? static_cast<std::int32_t>(a->array_length)
            : static_cast<std::int32_t>(std::min<std::uint32_t>(ArrayLength(a), 0x7FFFFFFF));
  std::int32_t from = std::max(0, static_cast<std::int32_t>(n));
  if (from < old_length) {
    // Names are gathered first and deleted afterwards, so the property list isn't changed while it
    // is being walked.
    std::vector<std::string> gone;
    for (const Property& p : a->properties()) {
      std::int32_t index = 0;
      // Shortening from 5 to 2 removes elements 2, 3 and 4; names that aren't numbers, and indexes
      // outside that range, stay.
      if (!p.deleted && ArrayIndex(p.name, index) && index >= from && index < old_length) {
        gone.push_back(p.name);
      }
    }
    for (const std::string& name : gone) {
      a->Delete(Key(name));
    }
  }
  if (array) {
    // Stored directly, since Put on an array's length would come straight back to this method.
    a->array_length = n;
  } else {
    Put(Value::Obj(a), "length", Value::Number(n));
  }
}

// Elements are what the object itself holds: neither its prototypes nor
// addProperty getters take part.
Value Machine::ArrayGet(Object* a, std::uint32_t i) {
  const Property* p = a->Find(std::to_string(i));
  return p != nullptr ? p->value : Value::Undefined();
}

void Machine::ArraySet(Object* a, std::uint32_t i, Value v) {
  // Going through Put lets an array's length grow with the write, and a setter on the chain still
  // gets its call.
  Put(Value::Obj(a), std::to_string(i), std::move(v));
}

void Machine::ArrayPush(Object* a, Value v) {
  std::uint32_t n = ArrayLength(a);
  ArraySet(a, n, std::move(v));
  // For an array Put has already moved the length on. Another object needs it written: with length
  // 2, the value goes to "2" and length becomes 3.
  if (a->cls != ObjectClass::Array) {
    SetArrayLength(a, n + 1);
  }
}

std::vector<Value> Machine::ArrayItems(Object* a) {
  // The length is set by the script and may be huge with hardly any elements, so the copy stops at
  // 1,048,576 items.
  std::uint32_t n = std::min<std::uint32_t>(ArrayLength(a), 1u << 20);
  // Charged before the copying starts, for the whole count, so a long sparse array costs as much
  // as a full one.
  ChargeActions(n);
  std::vector<Value> items;
  items.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    items.push_back(ArrayGet(a, i));
  }
  return items;
}

}  // namespace quellwin::swf
