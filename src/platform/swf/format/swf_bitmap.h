#pragma once
// Bitmaps as read from the file. Lossless bitmaps and JPEG alpha planes are
// inflated when read; JPEG data stays as it is for the renderer to decode.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "swf_bytes.h"

namespace quellwin::swf {

struct BitmapDef {
  std::uint16_t id = 0;
  // JPEG, PNG or GIF data (DefineBits*, with the tables joined in), or empty
  // for a lossless bitmap.
  std::vector<std::uint8_t> encoded;
  std::vector<std::uint8_t> alpha;  // DefineBitsJPEG3/4: one byte per pixel, or empty
  // Lossless bitmaps: premultiplied 0xAARRGGBB pixels, row by row.
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Pixels a bitmap may have; a file asking for more is damaged.
inline constexpr std::size_t kMaxBitmapPixels = 4096u * 4096u;

// Tag bodies after the character id. Throw SwfFormatError.
BitmapDef ReadLosslessBitmap(ByteReader& in, bool with_alpha);
// DefineBitsJPEG2/3/4 (version 2, 3, 4); DefineBits with `tables` from JPEGTables.
BitmapDef ReadJpegBitmap(ByteReader& in, int version, std::span<const std::uint8_t> tables);

// The alpha plane of a JPEG bitmap `pixels` pixels large (zeros where the
// packed data falls short).
std::vector<std::uint8_t> UnpackAlpha(const BitmapDef& bitmap, std::size_t pixels);

}  // namespace quellwin::swf
