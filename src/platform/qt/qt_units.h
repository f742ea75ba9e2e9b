#pragma once
// Twips and pixels. The program states geometry in twips; the screen's logical
// DPI decides how many make a pixel (1440 per inch: 15 at 96 DPI).

#include <QRect>
#include <cstdint>

#include "core/controls.h"

namespace quellwin::qt {

double TwipsPerPixel();
int ToPixels(std::int32_t twips);
std::int32_t ToTwips(int pixels);
QRect ToPixels(const Rect& twips);
Rect ToTwips(const QRect& pixels);

// Remembers the twips last asked for, so that a rectangle read back is the one
// given as long as the widget still sits on the pixels it was turned into
// (80 twips are 5.33 pixels at 96 DPI: rounding must not show).
class TwipsMemory {
 public:
  void Remember(const Rect& twips) { twips_ = twips; }
  Rect Recall(const QRect& pixels) const {
    return ToPixels(twips_) == pixels ? twips_ : ToTwips(pixels);
  }

 private:
  Rect twips_;
};

}  // namespace quellwin::qt
