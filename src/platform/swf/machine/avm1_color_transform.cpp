// flash.geom.ColorTransform: four multipliers and four offsets, kept as the
// numbers scripts give, read and written through accessors on the prototype.

#include <cmath>

#include "avm1_xml.h"

namespace quellwin::swf {
namespace {

// In the order the constructor takes them and toString lists them.
constexpr const char* kNames[] = {"redMultiplier",   "greenMultiplier", "blueMultiplier",
                                  "alphaMultiplier", "redOffset",       "greenOffset",
                                  "blueOffset",      "alphaOffset"};

// The slots follow kNames, multipliers at 0 to 3 and offsets at 4 to 7, so a channel's offset is
// always four after its multiplier. The defaults are the identity. Trace is empty because plain
// numbers refer to no script objects.
struct ColorTransformData : HostData {
  double v[8] = {1, 1, 1, 1, 0, 0, 0, 0};
  void Trace(std::vector<Object*>&) const override {}
};

// Gives null for anything that is not an object carrying this data, so each accessor must test the
// result before using it.
ColorTransformData* DataOf(const Value& v) {
  return v.is_object() ? dynamic_cast<ColorTransformData*>(v.object->host.get()) : nullptr;
}

// Fewer than eight arguments leave the identity.
void Init(Machine& m, Object* o, std::vector<Value>& args) {
  auto data = std::make_unique<ColorTransformData>();
  // Seven arguments count the same as none. The data is attached only after all conversions are
  // done, so script code run by ToNumber does not find it half filled.
  if (args.size() >= 8) {
    for (int i = 0; i < 8; ++i) {
      data->v[i] = m.ToNumber(args[static_cast<std::size_t>(i)]);
    }
  }
  o->host = std::move(data);
}

// Makes a bare function, without the prototype object that NewFunction adds.
Object* Function(Machine& m, NativeFn fn) {
  Object* f = m.NewObject(m.function_proto);
  f->cls = ObjectClass::Function;
  f->native = std::move(fn);
  return f;
}

void Accessor(Machine& m, Object* proto, const char* name, NativeFn get, NativeFn set) {
  std::string key = m.Key(name);
  // The property is first stored as undefined, because the getter and setter are fields of the
  // Property that Find returns. The flags of 0 leave it open to enumeration.
  proto->SetWithFlags(key, name, Value::Undefined(), 0);
  Property* p = proto->Find(key);
  p->getter = Function(m, std::move(get));
  p->setter = Function(m, std::move(set));
}

void InstallAccessors(Machine& m, Object* proto) {
  // Created alpha first, so that enumeration (newest first) ends with it.
  const int order[] = {3, 0, 1, 2, 7, 4, 5, 6};
  // The accessors outlive this loop, so each captures its index by value. The "rgb" accessor is
  // added afterwards and, being newer, is enumerated ahead of these.
  for (int i : order) {
    Accessor(
        m, proto, kNames[i],
        [i](Machine&, const Value& self, std::vector<Value>&) {
          ColorTransformData* d = DataOf(self);
          return d != nullptr ? Value::Number(d->v[i]) : Value::Undefined();
        },
        [i](Machine& mm, const Value& self, std::vector<Value>& args) {
          if (ColorTransformData* d = DataOf(self); d != nullptr && !args.empty()) {
            // The number is kept as given, without the rounding to 256ths or the 16-bit wrap that
            // Color applies. A call without arguments changes nothing.
            d->v[i] = mm.ToNumber(args[0]);
          }
          return Value::Undefined();
        });
  }
  // The offsets' integer parts shifted together, overlapping bits and all.
  Accessor(
      m, proto, "rgb",
      [](Machine&, const Value& self, std::vector<Value>&) {
        ColorTransformData* d = DataOf(self);
        if (d == nullptr) {
          return Value::Undefined();
        }
        // Red 255 with green and blue 0 gives 16711680. A green offset of 256 is shifted to 65536,
        // the lowest bit of red, and merges with it.
        std::uint32_t r = ToUint32(d->v[4]), g = ToUint32(d->v[5]), b = ToUint32(d->v[6]);
        return Value::Number(static_cast<std::int32_t>(r << 16 | g << 8 | b));
      },
      [](Machine& mm, const Value& self, std::vector<Value>& args) {
        ColorTransformData* d = DataOf(self);
        if (d == nullptr || args.empty()) {
          return Value::Undefined();
        }
        std::uint32_t rgb = ToUint32(mm.ToNumber(args[0]));
        // Clearing the multipliers makes the offsets the whole colour; both alpha values stay as
        // they were.
        d->v[0] = d->v[1] = d->v[2] = 0;
        d->v[4] = rgb >> 16 & 0xFF;
        d->v[5] = rgb >> 8 & 0xFF;
        d->v[6] = rgb & 0xFF;
        return Value::Undefined();
      });
}

}  // namespace

void InstallColorTransform(Machine& m, Object* package) {
  Object* proto = m.NewObject(m.object_proto);
  // The first callback fills an object that already exists, the second makes a new one from proto;
  // both go through Init, so they treat arguments alike.
  Object* ctor = m.NewFunction(
      [](Machine& mm, const Value& self, std::vector<Value>& args) {
        if (self.is_object()) {
          Init(mm, self.object, args);
        }
        return Value::Undefined();
      },
      [proto](Machine& mm, const Value&, std::vector<Value>& args) {
        Object* o = mm.NewObject(proto);
        Init(mm, o, args);
        return Value::Obj(o);
      });
  m.Define(proto, "constructor", Value::Obj(ctor));
  // Replaces the prototype that NewFunction made for ctor. Without this, instances would be built
  // from proto while scripts extending ColorTransform.prototype changed another object.
  m.Define(ctor, "prototype", Value::Obj(proto));
  // The construct callback captured proto as a plain pointer, so proto has to live as long as ctor
  // can be called.
  KeepAlive(m, ctor);
  KeepAlive(m, proto);
  m.Put(Value::Obj(package), "ColorTransform", Value::Obj(ctor));
  InstallAccessors(m, proto);
  // This transform followed by another: offsets scale by this one's multipliers.
  proto->SetWithFlags(
      m.Key("concat"), "concat",
      Value::Obj(Function(m,
                          [](Machine&, const Value& self, std::vector<Value>& args) {
                            ColorTransformData* d = DataOf(self);
                            ColorTransformData* other = args.empty() ? nullptr : DataOf(args[0]);
                            if (d == nullptr || other == nullptr) {
                              return Value::Undefined();
                            }
                            for (int i = 0; i < 4; ++i) {
                              // The offset goes first because it needs this multiplier before the
                              // next line changes it. Multiplier 0.5 and offset 10, followed by
                              // 0.5 and 20, give offset 10 + 0.5 * 20 = 20 and multiplier 0.25.
                              d->v[i + 4] += d->v[i] * other->v[i + 4];
                              d->v[i] *= other->v[i];
                            }
                            return Value::Undefined();
                          })),
      0);
  proto->SetWithFlags(m.Key("toString"), "toString",
                      Value::Obj(Function(m,
                                          [](Machine& mm, const Value& self, std::vector<Value>&) {
                                            std::string text = "(";
                                            for (int i = 0; i < 8; ++i) {
                                              // Reads through the accessors by name, so the text
                                              // begins "(redMultiplier=1, greenMultiplier=1" for
                                              // the identity.
                                              text += std::string(i > 0 ? ", " : "") + kNames[i] +
                                                      "=" + mm.ToString(mm.Get(self, kNames[i]));
                                            }
                                            return Value::String(text + ")");
                                          })),
                      0);
}

}  // namespace quellwin::swf
