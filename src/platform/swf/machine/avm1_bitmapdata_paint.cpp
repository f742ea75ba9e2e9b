// BitmapData's methods that change pixels from a rule or another bitmap:
// colour transforms, channel and pixel copies, flood fills and the colour
// matrix filter. Colours are worked on unmultiplied and stored back as the
// bitmap keeps them.

#include <algorithm>
#include <cmath>
#include <vector>

#include "avm1_bitmap.h"
#include "avm1_filter_data.h"

namespace quellwin::swf::bitmap {
namespace {

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

// A rectangle is any object with its four fields; false when one is missing.
bool ReadRect(Machine& m, const Value& v, Area& out) {
  if (!v.is_object()) {
    return false;
  }
  const char* fields[] = {"x", "y", "width", "height"};
  int values[4];
  for (int i = 0; i < 4; ++i) {
    Value field = m.Get(v, fields[i]);
    if (field.is_undefined()) {
      return false;
    }
    values[i] = Coordinate(m, field);
  }
  out = {values[0], values[1], values[2], values[3]};
  return true;
}

// A destination that is not a point is the origin.
void ReadPoint(Machine& m, const Value& v, int& x, int& y) {
  x = v.is_object() ? Coordinate(m, m.Get(v, "x")) : 0;
  y = v.is_object() ? Coordinate(m, m.Get(v, "y")) : 0;
}

// The source, its rectangle and the destination point that the copying
// methods share; a negative code names what is wrong, as threshold answers.
struct Copy {
  Bitmap source;  // a snapshot: the source may be the destination
  Area from;
  int to_x = 0, to_y = 0;
};

int ReadCopy(Machine& m, std::vector<Value>& args, Copy& out) {
  bool is_bitmap =
      args[0].is_object() && dynamic_cast<Bitmap*>(args[0].object->host.get()) != nullptr;
  if (!is_bitmap) {
    return -2;
  }
  Bitmap* source = BitmapOf(args[0]);
  if (source == nullptr) {
    return -3;
  }
  if (!ReadRect(m, args[1], out.from)) {
    return -4;
  }
  ReadPoint(m, args[2], out.to_x, out.to_y);
  out.source = *source;
  return 0;
}

// Calls `each` with the place in the source and the source pixel as stored
// (premultiplied) and the destination pixel, for every place the rectangle,
// moved to the point, covers in both.
template <typename Each>
void ForEachCopied(Copy& c, Bitmap& dest, Each each) {
  int x0 = std::max({c.from.x, 0, c.from.x - c.to_x});
  int y0 = std::max({c.from.y, 0, c.from.y - c.to_y});
  int x1 = std::min({c.from.x + c.from.width, c.source.width, c.from.x - c.to_x + dest.width});
  int y1 = std::min({c.from.y + c.from.height, c.source.height, c.from.y - c.to_y + dest.height});
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      std::uint32_t* s = PixelAt(c.source, x, y);
      std::uint32_t* d = PixelAt(dest, x - c.from.x + c.to_x, y - c.from.y + c.to_y);
      if (s != nullptr && d != nullptr) {
        each(x - c.from.x, y - c.from.y, *s, *d);
      }
    }
  }
}

std::uint32_t Channel(std::uint32_t argb, int shift) {
  return argb >> shift & 0xFFu;
}

std::uint32_t Clamp255(double v) {
  return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0));
}

// A colour channel's shift for BitmapDataChannel's bits (red 1, green 2,
// blue 4, alpha 8); -1 for anything else.
int ChannelShift(std::uint32_t channel) {
  switch (channel) {
    case 1:
      return 16;
    case 2:
      return 8;
    case 4:
      return 0;
    case 8:
      return 24;
    default:
      return -1;
  }
}

}  // namespace

void InstallBitmapPaint(Machine& m, Object* proto) {
  // Multipliers and offsets in 8.8 fixed point, as the reference works them:
  // the sum saturates only at the end. A transform that only raises alpha
  // leaves the pixels as they are, and pixels with no alpha gain none.
  Method(m, proto, "colorTransform", 2, [](Machine& mm, Bitmap& b, std::vector<Value>& args) {
    Area area;
    if (!ReadRect(mm, args[0], area) || !args[1].is_object()) {
      return Value::Number(-1);
    }
    const char* multipliers[] = {"alphaMultiplier", "redMultiplier", "greenMultiplier",
                                 "blueMultiplier"};
    const char* offsets[] = {"alphaOffset", "redOffset", "greenOffset", "blueOffset"};
    int mult[4], add[4];
    for (int i = 0; i < 4; ++i) {
      double f = mm.ToNumber(mm.Get(args[1], multipliers[i]));
      double o = mm.ToNumber(mm.Get(args[1], offsets[i]));
      mult[i] = std::isfinite(f) ? static_cast<std::int16_t>(ToInt32(f * 256)) : 0;
      add[i] = std::isfinite(o) ? static_cast<std::int16_t>(ToInt32(o)) : 0;
    }
    bool colours_kept = mult[1] == 256 && mult[2] == 256 && mult[3] == 256 && add[0] == 0 &&
                        add[1] == 0 && add[2] == 0 && add[3] == 0;
    if (colours_kept && mult[0] >= 256) {
      return Value::Number(0);
    }
    int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    int x1 = std::min(area.x + area.width, b.width), y1 = std::min(area.y + area.height, b.height);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        std::uint32_t& p = *PixelAt(b, x, y);
        if (b.transparent && (p >> 24) == 0) {
          continue;
        }
        std::uint32_t c = b.transparent ? Unmultiply(p) : p;
        std::uint32_t out = 0;
        for (int i = 0; i < 4; ++i) {
          int shift = 24 - 8 * i;
          int v = (static_cast<int>(Channel(c, shift)) * mult[i] >> 8) + add[i];
          out |= static_cast<std::uint32_t>(std::clamp(v, 0, 255)) << shift;
        }
        p = Stored(b, out);
      }
    }
    return Value::Number(0);
  });

  // One channel of the source into one channel of this bitmap; the others
  // stay. An opaque bitmap has no alpha channel to write.
  Method(m, proto, "copyChannel", 5, [](Machine& mm, Bitmap& b, std::vector<Value>& args) {
    Copy c;
    if (int code = ReadCopy(mm, args, c); code != 0) {
      return Value::Number(code);
    }
    int from = ChannelShift(ToUint32(mm.ToNumber(args[3])));
    int to = ChannelShift(ToUint32(mm.ToNumber(args[4])));
    if (from < 0 || to < 0 || (to == 24 && !b.transparent)) {
      return Value::Number(0);
    }
    ForEachCopied(c, b, [&b, from, to](int, int, std::uint32_t s, std::uint32_t& d) {
      std::uint32_t colour = b.transparent ? Unmultiply(d) : d;
      colour = (colour & ~(0xFFu << to)) | Channel(Unmultiply(s), from) << to;
      d = Stored(b, colour);
    });
    return Value::Number(0);
  });

  // The source's pixels as they are, or laid over this bitmap's with
  // mergeAlpha; an alpha bitmap, from its point, scales the source's alpha
  // first. An opaque bitmap stays opaque and takes the premultiplied colour.
  // Blending works on premultiplied pixels and truncates, as the reference's
  // results show.
  Method(m, proto, "copyPixels", 3, [](Machine& mm, Bitmap& b, std::vector<Value>& args) {
    Copy c;
    if (int code = ReadCopy(mm, args, c); code != 0) {
      return Value::Number(code);
    }
    Bitmap* alpha = args.size() > 3 ? BitmapOf(args[3]) : nullptr;
    int alpha_x = 0, alpha_y = 0;
    if (alpha != nullptr && args.size() > 4) {
      ReadPoint(mm, args[4], alpha_x, alpha_y);
    }
    bool merge = args.size() > 5 && mm.ToBoolean(args[5]);
    ForEachCopied(c, b, [&](int x, int y, std::uint32_t s, std::uint32_t& d) {
      if (alpha != nullptr) {
        std::uint32_t* a = PixelAt(*alpha, alpha_x + x, alpha_y + y);
        std::uint32_t scale = a != nullptr ? *a >> 24 : 0;
        std::uint32_t scaled = 0;
        for (int shift = 0; shift <= 24; shift += 8) {
          scaled |= Channel(s, shift) * scale / 255 << shift;
        }
        s = scaled;
      }
      if (!merge && alpha == nullptr) {
        d = b.transparent ? s : (s | 0xFF000000u);  // premultiplied colour, made opaque
        return;
      }
      std::uint32_t a = s >> 24, out = 0;
      for (int shift = 0; shift <= 24; shift += 8) {
        std::uint32_t v = Channel(s, shift) + Channel(d, shift) * (255 - a) / 255;
        out |= std::min<std::uint32_t>(v, 255) << shift;
      }
      d = b.transparent ? out : (out | 0xFF000000u);
    });
    return Value::Number(0);
  });

  // Every pixel joined to (x, y) through edges and of the very colour it has
  // takes the new colour. A work list, not recursion: a region can be the
  // whole bitmap.
  Method(m, proto, "floodFill", 3, [](Machine& mm, Bitmap& b, std::vector<Value>& args) {
    int x = Coordinate(mm, args[0]), y = Coordinate(mm, args[1]);
    std::uint32_t* start = PixelAt(b, x, y);
    if (start == nullptr) {
      return Value::Number(0);
    }
    std::uint32_t from = *start;
    std::uint32_t to = Stored(b, ToUint32(mm.ToNumber(args[2])));
    if (from == to) {
      return Value::Number(0);
    }
    std::vector<std::pair<int, int>> work{{x, y}};
    *start = to;
    while (!work.empty()) {
      auto [px, py] = work.back();
      work.pop_back();
      const std::pair<int, int> next[] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
      for (const auto& [nx, ny] : next) {
        if (std::uint32_t* p = PixelAt(b, nx, ny); p != nullptr && *p == from) {
          *p = to;
          work.emplace_back(nx, ny);
        }
      }
    }
    return Value::Number(0);
  });

  // A filter applied from the source into this bitmap. The colour matrix is
  // worked here, on unmultiplied colours, each row four factors and an offset.
  // Other filters copy the pixels as they are.
  Method(m, proto, "applyFilter", 4, [](Machine& mm, Bitmap& b, std::vector<Value>& args) {
    Copy c;
    if (int code = ReadCopy(mm, args, c); code != 0) {
      return Value::Number(code);
    }
    const filters::FilterData* filter = filters::DataOf(args[3]);
    if (filter == nullptr) {
      return Value::Number(-1);
    }
    bool matrix = filter->kind == filters::Kind::ColorMatrix && filter->matrix.size() >= 20;
    const std::vector<double>& k = filter->matrix;
    ForEachCopied(c, b, [&b, matrix, &k](int, int, std::uint32_t stored, std::uint32_t& d) {
      std::uint32_t s = Unmultiply(stored);
      if (!matrix) {
        d = Stored(b, s);
        return;
      }
      double in[4] = {static_cast<double>(Channel(s, 16)), static_cast<double>(Channel(s, 8)),
                      static_cast<double>(Channel(s, 0)), static_cast<double>(Channel(s, 24))};
      const int shifts[4] = {16, 8, 0, 24};
      std::uint32_t out = 0;
      for (int row = 0; row < 4; ++row) {
        const double* r = &k[static_cast<std::size_t>(row) * 5];
        out |= Clamp255(r[0] * in[0] + r[1] * in[1] + r[2] * in[2] + r[3] * in[3] + r[4])
               << shifts[row];
      }
      d = Stored(b, out);
    });
    return Value::Number(0);
  });
}

}  // namespace quellwin::swf::bitmap
