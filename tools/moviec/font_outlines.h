#pragma once
// Text as outlines: glyphs of a TrueType font, loaded through Qt, laid out on one
// line and converted from Qt's cubic curves to quadratic ones.

#include <memory>
#include <string>

#include "geometry.h"

namespace moviec {

enum class TextAlign { Left, Center, Right };

class FontOutlines {
 public:
  // Throws when the file is missing or not a font.
  explicit FontOutlines(const std::string& ttf_path);
  ~FontOutlines();
  FontOutlines(const FontOutlines&) = delete;
  FontOutlines& operator=(const FontOutlines&) = delete;

  // The outline of one line of UTF-8 text, size_px the em size in pixels. The
  // baseline starts at (x, y) twips for Left; Center and Right anchor its middle
  // or end there. spacing_px adds room between letters. Glyphs the font lacks throw.
  Layer TextLayer(const std::string& utf8, double size_px, Point anchor, TextAlign align,
                  double spacing_px = 0) const;
  // Width of the laid-out line in twips.
  double Advance(const std::string& utf8, double size_px, double spacing_px = 0) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Finds a font file by name in the system's font folders (a path is used as it is).
std::string FindFontFile(const std::string& name);

}  // namespace moviec
