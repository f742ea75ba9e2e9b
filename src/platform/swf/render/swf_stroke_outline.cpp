#include "swf_stroke_outline.h"

#include <algorithm>
#include <cmath>

namespace quellwin::swf {
namespace {

constexpr int kMaxArcSplits = 10;  // at most 1024 chords to an arc
constexpr double kPi = 3.14159265358979323846;

double Cross(QPointF a, QPointF b) {
  return a.x() * b.y() - a.y() * b.x();
}

double Dot(QPointF a, QPointF b) {
  return a.x() * b.x() + a.y() * b.y();
}

QPointF Unit(QPointF v) {
  double length = std::hypot(v.x(), v.y());
  return length > 0 ? v / length : QPointF(1, 0);
}

// The side to the left of a direction (in y-down space).
QPointF Normal(QPointF d) {
  return {-d.y(), d.x()};
}

// An arc of `angle` radians is cut into 2^k equal chords, k the nearest
// whole power of two to the chords the tolerance needs.
int ArcSplits(double radius, double tolerance, double angle) {
  double tol = std::min(tolerance, radius);
  double step = 2 * std::acos((radius - tol) / radius);
  double chords = std::ceil(std::fabs(angle) / step);
  if (!std::isfinite(chords) || chords < 1) {
    return 0;
  }
  return std::clamp(static_cast<int>(std::lround(std::log2(chords))), 0, kMaxArcSplits);
}

// The points strictly between the arc's ends.
void AddArc(std::vector<QPointF>& out, QPointF centre, double radius, double from_angle,
            double angle, int splits) {
  int chords = 1 << splits;
  for (int j = 1; j < chords; ++j) {
    double a = from_angle + angle * j / chords;
    out.push_back(centre + radius * QPointF(std::cos(a), std::sin(a)));
  }
}

double AngleOf(QPointF v) {
  return std::atan2(v.y(), v.x());
}

struct Stroker {
  double half;
  const LineStyle& style;
  double tolerance;

  // The points one side of the line takes where it turns at `p`.
  void Join(std::vector<QPointF>& side, QPointF p, QPointF in, QPointF out, double sign) const {
    QPointF n_in = Normal(in) * sign, n_out = Normal(out) * sign;
    double turn = Cross(in, out) * sign;
    double cosine = Dot(n_in, n_out);
    if (cosine > 1 - 1e-12) {
      side.push_back(p + half * n_in);  // straight on
      return;
    }
    QPointF miter = cosine > -0.999 ? (n_in + n_out) / (1 + cosine) : QPointF();
    if (turn > 0 && cosine > -0.999) {
      side.push_back(p + half * miter);  // the inner side: where the offsets cross
      return;
    }
    switch (style.join) {
      case JoinStyle::Round: {
        side.push_back(p + half * n_in);
        double angle = std::atan2(Cross(n_in, n_out), cosine);
        AddArc(side, p, half, AngleOf(n_in), angle, ArcSplits(half, tolerance, angle));
        side.push_back(p + half * n_out);
        return;
      }
      case JoinStyle::Miter: {
        double limit = std::max(1.0, style.miter_limit);
        if (cosine > -0.999 && Dot(miter, miter) <= 4 * limit * limit) {
          side.push_back(p + half * miter);
          return;
        }
        if (cosine > -0.999) {
          // Clipped square to the miter, `limit` half widths out.
          QPointF axis = Unit(miter);
          double reach = limit * half;
          auto meet = [&](QPointF normal) {
            // Along the offset line p + half * normal + t * tangent.
            QPointF tangent(-normal.y(), normal.x());
            double denominator = Dot(tangent, axis);
            double t = std::fabs(denominator) > 1e-12
                           ? (reach - Dot(half * normal, axis)) / denominator
                           : 0;
            return p + half * normal + t * tangent;
          };
          side.push_back(meet(n_in));
          side.push_back(meet(n_out));
          return;
        }
        break;
      }
      case JoinStyle::Bevel:
        break;
    }
    side.push_back(p + half * n_in);
    side.push_back(p + half * n_out);
  }

  // A round cap from `from` half a turn about `centre`, the points between.
  void RoundCap(std::vector<QPointF>& out, QPointF centre, QPointF from) const {
    if (half < tolerance) {
      return;
    }
    int splits = ArcSplits(half, tolerance, kPi / 2);
    AddArc(out, centre, half, AngleOf(from), -kPi, splits + 1);
  }

  void AddDot(QPainterPath& path, QPointF p) const {
    std::vector<QPointF> ring;
    if (style.start_cap == CapStyle::Round) {
      ring.push_back(p + QPointF(half, 0));
      AddArc(ring, p, half, 0, -2 * kPi, ArcSplits(half, tolerance, kPi / 2) + 2);
    } else if (style.start_cap == CapStyle::Square) {
      ring = {p + QPointF(half, half), p + QPointF(half, -half), p + QPointF(-half, -half),
              p + QPointF(-half, half)};
    }
    AddRing(path, ring);
  }

  static void AddRing(QPainterPath& path, const std::vector<QPointF>& ring) {
    if (ring.size() < 3) {
      return;
    }
    path.moveTo(ring.front());
    for (std::size_t i = 1; i < ring.size(); ++i) {
      path.lineTo(ring[i]);
    }
    path.closeSubpath();
  }

  void Add(QPainterPath& path, const Polyline& line) const {
    std::vector<QPointF> p;
    for (const QPointF& point : line.points) {
      if (p.empty() || point != p.back()) {
        p.push_back(point);
      }
    }
    bool closed = line.closed;
    if (closed && p.size() > 1 && p.front() == p.back()) {
      p.pop_back();
    }
    if (p.size() < 2) {
      if (!p.empty()) {
        AddDot(path, p.front());
      }
      return;
    }
    closed = closed && p.size() > 2;
    std::size_t n = p.size();
    std::size_t segments = closed ? n : n - 1;
    std::vector<QPointF> d(segments);
    for (std::size_t i = 0; i < segments; ++i) {
      d[i] = Unit(p[(i + 1) % n] - p[i]);
    }
    std::vector<QPointF> left, right;
    if (closed) {
      for (std::size_t i = 0; i < n; ++i) {
        const QPointF& in = d[(i + segments - 1) % segments];
        Join(left, p[i], in, d[i], 1);
        Join(right, p[i], in, d[i], -1);
      }
      std::reverse(right.begin(), right.end());
      AddRing(path, left);
      AddRing(path, right);
      return;
    }
    QPointF start_shift = style.start_cap == CapStyle::Square ? -half * d.front() : QPointF();
    QPointF end_shift = style.end_cap == CapStyle::Square ? half * d.back() : QPointF();
    left.push_back(p.front() + half * Normal(d.front()) + start_shift);
    right.push_back(p.front() - half * Normal(d.front()) + start_shift);
    for (std::size_t i = 1; i + 1 < n; ++i) {
      Join(left, p[i], d[i - 1], d[i], 1);
      Join(right, p[i], d[i - 1], d[i], -1);
    }
    left.push_back(p.back() + half * Normal(d.back()) + end_shift);
    right.push_back(p.back() - half * Normal(d.back()) + end_shift);
    std::vector<QPointF> ring = left;
    if (style.end_cap == CapStyle::Round) {
      RoundCap(ring, p.back(), Normal(d.back()));
    }
    ring.insert(ring.end(), right.rbegin(), right.rend());
    if (style.start_cap == CapStyle::Round) {
      RoundCap(ring, p.front(), -Normal(d.front()));
    }
    AddRing(path, ring);
  }
};

}  // namespace

QPainterPath StrokeOutline(const std::vector<Polyline>& lines, double width, const LineStyle& style,
                           double tolerance) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  Stroker stroker{width / 2, style, tolerance};
  for (const Polyline& line : lines) {
    stroker.Add(path, line);
  }
  return path;
}

}  // namespace quellwin::swf
