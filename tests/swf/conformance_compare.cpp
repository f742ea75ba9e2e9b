#include "conformance_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QRegularExpression>

namespace swftest {
namespace {

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) {
    return false;
  }
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

bool Near(double a, double b, double epsilon) {
  return a == b || std::fabs(a - b) <= epsilon || (std::isnan(a) && std::isnan(b));
}

// The line with every captured number replaced by a mark, and the numbers.
struct Skeleton {
  std::string text;
  std::vector<double> numbers;
  bool valid = true;
};

Skeleton Skeletonize(const std::string& line, const std::vector<QRegularExpression>& patterns) {
  Skeleton s{line, {}};
  for (const QRegularExpression& pattern : patterns) {
    QString text = QString::fromStdString(s.text);
    QString out;
    qsizetype last = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
      QRegularExpressionMatch m = it.next();
      for (int g = 1; g <= m.lastCapturedIndex(); ++g) {
        if (m.capturedStart(g) < last) {
          continue;
        }
        double value = 0;
        s.valid = s.valid && ParseNumber(m.captured(g).toStdString(), value);
        s.numbers.push_back(value);
        out += text.mid(last, m.capturedStart(g) - last);
        out += QChar(1);
        last = m.capturedEnd(g);
      }
    }
    out += text.mid(last);
    s.text = out.toStdString();
  }
  return s;
}

bool ApproximatelyEqual(const std::string& got, const std::string& want, const Approximations& a,
                        const std::vector<QRegularExpression>& patterns) {
  double g = 0, w = 0;
  if ((a.bare_numbers || patterns.empty()) && ParseNumber(got, g) && ParseNumber(want, w)) {
    return Near(g, w, a.epsilon);
  }
  if (patterns.empty()) {
    return false;
  }
  Skeleton sg = Skeletonize(got, patterns);
  Skeleton sw = Skeletonize(want, patterns);
  if (!sg.valid || !sw.valid || sg.text != sw.text || sg.numbers.size() != sw.numbers.size()) {
    return false;
  }
  for (std::size_t i = 0; i < sg.numbers.size(); ++i) {
    if (!Near(sg.numbers[i], sw.numbers[i], a.epsilon)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string CompareTrace(const std::vector<std::string>& got, const std::vector<std::string>& want,
                         const Approximations* approximations) {
  std::vector<QRegularExpression> patterns;
  if (approximations) {
    for (const std::string& p : approximations->number_patterns) {
      patterns.emplace_back(QString::fromStdString(p));
    }
  }
  std::size_t n = std::max(got.size(), want.size());
  for (std::size_t i = 0; i < n; ++i) {
    bool have_got = i < got.size(), have_want = i < want.size();
    if (have_got && have_want &&
        (got[i] == want[i] ||
         (approximations && ApproximatelyEqual(got[i], want[i], *approximations, patterns)))) {
      continue;
    }
    return "trace line " + std::to_string(i + 1) + ": got \"" + (have_got ? got[i] : "<end>") +
           "\", want \"" + (have_want ? want[i] : "<end>") + "\" (" + std::to_string(got.size()) +
           " lines, want " + std::to_string(want.size()) + ")";
  }
  return {};
}

PictureDifference ComparePicture(const QImage& got_image, const QImage& want_image, int tolerance) {
  PictureDifference d;
  QImage got = got_image.convertToFormat(QImage::Format_ARGB32);
  QImage want = want_image.convertToFormat(QImage::Format_ARGB32);
  d.size_differs = got.size() != want.size();
  int width = std::min(got.width(), want.width());
  int height = std::min(got.height(), want.height());
  d.left = width;
  d.top = height;
  for (int y = 0; y < height; ++y) {
    const QRgb* pg = reinterpret_cast<const QRgb*>(got.constScanLine(y));
    const QRgb* pw = reinterpret_cast<const QRgb*>(want.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      const int channels[4][2] = {{qRed(pg[x]), qRed(pw[x])},
                                  {qGreen(pg[x]), qGreen(pw[x])},
                                  {qBlue(pg[x]), qBlue(pw[x])},
                                  {qAlpha(pg[x]), qAlpha(pw[x])}};
      bool off = false;
      for (int c = 0; c < 4; ++c) {
        if (std::abs(channels[c][0] - channels[c][1]) > tolerance) {
          ++d.outliers[static_cast<std::size_t>(c)];
          off = true;
        }
      }
      if (off) {
        d.left = std::min(d.left, x);
        d.top = std::min(d.top, y);
        d.right = std::max(d.right, x);
        d.bottom = std::max(d.bottom, y);
      }
    }
  }
  return d;
}

std::string Describe(const PictureDifference& d, const ImageComparison& cmp) {
  std::string text = "picture " + cmp.name + ": ";
  if (d.size_differs) {
    return text + "size differs from the reference";
  }
  text += std::to_string(d.total()) + " channel values off by more than " +
          std::to_string(cmp.tolerance) + " (allowed " + std::to_string(cmp.max_outliers) + "; r " +
          std::to_string(d.outliers[0]) + " g " + std::to_string(d.outliers[1]) + " b " +
          std::to_string(d.outliers[2]) + " a " + std::to_string(d.outliers[3]) + ")";
  if (d.right >= 0) {
    text += " in x " + std::to_string(d.left) + ".." + std::to_string(d.right) + ", y " +
            std::to_string(d.top) + ".." + std::to_string(d.bottom);
  }
  return text;
}

}  // namespace swftest
