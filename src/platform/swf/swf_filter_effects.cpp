#include "swf_filter_effects.h"

#include <algorithm>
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

// One box pass along a row or column: each value becomes the mean of a
// window `size` wide centred on it (the window's end pixels weighted by the
// fraction of them it covers).
void BoxPass(std::vector<float>& plane, int width, int height, double size, bool horizontal) {
  if (!(size > 1)) {
    return;
  }
  // Wider than twice the picture spreads nothing further; a file may ask for more.
  size = std::min(size, 2.0 * (horizontal ? width : height) + 2);
  double half = size / 2;
  int reach = static_cast<int>(std::floor(half));
  float edge = static_cast<float>(half - reach);  // weight of the pixels at +-(reach + 1)
  if (edge > 1e-6f) {
    ++reach;
  } else {
    edge = 1;
  }
  int length = horizontal ? width : height;
  int lines = horizontal ? height : width;
  std::vector<float> line(static_cast<std::size_t>(length) + 2 * reach + 2, 0.0f);
  std::vector<float> prefix(line.size() + 1, 0.0f);
  auto index = [&](int along, int across) {
    return horizontal ? static_cast<std::size_t>(across) * width + along
                      : static_cast<std::size_t>(along) * width + across;
  };
  float norm = static_cast<float>(1.0 / size);
  for (int across = 0; across < lines; ++across) {
    for (int i = 0; i < length; ++i) {
      line[i + reach] = plane[index(i, across)];
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
      prefix[i + 1] = prefix[i] + line[i];
    }
    for (int i = 0; i < length; ++i) {
      int centre = i + reach;
      // Full pixels within reach - 1, the ends at +-reach weighted by `edge`.
      float inner = prefix[centre + reach] - prefix[centre - reach + 1];
      float ends = line[centre - reach] + line[centre + reach];
      plane[index(i, across)] = (inner + edge * ends) * norm;
    }
  }
}

void Blur(std::vector<float>& plane, int width, int height, double bx, double by, int passes) {
  constexpr int kMaxPasses = 15;  // the highest quality an author can pick
  for (int pass = 0; pass < std::clamp(passes, 1, kMaxPasses); ++pass) {
    BoxPass(plane, width, height, bx, true);
    BoxPass(plane, width, height, by, false);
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
void Shadow(Planes& p, const Filter& f, double scale, double dx, double dy) {
  std::vector<float> alpha = p.a;
  if (f.inner) {
    for (float& v : alpha) {
      v = 1 - v;
    }
  }
  Blur(alpha, p.width, p.height, f.blur_x * scale, f.blur_y * scale, f.passes);
  alpha = Shifted(alpha, p.width, p.height, static_cast<int>(std::lround(dx)),
                  static_cast<int>(std::lround(dy)));
  float cr = f.color.r / 255.0f, cg = f.color.g / 255.0f, cb = f.color.b / 255.0f;
  float ca = f.color.a / 255.0f;
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    float s = std::clamp(alpha[i] * static_cast<float>(f.strength), 0.0f, 1.0f) * ca;
    float src = p.a[i];
    float sa, sr, sg, sb;
    if (f.inner) {
      s *= src;  // only inside the object
      sa = f.knockout ? s : src;
      float keep = f.knockout ? 0.0f : 1 - s;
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
void Bevel(Planes& p, const Filter& f, double scale, double dx, double dy) {
  std::vector<float> alpha = p.a;
  Blur(alpha, p.width, p.height, f.blur_x * scale, f.blur_y * scale, f.passes);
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

void ApplyFilters(QImage& layer, const std::vector<Filter>& filters, double scale) {
  if (filters.empty() || layer.isNull() || layer.format() != QImage::Format_ARGB32_Premultiplied) {
    return;
  }
  Planes p = ToPlanes(layer);
  double pixel_scale = scale * layer.devicePixelRatio();
  for (const Filter& f : filters) {
    double dx = std::cos(f.angle) * f.distance * pixel_scale;
    double dy = std::sin(f.angle) * f.distance * pixel_scale;
    switch (f.kind) {
      case FilterKind::Blur:
        for (std::vector<float>* plane : {&p.a, &p.r, &p.g, &p.b}) {
          Blur(*plane, p.width, p.height, f.blur_x * pixel_scale, f.blur_y * pixel_scale, f.passes);
        }
        break;
      case FilterKind::ColorMatrix:
        ColorMatrix(p, f.color_matrix);
        break;
      case FilterKind::DropShadow:
        Shadow(p, f, pixel_scale, dx, dy);
        break;
      case FilterKind::Glow:
        Shadow(p, f, pixel_scale, 0, 0);
        break;
      case FilterKind::Bevel:
        Bevel(p, f, pixel_scale, dx, dy);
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
