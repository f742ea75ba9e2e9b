/*
 * Turns the bytes of the font and text tags into FontDef, StaticTextDef and EditTextDef, and the
 * HTML of a field into plain text. The tag readers consume their ByteReader strictly in stored
 * order, because flags read early decide which later fields are present at all. A version 1 font
 * leaves ReadFont with outlines only; ReadFontInfo adds name, style and codes afterwards and needs
 * the glyphs to be in place by then. HtmlToPlain converts only the part of the text that
 * HtmlReadableLength accepts.
 */
#include "swf_text_reader.h"

#include <cctype>
#include <string>
#include <utility>

#include "swf_geometry.h"
#include "swf_records.h"
#include "swf_shape_reader.h"

namespace quellwin::swf {
namespace {

constexpr std::size_t kMaxGlyphs = 65535;

std::shared_ptr<const ShapeDef> Glyph(ByteReader& in) {
  auto shape = std::make_shared<ShapeDef>(ReadGlyphShape(in));
  FinishShape(*shape);
  return shape;
}

// Must run again after each change to codes. emplace keeps the entry that is already there, so of
// two glyphs with one code the lower index wins: codes 65, 66, 65 map 65 to 0.
void IndexCodes(FontDef& font) {
  font.glyph_of_code.clear();
  for (std::size_t i = 0; i < font.codes.size(); ++i) {
    font.glyph_of_code.emplace(font.codes[i], i);
  }
}

}  // namespace

FontDef ReadFont(ByteReader& in, int version) {
  FontDef font;
  font.id = in.U16();
  if (version == 1) {
    // An offset table whose first entry also says how many glyphs follow.
    std::size_t start = in.position();
    std::uint16_t first = in.U16();
    // The first outline begins right behind the table, so its offset is the table's size at two
    // bytes a glyph: 6 means 3 glyphs.
    std::size_t count = first / 2;
    std::vector<std::uint16_t> offsets{first};
    for (std::size_t i = 1; i < count; ++i) {
      offsets.push_back(in.U16());
    }
    for (std::size_t i = 0; i < count; ++i) {
      in.Seek(start + offsets[i]);
      font.glyphs.push_back(Glyph(in));
    }
    return font;
  }
  std::uint8_t flags = in.U8();
  bool has_layout = (flags & 0x80) != 0;
  bool wide_offsets = (flags & 0x08) != 0;
  bool wide_codes = (flags & 0x04) != 0;
  font.italic = (flags & 0x02) != 0;
  font.bold = (flags & 0x01) != 0;
  in.U8();  // language
  std::uint8_t name_length = in.U8();
  auto name = in.Bytes(name_length);
  font.name.assign(name.begin(), name.end());
  // The stored length may count closing zero bytes; they must not become part of the name.
  while (!font.name.empty() && font.name.back() == '\0') {
    font.name.pop_back();
  }
  std::size_t count = in.U16();
  // Checked before the loops, so a count the tag cannot hold fails at once: 100 glyphs with wide
  // offsets need 400 bytes.
  if (count > kMaxGlyphs || count * (wide_offsets ? 4 : 2) > in.remaining()) {
    throw SwfFormatError("font glyph table runs past its tag");
  }
  std::size_t table = in.position();
  std::vector<std::uint32_t> offsets;
  for (std::size_t i = 0; i < count; ++i) {
    offsets.push_back(wide_offsets ? in.U32() : in.U16());
  }
  // A font without glyphs may end before this field. The 0 used then has no effect, since the seek
  // to the codes is made only for count > 0.
  std::uint32_t code_offset = count == 0 && in.remaining() < (wide_offsets ? 4u : 2u)
                                  ? 0
                                  : (wide_offsets ? in.U32() : in.U16());
  for (std::size_t i = 0; i < count; ++i) {
    // Offsets count from the start of the offset table, not of the tag.
    in.Seek(table + offsets[i]);
    font.glyphs.push_back(Glyph(in));
  }
  font.em_units = version == 3 ? 20480 : 1024;
  if (count > 0) {
    in.Seek(table + code_offset);
  }
  for (std::size_t i = 0; i < count; ++i) {
    font.codes.push_back(wide_codes ? in.U16() : in.U8());
  }
  IndexCodes(font);
  // The layout follows the codes directly, so this relies on the code loop having left the reader
  // there. With fewer than six bytes left the metrics stay 0.
  if (has_layout && in.remaining() >= 6) {
    font.ascent = in.S16();
    font.descent = in.S16();
    font.leading = in.S16();
    // A short tag ends the list early, so advances can hold fewer entries than glyphs.
    for (std::size_t i = 0; i < count && in.remaining() >= 2; ++i) {
      font.advances.push_back(in.U16());  // the reference reads them unsigned
    }
    // Bounds and kerning follow; layout needs only the advances.
  }
  return font;
}

void ReadFontInfo(ByteReader& in, bool wide_language, FontDef& font) {
  std::uint8_t name_length = in.U8();
  auto name = in.Bytes(name_length);
  font.name.assign(name.begin(), name.end());
  std::uint8_t flags = in.U8();
  font.italic = (flags & 0x04) != 0;
  font.bold = (flags & 0x02) != 0;
  bool wide_codes = (flags & 0x01) != 0;
  if (wide_language) {
    in.U8();  // language
  }
  font.codes.clear();
  // The number of codes is not stored; it comes from the glyphs read before. If the data ends
  // early, the remaining glyphs have no code and cannot be found by one.
  for (std::size_t i = 0; i < font.glyphs.size() && !in.at_end(); ++i) {
    font.codes.push_back(wide_codes ? in.U16() : in.U8());
  }
  IndexCodes(font);
}

StaticTextDef ReadStaticText(ByteReader& in, int version) {
  StaticTextDef text;
  text.id = in.U16();
  text.bounds = ReadRect(in);
  text.matrix = ReadMatrix(in);
  unsigned glyph_bits = in.U8();
  unsigned advance_bits = in.U8();
  TextRecord style;  // font, colour, position and height carry over
  // The pen runs on across records: after a record at x 100 with advances 200 and 150, the next
  // one without an x of its own starts at 450.
  double x = 0;
  for (;;) {
    std::uint8_t flags = in.U8();
    if (flags == 0) {
      break;
    }
    TextRecord record = style;
    record.glyphs.clear();
    if (flags & 0x08) {
      record.font = in.U16();
    }
    if (flags & 0x04) {
      record.color = version == 2 ? ReadRgba(in) : ReadRgb(in);
    }
    if (flags & 0x01) {
      x = in.S16();
    }
    if (flags & 0x02) {
      record.y = in.S16();
    }
    // The height shares the font's flag but is stored after the colour and the offsets, so it
    // cannot be read together with the font.
    if (flags & 0x08) {
      record.height = in.U16();
    }
    record.x = x;
    unsigned count = in.U8();
    for (unsigned i = 0; i < count; ++i) {
      GlyphEntry glyph;
      glyph.index = in.UB(glyph_bits);
      glyph.advance = in.SB(advance_bits);
      x += glyph.advance;
      record.glyphs.push_back(glyph);
    }
    // Glyph entries are packed in bits, while the next record's flags start on a whole byte.
    in.AlignBits();
    // Copied before the move below empties the record.
    style = record;
    text.records.push_back(std::move(record));
  }
  return text;
}

EditTextDef ReadEditText(ByteReader& in) {
  EditTextDef edit;
  edit.id = in.U16();
  edit.bounds = ReadRect(in);
  std::uint8_t a = in.U8();
  std::uint8_t b = in.U8();
  bool has_text = (a & 0x80) != 0;
  edit.word_wrap = (a & 0x40) != 0;
  edit.multiline = (a & 0x20) != 0;
  edit.password = (a & 0x10) != 0;
  edit.read_only = (a & 0x08) != 0;
  bool has_color = (a & 0x04) != 0;
  bool has_max_length = (a & 0x02) != 0;
  bool has_font = (a & 0x01) != 0;
  bool has_font_class = (b & 0x80) != 0;
  edit.auto_size = (b & 0x40) != 0;
  bool has_layout = (b & 0x20) != 0;
  edit.no_select = (b & 0x10) != 0;
  edit.border = (b & 0x08) != 0;
  edit.html = (b & 0x02) != 0;
  edit.use_outlines = (b & 0x01) != 0;
  if (has_font) {
    edit.font = in.U16();
  }
  if (has_font_class) {
    edit.font_class = in.String();
  }
  // Either way of naming a font brings a height; without both the default of 240 stays.
  if (has_font || has_font_class) {
    edit.height = in.U16();
  }
  if (has_color) {
    edit.color = ReadRgba(in);
  }
  if (has_max_length) {
    edit.max_length = in.U16();
  }
  if (has_layout) {
    std::uint8_t align = in.U8();
    edit.align = align <= 3 ? static_cast<TextAlign>(align) : TextAlign::Left;
    edit.left_margin = in.U16();
    edit.right_margin = in.U16();
    edit.indent = in.S16();
    edit.leading = in.S16();
  }
  edit.variable = in.String();
  if (has_text) {
    edit.initial_text = in.String();
  }
  return edit;
}

namespace {

// An attribute value must be quoted; the reference stops reading the text at
// a tag with a bare one.
bool HasBareAttribute(const std::string& tag) {
  // The quote character that is open, or 0. While one is open an '=' is part of the value, as in
  // "page?id=7", and is passed over.
  char quote = 0;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    char c = tag[i];
    if (quote != 0) {
      quote = c == quote ? 0 : quote;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '=') {
      // Blanks after the '=' are allowed. An '=' with nothing behind it counts as bare.
      std::size_t v = tag.find_first_not_of(" \t\n\r", i + 1);
      if (v == std::string::npos || (tag[v] != '"' && tag[v] != '\'')) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// Returns the index of the '<' that opens the first tag with a bare value, so that tag and
// everything after it is cut off. An unclosed '<' does not shorten the length; HtmlToPlain stops
// there by itself.
std::size_t HtmlReadableLength(const std::string& html) {
  for (std::size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i + 1)) {
    std::size_t end = html.find('>', i);
    if (end == std::string::npos) {
      break;
    }
    if (HasBareAttribute(html.substr(i + 1, end - i - 1))) {
      return i;
    }
  }
  return html.size();
}

std::string HtmlToPlain(const std::string& whole, bool multiline, bool condense_white) {
  const std::string html = whole.substr(0, HtmlReadableLength(whole));
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"},   {"&lt;", "<"},   {"&gt;", ">"},
      {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", "\u00A0"}};
  std::string out;
  bool paragraph_open = false;
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      std::size_t end = html.find('>', i);
      if (end == std::string::npos) {
        break;
      }
      std::string tag = html.substr(i + 1, end - i - 1);
      for (char& c : tag) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      // A field of one line runs its paragraphs together.
      const char* line_end = multiline ? "\r" : "";
      if (tag == "br" || tag == "br/" || tag == "br /") {
        out += line_end;
      } else if (tag.rfind("p", 0) == 0 && (tag.size() == 1 || tag[1] == ' ')) {
        // A paragraph that starts while another is open ends that one first. The test on the
        // second character keeps out other tags that begin with p.
        if (paragraph_open) {
          out += line_end;
        }
        paragraph_open = true;
      } else if (tag == "/p") {
        out += line_end;
        paragraph_open = false;
      }
      i = end + 1;
      continue;
    }
    if (html[i] == '&') {
      bool decoded = false;
      // Each entity is decoded once, as i moves past it and the output is not scanned again. An
      // unknown one falls through and is copied as it stands.
      for (const auto& [name, c] : kEntities) {
        std::size_t n = std::char_traits<char>::length(name);
        if (html.compare(i, n, name) == 0) {
          out += c;
          i += n;
          decoded = true;
          break;
        }
      }
      if (decoded) {
        continue;
      }
    }
    char c = html[i++];
    if (condense_white && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      // A run of white space gives one blank, and none at the start of the text or after a line
      // end.
      if (!out.empty() && out.back() != ' ' && out.back() != '\r') {
        out += ' ';
      }
      continue;
    }
    out += c;
  }
  // Every paragraph of a multiline field ends with a line end, the last too.
  if (multiline && paragraph_open) {
    out += '\r';
  }
  return out;
}

}  // namespace quellwin::swf
