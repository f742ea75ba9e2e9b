// flash.display.BitmapData as scripts use it: pixels kept premultiplied, as
// the reference stores them, so what a script reads back loses the same bits.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "avm1_bitmap.h"
#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace bitmap {

// Builds flash.display.BitmapData for movies of version 8 and later, and holds the pixel helpers
// its methods share. A script object carries its Bitmap as host data; BitmapOf finds it there and
// gives null once it is disposed, which Method and Getter turn into -1. New bitmaps pass SizeFrom
// before InitBitmap allocates their pixels, while clone and loadBitmap fill a Bitmap from existing
// ones. Script colours go in through Stored and come out through Unmultiply. InstallBitmapData
// needs the flash.display object to exist already, because its last step puts the class there.
Bitmap* BitmapOf(const Value& v) {
  Bitmap* b = v.is_object() ? dynamic_cast<Bitmap*>(v.object->host.get()) : nullptr;
  return b != nullptr && !b->disposed ? b : nullptr;
}

std::uint32_t Premultiply(std::uint32_t argb) {
  std::uint32_t a = argb >> 24;
  // Adding 127 rounds to the nearest value: 0xDD at alpha 0xAA is (221 * 170 + 127) / 255 = 147.
  // At alpha 0 every channel becomes 0, so the colour is lost for good.
  auto channel = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | channel(argb >> 16 & 0xFF) << 16 | channel(argb >> 8 & 0xFF) << 8 |
         channel(argb & 0xFF);
}

std::uint32_t Unmultiply(std::uint32_t argb) {
  std::uint32_t a = argb >> 24;
  // Alpha 0 holds no colour to bring back, and the division below would be by zero.
  if (a == 0) {
    return 0;
  }
  // Halves round down, which is what brings 0xDD at alpha 0xAA back as 0xDC.
  auto channel = [a](std::uint32_t c) {
    // The 147 stored for 0xDD at alpha 0xAA gives (37485 + 84) / 170 = 220, which is 0xDC. The cap
    // is for a channel larger than its alpha: 101 at alpha 100 would come out as 258.
    return std::min<std::uint32_t>((c * 255 + (a - 1) / 2) / a, 255);
  };
  return a << 24 | channel(argb >> 16 & 0xFF) << 16 | channel(argb >> 8 & 0xFF) << 8 |
         channel(argb & 0xFF);
}

std::uint32_t Stored(const Bitmap& b, std::uint32_t argb) {
  // An opaque bitmap ignores the alpha it is given; at 255 premultiplying changes nothing, so the
  // colour is kept as it is.
  return b.transparent ? Premultiply(argb) : (argb | 0xFF000000u);
}

int Coordinate(Machine& m, const Value& v) {
  double n = m.ToNumber(v);
  // NaN and the infinities become 0, so such a coordinate means the first column or row and not a
  // place outside.
  return std::isfinite(n) ? ToInt32(n) : 0;
}

// The body may use args[0] up to args[needed - 1] without checking; arguments past that are
// optional, and the body has to test for them.
void Method(Machine& m, Object* proto, const std::string& name, std::size_t needed,
            BitmapMethod body) {
  m.Native(proto, name, [needed, body](Machine& mm, const Value& self, std::vector<Value>& args) {
    Bitmap* b = BitmapOf(self);
    if (b == nullptr || args.size() < needed) {
      return Value::Number(-1);
    }
    return body(mm, *b, args);
  });
}

// Pixels lie row by row, so in a bitmap 10 wide (3, 2) is index 23. A disposed bitmap keeps its
// width and height while its pixels are gone, so it must not be passed here.
std::uint32_t* PixelAt(Bitmap& b, int x, int y) {
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) {
    return nullptr;
  }
  return &b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) +
                   static_cast<std::size_t>(x)];
}

}  // namespace bitmap

namespace {

using namespace bitmap;

bool SizeAllowed(int version, double width, double height) {
  // Written as a negated test so that NaN, which fails every comparison, is refused as well.
  if (!(width >= 1 && height >= 1)) {
    return false;
  }
  if (version <= 9) {
    return width <= 2880 && height <= 2880;
  }
  // Both limits apply: 4096 by 4096 is 16777216 pixels, one too many, though each side is allowed.
  // The product is taken in doubles and cannot overflow an int.
  return width <= 8191 && height <= 8191 && width * height <= 16'777'215;
}

void InitBitmap(Machine& m, Object* self, std::vector<Value>& args, int width, int height) {
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = width;
  bitmap->height = height;
  // Without a third argument the bitmap is transparent, and without a fourth it is filled with
  // opaque white. This flag must be set before Stored is called, which reads it to choose the form
  // of the fill.
  bitmap->transparent = args.size() < 3 || m.ToBoolean(args[2]);
  std::uint32_t fill = args.size() < 4 ? 0xFFFFFFFFu : ToUint32(m.ToNumber(args[3]));
  bitmap->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                        Stored(*bitmap, fill));
  self->host = std::move(bitmap);
}

bool SizeFrom(Machine& m, std::vector<Value>& args, int& width, int& height) {
  double w = args.empty() ? 0 : m.ToNumber(args[0]);
  double h = args.size() < 2 ? 0 : m.ToNumber(args[1]);
  // The size is checked as doubles, before the casts, so NaN or a huge number never reaches an
  // int. A missing side counts as 0 and fails; width and height are then left untouched.
  if (!SizeAllowed(m.version, w, h)) {
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

void Getter(Machine& m, Object* proto, const std::string& name,
            std::function<Value(Machine&, Bitmap&)> get) {
  Object* f = m.NewObject(m.function_proto);
  f->cls = ObjectClass::Function;
  f->native = [get](Machine& mm, const Value& self, std::vector<Value>&) {
    Bitmap* b = BitmapOf(self);
    return b != nullptr ? get(mm, *b) : Value::Number(-1);
  };
  // Enumerable, as for-in over a bitmap lists them.
  proto->SetWithFlags(m.Key(name), name, Value::Undefined(), kDontDelete);
  // The property has to be set first, or Find would have no entry to hang the getter on.
  proto->Find(m.Key(name))->getter = f;
}

void DefinePixelMethods(Machine& m, Object* proto) {
  Method(m, proto, "getPixel", 2, [](Machine& mm, Bitmap& b, std::vector<Value>& a) {
    std::uint32_t* p = PixelAt(b, Coordinate(mm, a[0]), Coordinate(mm, a[1]));
    return Value::Number(p != nullptr ? Unmultiply(*p) & 0xFFFFFF : 0);
  });
  Method(m, proto, "getPixel32", 2, [](Machine& mm, Bitmap& b, std::vector<Value>& a) {
    std::uint32_t* p = PixelAt(b, Coordinate(mm, a[0]), Coordinate(mm, a[1]));
    // The 32 bits are answered as a signed number: opaque white reads as -1 and opaque black as
    // -16777216.
    return Value::Number(p != nullptr ? static_cast<std::int32_t>(Unmultiply(*p)) : 0);
  });
  Method(m, proto, "setPixel", 3, [](Machine& mm, Bitmap& b, std::vector<Value>& a) {
    int x = Coordinate(mm, a[0]), y = Coordinate(mm, a[1]);
    std::uint32_t rgb = ToUint32(mm.ToNumber(a[2])) & 0xFFFFFF;
    // The pixel keeps its alpha, and the new colour is premultiplied by it. On a fully transparent
    // pixel the result is 0 again, so the colour does not stick.
    if (std::uint32_t* p = PixelAt(b, x, y)) {
      *p = Stored(b, (*p & 0xFF000000u) | rgb);
    }
    return Value::Number(0);
  });
  Method(m, proto, "setPixel32", 3, [](Machine& mm, Bitmap& b, std::vector<Value>& a) {
    int x = Coordinate(mm, a[0]), y = Coordinate(mm, a[1]);
    std::uint32_t argb = ToUint32(mm.ToNumber(a[2]));
    if (std::uint32_t* p = PixelAt(b, x, y)) {
      *p = Stored(b, argb);
    }
    return Value::Number(0);
  });
  Method(m, proto, "fillRect", 2, [](Machine& mm, Bitmap& b, std::vector<Value>& a) {
    if (!a[0].is_object()) {
      return Value::Number(-1);
    }
    double r[4];
    const char* fields[] = {"x", "y", "width", "height"};
    // Get is used, so inherited fields count too. All four are read before any pixel changes, and
    // a missing one answers -1.
    for (int i = 0; i < 4; ++i) {
      Value v = mm.Get(a[0], fields[i]);
      if (v.is_undefined()) {
        return Value::Number(-1);
      }
      r[i] = mm.ToNumber(v);
    }
    std::uint32_t color = Stored(b, ToUint32(mm.ToNumber(a[1])));
    auto clamp = [](double v, int hi) {
      return std::isfinite(v) ? static_cast<int>(std::clamp(v, 0.0, static_cast<double>(hi))) : 0;
    };
    int x0 = clamp(r[0], b.width), y0 = clamp(r[1], b.height);
    // The far edges come from the unclamped start, so a rectangle over the left edge is cut and
    // not shifted: x -5 with width 10 fills columns 0 to 4. A negative width fills nothing, and
    // neither does an infinite one, whose edge becomes 0.
    int x1 = clamp(r[0] + r[2], b.width), y1 = clamp(r[1] + r[3], b.height);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        *PixelAt(b, x, y) = color;
      }
    }
    return Value::Number(0);
  });
}

}  // namespace

void InstallBitmapData(Machine& m) {
  using namespace bitmap;
  if (m.version < 8) {
    return;  // the flash package is not there for older movies
  }
  Object* proto = m.NewObject(m.object_proto);
  // The first function puts a bitmap on the object it is called on, the second makes a new object
  // from proto. With a bad size the first leaves its object as it was and the second answers
  // undefined.
  Object* ctor = m.NewFunction(
      [](Machine& mm, const Value& self, std::vector<Value>& args) {
        int width = 0, height = 0;
        if (self.is_object() && SizeFrom(mm, args, width, height)) {
          InitBitmap(mm, self.object, args, width, height);
        }
        return Value::Undefined();
      },
      [proto](Machine& mm, const Value&, std::vector<Value>& args) {
        int width = 0, height = 0;
        if (!SizeFrom(mm, args, width, height)) {
          return Value::Undefined();
        }
        Object* o = mm.NewObject(proto);
        InitBitmap(mm, o, args, width, height);
        return Value::Obj(o);
      });
  // Several functions below capture proto as a bare pointer, so it must outlive them even if a
  // script replaces the prototype property.
  KeepAlive(m, proto);
  m.Define(proto, "constructor", Value::Obj(ctor));
  m.Define(ctor, "prototype", Value::Obj(proto));

  Getter(m, proto, "width", [](Machine&, Bitmap& b) { return Value::Number(b.width); });
  Getter(m, proto, "height", [](Machine&, Bitmap& b) { return Value::Number(b.height); });
  Getter(m, proto, "transparent", [](Machine&, Bitmap& b) { return Value::Bool(b.transparent); });
  // Rectangle is looked up at each read, so the class found there at that moment is used, and each
  // read builds a new one.
  Getter(m, proto, "rectangle", [](Machine& mm, Bitmap& b) {
    Value geom = mm.Get(mm.Get(Value::Obj(mm.global), "flash"), "geom");
    Value rectangle = geom.is_object() ? mm.Get(geom, "Rectangle") : Value::Undefined();
    return mm.Construct(rectangle, {Value::Number(0), Value::Number(0), Value::Number(b.width),
                                    Value::Number(b.height)});
  });
  DefinePixelMethods(m, proto);
  Method(m, proto, "dispose", 0, [](Machine&, Bitmap& b, std::vector<Value>&) {
    // From here on BitmapOf gives null, so later calls, a second dispose included, answer -1.
    // clear alone would keep the memory reserved.
    b.disposed = true;
    b.pixels.clear();
    b.pixels.shrink_to_fit();
    return Value::Undefined();
  });
  m.Native(proto, "clone", [proto](Machine& mm, const Value& self, std::vector<Value>&) {
    Bitmap* b = BitmapOf(self);
    if (b == nullptr) {
      return Value::Number(-1);
    }
    Object* o = mm.NewObject(proto);
    // The Bitmap is copied with its pixels and its transparent flag, so drawing on one of the two
    // does not show in the other.
    o->host = std::make_unique<Bitmap>(*b);
    return Value::Obj(o);
  });

  InstallBitmapOps(m, proto);

  // An exported bitmap of the movie, as a new BitmapData; only bitmaps whose
  // pixels the file holds as they are can be had without a decoder.
  m.Native(ctor, "loadBitmap", [proto](Machine& mm, const Value&, std::vector<Value>& args) {
    const SwfMovie* movie = mm.player.movie();
    if (movie == nullptr || args.empty()) {
      return Value::Undefined();
    }
    std::string name = mm.ToString(args[0]);
    // The export table is searched by the lowered name, so its keys have to be lower case to be
    // found. The cast to unsigned char is needed because tolower is undefined for negative values.
    for (char& c : name) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    auto exported = movie->exports.find(name);
    const BitmapDef* def =
        exported != movie->exports.end() ? movie->FindBitmap(exported->second) : nullptr;
    // PixelAt relies on there being exactly width * height pixels, so a bitmap with any other
    // number is refused.
    if (def == nullptr || def->pixels.empty() ||
        def->pixels.size() !=
            static_cast<std::size_t>(def->width) * static_cast<std::size_t>(def->height)) {
      return Value::Undefined();
    }
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->width = def->width;
    bitmap->height = def->height;
    // A copy, so a script's changes do not reach the movie's own bitmap. The pixels are taken as
    // already premultiplied, and transparent keeps its default of true.
    bitmap->pixels = def->pixels;
    Object* o = mm.NewObject(proto);
    o->host = std::move(bitmap);
    return Value::Obj(o);
  });

  // The stubs made the flash packages; this replaces display's placeholder.
  m.Put(m.Get(m.Get(Value::Obj(m.global), "flash"), "display"), "BitmapData", Value::Obj(ctor));
}

}  // namespace quellwin::swf
