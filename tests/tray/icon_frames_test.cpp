// The nine icon frames: palette, ground, the outline drawn clockwise from the
// bottom edge, the complete mark and the heart.

#include <gmock/gmock.h>

#include <utility>
#include <vector>

#include "core/tray_icon.h"
#include "tray/icon_frames.h"

namespace quellwin {
namespace {

constexpr int kLow = 2;  // outer edge of the outline
constexpr int kHigh = 29;

int CountColour(const IconFrame& frame, std::uint8_t colour) {
  int count = 0;
  for (auto pixel : frame.pixels) {
    count += pixel == colour ? 1 : 0;
  }
  return count;
}

bool Lit(const IconFrame& frame, int x, int y) {
  return frame.at(x, y) != kIconBlack;
}

// The outline's outer ring walked clockwise on screen from the middle of the bottom
// edge: left along the bottom, up the left edge, along the top, down the right edge.
std::vector<std::pair<int, int>> RingClockwiseFromBottom() {
  constexpr int kMiddle = (kLow + kHigh) / 2;
  std::vector<std::pair<int, int>> ring;
  for (int x = kMiddle; x > kLow; --x) ring.emplace_back(x, kHigh);
  for (int y = kHigh; y > kLow; --y) ring.emplace_back(kLow, y);
  for (int x = kLow; x < kHigh; ++x) ring.emplace_back(x, kLow);
  for (int y = kLow; y < kHigh; ++y) ring.emplace_back(kHigh, y);
  for (int x = kHigh; x > kMiddle; --x) ring.emplace_back(x, kHigh);
  return ring;
}

// The first frame (0 to 6) in which a pixel is lit; 7 when never.
int FirstLit(int x, int y) {
  for (int i = 0; i <= 6; ++i) {
    if (Lit(IconFrameImage(i), x, y)) {
      return i;
    }
  }
  return 7;
}

TEST(IconFramesTest, UseTheSixteenColourPaletteOnBlack) {
  EXPECT_EQ(IconPalette()[kIconBlack], (Color{0, 0, 0}));
  EXPECT_EQ(IconPalette()[kIconGreen], (Color{0, 255, 0}));
  for (int i = 0; i < kIconFrameCount; ++i) {
    const auto& frame = IconFrameImage(i);
    for (auto pixel : frame.pixels) {
      EXPECT_LT(pixel, kIconPaletteSize);
    }
    EXPECT_FALSE(Lit(frame, 0, 0)) << i;
    EXPECT_FALSE(Lit(frame, 31, 31)) << i;
    EXPECT_GT(CountColour(frame, kIconBlack), 512) << i;
  }
}

TEST(IconFramesTest, OutlineIsDrawnStepByStepClockwiseFromTheBottomEdge) {
  const auto ring = RingClockwiseFromBottom();
  // Frame 0 has no outline, frame 6 all of it; each pixel once lit stays lit.
  EXPECT_EQ(FirstLit(ring.front().first, ring.front().second), 1);
  int previous = 1;
  for (const auto& [x, y] : ring) {
    const int first = FirstLit(x, y);
    EXPECT_GE(first, previous) << x << "," << y;
    EXPECT_LE(first, 6) << x << "," << y;
    previous = first;
    for (int i = first; i < kIconFrameCount - 1; ++i) {
      EXPECT_TRUE(Lit(IconFrameImage(i), x, y)) << i << ": " << x << "," << y;
    }
  }
  // Each of frames 1 to 6 adds a part of the outline.
  int lit_before = CountColour(IconFrameImage(0), kIconGreen);
  for (int i = 1; i <= 6; ++i) {
    const int lit = CountColour(IconFrameImage(i), kIconGreen);
    EXPECT_GT(lit, lit_before) << i;
    lit_before = lit;
  }
  // The X is in every mark frame.
  for (int i = 0; i <= 7; ++i) {
    EXPECT_TRUE(Lit(IconFrameImage(i), 8, 8)) << i;
    EXPECT_TRUE(Lit(IconFrameImage(i), 23, 8)) << i;
    EXPECT_TRUE(Lit(IconFrameImage(i), 15, 15)) << i;
  }
}

TEST(IconFramesTest, CompleteMarkIsTheMainIcon) {
  EXPECT_EQ(IconFrameImage(6), IconFrameImage(7));
  EXPECT_EQ(IconFrameImage(kMainIcon), IconFrameImage(6));
  EXPECT_NE(IconFrameImage(5), IconFrameImage(6));
}

TEST(IconFramesTest, HeartSitsInsideTheClosedSquare) {
  const auto& heart = IconFrameImage(8);
  for (const auto& [x, y] : RingClockwiseFromBottom()) {
    EXPECT_TRUE(Lit(heart, x, y)) << x << "," << y;
  }
  EXPECT_TRUE(Lit(heart, 15, 15));
  // Two lobes at the top with a notch between them, a point at the bottom.
  EXPECT_TRUE(Lit(heart, 11, 7));
  EXPECT_TRUE(Lit(heart, 20, 7));
  EXPECT_FALSE(Lit(heart, 15, 7));
  EXPECT_FALSE(Lit(heart, 8, 23));
  EXPECT_NE(heart, IconFrameImage(6));
}

}  // namespace
}  // namespace quellwin
