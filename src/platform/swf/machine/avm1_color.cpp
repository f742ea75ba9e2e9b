// Color: a clip's colour transform as scripts set it, in the 8.8 fixed point
// and 16-bit offsets the player keeps.

#include <cmath>

#include "avm1_machine.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Takes percent and returns a multiplier, dropping the fraction of a 256th: 33 makes 84.48, kept
// as 84, which is 0.328125. The 16-bit cast wraps, so 12800 percent makes 32768 and comes out as
// -128.
double Fixed8(double percent) {
  return static_cast<std::int16_t>(ToInt32(percent * 256 / 100)) / 256.0;
}

// The player keeps multipliers in 8.8 fixed point, whatever set them (_alpha
// too), so 60 reads back as 59.765625.
double Percent(double multiplier) {
  // A multiplier that is already a whole number of 256ths passes through unchanged, so handing the
  // result of getTransform back to setTransform loses nothing more.
  return Fixed8(multiplier * 100) * 100;
}

// Drops the fraction and wraps to 16 bits: -3.7 becomes -3, and 70000 becomes 4464.
double Offset(double v) {
  return static_cast<std::int16_t>(ToInt32(v));
}

}  // namespace

void Machine::InstallColor() {
  Object* proto = NewObject(object_proto);
  Class("Color", proto, [](Machine& m, const Value& self, std::vector<Value>& args) {
    if (self.is_object()) {
      // The target is stored unresolved, so a Color given a path can be made before the clip it
      // names exists.
      m.Put(self, "target", args.empty() ? Value::Undefined() : args[0]);
    }
    return Value::Undefined();
  });
  // A clip target is used as it is; anything else names a clip by its text,
  // converted afresh on every call.
  auto target_of = [](Machine& m, const Value& self) -> DisplayObject* {
    Value target = m.Get(self, "target");
    // Tested before the conversion to text, which would turn undefined into a path to look up.
    if (target.is_undefined()) {
      return nullptr;
    }
    if (target.is_object()) {
      if (DisplayObject* shown = m.DisplayOf(target.object)) {
        return shown;
      }
    }
    // A path is resolved from the clip that is the current target when the method is called, not
    // from the one where the Color was made.
    MovieClip* base = m.current_target_clip();
    std::string path = m.ToString(target);
    return base != nullptr ? m.player.ResolvePath(*base, path) : nullptr;
  };
  Native(proto, "getTransform", [target_of](Machine& m, const Value& self, std::vector<Value>&) {
    DisplayObject* shown = target_of(m, self);
    if (shown == nullptr) {
      return Value::Undefined();
    }
    const ColorTransform& c = shown->color_transform;
    // Each call returns a new object, a snapshot: changing its fields does nothing to the clip
    // until it is passed to setTransform.
    Object* o = m.NewObject();
    const std::pair<const char*, double> fields[] = {
        {"ra", Percent(c.r_mult)}, {"rb", c.r_add}, {"ga", Percent(c.g_mult)}, {"gb", c.g_add},
        {"ba", Percent(c.b_mult)}, {"bb", c.b_add}, {"aa", Percent(c.a_mult)}, {"ab", c.a_add}};
    for (const auto& [name, v] : fields) {
      m.Put(Value::Obj(o), name, Value::Number(v));
    }
    return Value::Obj(o);
  });
  Native(proto, "setTransform",
         [target_of](Machine& m, const Value& self, std::vector<Value>& args) {
           DisplayObject* shown = target_of(m, self);
           if (shown == nullptr || args.empty() || !args[0].is_object()) {
             return Value::Undefined();
           }
           ColorTransform& c = shown->color_transform;
           Object* t = args[0].object;
           struct Field {
             const char* name;
             double* slot;
             bool percent;
           };
           const Field fields[] = {{"ra", &c.r_mult, true}, {"rb", &c.r_add, false},
                                   {"ga", &c.g_mult, true}, {"gb", &c.g_add, false},
                                   {"ba", &c.b_mult, true}, {"bb", &c.b_add, false},
                                   {"aa", &c.a_mult, true}, {"ab", &c.a_add, false}};
           for (const Field& f : fields) {
             // Fields the object lacks keep their present value, so passing only ra = 50 sets the
             // red multiplier to 0.5 and leaves the other seven alone.
             if (m.HasProperty(t, f.name)) {
               double v = m.ToNumber(m.Get(args[0], f.name));
               *f.slot = f.percent ? Fixed8(v) : Offset(v);
             }
           }
           return Value::Undefined();
         });
  Native(proto, "setRGB", [target_of](Machine& m, const Value& self, std::vector<Value>& args) {
    DisplayObject* shown = target_of(m, self);
    if (shown == nullptr || args.empty()) {
      return Value::Undefined();
    }
    // Only the low 24 bits are used below: 0x336699 gives the offsets 51, 102 and 153.
    std::int32_t rgb = ToInt32(m.ToNumber(args[0]));
    ColorTransform& c = shown->color_transform;
    // With the multipliers at zero the offsets alone decide the colour. The alpha multiplier and
    // offset are left out, so transparency survives.
    c.r_mult = c.g_mult = c.b_mult = 0;
    c.r_add = (rgb >> 16) & 0xFF;
    c.g_add = (rgb >> 8) & 0xFF;
    c.b_add = rgb & 0xFF;
    return Value::Undefined();
  });
  Native(proto, "getRGB", [target_of](Machine& m, const Value& self, std::vector<Value>&) {
    DisplayObject* shown = target_of(m, self);
    if (shown == nullptr) {
      return Value::Undefined();
    }
    const ColorTransform& c = shown->color_transform;
    auto r = static_cast<std::int32_t>(c.r_add);
    auto g = static_cast<std::int32_t>(c.g_add);
    auto b = static_cast<std::int32_t>(c.b_add);
    // The shifts are done unsigned because offsets may be negative. After setRGB the same 24-bit
    // number comes back, but offsets outside 0 to 255 spill into the other channels: a blue offset
    // of -1 sets every bit and gives -1.
    return Value::Number(static_cast<std::int32_t>(static_cast<std::uint32_t>(r) << 16 |
                                                   static_cast<std::uint32_t>(g) << 8) |
                         b);
  });
}

}  // namespace quellwin::swf
