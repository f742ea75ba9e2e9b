// What version 8 movie clips add to how they are drawn: an opaque background
// and a scroll rectangle.

#include <algorithm>
#include <cmath>

#include "avm1_xml.h"
#include "display_object.h"

namespace quellwin::swf {
namespace {

// Adds a property to the clip prototype, so one pair of functions serves every clip and finds the
// clip in question through self. The property is set first because Find needs it to exist before
// the functions can be attached.
void Accessor(Machine& m, const std::string& name, NativeFn get, NativeFn set) {
  std::string key = m.Key(name);
  m.clip_proto->SetWithFlags(key, name, Value::Undefined(), kDontEnum);
  Property* p = m.clip_proto->Find(key);
  p->getter = m.NewFunction(std::move(get));
  p->setter = m.NewFunction(std::move(set));
}

// Null when self is not an object or stands for no display object; the accessors then answer
// undefined and change nothing.
DisplayObject* Shown(Machine& m, const Value& self) {
  return self.is_object() ? m.DisplayOf(self.object) : nullptr;
}

}  // namespace

// Below version 8 neither property is added to the prototype.
void InstallClipPictures(Machine& m) {
  if (m.version < 8) {
    return;
  }
  // A colour number; null or undefined takes the background away.
  Accessor(
      m, "opaqueBackground",
      [](Machine& mm, const Value& self, std::vector<Value>&) {
        DisplayObject* o = Shown(mm, self);
        if (o == nullptr || !o->opaque_background) {
          return Value::Undefined();
        }
        const Rgba& c = *o->opaque_background;
        // Only the colour is returned; the alpha, which the setter fixes at 255, is left out.
        return Value::Number((c.r << 16) | (c.g << 8) | c.b);
      },
      [](Machine& mm, const Value& self, std::vector<Value>& args) {
        DisplayObject* o = Shown(mm, self);
        if (o == nullptr || args.empty()) {
          return Value::Undefined();
        }
        if (args[0].is_null_or_undefined()) {
          o->opaque_background.reset();
        } else {
          // Bits above the low 24 are dropped: 0x80FF0000 is stored as opaque red and reads back
          // as 0xFF0000.
          std::uint32_t rgb = ToUint32(mm.ToNumber(args[0]));
          o->opaque_background =
              Rgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                   static_cast<std::uint8_t>(rgb), 255};
        }
        return Value::Undefined();
      });
  // A flash.geom.Rectangle, read when set; anything else takes it away.
  Accessor(
      m, "scrollRect",
      [](Machine& mm, const Value& self, std::vector<Value>&) {
        DisplayObject* o = Shown(mm, self);
        if (o == nullptr || !o->scroll_rect) {
          return Value::Undefined();
        }
        // The class is looked up at each read, and a new rectangle is built from the stored
        // numbers. Changing that rectangle does not move the clip until it is assigned again.
        Value ctor = mm.Get(mm.Get(mm.Get(Value::Obj(mm.global), "flash"), "geom"), "Rectangle");
        const DisplayObject::ScrollRect& r = *o->scroll_rect;
        return mm.Construct(ctor, {Value::Number(r.x), Value::Number(r.y), Value::Number(r.width),
                                   Value::Number(r.height)});
      },
      [](Machine& mm, const Value& self, std::vector<Value>& args) {
        DisplayObject* o = Shown(mm, self);
        if (o == nullptr || args.empty()) {
          return Value::Undefined();
        }
        if (!args[0].is_object()) {
          o->scroll_rect.reset();
          return Value::Undefined();
        }
        // Kept in whole twips, as the player keeps positions.
        auto twips = [&](const char* field) {
          // A twip is a twentieth of a pixel: 10.33 becomes 206.6, rounds to 207 and is kept as
          // 10.35. Values that are not finite become 0, and the rest are limited to ten million
          // either way before scaling.
          double v = mm.ToNumber(mm.Get(args[0], field));
          return std::isfinite(v) ? std::round(std::clamp(v, -1e7, 1e7) * 20) / 20 : 0.0;
        };
        // Braces evaluate in order, so the fields are read as x, y, width, height. The numbers are
        // copied, and later changes to the script's rectangle have no effect here.
        o->scroll_rect =
            DisplayObject::ScrollRect{twips("x"), twips("y"), twips("width"), twips("height")};
        return Value::Undefined();
      });
}

}  // namespace quellwin::swf
