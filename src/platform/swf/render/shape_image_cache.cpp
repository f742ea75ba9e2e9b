/*
 * Keeps rendered pictures of shapes under a key made of everything that affects their look. The
 * first Draw of a key only records it, a later one renders the picture, and from then on it is
 * just copied. EndFrame has to follow each frame: it drops the entries that frame did not use and
 * advances the counter Draw compares with.
 */
#include "shape_image_cache.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace quellwin::swf {
namespace {

constexpr std::size_t kMaxBytes = 64u << 20;
constexpr long long kMaxPixels = 2048LL * 2048;

std::size_t Mix(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t HashDouble(double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return std::hash<std::uint64_t>{}(bits);
}

}  // namespace

std::size_t ShapeImageCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = Mix(std::hash<const void*>{}(k.shape), std::hash<std::uint64_t>{}(k.revision));
  for (double d : k.matrix) {
    h = Mix(h, HashDouble(d));
  }
  for (double d : k.color) {
    h = Mix(h, HashDouble(d));
  }
  h = Mix(Mix(h, HashDouble(k.stage_scale)), HashDouble(k.pixel_ratio));
  return Mix(h, k.antialias ? 1 : 0);
}

bool ShapeImageCache::Draw(QPainter& target, const Key& key, const QRect& bounds,
                           const std::function<void(QPainter&)>& paint) {
  double ratio = std::clamp(key.pixel_ratio, 1.0, 4.0);
  // Rounded up so a fractional edge keeps its pixels: 101 x 51 at ratio 1.5 gives 152 x 77.
  QSize pixels(static_cast<int>(std::ceil(bounds.width() * ratio)),
               static_cast<int>(std::ceil(bounds.height() * ratio)));
  if (bounds.isEmpty() || static_cast<long long>(pixels.width()) * pixels.height() > kMaxPixels) {
    return false;
  }
  auto [it, first_sight] = entries_.try_emplace(key);
  Entry& entry = it->second;
  // A key drawn in frame 5 counts as seen in frame 6 (5 + 1 >= 6), and also when drawn again
  // within frame 5.
  bool seen_last_frame = !first_sight && entry.last_frame + 1 >= frame_;
  // Set even when false is returned below, or EndFrame would drop the entry and its next draw
  // would be a first sight again.
  entry.last_frame = frame_;
  if (first_sight || (!seen_last_frame && entry.image.isNull())) {
    return false;
  }
  if (entry.image.isNull()) {
    std::size_t size = static_cast<std::size_t>(pixels.width()) * pixels.height() * 4;
    // The entry stays without a picture and tries again on its next draw, when EndFrame may have
    // freed room.
    if (bytes_ + size > kMaxBytes) {
      return false;
    }
    entry.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    entry.image.setDevicePixelRatio(ratio);  // sharp on high-density screens
    entry.image.fill(Qt::transparent);
    entry.origin = bounds.topLeft();
    bytes_ += size;
    QPainter painter(&entry.image);
    painter.setRenderHint(QPainter::Antialiasing, key.antialias);
    // Puts the top left of the bounds at the image's origin; drawImage undoes this with
    // entry.origin.
    painter.translate(-bounds.left(), -bounds.top());
    paint(painter);
  }
  target.save();
  // The origin is already in device coordinates, so the target's own transform must not apply
  // again.
  target.setTransform(QTransform());
  target.drawImage(entry.origin, entry.image);
  target.restore();
  return true;
}

void ShapeImageCache::EndFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.last_frame < frame_) {
      bytes_ -= it->second.image.isNull() ? 0 : it->second.image.sizeInBytes();
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  ++frame_;
}

void ShapeImageCache::Clear() {
  entries_.clear();
  bytes_ = 0;
}

}  // namespace quellwin::swf
