#pragma once
// How a conformance run is compared with the reference: trace lines exactly
// (or with approximate numbers where the case allows it), pictures by counting
// channel values outside the tolerance, as the reference suite counts them.

#include <QImage>
#include <array>
#include <string>
#include <vector>

#include "conformance_case.h"

namespace swftest {

// Empty when the lines match; else the first difference with its line number.
std::string CompareTrace(const std::vector<std::string>& got, const std::vector<std::string>& want,
                         const Approximations* approximations);

struct PictureDifference {
  std::array<long, 4> outliers{};                  // red, green, blue, alpha
  int left = 0, top = 0, right = -1, bottom = -1;  // box of the differing pixels
  bool size_differs = false;
  long total() const { return outliers[0] + outliers[1] + outliers[2] + outliers[3]; }
};

PictureDifference ComparePicture(const QImage& got, const QImage& want, int tolerance);
std::string Describe(const PictureDifference& difference, const ImageComparison& comparison);

}  // namespace swftest
