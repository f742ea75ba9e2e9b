#pragma once
// The pixels behind a flash.display.BitmapData and the helpers its methods
// share: premultiplied storage, coordinates, and the method wrapper that
// answers -1 for a disposed bitmap.

#include <cstdint>
#include <functional>
#include <vector>

#include "avm1_machine.h"

namespace quellwin::swf::bitmap {

struct Bitmap : HostData {
  int width = 0;
  int height = 0;
  bool transparent = true;
  bool disposed = false;
  std::vector<std::uint32_t> pixels;  // premultiplied ARGB
  void Trace(std::vector<Object*>&) const override {}
};

Bitmap* BitmapOf(const Value& v);  // null for other objects and disposed bitmaps
std::uint32_t Premultiply(std::uint32_t argb);
std::uint32_t Unmultiply(std::uint32_t argb);
// A colour as the bitmap keeps it: premultiplied, or opaque without alpha.
std::uint32_t Stored(const Bitmap& b, std::uint32_t argb);
int Coordinate(Machine& m, const Value& v);
std::uint32_t* PixelAt(Bitmap& b, int x, int y);  // null outside
using BitmapMethod = std::function<Value(Machine&, Bitmap&, std::vector<Value>&)>;
// Methods answer -1 on a disposed bitmap or with fewer than `needed` arguments.
void Method(Machine& m, Object* proto, const std::string& name, std::size_t needed,
            BitmapMethod body);
// hitTest, threshold, scroll, getColorBoundsRect and compare.
void InstallBitmapOps(Machine& m, Object* proto);

}  // namespace quellwin::swf::bitmap
