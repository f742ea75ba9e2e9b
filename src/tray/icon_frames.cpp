#include "tray/icon_frames.h"

#include <algorithm>
#include <vector>

namespace quellwin {
namespace {

// The square outline: two pixels wide, its outer edge at kOutlineLow..kOutlineHigh.
constexpr int kOutlineLow = 2;
constexpr int kOutlineHigh = 29;
constexpr int kOutlineSteps = 6;
constexpr int kCompleteFrame = 6;
constexpr int kHeartFrame = 8;

struct Point {
  int x;
  int y;
};

void Set(IconFrame& frame, int x, int y, std::uint8_t colour) {
  if (x >= 0 && x < kIconSize && y >= 0 && y < kIconSize) {
    frame.pixels[static_cast<std::size_t>(y * kIconSize + x)] = colour;
  }
}

// The outer ring of the outline walked clockwise (as seen on screen) starting at
// the middle of the bottom edge: left along the bottom, up, right along the top, down.
std::vector<Point> OutlinePath() {
  std::vector<Point> path;
  const int middle = (kOutlineLow + kOutlineHigh) / 2;
  for (int x = middle; x > kOutlineLow; --x) path.push_back({x, kOutlineHigh});
  for (int y = kOutlineHigh; y > kOutlineLow; --y) path.push_back({kOutlineLow, y});
  for (int x = kOutlineLow; x < kOutlineHigh; ++x) path.push_back({x, kOutlineLow});
  for (int y = kOutlineLow; y < kOutlineHigh; ++y) path.push_back({kOutlineHigh, y});
  for (int x = kOutlineHigh; x > middle; --x) path.push_back({x, kOutlineHigh});
  return path;
}

// Draws the first steps sixths of the outline; each ring pixel takes its inner
// neighbour with it so that the line is two pixels wide.
void DrawOutline(IconFrame& frame, int steps) {
  const auto path = OutlinePath();
  const auto count = path.size() * static_cast<std::size_t>(steps) / kOutlineSteps;
  for (std::size_t i = 0; i < count; ++i) {
    const auto [x, y] = path[i];
    Set(frame, x, y, kIconGreen);
    Set(frame, std::clamp(x, kOutlineLow + 1, kOutlineHigh - 1),
        std::clamp(y, kOutlineLow + 1, kOutlineHigh - 1), kIconGreen);
  }
}

// The X: two diagonals three pixels thick, edged in dark green on both sides.
void DrawMark(IconFrame& frame) {
  constexpr int kLow = 8;
  constexpr int kHigh = 23;
  for (int i = kLow; i <= kHigh; ++i) {
    const int mirrored = kLow + kHigh - i;
    for (int d = -1; d <= 1; ++d) {
      Set(frame, i + d, i, kIconGreen);
      Set(frame, mirrored + d, i, kIconGreen);
    }
  }
  for (int i = kLow; i <= kHigh; ++i) {
    const int mirrored = kLow + kHigh - i;
    for (int x : {i - 2, i + 2, mirrored - 2, mirrored + 2}) {
      if (frame.at(std::clamp(x, 0, kIconSize - 1), i) == kIconBlack) {
        Set(frame, x, i, kIconDarkGreen);
      }
    }
  }
}

// A heart from the curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, centred in the square.
void DrawHeart(IconFrame& frame) {
  constexpr double kCentre = 15.5;
  constexpr double kScale = 9.0;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const double u = (x - kCentre) / kScale;
      const double v = (kCentre - y) / kScale + 0.15;
      const double a = u * u + v * v - 1.0;
      if (a * a * a - u * u * v * v * v <= 0.0) {
        Set(frame, x, y, kIconGreen);
      }
    }
  }
}

IconFrame MakeFrame(int index) {
  IconFrame frame;
  if (index == kHeartFrame) {
    DrawHeart(frame);
    DrawOutline(frame, kOutlineSteps);
    return frame;
  }
  DrawMark(frame);
  DrawOutline(frame, index >= kCompleteFrame ? kOutlineSteps : index);
  return frame;
}

std::array<IconFrame, kIconFrameCount> MakeFrames() {
  std::array<IconFrame, kIconFrameCount> frames;
  for (int i = 0; i < kIconFrameCount; ++i) {
    frames[static_cast<std::size_t>(i)] = MakeFrame(i);
  }
  return frames;
}

}  // namespace

const std::array<Color, kIconPaletteSize>& IconPalette() {
  static const std::array<Color, kIconPaletteSize> palette = {{
      {0, 0, 0},
      {128, 0, 0},
      {0, 128, 0},
      {128, 128, 0},
      {0, 0, 128},
      {128, 0, 128},
      {0, 128, 128},
      {192, 192, 192},
      {128, 128, 128},
      {255, 0, 0},
      {0, 255, 0},
      {255, 255, 0},
      {0, 0, 255},
      {255, 0, 255},
      {0, 255, 255},
      {255, 255, 255},
  }};
  return palette;
}

const IconFrame& IconFrameImage(int frame) {
  static const auto frames = MakeFrames();
  if (frame < 0 || frame >= kIconFrameCount) {
    frame = kCompleteFrame;
  }
  return frames[static_cast<std::size_t>(frame)];
}

}  // namespace quellwin
