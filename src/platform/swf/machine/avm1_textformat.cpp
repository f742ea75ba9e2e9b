// TextFormat: character and paragraph formats as scripts build them. Every
// field is null until set; setters convert as the player stores them (whole
// numbers rounded half to even, margins never negative, colours unsigned).

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "avm1_strings.h"
#include "avm1_text.h"

namespace quellwin::swf {
namespace {

// Picks the branch Convert takes for a field. Int and Margin differ in that setters clamp a Margin
// at zero, and Align and Display differ in what null or an unknown word gives.
enum class FieldKind { Text, Int, Margin, Number, Color, Bool, Align, Tabs, Display };

// The name serves twice: as the key in an object's hidden store and as the accessor property on
// the prototype.
struct FormatField {
  const char* name;
  FieldKind kind;
};

// In the order of the constructor's arguments, then the rest.
constexpr FormatField kFields[] = {
    {"font", FieldKind::Text},          {"size", FieldKind::Int},
    {"color", FieldKind::Color},        {"bold", FieldKind::Bool},
    {"italic", FieldKind::Bool},        {"underline", FieldKind::Bool},
    {"url", FieldKind::Text},           {"target", FieldKind::Text},
    {"align", FieldKind::Align},        {"leftMargin", FieldKind::Margin},
    {"rightMargin", FieldKind::Margin}, {"indent", FieldKind::Int},
    {"leading", FieldKind::Int},        {"blockIndent", FieldKind::Int},
    {"tabStops", FieldKind::Tabs},      {"bullet", FieldKind::Bool},
    {"kerning", FieldKind::Bool},       {"letterSpacing", FieldKind::Number},
    {"display", FieldKind::Display},
};

// Finds the hidden object that holds the field values, kept in the primitive slot of a TextFormat.
// Anything else gives null, so a getter called on a foreign object returns undefined, a setter
// does nothing, and ApplyTextFormatObject changes nothing.
Object* Store(const Value& self) {
  if (!self.is_object() || self.object->cls != ObjectClass::TextFormat ||
      !self.object->primitive.is_object()) {
    return nullptr;
  }
  return self.object->primitive.object;
}

// The constructor truncates whole numbers and keeps negative margins; the
// setters round and clamp.
Value Convert(Machine& m, FieldKind kind, const Value& v, const Value& old, bool construct) {
  // Null and undefined unset a field, with two exceptions: display falls back to "block", and
  // align keeps the value it had. The constructor passes null as the old value, so there align
  // stays null.
  if (v.is_null_or_undefined()) {
    return kind == FieldKind::Display ? Value::String("block")
           : kind == FieldKind::Align ? old
                                      : Value::Null();
  }
  switch (kind) {
    case FieldKind::Text: {
      // The cut to 64 is made on UTF-16 units rather than on the bytes of the stored string, so
      // accented letters count once.
      std::u16string text = Utf16(m.ToString(v));
      return Value::String(Utf8(text.substr(0, std::min<std::size_t>(text.size(), 64))));
    }
    case FieldKind::Int:
      // 2.7 becomes 2 in the constructor but 3 through the setter, while 2.5 becomes 2 in both.
      // NaN becomes 0 in the constructor and -2147483648 through the setter.
      return Value::Number(construct ? ToInt32(m.ToNumber(v)) : RoundToInt32(m.ToNumber(v)));
    case FieldKind::Margin: {
      double n = m.ToNumber(v);
      if (construct) {
        return Value::Number(ToInt32(n));
      }
      // NaN fails the comparison as negative numbers do, so both give 0 and NaN never reaches
      // RoundToInt32, which would turn it into the lowest integer.
      return Value::Number(RoundToInt32(n > 0 ? n : 0));
    }
    case FieldKind::Number:
      return Value::Number(m.ToNumber(v));
    case FieldKind::Color:
      // Wraps modulo 2^32, so -1 is stored as 4294967295.
      return Value::Number(ToUint32(m.ToNumber(v)));
    case FieldKind::Bool:
      return Value::Bool(m.ToBoolean(v));
    case FieldKind::Align:
    case FieldKind::Display: {
      std::string s = m.ToString(v);
      if (kind == FieldKind::Display) {
        // Display is matched in exact letter case, so "None" counts as unknown and gives "block",
        // whereas align below ignores case.
        return s == "none" || s == "inline" ? Value::String(s) : Value::String("block");
      }
      for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      if (s == "left" || s == "center" || s == "right" || s == "justify") {
        return Value::String(s);
      }
      // An unknown word leaves the field as it was, which in the constructor means null.
      return old;
    }
    case FieldKind::Tabs: {
      if (!v.is_object()) {
        return Value::Null();
      }
      std::vector<Value> items;
      // The numbers go into a new array, so later changes to the array the script passed in don't
      // reach the format.
      for (const Value& item : m.ArrayItems(v.object)) {
        items.push_back(Value::Number(RoundToInt32(m.ToNumber(item))));
      }
      return Value::Obj(m.NewArray(items));
    }
  }
  return Value::Null();
}

}  // namespace

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
// The limits follow from that: 2147483647.5 would round up out of range and is refused, while
// -2147483648.5 rounds to -2147483648 and is let through. Whatever is refused, NaN and infinities
// included, gives -2147483648.
double RoundToInt32(double v) {
  if (!std::isfinite(v) || v >= 2147483647.5 || v < -2147483648.5) {
    return -2147483648.0;
  }
  return std::nearbyint(v);
}

// Builds two objects: the one scripts hold, and a store without a prototype in its primitive slot,
// where the accessors look. Each field gets an entry first, so an unset one reads as null rather
// than undefined. Values from `from` then overwrite them without passing through Convert; display
// is not among them and stays "block".
Object* NewTextFormatObject(Machine& m, const FieldFormat* from) {
  Object* o = m.NewObject(m.textformat_proto);
  o->cls = ObjectClass::TextFormat;
  Object* store = m.NewObject(nullptr);
  for (const FormatField& f : kFields) {
    store->Set(f.name, f.name,
               f.kind == FieldKind::Display ? Value::String("block") : Value::Null());
  }
  o->primitive = Value::Obj(store);
  if (from != nullptr) {
    const FieldFormat& s = *from;
    auto set = [&](const char* name, Value v) { store->Set(name, name, std::move(v)); };
    set("font", Value::String(s.font));
    set("size", Value::Number(s.size));
    set("color", Value::Number(s.color));
    set("bold", Value::Bool(s.bold));
    set("italic", Value::Bool(s.italic));
    set("underline", Value::Bool(s.underline));
    set("url", Value::String(s.url));
    set("target", Value::String(s.target));
    set("align", Value::String(s.align));
    set("leftMargin", Value::Number(s.left_margin));
    set("rightMargin", Value::Number(s.right_margin));
    set("indent", Value::Number(s.indent));
    set("leading", Value::Number(s.leading));
    set("blockIndent", Value::Number(s.block_indent));
    std::vector<Value> tabs;
    for (double t : s.tab_stops) {
      tabs.push_back(Value::Number(t));
    }
    set("tabStops", Value::Obj(m.NewArray(tabs)));
    set("bullet", Value::Bool(s.bullet));
    set("kerning", Value::Bool(s.kerning));
    set("letterSpacing", Value::Number(s.letter_spacing));
  }
  return o;
}

// Copies just the fields that are set. A null entry fails the type test in the helpers below and
// leaves its slot in `into` alone, so a format with only bold set changes only bold. The display
// field is not carried over.
void ApplyTextFormatObject(Machine& m, Object* format, FieldFormat& into) {
  Object* store = Store(Value::Obj(format));
  if (store == nullptr) {
    return;
  }
  auto get = [&](const char* name) {
    const Property* p = store->Find(name);
    return p != nullptr ? p->value : Value::Null();
  };
  auto text = [&](const char* name, std::string& slot) {
    if (Value v = get(name); v.is_string()) {
      slot = v.text;
    }
  };
  auto number = [&](const char* name, double& slot) {
    if (Value v = get(name); v.is_number()) {
      slot = v.number;
    }
  };
  auto flag = [&](const char* name, bool& slot) {
    if (Value v = get(name); v.type == Value::Type::Boolean) {
      slot = v.boolean;
    }
  };
  text("font", into.font);
  number("size", into.size);
  if (Value v = get("color"); v.is_number()) {
    // A colour set by a script has been through ToUint32, so it fits the cast.
    into.color = static_cast<std::uint32_t>(v.number);
  }
  flag("bold", into.bold);
  flag("italic", into.italic);
  flag("underline", into.underline);
  text("url", into.url);
  text("target", into.target);
  text("align", into.align);
  number("leftMargin", into.left_margin);
  number("rightMargin", into.right_margin);
  number("indent", into.indent);
  number("leading", into.leading);
  number("blockIndent", into.block_indent);
  if (Value v = get("tabStops"); v.is_object()) {
    // Tab stops are replaced as a whole and not merged; an empty array therefore removes the ones
    // `into` had.
    into.tab_stops.clear();
    for (const Value& t : m.ArrayItems(v.object)) {
      // The tabStops getter hands out this same array, so a script may have put other values in it
      // since Convert made it; they are converted again here.
      into.tab_stops.push_back(m.ToNumber(t));
    }
  }
  flag("bullet", into.bullet);
  flag("kerning", into.kerning);
  number("letterSpacing", into.letter_spacing);
}

void Machine::InstallTextFormat() {
  Object* proto = NewObject(object_proto);
  // Must be set before the first TextFormat is made, since NewTextFormatObject takes its prototype
  // from here.
  textformat_proto = proto;
  Class(
      "TextFormat", proto,
      [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); },
      [](Machine& m, const Value&, std::vector<Value>& args) {
        // The constructor ignores the object it is called on and returns a fresh one that already
        // has its store.
        Object* o = NewTextFormatObject(m, nullptr);
        Value self = Value::Obj(o);
        Object* store = o->primitive.object;
        // Thirteen arguments reach from font to leading; blockIndent and the fields after it can
        // be set only as properties. With ("serif", 12.7), font is "serif", size is 12 and the
        // rest stay unset.
        for (std::size_t i = 0; i < args.size() && i < 13; ++i) {
          const char* name = kFields[i].name;
          store->Set(name, name, Convert(m, kFields[i].kind, args[i], Value::Null(), true));
        }
        return self;
      });
  for (const FormatField& f : kFields) {
    std::string name = f.name;
    FieldKind kind = f.kind;
    Object* getter = NewFunction([name](Machine&, const Value& self, std::vector<Value>&) {
      Object* store = Store(self);
      const Property* p = store != nullptr ? store->Find(name) : nullptr;
      return p != nullptr ? p->value : Value::Undefined();
    });
    Object* setter =
        NewFunction([name, kind](Machine& m, const Value& self, std::vector<Value>& args) {
          Object* store = Store(self);
          if (store == nullptr) {
            return Value::Undefined();
          }
          Property* p = store->Find(name);
          // Copied out before Convert runs, because Convert may hand it back for align and because
          // converting an object can run script code.
          Value old = p != nullptr ? p->value : Value::Null();
          store->Set(name, name,
                     Convert(m, kind, args.empty() ? Value::Undefined() : args[0], old, false));
          return Value::Undefined();
        });
    // The entry has to exist before Find can return it to receive its getter and setter.
    proto->SetWithFlags(Key(name), name, Value::Undefined(), 0);
    Property* p = proto->Find(Key(name));
    p->getter = getter;
    p->setter = setter;
  }
  Native(proto, "getTextExtent", [](Machine& m, const Value& self, std::vector<Value>& args) {
    // Fields that the TextFormat leaves unset keep the defaults of FieldFormat, size among them.
    FieldFormat format;
    if (self.is_object()) {
      ApplyTextFormatObject(m, self.object, format);
    }
    std::string text = m.ArgString(args, 0);
    if (args.size() > 1 && !args[1].is_undefined()) {
      m.ToNumber(args[1]);  // the width a script gives is read, as a number
    }
    // The extent is estimated from the size alone, without looking at a font. Four ASCII letters
    // at size 12 give width 4 * 12 * 0.5 = 24, height 14 (from 13.8), ascent 11 and descent 3; the
    // text field measures add 4, giving 28 and 18.
    double width = static_cast<double>(text.size()) * format.size * 0.5;
    Object* o = m.NewObject();
    Value v = Value::Obj(o);
    m.Put(v, "width", Value::Number(std::round(width)));
    m.Put(v, "height", Value::Number(std::round(format.size * 1.15)));
    m.Put(v, "ascent", Value::Number(std::round(format.size * 0.9)));
    m.Put(v, "descent", Value::Number(std::round(format.size * 0.25)));
    m.Put(v, "textFieldWidth", Value::Number(std::round(width) + 4));
    m.Put(v, "textFieldHeight", Value::Number(std::round(format.size * 1.15) + 4));
    return v;
  });
}

}  // namespace quellwin::swf
