#include "platform/qt/qt_units.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace quellwin::qt {

namespace {
constexpr double kTwipsPerInch = 1440;
}

double TwipsPerPixel() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
  return dpi > 0 ? kTwipsPerInch / dpi : static_cast<double>(kTwipsPerPixel);
}

int ToPixels(std::int32_t twips) {
  return static_cast<int>(std::lround(twips / TwipsPerPixel()));
}

std::int32_t ToTwips(int pixels) {
  return static_cast<std::int32_t>(std::lround(pixels * TwipsPerPixel()));
}

QRect ToPixels(const Rect& twips) {
  return {ToPixels(twips.left), ToPixels(twips.top), ToPixels(twips.width), ToPixels(twips.height)};
}

Rect ToTwips(const QRect& pixels) {
  return {ToTwips(pixels.x()), ToTwips(pixels.y()), ToTwips(pixels.width()),
          ToTwips(pixels.height())};
}

}  // namespace quellwin::qt
