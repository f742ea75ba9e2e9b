#pragma once
// Text as read from the file: fonts with their glyph outlines, static text
// (DefineText, DefineText2) and text fields (DefineEditText).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "swf_shape.h"
#include "swf_types.h"

namespace quellwin::swf {

struct FontDef {
  std::uint16_t id = 0;
  std::string name;
  bool bold = false;
  bool italic = false;
  // Glyph outlines in font units (em_units to the em), filled with fill 1.
  std::vector<std::shared_ptr<const ShapeDef>> glyphs;
  std::vector<std::uint16_t> codes;     // parallel to glyphs
  std::vector<std::uint16_t> advances;  // font units; empty without layout
  double em_units = 1024;               // 20480 for DefineFont3
  double ascent = 0;                    // font units
  double descent = 0;
  double leading = 0;
  std::map<std::uint16_t, std::size_t> glyph_of_code;

  const ShapeDef* Glyph(std::size_t index) const {
    return index < glyphs.size() ? glyphs[index].get() : nullptr;
  }
};

struct GlyphEntry {
  std::uint32_t index = 0;
  std::int32_t advance = 0;  // twips
};

struct TextRecord {
  std::uint16_t font = 0;
  Rgba color;
  double x = 0;  // twips, text space; where the first glyph's origin lies
  double y = 0;
  double height = 0;  // twips
  std::vector<GlyphEntry> glyphs;
};

struct StaticTextDef {
  std::uint16_t id = 0;
  Rect bounds;
  Matrix matrix;
  std::vector<TextRecord> records;
  bool advanced = false;  // CSMTextSettings asks for advanced anti-aliasing; hit by its box
};

enum class TextAlign : std::uint8_t { Left, Right, Center, Justify };

struct EditTextDef {
  std::uint16_t id = 0;
  Rect bounds;  // twips, the field's own space
  bool word_wrap = false;
  bool multiline = false;
  bool password = false;
  bool read_only = false;
  bool border = false;
  bool html = false;
  bool use_outlines = false;  // draw with the embedded glyphs of `font`
  bool auto_size = false;
  bool no_select = false;
  std::uint16_t font = 0;  // 0: a device font
  std::string font_class;
  double height = 240;  // twips
  Rgba color{0, 0, 0, 255};
  std::uint16_t max_length = 0;
  TextAlign align = TextAlign::Left;
  double left_margin = 0;  // twips
  double right_margin = 0;
  double indent = 0;
  double leading = 0;
  std::string variable;
  std::string initial_text;
  // CSMTextSettings.
  bool advanced_anti_alias = false;
  std::uint8_t grid_fit = 1;  // 0 none, 1 pixel, 2 subpixel
  double thickness = 0;
  double sharpness = 0;
};

// The character format of a text field as scripts read it.
struct FieldFormat {
  std::string font = "Times New Roman";
  double size = 12;  // pixels
  std::uint32_t color = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::string url;
  std::string target;
  std::string align = "left";
  double left_margin = 0;
  double right_margin = 0;
  double indent = 0;
  double leading = 0;
  double block_indent = 0;
  bool bullet = false;
  bool kerning = false;
  double letter_spacing = 0;
  std::vector<double> tab_stops;
};

// The plain text of a field's HTML: tags dropped, the usual entities decoded;
// a multiline field keeps paragraph and line breaks as '\r'.
std::string HtmlToPlain(const std::string& html, bool multiline);
// How much of an HTML text the player reads: all of it, or up to a tag it
// cannot parse.
std::size_t HtmlReadableLength(const std::string& html);

}  // namespace quellwin::swf
