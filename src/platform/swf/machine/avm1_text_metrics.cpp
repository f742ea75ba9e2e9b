// The size of a field's text as textWidth, textHeight and the scroll figures
// report it: lines broken at spaces where the field wraps, measured in twips
// with the advances of the embedded font and reported in whole pixels.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "avm1_strings.h"
#include "avm1_text.h"
#include "display_object.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

const FontDef* FieldFont(const SwfMovie* movie, const EditTextObject& field) {
  if (movie == nullptr || !field.def || !field.def->use_outlines) {
    return nullptr;
  }
  const FontDef* by_name = nullptr;
  for (const auto& [id, font] : movie->fonts) {
    (void)id;
    if (font && !font->glyphs.empty() && SameName(font->name, field.format.font)) {
      if (font->bold == field.format.bold && font->italic == field.format.italic) {
        return font.get();
      }
      by_name = by_name != nullptr ? by_name : font.get();
    }
  }
  if (by_name != nullptr) {
    return by_name;
  }
  const FontDef* own = movie->FindFont(field.def->font);
  return own != nullptr && !own->glyphs.empty() ? own : nullptr;
}

TextMeasure MeasureText(const SwfMovie* movie, const EditTextObject& field) {
  TextMeasure out;
  const FontDef* font = FieldFont(movie, field);
  const FieldFormat& f = field.format;
  double size = std::max(0.0, f.size) * 20;  // twips
  double spacing = f.letter_spacing * 20;
  auto advance = [&](char16_t c) {
    if (font != nullptr) {
      auto it = font->glyph_of_code.find(static_cast<std::uint16_t>(c));
      if (it == font->glyph_of_code.end() || it->second >= font->advances.size()) {
        return 0.0;
      }
      return std::floor(font->advances[it->second] * size / font->em_units) + spacing;
    }
    return size * 0.5 + spacing;  // a device font: an average advance
  };
  double line_height = size * 1.15;
  if (font != nullptr) {
    line_height = std::floor(font->ascent * size / font->em_units) +
                  std::floor(font->descent * size / font->em_units);
  }
  bool wrap = field.def && field.def->word_wrap;
  double room = field.def ? field.def->bounds.width() - 80 - (f.left_margin + f.right_margin) * 20 -
                                f.block_indent * 20
                          : 0;
  // Spaces that end a paragraph count in its width, except in a movie of
  // version 8 or later that aligns it right or centred.
  bool trailing_spaces_count =
      movie == nullptr || movie->version < 8 || (f.align != "right" && f.align != "center");
  std::u16string text = Utf16(field.text);
  std::vector<double> widths;
  std::size_t start = 0;
  bool first_line = true;
  while (true) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
      ++end;
    }
    // One paragraph, broken greedily at spaces when the field wraps; a word
    // wider than the field breaks between characters.
    double indent = first_line ? f.indent * 20 : 0;
    double visible = 0;  // the line without its trailing spaces
    double spaces = 0;   // spaces after the last word
    bool empty = true;
    std::size_t i = start;
    while (i < end) {
      if (text[i] == ' ') {
        spaces += advance(text[i++]);
        continue;
      }
      double word = 0;
      std::size_t j = i;
      while (j < end && text[j] != ' ') {
        word += advance(text[j++]);
      }
      if (wrap && !empty && visible + spaces + word > room - indent) {
        // The spaces the line breaks at stay on it and count in its width.
        widths.push_back(visible + spaces);
        visible = spaces = 0;
        empty = true;
        indent = 0;
      }
      if (wrap && empty && word > room - indent) {
        for (std::size_t k = i; k < j; ++k) {
          double a = advance(text[k]);
          if (!empty && visible + a > room - indent) {
            widths.push_back(visible);
            visible = 0;
            indent = 0;
          }
          visible += a;
          empty = false;
        }
      } else {
        visible += spaces + word;
        empty = false;
      }
      spaces = 0;
      i = j;
    }
    widths.push_back(visible + (trailing_spaces_count ? spaces : 0));
    first_line = false;
    // Line ends in the text break it even where the field is not multiline.
    if (end >= text.size()) {
      break;
    }
    start = end + 1;
  }
  out.lines = text.empty() ? 1 : widths.size();
  double widest = 0;
  for (double w : widths) {
    widest = std::max(widest, w);
  }
  out.width_twips = text.empty() ? 0 : widest;
  out.width = std::floor(out.width_twips / 20);
  double leading = f.leading * 20;
  out.line_height = line_height + leading;
  // The leading between lines counts; a single line keeps its own.
  double leadings = static_cast<double>(std::max<std::size_t>(out.lines, 2) - 1);
  out.height_twips =
      text.empty() ? 0 : static_cast<double>(out.lines) * line_height + leadings * leading;
  out.height = std::floor(out.height_twips / 20);
  return out;
}

}  // namespace quellwin::swf
