// flash.filters: the filter classes as scripts see them, each property
// normalised as the player stores it.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

#include "avm1_filter_data.h"
#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace filters {

// Gives scripts the filter classes, whose properties are getters and setters over a FilterData
// kept as the object's host data. Two tables drive it: Specs lists each class's properties with a
// Type, and Arguments gives the constructor's order and defaults. Init sends every constructor
// argument through SetProp, the same function later assignments use, so both are normalised alike,
// and GetProp turns stored values back into what scripts see. InstallFilters builds the base class
// first, hangs the others on its prototype and hands their prototypes to InstallClipFilters.
FilterData* DataOf(const Value& v) {
  return v.is_object() ? dynamic_cast<FilterData*>(v.object->host.get()) : nullptr;
}

// Booleans and strings live in the same map but give 0 here, so a flag such as knockout has to be
// read from scalars directly.
double Scalar(const FilterData& d, const char* name) {
  auto it = d.scalars.find(name);
  return it != d.scalars.end() && it->second.is_number() ? it->second.number : 0;
}

Object* NativeFunction(Machine& m, NativeFn fn) {
  Object* f = m.NewObject(m.function_proto);
  f->cls = ObjectClass::Function;
  f->native = std::move(fn);
  return f;
}

}  // namespace filters

namespace {

using namespace filters;

// Says how a property is converted, not which one it is, so many properties share a Type. A new
// one needs a case in SetProp, and one in GetProp unless its value is kept in scalars and shown as
// stored.
enum class Type {
  Number,
  Angle,
  Color,
  Alpha,
  Quality,
  Byte,
  Bool,
  BevelType,
  Int,
  Scale,
  Mode,
  MatrixSize,
  ColorMatrix,
  Kernel,
  Colors,
  Alphas,
  Ratios,
  MapBitmap,
  MapPoint
};

// The getters and setters keep copies of this, so name has to point at text that lives as long as
// they do, as the literals in Specs do.
struct Prop {
  const char* name;
  Type type;
};

struct ClassSpec {
  Kind kind;
  const char* name;
  std::vector<Prop> props;  // in the order they were made (enumeration shows them reversed)
};

// Built once and never changed, which is why SpecOf may hand out pointers into it. The order of
// properties differs from the constructor's order, so Init matches the two by name.
const std::vector<ClassSpec>& Specs() {
  static const std::vector<Prop> gradient = {
      {"distance", Type::Number}, {"angle", Type::Angle},     {"colors", Type::Colors},
      {"alphas", Type::Alphas},   {"ratios", Type::Ratios},   {"blurX", Type::Byte},
      {"blurY", Type::Byte},      {"quality", Type::Quality}, {"strength", Type::Byte},
      {"knockout", Type::Bool},   {"type", Type::BevelType}};
  static const std::vector<ClassSpec> specs = {
      {Kind::Bevel,
       "BevelFilter",
       {{"distance", Type::Number},
        {"angle", Type::Angle},
        {"highlightColor", Type::Color},
        {"highlightAlpha", Type::Alpha},
        {"shadowColor", Type::Color},
        {"shadowAlpha", Type::Alpha},
        {"quality", Type::Quality},
        {"strength", Type::Byte},
        {"knockout", Type::Bool},
        {"blurX", Type::Byte},
        {"blurY", Type::Byte},
        {"type", Type::BevelType}}},
      {Kind::Blur,
       "BlurFilter",
       {{"blurX", Type::Byte}, {"blurY", Type::Byte}, {"quality", Type::Quality}}},
      {Kind::ColorMatrix, "ColorMatrixFilter", {{"matrix", Type::ColorMatrix}}},
      {Kind::Convolution,
       "ConvolutionFilter",
       {{"matrixX", Type::MatrixSize},
        {"matrixY", Type::MatrixSize},
        {"matrix", Type::Kernel},
        {"divisor", Type::Number},
        {"bias", Type::Number},
        {"preserveAlpha", Type::Bool},
        {"clamp", Type::Bool},
        {"color", Type::Color},
        {"alpha", Type::Alpha}}},
      {Kind::DisplacementMap,
       "DisplacementMapFilter",
       {{"mapBitmap", Type::MapBitmap},
        {"mapPoint", Type::MapPoint},
        {"componentX", Type::Int},
        {"componentY", Type::Int},
        {"scaleX", Type::Scale},
        {"scaleY", Type::Scale},
        {"mode", Type::Mode},
        {"color", Type::Color},
        {"alpha", Type::Alpha}}},
      {Kind::DropShadow,
       "DropShadowFilter",
       {{"distance", Type::Number},
        {"angle", Type::Angle},
        {"color", Type::Color},
        {"alpha", Type::Alpha},
        {"quality", Type::Quality},
        {"inner", Type::Bool},
        {"knockout", Type::Bool},
        {"blurX", Type::Byte},
        {"blurY", Type::Byte},
        {"strength", Type::Byte},
        {"hideObject", Type::Bool}}},
      {Kind::Glow,
       "GlowFilter",
       {{"color", Type::Color},
        {"alpha", Type::Alpha},
        {"quality", Type::Quality},
        {"inner", Type::Bool},
        {"knockout", Type::Bool},
        {"blurX", Type::Byte},
        {"blurY", Type::Byte},
        {"strength", Type::Byte}}},
      {Kind::GradientBevel, "GradientBevelFilter", gradient},
      {Kind::GradientGlow, "GradientGlowFilter", gradient},
  };
  return specs;
}

// Constructor arguments, by property name, with their defaults.
struct Arg {
  const char* name;
  Value fallback;
};

// The order is that of the constructor's parameters. The values are what a script would pass, with
// angles in degrees and alphas from 0 to 1, because they go through SetProp too. A null list
// leaves what the filter already holds.
std::vector<Arg> Arguments(Kind kind) {
  auto n = [](double v) { return Value::Number(v); };
  auto b = [](bool v) { return Value::Bool(v); };
  auto s = [](const char* v) { return Value::String(v); };
  switch (kind) {
    case Kind::Bevel:
      return {{"distance", n(4)},       {"angle", n(45)},      {"highlightColor", n(0xFFFFFF)},
              {"highlightAlpha", n(1)}, {"shadowColor", n(0)}, {"shadowAlpha", n(1)},
              {"blurX", n(4)},          {"blurY", n(4)},       {"strength", n(1)},
              {"quality", n(1)},        {"type", s("inner")},  {"knockout", b(false)}};
    case Kind::Blur:
      return {{"blurX", n(4)}, {"blurY", n(4)}, {"quality", n(1)}};
    case Kind::ColorMatrix:
      return {{"matrix", Value::Null()}};
    case Kind::Convolution:
      return {{"matrixX", n(0)},  {"matrixY", n(0)}, {"matrix", Value::Null()},
              {"divisor", n(1)},  {"bias", n(0)},    {"preserveAlpha", b(true)},
              {"clamp", b(true)}, {"color", n(0)},   {"alpha", n(0)}};
    case Kind::DisplacementMap:
      return {{"mapBitmap", Value::Undefined()},
              {"mapPoint", Value::Null()},
              {"componentX", n(0)},
              {"componentY", n(0)},
              {"scaleX", n(0)},
              {"scaleY", n(0)},
              {"mode", s("wrap")},
              {"color", n(0)},
              {"alpha", n(0)}};
    case Kind::DropShadow:
      return {{"distance", n(4)},     {"angle", n(45)},        {"color", n(0)},
              {"alpha", n(1)},        {"blurX", n(4)},         {"blurY", n(4)},
              {"strength", n(1)},     {"quality", n(1)},       {"inner", b(false)},
              {"knockout", b(false)}, {"hideObject", b(false)}};
    case Kind::Glow:
      return {{"color", n(0xFF0000)}, {"alpha", n(1)},       {"blurX", n(6)},
              {"blurY", n(6)},        {"strength", n(2)},    {"quality", n(1)},
              {"inner", b(false)},    {"knockout", b(false)}};
    case Kind::GradientBevel:
    case Kind::GradientGlow:
      // Colours have to come before alphas and ratios, since SetGradient sizes both by the number
      // of colours.
      return {{"distance", n(4)},        {"angle", n(45)},          {"colors", Value::Null()},
              {"alphas", Value::Null()}, {"ratios", Value::Null()}, {"blurX", n(4)},
              {"blurY", n(4)},           {"strength", n(1)},        {"quality", n(1)},
              {"type", s("inner")},      {"knockout", b(false)}};
    case Kind::Base:
      break;
  }
  return {};
}

// Null for the base class, which has no entry in Specs.
const ClassSpec* SpecOf(Kind kind) {
  for (const ClassSpec& s : Specs()) {
    if (s.kind == kind) {
      return &s;
    }
  }
  return nullptr;
}

// NaN becomes the lower bound, since std::clamp would let it through.
double Clamp(double v, double lo, double hi) {
  return std::isnan(v) ? lo : std::clamp(v, lo, hi);
}

// The test is negated so that NaN takes this branch as well. Anything outside 32 bits becomes the
// smallest integer, and other values are cut toward zero: 3.9 gives 3.
std::int32_t Int(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(v);
}

// Cuts alpha down to a whole number of 255ths: 0.5 is 127.5, kept as 127 / 255, so a script reads
// back about 0.498.
double AlphaOf(double v) {
  return std::trunc(Clamp(v * 255, 0, 255)) / 255;
}

// The items of an array or anything with a length, as numbers.
std::vector<double> Items(Machine& m, const Value& v, std::size_t limit) {
  double n = m.ToNumber(m.Get(v, "length"));
  std::size_t count = std::isfinite(n) && n > 0 ? static_cast<std::size_t>(n) : 0;
  count = std::min(count, limit);
  std::vector<double> items;
  for (std::size_t i = 0; i < count; ++i) {
    items.push_back(m.ToNumber(m.Get(v, std::to_string(i))));
  }
  return items;
}

// A kernel is never shorter than its size; a longer one keeps its extra cells.
void PadKernel(FilterData& d) {
  // A size of 3 by 3 with four cells given adds five zeros. SetProp limits each side to 15, so at
  // most 225 cells are asked for.
  auto cells = static_cast<std::size_t>(Scalar(d, "matrixX") * Scalar(d, "matrixY"));
  if (d.matrix.size() < cells) {
    d.matrix.resize(cells, 0);
  }
}

Value NumberArray(Machine& m, const std::vector<double>& items) {
  std::vector<Value> values;
  for (double v : items) {
    values.push_back(Value::Number(v));
  }
  return Value::Obj(m.NewArray(values));
}

// The gradient is as long as its colours. Alphas and ratios keep values
// beyond that length, which a longer list of colours shows again; missing
// alphas are opaque, and fewer ratios shorten the gradient.
void SetGradient(Machine& m, FilterData& d, Type type, const Value& v) {
  // Null leaves the lists alone, so a filter made without colours starts with an empty gradient.
  if (v.is_null_or_undefined()) {
    return;
  }
  std::vector<double> items = Items(m, v, 16);
  if (type == Type::Colors) {
    d.colors.clear();
    for (double c : items) {
      // Colours are cut to 24 bits, and one that is not finite becomes black.
      d.colors.push_back(std::isfinite(c) ? ToUint32(c) & 0xFFFFFF : 0);
    }
    // Both lists grow with zeros to match the colours but are not cut when there are fewer
    // colours, which keeps the hidden values.
    if (d.alphas.size() < d.colors.size()) {
      d.alphas.resize(d.colors.size(), 0);
    }
    if (d.ratios.size() < d.colors.size()) {
      d.ratios.resize(d.colors.size(), 0);
    }
    return;
  }
  std::size_t count = d.colors.size();
  // Three colours and the ratios 0 and 255 leave two colours. The third is lost for good, while
  // its alpha stays behind the new length.
  if (type == Type::Ratios && items.size() < count) {
    count = items.size();
    d.colors.resize(count);
  }
  std::vector<double>& target = type == Type::Alphas ? d.alphas : d.ratios;
  if (target.size() < count) {
    target.resize(count, 0);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (type == Type::Alphas) {
      // Rounds to the nearest 255th, unlike AlphaOf: 0.5 becomes 128 / 255 here and 127 / 255
      // there. Entries missing from the given list become 1.
      target[i] = i < items.size() ? std::round(Clamp(items[i], 0, 1) * 255) / 255 : 1;
    } else if (i < items.size()) {
      // Ratios are cut to whole numbers from 0 to 255, so 127.9 gives 127, and NaN gives 0.
      target[i] = std::trunc(Clamp(items[i], 0, 255));
    }
  }
}

// Shows as many entries as there are colours: four stored alphas with two colours read back as
// two. A list that is too short is filled up with zeros.
Value Prefix(Machine& m, const std::vector<double>& items, std::size_t count) {
  std::vector<double> shown(items.begin(),
                            items.begin() + static_cast<long>(std::min(count, items.size())));
  shown.resize(count, 0);
  return NumberArray(m, shown);
}

// Both coordinates are read (a failing one becomes the smallest integer and
// its error is raised afterwards); a point lacking either becomes the origin.
void SetMapPoint(Machine& m, FilterData& d, const Value& v) {
  // Holds the first conversion error, so that y is still read after x has failed.
  std::optional<ScriptThrow> failure;
  auto coordinate = [&](const char* name, bool& present) {
    // This read is outside the try block, so a getter that throws ends the call at once and the
    // stored point stays as it was.
    Value c = v.is_object() ? m.Get(v, name) : Value::Undefined();
    present = !c.is_undefined();
    if (!present) {
      return 0.0;
    }
    try {
      return static_cast<double>(Int(m.ToNumber(c)));
    } catch (const ScriptThrow& thrown) {
      if (!failure) {
        failure = thrown;
      }
      return static_cast<double>(std::numeric_limits<std::int32_t>::min());
    }
  };
  bool has_x = false, has_y = false;
  // Declared in this order so that x is read before y.
  double x = coordinate("x", has_x), y = coordinate("y", has_y);
  // A point with only x set to 5 becomes 0, 0 and not 5, 0.
  d.point_x = has_x && has_y ? x : 0;
  d.point_y = has_x && has_y ? y : 0;
  // Raised after the point is stored, so the new coordinates stay even though the script sees an
  // error.
  if (failure) {
    throw *failure;
  }
}

// Accepts an exact match, including case, of a plain string. Other values are not converted to
// text and get the fallback.
Value Text(const Value& v, std::initializer_list<const char*> allowed, const char* fallback) {
  if (v.is_string()) {
    for (const char* a : allowed) {
      if (v.text == a) {
        return v;
      }
    }
  }
  return Value::String(fallback);
}

// Converts a script's value by its Type and stores it, for the constructor and the setters alike.
// In the scalar cases the right side is evaluated before the map entry is touched, so a conversion
// that throws leaves the old value.
void SetProp(Machine& m, FilterData& d, const Prop& p, const Value& v) {
  std::string name = p.name;
  switch (p.type) {
    case Type::Number:
      d.scalars[name] = Value::Number(m.ToNumber(v));
      return;
    case Type::Angle:  // kept in radians
      // Whole turns are dropped and the sign is kept: 405 becomes 45 degrees, about 0.785 radians,
      // and -90 stays -90.
      d.scalars[name] = Value::Number(std::fmod(m.ToNumber(v), 360) * std::numbers::pi / 180);
      return;
    case Type::Color:
      d.scalars[name] = Value::Number(ToUint32(m.ToNumber(v)) & 0xFFFFFF);
      return;
    case Type::Alpha:
      d.scalars[name] = Value::Number(AlphaOf(m.ToNumber(v)));
      return;
    case Type::Quality:
    case Type::MatrixSize:
      // Made an integer first and then limited, so 2.9 gives 2, 40 gives 15 and -1 gives 0.
      d.scalars[name] = Value::Number(std::clamp(ToInt32(m.ToNumber(v)), 0, 15));
      // A larger size needs more cells at once; a smaller one leaves the extra cells in place.
      if (p.type == Type::MatrixSize) {
        PadKernel(d);
      }
      return;
    case Type::Byte:
      // Only the range is that of a byte. Fractions are kept, so a blur of 2.5 stays 2.5, and NaN
      // gives 0.
      d.scalars[name] = Value::Number(Clamp(m.ToNumber(v), 0, 255));
      return;
    case Type::Bool:
      d.scalars[name] = Value::Bool(m.ToBoolean(v));
      return;
    case Type::BevelType:
      // An unknown word gives "full", although the constructor's default is "inner".
      d.scalars[name] = Text(v, {"inner", "outer", "full"}, "full");
      return;
    case Type::Int:
      // Large numbers wrap around at 32 bits here, where the cases above hold them at a limit.
      d.scalars[name] = Value::Number(ToInt32(m.ToNumber(v)));
      return;
    case Type::Scale:
      d.scalars[name] = Value::Number(Clamp(m.ToNumber(v), -65535, 65535));
      return;
    case Type::Mode:
      d.scalars[name] = Text(v, {"wrap", "clamp", "ignore", "color"}, "wrap");
      return;
    case Type::ColorMatrix: {
      // Null keeps the present matrix, which is the identity in a new filter.
      if (v.is_null_or_undefined()) {
        return;
      }
      // Only a real array is read. Another object with a length counts as an empty list, so all 20
      // cells become NaN below.
      std::vector<double> items = v.is_object() && v.object->cls == ObjectClass::Array
                                      ? Items(m, v, 20)
                                      : std::vector<double>{};
      // Missing cells become NaN, not 0, and items after the twentieth were not read.
      items.resize(20, std::numeric_limits<double>::quiet_NaN());
      d.matrix = items;
      return;
    }
    case Type::Kernel:
      if (v.is_null_or_undefined()) {
        return;
      }
      // At most 900 cells are read. The list replaces the old kernel whole and is then padded to
      // the present size.
      d.matrix = Items(m, v, 15 * 15 * 4);
      PadKernel(d);
      return;
    case Type::Colors:
    case Type::Alphas:
    case Type::Ratios:
      SetGradient(m, d, p.type, v);
      return;
    case Type::MapBitmap: {
      Value ctor = m.Get(m.Get(m.Get(Value::Obj(m.global), "flash"), "display"), "BitmapData");
      // Anything that is not a BitmapData is ignored without an error and the earlier bitmap
      // stays. The class is looked up on each assignment, so it has to be present by then.
      if (v.is_object() && ctor.is_object() && m.InstanceOf(v, ctor.object)) {
        d.map_bitmap = v.object;
      }
      return;
    }
    case Type::MapPoint:
      SetMapPoint(m, d, v);
      return;
  }
}

// Lists and points are built anew on every read, so changing a returned array does nothing to the
// filter until the script assigns it back.
Value GetProp(Machine& m, const FilterData& d, const Prop& p) {
  switch (p.type) {
    case Type::ColorMatrix:
    case Type::Kernel:
      return NumberArray(m, d.matrix);
    case Type::Colors:
      return NumberArray(m, d.colors);
    case Type::Alphas:
      // Cut to the number of colours, since the stored list may be longer.
      return Prefix(m, d.alphas, d.colors.size());
    case Type::Ratios:
      return Prefix(m, d.ratios, d.colors.size());
    case Type::MapBitmap:
      return d.map_bitmap != nullptr ? Value::Obj(d.map_bitmap) : Value::Undefined();
    case Type::MapPoint: {
      Value point = m.Get(m.Get(m.Get(Value::Obj(m.global), "flash"), "geom"), "Point");
      return m.Construct(point, {Value::Number(d.point_x), Value::Number(d.point_y)});
    }
    case Type::Angle:
      return Value::Number(Scalar(d, p.name) * 180 / std::numbers::pi);
    default: {
      auto it = d.scalars.find(p.name);
      // Covers numbers, flags and words, returned as SetProp stored them, and undefined for a
      // property that was never set.
      return it != d.scalars.end() ? it->second : Value::Undefined();
    }
  }
}

// Four rows of five cells, with the ones at 0, 6, 12 and 18, so each channel keeps its value and
// the fifth column adds nothing.
const double kIdentity[20] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

// A filter made again (a second super() call) keeps what it has.
void Init(Machine& m, Object* o, Kind kind, std::vector<Value>& args) {
  if (DataOf(Value::Obj(o)) != nullptr) {
    // The arguments are still converted, so a valueOf runs and may throw as it would the first
    // time, but the results are dropped.
    for (const Value& a : args) {
      m.ToNumber(a);
    }
    return;
  }
  // Built apart from the object and attached on the last line, so an argument that throws leaves
  // the object without filter data and not with half of it.
  auto data = std::make_unique<FilterData>();
  data->kind = kind;
  // Has to come before the arguments are applied, because a null matrix means keep what is there.
  if (kind == Kind::ColorMatrix) {
    data->matrix.assign(std::begin(kIdentity), std::end(kIdentity));
  }
  const ClassSpec* spec = SpecOf(kind);
  std::vector<Arg> defaults = Arguments(kind);
  // Walks the constructor's parameters in order, so conversions a script can notice happen in that
  // order. Extra arguments are ignored, and the base class has no parameters at all.
  for (std::size_t i = 0; spec != nullptr && i < defaults.size(); ++i) {
    Value given = i < args.size() ? args[i] : defaults[i].fallback;
    // An explicit undefined counts as left out, except for a displacement map, where it goes
    // through the conversion like any other value. An argument that is really missing takes the
    // default for every class.
    if (given.is_undefined() && kind != Kind::DisplacementMap) {
      given = defaults[i].fallback;
    }
    for (const Prop& p : spec->props) {
      if (std::string(p.name) == defaults[i].name) {
        SetProp(m, *data, p, given);
      }
    }
  }
  // The default angle is kept as the player's own rounded radians.
  std::size_t angle_at = 1;
  if ((kind == Kind::Bevel || kind == Kind::DropShadow || kind == Kind::GradientBevel ||
       kind == Kind::GradientGlow) &&
      (args.size() <= angle_at || args[angle_at].is_undefined())) {
    // Replaces the radians SetProp worked out from 45 degrees. A script reads this back as about
    // 44.99999998, while passing 45 itself gives the exact conversion. It has to follow the loop,
    // which would overwrite it.
    data->scalars["angle"] = Value::Number(0.785398163);
  }
  // A convolution given a colour but no alpha shows the colour opaque.
  if (kind == Kind::Convolution && args.size() == 8) {
    // With eight arguments the colour at index 7 is the last one, so this replaces the alpha of 0
    // that the loop took from the defaults.
    data->scalars["alpha"] = Value::Number(1);
  }
  o->host = std::move(data);
}

// Makes one class from its property list. The first native fills an object that already exists, as
// a super() call needs, and the second makes the object itself. Both go through Init.
Object* InstallClass(Machine& m, Object* package, Object* base_proto, Kind kind, const char* name,
                     const std::vector<Prop>& props) {
  Object* proto = m.NewObject(base_proto);
  Object* ctor = m.NewFunction(
      [kind](Machine& mm, const Value& self, std::vector<Value>& args) {
        if (self.is_object()) {
          Init(mm, self.object, kind, args);
        }
        return Value::Undefined();
      },
      [kind, proto](Machine& mm, const Value&, std::vector<Value>& args) {
        // Uses the prototype captured here, so replacing the constructor's prototype property does
        // not change what this native makes.
        Object* o = mm.NewObject(proto);
        Init(mm, o, kind, args);
        return Value::Obj(o);
      });
  m.Define(proto, "constructor", Value::Obj(ctor));
  m.Define(ctor, "prototype", Value::Obj(proto));
  KeepAlive(m, ctor);
  // The natives hold proto as a plain pointer, so it must stay alive even when a script removes
  // the class from the package.
  KeepAlive(m, proto);
  m.Put(Value::Obj(package), name, Value::Obj(ctor));
  for (const Prop& p : props) {
    std::string key = m.Key(p.name);
    // Adds the property with an empty value first and then gives that slot its accessors. The slot
    // points into proto, so it is filled before the next property is added.
    proto->SetWithFlags(key, p.name, Value::Undefined(), 0);
    Property* slot = proto->Find(key);
    // The getter has its own copy of p. An object without filter data, such as the prototype
    // itself, reads as undefined.
    slot->getter = NativeFunction(m, [p](Machine& mm, const Value& self, std::vector<Value>&) {
      FilterData* d = DataOf(self);
      return d != nullptr ? GetProp(mm, *d, p) : Value::Undefined();
    });
    slot->setter = NativeFunction(m, [p](Machine& mm, const Value& self, std::vector<Value>& args) {
      if (FilterData* d = DataOf(self)) {
        SetProp(mm, *d, p, args.empty() ? Value::Undefined() : args[0]);
      }
      return Value::Undefined();
    });
  }
  proto->SetWithFlags(
      m.Key("clone"), "clone",
      Value::Obj(NativeFunction(m,
                                [proto, kind](Machine& mm, const Value& self, std::vector<Value>&) {
                                  FilterData* d = DataOf(self);
                                  // The base class has no data worth copying, so its clone gives
                                  // undefined.
                                  if (d == nullptr || kind == Kind::Base) {
                                    return Value::Undefined();
                                  }
                                  Object* copy = mm.NewObject(proto);
                                  // Copies the stored values without converting them again.
                                  // Scalars and lists become the clone's own, while the map bitmap
                                  // is the same object in both.
                                  copy->host = std::make_unique<FilterData>(*d);
                                  return Value::Obj(copy);
                                })),
      0);
  return proto;
}

}  // namespace

void InstallFilters(Machine& m) {
  // Movies below version 8 get neither the classes nor the clip's filters property.
  if (m.version < 8) {
    return;
  }
  Value flash = m.Get(Value::Obj(m.global), "flash");
  // The flash.filters package has to exist already; without it nothing is installed.
  Value package = flash.is_object() ? m.Get(flash, "filters") : Value::Undefined();
  if (!package.is_object()) {
    return;
  }
  // Comes first because its prototype is the parent of all the others. It has no properties and
  // only gets clone.
  Object* base = InstallClass(m, package.object, m.object_proto, Kind::Base, "BitmapFilter", {});
  std::map<Kind, Object*> protos;
  for (const ClassSpec& spec : Specs()) {
    // The base class is not put in this map, which holds just the kinds listed in Specs.
    protos[spec.kind] = InstallClass(m, package.object, base, spec.kind, spec.name, spec.props);
  }
  InstallClipFilters(m, std::move(protos));
}

}  // namespace quellwin::swf
