#include "font_outlines.h"

#include <QByteArray>
#include <QFile>
#include <QPainterPath>
#include <QRawFont>
#include <QString>

#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace moviec {
namespace {

constexpr double kTwipsPerPixel = 20.0;
// Curves are split until the quadratic stays within this distance of the cubic.
constexpr double kToleranceTwips = 0.5;

Point Mid(Point a, Point b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Approximates the cubic p0 c1 c2 p3 with quadratics appended to contour.
void CubicToQuads(Contour& contour, Point p0, Point c1, Point c2, Point p3, int depth) {
  // The error of the single best quadratic is sqrt(3)/36 * |p3 - 3 c2 + 3 c1 - p0|.
  const double ex = p3.x - 3 * c2.x + 3 * c1.x - p0.x;
  const double ey = p3.y - 3 * c2.y + 3 * c1.y - p0.y;
  const double error = std::sqrt(3.0) / 36 * std::hypot(ex, ey);
  if (error <= kToleranceTwips || depth >= 8) {
    const Point q{(3 * (c1.x + c2.x) - p0.x - p3.x) / 4, (3 * (c1.y + c2.y) - p0.y - p3.y) / 4};
    contour.QuadTo(q, p3);
    return;
  }
  const Point a = Mid(p0, c1), b = Mid(c1, c2), c = Mid(c2, p3);
  const Point d = Mid(a, b), e = Mid(b, c), m = Mid(d, e);
  CubicToQuads(contour, p0, a, d, m, depth + 1);
  CubicToQuads(contour, m, e, c, p3, depth + 1);
}

void AppendPath(Path& out, const QPainterPath& qpath, double scale, Point offset) {
  Contour* current = nullptr;
  auto at = [&](int i) {
    const QPainterPath::Element& e = qpath.elementAt(i);
    return Point{offset.x + e.x * scale, offset.y + e.y * scale};
  };
  for (int i = 0; i < qpath.elementCount(); ++i) {
    const QPainterPath::Element& e = qpath.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        out.contours.push_back(Contour{at(i), {}});
        current = &out.contours.back();
        break;
      case QPainterPath::LineToElement:
        if (current != nullptr) {
          current->LineTo(at(i));
        }
        break;
      case QPainterPath::CurveToElement: {
        if (current == nullptr || i + 2 >= qpath.elementCount()) {
          throw std::runtime_error("malformed glyph outline");
        }
        const Point p0 = current->segments.empty() ? current->start : current->segments.back().to;
        CubicToQuads(*current, p0, at(i), at(i + 1), at(i + 2), 0);
        i += 2;
        break;
      }
      case QPainterPath::CurveToDataElement:
        break;
    }
  }
}

}  // namespace

struct FontOutlines::Impl {
  QRawFont font;
};

FontOutlines::FontOutlines(const std::string& ttf_path) : impl_(std::make_unique<Impl>()) {
  QFile file(QString::fromStdString(ttf_path));
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot read font " + ttf_path);
  }
  // Outlines are taken at a large pixel size and scaled, so hinting plays no part.
  impl_->font.loadFromData(file.readAll(), 1000, QFont::PreferNoHinting);
  if (!impl_->font.isValid()) {
    throw std::runtime_error("not a usable font: " + ttf_path);
  }
}

FontOutlines::~FontOutlines() = default;

double FontOutlines::Advance(const std::string& utf8, double size_px, double spacing_px) const {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  const QList<quint32> glyphs = impl_->font.glyphIndexesForString(text);
  const QList<QPointF> advances =
      impl_->font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
  const double scale = size_px / impl_->font.pixelSize() * kTwipsPerPixel;
  double width = 0;
  for (qsizetype i = 0; i < advances.size(); ++i) {
    width += advances[i].x() * scale + (i + 1 < advances.size() ? spacing_px * kTwipsPerPixel : 0);
  }
  return width;
}

Layer FontOutlines::TextLayer(const std::string& utf8, double size_px, Point anchor,
                              TextAlign align, double spacing_px) const {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  const QList<quint32> glyphs = impl_->font.glyphIndexesForString(text);
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    if (glyphs[i] == 0 && !text.at(i).isSpace()) {
      throw std::runtime_error("the font has no glyph for a character of \"" + utf8 + "\"");
    }
  }
  const QList<QPointF> advances =
      impl_->font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
  const double scale = size_px / impl_->font.pixelSize() * kTwipsPerPixel;
  const double width = Advance(utf8, size_px, spacing_px);
  double x = anchor.x;
  if (align == TextAlign::Center) {
    x -= width / 2;
  } else if (align == TextAlign::Right) {
    x -= width;
  }
  Layer layer;
  double largest = 0;
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    Path glyph;
    AppendPath(glyph, impl_->font.pathForGlyph(glyphs[i]), scale, Point{x, anchor.y});
    // Fill on the side where the glyph's largest contour has its inside.
    for (const Contour& c : glyph.contours) {
      const double area = c.SignedArea2();
      if (std::abs(area) > std::abs(largest)) {
        largest = area;
      }
      layer.path.contours.push_back(c);
    }
    x += advances[i].x() * scale + spacing_px * kTwipsPerPixel;
  }
  layer.fill_on_left = largest < 0;
  return layer;
}

std::string FindFontFile(const std::string& name) {
  namespace fs = std::filesystem;
  if (name.find('/') != std::string::npos) {
    return name;
  }
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype",
                          "/usr/share/fonts", "/usr/local/share/fonts"}) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
      if (entry.path().filename() == name) {
        return entry.path().string();
      }
    }
  }
  throw std::runtime_error("font file " + name + " not found (Debian: fonts-dejavu-core)");
}

}  // namespace moviec
