#pragma once
// Pictures of shapes drawn exactly the same way on consecutive frames. A panel
// page is mostly still: its shapes are drawn once into images and then only
// blended, instead of flattening curves and filling gradients on every frame.
// A shape gets a picture the second frame in a row it appears unchanged, so
// moving shapes cost nothing extra; pictures not used in a frame are dropped.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

class QPainter;

namespace quellwin::swf {

struct ShapeDef;

class ShapeImageCache {
 public:
  struct Key {
    const ShapeDef* shape = nullptr;
    std::uint64_t revision = 0;      // of a drawn shape, whose address may come back
    std::array<double, 6> matrix{};  // device transform
    std::array<double, 8> color{};   // colour transform
    double stage_scale = 1;
    double pixel_ratio = 1;  // device pixels per logical pixel of the target
    bool antialias = true;
    bool operator==(const Key&) const = default;
  };

  // Draws the shape through the cache when it can: `paint` draws it onto a
  // painter already transformed to device coordinates. Returns false when the
  // caller has to draw it directly (first sight, too large, cache full).
  bool Draw(QPainter& target, const Key& key, const QRect& device_bounds,
            const std::function<void(QPainter&)>& paint);
  void EndFrame();
  void Clear();
  std::size_t bytes() const { return bytes_; }

 private:
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    QImage image;
    QPoint origin;
    std::uint64_t last_frame = 0;
  };

  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::uint64_t frame_ = 1;
  std::size_t bytes_ = 0;
};

}  // namespace quellwin::swf
