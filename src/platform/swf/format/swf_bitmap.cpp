#include "swf_bitmap.h"

#include <zlib.h>

#include <algorithm>

namespace quellwin::swf {
namespace {

// Inflates exactly `expected` bytes or fewer (a short stream leaves zeros).
std::vector<std::uint8_t> InflateAll(std::span<const std::uint8_t> in, std::size_t expected) {
  std::vector<std::uint8_t> out(expected, 0);
  if (expected == 0) {
    return out;
  }
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    throw SwfFormatError("zlib could not start");
  }
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 0xFFFFFFFFu));
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  inflate(&z, Z_FINISH);
  inflateEnd(&z);
  return out;
}

bool IsJpeg(std::span<const std::uint8_t> d) {
  return d.size() >= 2 && d[0] == 0xFF && (d[1] == 0xD8 || d[1] == 0xD9);
}

// SWF JPEG data may start with an extra end/start marker pair, and DefineBits
// has its tables apart: joined here into one stream a decoder reads.
std::vector<std::uint8_t> JoinJpeg(std::span<const std::uint8_t> tables,
                                   std::span<const std::uint8_t> image) {
  auto strip = [](std::span<const std::uint8_t> d) {
    if (d.size() >= 4 && d[0] == 0xFF && d[1] == 0xD9 && d[2] == 0xFF && d[3] == 0xD8) {
      d = d.subspan(4);
    }
    return d;
  };
  image = strip(image);
  tables = strip(tables);
  std::vector<std::uint8_t> out;
  if (!tables.empty() && IsJpeg(image)) {
    // Tables without their end marker, the image without its start marker.
    std::size_t table_end = tables.size();
    if (table_end >= 2 && tables[table_end - 2] == 0xFF && tables[table_end - 1] == 0xD9) {
      table_end -= 2;
    }
    out.assign(tables.begin(), tables.begin() + static_cast<std::ptrdiff_t>(table_end));
    out.insert(out.end(), image.begin() + 2, image.end());
    return out;
  }
  out.assign(image.begin(), image.end());
  // A marker pair in the middle (end of one stream, start of the next) is dropped.
  for (std::size_t i = 2; i + 3 < out.size(); ++i) {
    if (out[i] == 0xFF && out[i + 1] == 0xD9 && out[i + 2] == 0xFF && out[i + 3] == 0xD8) {
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(i),
                out.begin() + static_cast<std::ptrdiff_t>(i + 4));
      break;
    }
  }
  return out;
}

}  // namespace

BitmapDef ReadLosslessBitmap(ByteReader& in, bool with_alpha) {
  BitmapDef bitmap;
  std::uint8_t format = in.U8();
  bitmap.width = in.U16();
  bitmap.height = in.U16();
  std::size_t pixels = static_cast<std::size_t>(bitmap.width) * bitmap.height;
  if (pixels > kMaxBitmapPixels) {
    throw SwfFormatError("bitmap too large");
  }
  std::size_t colors = format == 3 ? in.U8() + 1u : 0;
  auto data = in.Bytes(in.remaining());
  if (format == 3) {
    std::size_t stride = (static_cast<std::size_t>(bitmap.width) + 3) & ~std::size_t{3};
    std::size_t entry = with_alpha ? 4 : 3;
    std::vector<std::uint8_t> raw = InflateAll(data, colors * entry + stride * bitmap.height);
    std::vector<std::uint32_t> table;
    for (std::size_t i = 0; i < colors; ++i) {
      const std::uint8_t* c = &raw[i * entry];
      std::uint32_t a = with_alpha ? c[3] : 255;
      // Colours of a DefineBitsLossless2 table are premultiplied already.
      table.push_back(a << 24 | std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2]);
    }
    bitmap.pixels.resize(pixels);
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x) {
        std::uint8_t index = raw[colors * entry + y * stride + x];
        bitmap.pixels[y * bitmap.width + x] = index < table.size() ? table[index] : 0;
      }
    }
  } else if (format == 5) {
    std::vector<std::uint8_t> raw = InflateAll(data, pixels * 4);
    bitmap.pixels.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
      const std::uint8_t* p = &raw[i * 4];  // A R G B, premultiplied when with alpha
      std::uint32_t a = with_alpha ? p[0] : 255;
      bitmap.pixels[i] = a << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    }
  } else if (format == 4) {
    std::size_t stride = (static_cast<std::size_t>(bitmap.width) * 2 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> raw = InflateAll(data, stride * bitmap.height);
    bitmap.pixels.resize(pixels);
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x) {
        std::uint16_t v =
            static_cast<std::uint16_t>(raw[y * stride + x * 2] << 8 | raw[y * stride + x * 2 + 1]);
        auto expand = [](unsigned c) { return (c << 3) | (c >> 2); };
        bitmap.pixels[y * bitmap.width + x] = 0xFF000000u | expand((v >> 10) & 31) << 16 |
                                              expand((v >> 5) & 31) << 8 | expand(v & 31);
      }
    }
  } else {
    throw SwfFormatError("unknown lossless bitmap format");
  }
  return bitmap;
}

BitmapDef ReadJpegBitmap(ByteReader& in, int version, std::span<const std::uint8_t> tables) {
  BitmapDef bitmap;
  if (version == 1 || version == 2) {
    bitmap.encoded =
        JoinJpeg(version == 1 ? tables : std::span<const std::uint8_t>{}, in.Bytes(in.remaining()));
    return bitmap;
  }
  std::uint32_t size = in.U32();
  if (version == 4) {
    in.U16();  // deblocking
  }
  if (size > in.remaining()) {
    throw SwfFormatError("bitmap data runs past its tag");
  }
  bitmap.encoded = JoinJpeg({}, in.Bytes(size));
  if (!in.at_end()) {
    // The alpha plane's size is known once the image is decoded; keep it packed.
    auto packed = in.Bytes(in.remaining());
    bitmap.alpha.assign(packed.begin(), packed.end());
  }
  return bitmap;
}

std::vector<std::uint8_t> UnpackAlpha(const BitmapDef& bitmap, std::size_t pixels) {
  return InflateAll(bitmap.alpha, std::min(pixels, kMaxBitmapPixels));
}

}  // namespace quellwin::swf
