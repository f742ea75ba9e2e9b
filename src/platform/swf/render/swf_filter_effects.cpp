#include "swf_filter_effects.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quellwin::swf {
namespace {

// Channel planes in 0..1, premultiplied like the layer.
struct Planes {
  int width = 0, height = 0;
  std::vector<float> a, r, g, b;
  std::size_t at(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

Planes ToPlanes(const QImage& image) {
  Planes p{image.width(), image.height(), {}, {}, {}, {}};
  std::size_t n = static_cast<std::size_t>(p.width) * p.height;
  p.a.resize(n);
  p.r.resize(n);
  p.g.resize(n);
  p.b.resize(n);
  for (int y = 0; y < p.height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < p.width; ++x) {
      std::size_t i = p.at(x, y);
      p.a[i] = qAlpha(line[x]) / 255.0f;
      p.r[i] = qRed(line[x]) / 255.0f;
      p.g[i] = qGreen(line[x]) / 255.0f;
      p.b[i] = qBlue(line[x]) / 255.0f;
    }
  }
  return p;
}

int ToByte(float v) {
  return std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255);
}

void FromPlanes(const Planes& p, QImage& image) {
  for (int y = 0; y < p.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < p.width; ++x) {
      std::size_t i = p.at(x, y);
      int a = ToByte(p.a[i]);
      line[x] = qRgba(std::min(ToByte(p.r[i]), a), std::min(ToByte(p.g[i]), a),
                      std::min(ToByte(p.b[i]), a), a);
    }
  }
}

// One box pass along a row or column, `size` pixels wide in all (a whole
// number): an odd box weighs each of its pixels alike; an even one weighs its
// first pixel half, and takes the last one and a half as the reference's
// sampler does, 1.125 on the pixel before the end and 0.375 on the end. The
// result is kept to 8 bits, as between the reference's passes.
void BoxPass(std::vector<float>& plane, int width, int height, int size, bool horizontal) {
  int length = horizontal ? width : height;
  int lines = horizontal ? height : width;
  int half = size / 2;
  // Taps relative to the pixel: offset and weight.
  std::vector<std::pair<int, float>> taps;
  if (size % 2 == 1) {
    for (int k = -half; k <= half; ++k) {
      taps.emplace_back(k, 1.0f);
    }
  } else {
    taps.emplace_back(-half, 0.5f);
    for (int k = -half + 1; k <= half - 2; ++k) {
      taps.emplace_back(k, 1.0f);
    }
    taps.emplace_back(half - 1, 1.125f);
    taps.emplace_back(half, 0.375f);
  }
  // Pixels beyond the picture repeat its edge pixels, as the sampler clamps.
  std::vector<float> line(static_cast<std::size_t>(length));
  auto index = [&](int along, int across) {
    return horizontal ? static_cast<std::size_t>(across) * width + along
                      : static_cast<std::size_t>(along) * width + across;
  };
  float norm = 1.0f / static_cast<float>(size);
  for (int across = 0; across < lines; ++across) {
    for (int i = 0; i < length; ++i) {
      line[static_cast<std::size_t>(i)] = plane[index(i, across)];
    }
    for (int i = 0; i < length; ++i) {
      float total = 0;
      for (const auto& [offset, weight] : taps) {
        int at = std::clamp(i + offset, 0, length - 1);
        total += line[static_cast<std::size_t>(at)] * weight;
      }
      plane[index(i, across)] = std::round(total * norm * 255.0f) / 255.0f;
    }
  }
}

// A blur's first pixel stays one device pixel however the stage is scaled;
// only what it reaches beyond that grows with the scale.
double Scaled(double blur, double scale) {
  return blur <= 1 ? blur : (blur - 1) * scale + 1;
}

constexpr std::array<double, 15> kReach = {1.0, 2.1, 2.7, 3.1, 3.5, 3.8, 4.0, 4.2,
                                           4.4, 4.6, 5.0, 6.0, 6.0, 7.0, 7.0};

// Each quality pass widens the blur by its share of how far that many passes
// reach in all; a box of a pixel or less does nothing.
void Blur(std::vector<float>& plane, int width, int height, double bx, double by, int passes) {
  double before = 0;
  for (int pass = 0; pass < std::clamp(passes, 1, 15); ++pass) {
    double share = kReach[static_cast<std::size_t>(pass)] - before;
    before = kReach[static_cast<std::size_t>(pass)];
    for (bool horizontal : {true, false}) {
      double blur = std::min(horizontal ? bx : by, 255.0);
      double size = std::round(blur * share);
      // Wider than the picture twice over spreads nothing further.
      size = std::min(size, 2.0 * (horizontal ? width : height) + 2);
      if (size > 1) {
        BoxPass(plane, width, height, static_cast<int>(size), horizontal);
      }
    }
  }
}

std::vector<float> Shifted(const std::vector<float>& plane, int width, int height, int dx, int dy) {
  std::vector<float> out(plane.size(), 0.0f);
  for (int y = 0; y < height; ++y) {
    int sy = y - dy;
    if (sy < 0 || sy >= height) {
      continue;
    }
    for (int x = 0; x < width; ++x) {
      int sx = x - dx;
      if (sx >= 0 && sx < width) {
        out[static_cast<std::size_t>(y) * width + x] =
            plane[static_cast<std::size_t>(sy) * width + sx];
      }
    }
  }
  return out;
}

void ColorMatrix(Planes& p, const std::array<float, 20>& m) {
  for (std::size_t i = 0; i < p.a.size(); ++i) {
    float a = p.a[i];
    float r = a > 0 ? p.r[i] / a : 0, g = a > 0 ? p.g[i] / a : 0, b = a > 0 ? p.b[i] / a : 0;
    auto row = [&](int k) {
      return std::clamp(m[k] * r + m[k + 1] * g + m[k + 2] * b + m[k + 3] * a + m[k + 4] / 255.0f,
                        0.0f, 1.0f);
    };
    float nr = row(0), ng = row(5), nb = row(10), na = row(15);
    p.a[i] = na;
    p.r[i] = nr * na;
    p.g[i] = ng * na;
    p.b[i] = nb * na;
  }
}

// Drop shadow and glow: the object's alpha (or its inverse, inside), blurred,
// moved, coloured and laid under (or, inside, over) the object.
void Shadow(Planes& p, const Filter& f, double sx, double sy, double dx, double dy) {
  std::vector<float> alpha = p.a;
  Blur(alpha, p.width, p.height, Scaled(f.blur_x, sx), Scaled(f.blur_y, sy), f.passes);
  alpha = Shifted(alpha, p.width, p.height, static_cast<int>(std::lround(dx)),
                  static_cast<int>(std::lround(dy)));
  if (f.inner) {
    // Inside, the shadow is where the blurred object is not (taken after
    // the blur, so the blur's rounding falls on the object's side).
    for (float& v : alpha) {
      v = 1 - v;
    }
  }
  float cr = f.color.r / 255.0f, cg = f.color.g / 255.0f, cb = f.color.b / 255.0f;
  float ca = f.color.a / 255.0f;
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    float s = std::clamp(alpha[i] * static_cast<float>(f.strength), 0.0f, 1.0f) * ca;
    float src = p.a[i];
    float sa, sr, sg, sb;
    if (f.inner) {
      // Only inside the object; what shows through is the object less the
      // shadow's own strength, whatever its coverage.
      float keep = f.knockout ? 0.0f : 1 - s;
      s *= src;
      sa = f.knockout ? s : src;
      sr = cr * s + p.r[i] * keep;
      sg = cg * s + p.g[i] * keep;
      sb = cb * s + p.b[i] * keep;
    } else if (f.knockout) {
      s *= 1 - src;
      sa = s, sr = cr * s, sg = cg * s, sb = cb * s;
    } else {
      sa = src + s * (1 - src);
      sr = p.r[i] + cr * s * (1 - src);
      sg = p.g[i] + cg * s * (1 - src);
      sb = p.b[i] + cb * s * (1 - src);
    }
    p.a[i] = sa;
    p.r[i] = sr;
    p.g[i] = sg;
    p.b[i] = sb;
  }
}

// Bevel: the blurred alpha moved towards the light and away from it; where
// they differ a highlight or a shadow, inside and/or outside the object.
void Bevel(Planes& p, const Filter& f, double sx, double sy, double dx, double dy) {
  std::vector<float> alpha = p.a;
  Blur(alpha, p.width, p.height, Scaled(f.blur_x, sx), Scaled(f.blur_y, sy), f.passes);
  int ix = static_cast<int>(std::lround(dx)), iy = static_cast<int>(std::lround(dy));
  std::vector<float> lit = Shifted(alpha, p.width, p.height, -ix, -iy);
  std::vector<float> dark = Shifted(alpha, p.width, p.height, ix, iy);
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    float d = std::clamp((dark[i] - lit[i]) * static_cast<float>(f.strength), -1.0f, 1.0f);
    const Rgba& c = d > 0 ? f.highlight : f.color;
    float amount = std::fabs(d) * c.a / 255.0f;
    float src = p.a[i];
    bool full = f.on_top;  // the flag bit: a bevel on both sides
    if (!full) {
      amount *= f.inner ? src : 1 - src;
    }
    float keep = f.knockout ? 0.0f : 1 - amount;
    float base_a = f.knockout ? 0.0f : src;
    p.a[i] = amount + base_a * (1 - amount);
    p.r[i] = c.r / 255.0f * amount + p.r[i] * keep;
    p.g[i] = c.g / 255.0f * amount + p.g[i] * keep;
    p.b[i] = c.b / 255.0f * amount + p.b[i] * keep;
  }
}

}  // namespace

int FilterReach(const std::vector<Filter>& filters, double scale) {
  constexpr double kMaxReach = 256;  // device pixels
  double reach = 0;
  for (const Filter& f : filters) {
    double passes = kReach[static_cast<std::size_t>(std::clamp(f.passes, 1, 15) - 1)];
    double blur = std::min(std::max(f.blur_x, f.blur_y), 255.0) * passes / 2;
    reach += (blur + std::fabs(f.distance)) * scale + 2;
  }
  return static_cast<int>(std::ceil(std::min(reach, kMaxReach)));
}

void ApplyFilters(QImage& layer, const std::vector<Filter>& filters, double scale_x,
                  double scale_y) {
  if (filters.empty() || layer.isNull() || layer.format() != QImage::Format_ARGB32_Premultiplied) {
    return;
  }
  Planes p = ToPlanes(layer);
  double sx = scale_x * layer.devicePixelRatio(), sy = scale_y * layer.devicePixelRatio();
  for (const Filter& f : filters) {
    double dx = std::cos(f.angle) * f.distance * sx;
    double dy = std::sin(f.angle) * f.distance * sy;
    switch (f.kind) {
      case FilterKind::Blur:
        for (std::vector<float>* plane : {&p.a, &p.r, &p.g, &p.b}) {
          Blur(*plane, p.width, p.height, Scaled(f.blur_x, sx), Scaled(f.blur_y, sy), f.passes);
        }
        break;
      case FilterKind::ColorMatrix:
        ColorMatrix(p, f.color_matrix);
        break;
      case FilterKind::DropShadow:
        Shadow(p, f, sx, sy, dx, dy);
        break;
      case FilterKind::Glow:
        Shadow(p, f, sx, sy, 0, 0);
        break;
      case FilterKind::Bevel:
        Bevel(p, f, sx, sy, dx, dy);
        break;
      case FilterKind::GradientGlow:
      case FilterKind::GradientBevel:
      case FilterKind::Convolution:
        break;  // not drawn: the object shows as it is
    }
  }
  FromPlanes(p, layer);
}

}  // namespace quellwin::swf
