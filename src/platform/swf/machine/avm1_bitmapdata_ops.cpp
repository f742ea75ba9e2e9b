// BitmapData's methods that read a bitmap as a whole: hit tests, thresholds,
// scrolling, colour bounds and comparison.

#include <algorithm>
#include <cmath>

#include "avm1_bitmap.h"
#include "avm1_xml.h"

namespace quellwin::swf::bitmap {

// Adds to the given prototype the BitmapData methods that scan areas of pixels. They are
// registered through Method, so a disposed bitmap or too few arguments has been answered with -1
// before a body runs; the bodies give further negative codes for arguments of the wrong kind.
// Tests on alpha alone read the stored pixel directly, since premultiplying leaves alpha
// unchanged, while tests on colour go through Unmultiply first. Where pixels are moved or may be
// read from the bitmap being written, the loops read from a copy taken beforehand.
void InstallBitmapOps(Machine& m, Object* proto) {
  // Whether opaque enough pixels meet another bitmap's, a rectangle or a point,
  // all placed in one space by the points given. Points and rectangles must
  // hold their own fields; negative codes name the argument that is wrong.
  Method(m, proto, "hitTest", 3, [](Machine& mm, Bitmap& a, std::vector<Value>& args) {
    auto arg = [&args](std::size_t i) { return i < args.size() ? args[i] : Value::Undefined(); };
    auto own = [&mm](const Value& v, const char* name) {
      const Property* p = v.is_object() ? v.object->Find(mm.Key(name)) : nullptr;
      return p != nullptr && !p->deleted;
    };
    // Fractions are cut towards zero and anything not finite becomes 0, so the loops below start
    // and step on whole pixels.
    auto number = [&mm](const Value& v, const char* name) {
      double n = mm.ToNumber(mm.Get(v, name));
      return std::isfinite(n) ? std::trunc(n) : 0.0;
    };
    Value first = arg(0);
    if (!own(first, "x") || !own(first, "y")) {
      return Value::Number(-2);
    }
    double fx = number(first, "x"), fy = number(first, "y");
    // A threshold that is not a number lets every pixel through.
    auto limit = [&mm](const Value& v) {
      double n = mm.ToNumber(v);
      // Every alpha is at least 0, which is why 0 lets all pixels through; a threshold above 255
      // lets none through.
      return std::isnan(n) ? 0.0 : n;
    };
    double threshold = limit(arg(1));
    Value second = arg(2);
    // The cast is made here and not by BitmapOf, so that a disposed bitmap is told apart from an
    // object that is no bitmap and may still be a rectangle or a point.
    if (second.is_object() && dynamic_cast<Bitmap*>(second.object->host.get()) != nullptr) {
      Bitmap* b = BitmapOf(second);
      if (b == nullptr) {
        return Value::Number(-3);
      }
      // Without a point the other bitmap sits at the origin.
      Value at = arg(3);
      // Only the number of arguments counts, so an undefined passed as the fourth one is a bad
      // point and answers -4.
      bool given = args.size() > 3;
      if (given && (!own(at, "x") || !own(at, "y"))) {
        return Value::Number(-4);
      }
      double sx = given ? number(at, "x") : 0, sy = given ? number(at, "y") : 0;
      double second_threshold = limit(arg(4));
      // Only the overlap is walked: two bitmaps 10 wide at x 0 and 6 share 6 to 9, which are
      // columns 6 to 9 of the first and 0 to 3 of the second.
      double x0 = std::max(fx, sx), y0 = std::max(fy, sy);
      double x1 = std::min(fx + a.width, sx + b->width),
             y1 = std::min(fy + a.height, sy + b->height);
      for (double y = y0; y < y1; ++y) {
        for (double x = x0; x < x1; ++x) {
          std::uint32_t* p = PixelAt(a, static_cast<int>(x - fx), static_cast<int>(y - fy));
          std::uint32_t* q = PixelAt(*b, static_cast<int>(x - sx), static_cast<int>(y - sy));
          if (p != nullptr && q != nullptr && (*p >> 24) >= threshold &&
              (*q >> 24) >= second_threshold) {
            return Value::Bool(true);
          }
        }
      }
      return Value::Bool(false);
    }
    // This must come before the point test, because a rectangle has x and y too and would be taken
    // for a point.
    if (own(second, "width") && own(second, "height") && own(second, "x") && own(second, "y")) {
      // The rectangle is moved into this bitmap's own coordinates. With the first point at x 5, a
      // rectangle at 8 with width 4 starts at column 3, and on a bitmap 6 wide columns 3 to 5 are
      // tested.
      double rx = number(second, "x") - fx, ry = number(second, "y") - fy;
      double x0 = std::max(rx, 0.0), y0 = std::max(ry, 0.0);
      double x1 = std::min(rx + number(second, "width"), static_cast<double>(a.width));
      double y1 = std::min(ry + number(second, "height"), static_cast<double>(a.height));
      for (double y = y0; y < y1; ++y) {
        for (double x = x0; x < x1; ++x) {
          if (std::uint32_t* p = PixelAt(a, static_cast<int>(x), static_cast<int>(y));
              p != nullptr && (*p >> 24) >= threshold) {
            return Value::Bool(true);
          }
        }
      }
      return Value::Bool(false);
    }
    if (own(second, "x") && own(second, "y")) {
      std::uint32_t* p = PixelAt(a, static_cast<int>(number(second, "x") - fx),
                                 static_cast<int>(number(second, "y") - fy));
      // A point outside the bitmap is a plain miss, not an error.
      return Value::Bool(p != nullptr && (*p >> 24) >= threshold);
    }
    return Value::Number(-3);
  });

  // Sets the pixels whose masked source colour passes the test to `color`
  // (others take the source's when copySource is set); answers how many passed.
  Method(m, proto, "threshold", 5, [](Machine& mm, Bitmap& b, std::vector<Value>& args) {
    bool is_bitmap =
        args[0].is_object() && dynamic_cast<Bitmap*>(args[0].object->host.get()) != nullptr;
    Bitmap* source = BitmapOf(args[0]);
    // Checked before the null test, as BitmapOf gives null in both cases: -2 means no bitmap at
    // all, -3 a disposed one.
    if (!is_bitmap) {
      return Value::Number(-2);
    }
    if (source == nullptr) {
      return Value::Number(-3);
    }
    // Unlike the check in hitTest this one goes through Get, so inherited fields are accepted.
    auto has = [&mm](const Value& v, const char* name) {
      return v.is_object() && !mm.Get(v, name).is_undefined();
    };
    if (!has(args[1], "x") || !has(args[1], "y") || !has(args[1], "width") ||
        !has(args[1], "height")) {
      return Value::Number(-4);
    }
    std::string op = mm.ToString(args[3]);
    std::uint32_t limit = ToUint32(mm.ToNumber(args[4]));
    // Without a colour, passing pixels become fully transparent black; without a mask, all 32 bits
    // take part in the test.
    std::uint32_t color = args.size() > 5 ? ToUint32(mm.ToNumber(args[5])) : 0;
    std::uint32_t mask = args.size() > 6 ? ToUint32(mm.ToNumber(args[6])) : 0xFFFFFFFFu;
    bool copy = args.size() > 7 && mm.ToBoolean(args[7]);
    auto passes = [&op](std::uint32_t v, std::uint32_t t) {
      if (op == "<")
        return v < t;
      if (op == "<=")
        return v <= t;
      if (op == ">")
        return v > t;
      if (op == ">=")
        return v >= t;
      if (op == "==")
        return v == t;
      if (op == "!=")
        return v != t;
      return false;
    };
    // An unknown operator stops here, before any pixel is touched, so copySource copies nothing
    // either.
    if (op != "<" && op != "<=" && op != ">" && op != ">=" && op != "==" && op != "!=") {
      return Value::Number(0);
    }
    int rx = Coordinate(mm, mm.Get(args[1], "x")), ry = Coordinate(mm, mm.Get(args[1], "y"));
    int rw = Coordinate(mm, mm.Get(args[1], "width"));
    int rh = Coordinate(mm, mm.Get(args[1], "height"));
    // A destination that is not a point is the origin.
    int px = args[2].is_object() ? Coordinate(mm, mm.Get(args[2], "x")) : 0;
    int py = args[2].is_object() ? Coordinate(mm, mm.Get(args[2], "y")) : 0;
    // With the destination one pixel to the right of the source in the same bitmap, each write
    // would otherwise become the source of the next column.
    std::vector<std::uint32_t> from = source->pixels;  // the source may be this bitmap
    Bitmap copy_of = *source;
    copy_of.pixels = from;
    int count = 0;
    // The second bound keeps a giant rectangle from looping on: with two bitmaps 100 high, the
    // rows stop at 200 whatever height was given.
    for (int y = 0; y < rh && y < b.height + source->height; ++y) {
      for (int x = 0; x < rw && x < b.width + source->width; ++x) {
        std::uint32_t* s = PixelAt(copy_of, rx + x, ry + y);
        std::uint32_t* d = PixelAt(b, px + x, py + y);
        // Positions outside either bitmap are neither changed nor counted.
        if (s == nullptr || d == nullptr) {
          continue;
        }
        std::uint32_t value = Unmultiply(*s);
        // Both sides are masked, so with mask 0x00FF0000 and limit 0x00800000 the operator ">"
        // passes pixels whose red is above 0x80. The colour written is not masked.
        if (passes(value & mask, limit & mask)) {
          *d = Stored(b, color);
          ++count;
        } else if (copy) {
          *d = Stored(b, value);
        }
      }
    }
    return Value::Number(count);
  });

  // Moves the pixels; what the move uncovers keeps its old pixels.
  Method(m, proto, "scroll", 2, [](Machine& mm, Bitmap& b, std::vector<Value>& args) {
    int dx = Coordinate(mm, args[0]), dy = Coordinate(mm, args[1]);
    std::vector<std::uint32_t> before = b.pixels;
    for (int y = 0; y < b.height; ++y) {
      for (int x = 0; x < b.width; ++x) {
        // Each target pixel looks up where it came from, so with dx 1 the row [a, b, c] becomes
        // [a, a, b]. Reading from b.pixels itself would spread the first a over the whole row.
        long sx = static_cast<long>(x) - dx, sy = static_cast<long>(y) - dy;
        if (sx >= 0 && sy >= 0 && sx < b.width && sy < b.height) {
          b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) +
                   static_cast<std::size_t>(x)] =
              before[static_cast<std::size_t>(sy) * static_cast<std::size_t>(b.width) +
                     static_cast<std::size_t>(sx)];
        }
      }
    }
    return Value::Number(0);  // as the pixel setters answer
  });

  // The bounds of the pixels whose masked colour is (or, with false, is not)
  // the masked colour given.
  Method(m, proto, "getColorBoundsRect", 2, [](Machine& mm, Bitmap& b, std::vector<Value>& args) {
    std::uint32_t mask = ToUint32(mm.ToNumber(args[0]));
    // The colour is masked as well; a bit set outside the mask could otherwise never match.
    std::uint32_t color = ToUint32(mm.ToNumber(args[1])) & mask;
    bool find = args.size() < 3 || mm.ToBoolean(args[2]);
    // The box starts inside out, so the first hit sets all four sides, and x1 still at -1 means
    // that nothing was found.
    int x0 = b.width, y0 = b.height, x1 = -1, y1 = -1;
    for (int y = 0; y < b.height; ++y) {
      for (int x = 0; x < b.width; ++x) {
        bool same = (Unmultiply(*PixelAt(b, x, y)) & mask) == color;
        if (same == find) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
      }
    }
    Value geom = mm.Get(mm.Get(Value::Obj(mm.global), "flash"), "geom");
    Value rectangle = geom.is_object() ? mm.Get(geom, "Rectangle") : Value::Undefined();
    if (x1 < 0) {
      return mm.Construct(rectangle,
                          {Value::Number(0), Value::Number(0), Value::Number(0), Value::Number(0)});
    }
    // Both corners belong to the box, hence the 1: hits from column 2 to column 4 give a width of
    // 3.
    return mm.Construct(rectangle, {Value::Number(x0), Value::Number(y0),
                                    Value::Number(x1 - x0 + 1), Value::Number(y1 - y0 + 1)});
  });

  // 0 when equal, negative codes when they cannot be compared, else a bitmap of
  // the differences: colour channels where the colours differ, otherwise the
  // alpha difference over white.
  Method(m, proto, "compare", 1, [proto](Machine& mm, Bitmap& a, std::vector<Value>& args) {
    Bitmap* b = args.empty() ? nullptr : BitmapOf(args[0]);
    if (b == nullptr) {
      return Value::Number(-2);
    }
    // Width is checked before height, so bitmaps that differ in both answer -3.
    if (a.width != b->width) {
      return Value::Number(-3);
    }
    if (a.height != b->height) {
      return Value::Number(-4);
    }
    auto diff = std::make_unique<Bitmap>();
    diff->width = a.width;
    diff->height = a.height;
    // Pixels that are equal keep this 0 and stay fully transparent in the result.
    diff->pixels.assign(a.pixels.size(), 0);
    bool same = true;
    for (std::size_t i = 0; i < a.pixels.size() && i < b->pixels.size(); ++i) {
      // The colours are compared as a script would read them, not as they are stored.
      std::uint32_t p = Unmultiply(a.pixels[i]), q = Unmultiply(b->pixels[i]);
      if (p == q) {
        continue;
      }
      same = false;
      // The difference wraps within its byte: 0x10 against 0x20 gives 0xF0. Higher channels left
      // by the shift do not disturb the low byte that is kept.
      auto channel = [p, q](int shift) { return ((p >> shift) - (q >> shift)) & 0xFFu; };
      // If only alpha differs, 0xFF against 0x80 gives 0x7FFFFFFF. If the colours differ, the
      // result is opaque and a difference in alpha does not show.
      std::uint32_t value = (p & 0xFFFFFF) != (q & 0xFFFFFF)
                                ? 0xFF000000u | channel(16) << 16 | channel(8) << 8 | channel(0)
                                : channel(24) << 24 | 0xFFFFFFu;
      diff->pixels[i] = Premultiply(value);
    }
    // With no difference at all the prepared bitmap is dropped and the number 0 is the answer.
    if (same) {
      return Value::Number(0);
    }
    Object* o = mm.NewObject(proto);
    o->host = std::move(diff);
    return Value::Obj(o);
  });
}

}  // namespace quellwin::swf::bitmap
