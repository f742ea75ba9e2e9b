#pragma once
// The nine tray icon frames (imgMoon 0 to 8) as palette-indexed pixel grids that a
// toolkit layer turns into images: 32 x 32 pixels, 16 colours, black ground.
//   0-5  the green X with its square outline drawn step by step, clockwise from
//        the middle of the bottom edge (frame k shows k sixths of the outline);
//   6, 7 the complete mark, the X inside the closed square (the main window's icon);
//   8    a green heart inside the square.

#include <array>
#include <cstdint>

#include "core/controls.h"

namespace quellwin {

inline constexpr int kIconSize = 32;
inline constexpr int kIconFrameCount = 9;
inline constexpr int kIconPaletteSize = 16;

// Palette indexes used by the frames.
inline constexpr std::uint8_t kIconBlack = 0;
inline constexpr std::uint8_t kIconDarkGreen = 2;
inline constexpr std::uint8_t kIconGreen = 10;

struct IconFrame {
  // Row by row from the top; each value indexes IconPalette().
  std::array<std::uint8_t, kIconSize * kIconSize> pixels{};
  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * kIconSize + x)];
  }
  bool operator==(const IconFrame&) const = default;
};

// The standard 16-colour palette.
const std::array<Color, kIconPaletteSize>& IconPalette();

// Frame 0 to 8; kMainIcon (tray_icon.h) gives the main window's icon, frame 6.
// Any other number gives the main window's icon as well.
const IconFrame& IconFrameImage(int frame);

}  // namespace quellwin
