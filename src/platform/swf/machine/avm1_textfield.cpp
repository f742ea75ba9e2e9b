// TextField: text fields as scripts see them. The properties are getter and
// setter pairs on TextField.prototype that act on the field behind `this`;
// a field bound to a variable shows that variable's value and writes its
// text back to it.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "avm1_strings.h"
#include "avm1_text.h"
#include "display_object.h"
#include "swf_player.h"
#include "xml_parse.h"

namespace quellwin::swf {
namespace {

// Depths are stored with this added: script depth 10 is stored as 16394, and script depth -16384
// as 0. getDepth takes it off again, and removeTextField uses it as the lowest depth it will
// remove.
constexpr int kDepthOffset = 16384;

// Gives null when the value is not an object, is not of the TextField class, or has no edit text
// on display behind it. The property and method wrappers turn that null into undefined or into no
// action, so the code below them can rely on a real field. The kind check is what makes the cast
// valid.
EditTextObject* FieldOf(Machine& m, const Value& self) {
  if (!self.is_object() || self.object->cls != ObjectClass::TextField) {
    return nullptr;
  }
  DisplayObject* shown = m.DisplayOf(self.object);
  return shown != nullptr && shown->kind() == ObjectKind::EditText
             ? static_cast<EditTextObject*>(shown)
             : nullptr;
}

// The definition is shared by every instance; a field that changes it gets its own.
EditTextDef& OwnDef(EditTextObject& field) {
  // A new copy is made on each call, even when the field already has its own, so a reference taken
  // from field.def earlier may dangle afterwards. Read what you need first, or make the changes
  // through the reference returned here. The field must have a definition.
  auto copy = std::make_shared<EditTextDef>(*field.def);
  EditTextDef& def = *copy;
  field.def = std::move(copy);
  return def;
}

std::string Lower(std::string s) {
  for (char& c : s) {
    // tolower is undefined for negative values, and bytes past ASCII may be negative as plain
    // char, hence the step through unsigned char.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

// Alpha is dropped, since scripts see colours as plain 0xRRGGBB numbers.
std::uint32_t Rgb(Rgba c) {
  return static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

// The casts keep the low byte of each shift, so bits above the 24 colour bits fall away: 0x1FF8040
// gives 255, 128, 64.
Rgba FromRgb(std::uint32_t v, std::uint8_t alpha) {
  return Rgba{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
              static_cast<std::uint8_t>(v), alpha};
}

std::string Upper(std::string s) {
  for (char& c : s) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return s;
}

std::string Number(double v) {
  return NumberToString(v);
}

// The HTML the player writes for a field: one paragraph a line, each in the
// field's one format.
std::string HtmlOf(const EditTextObject& field) {
  const FieldFormat& f = field.format;
  // Room for the hash, six hex digits and the terminator. The mask below keeps the number to six
  // digits, so the text is never cut short.
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%06X", f.color & 0xFFFFFFu);
  std::string font_open = "<FONT FACE=\"" + EscapeXml(f.font) + "\" SIZE=\"" + Number(f.size) +
                          "\" COLOR=\"" + colour + "\" LETTERSPACING=\"" +
                          Number(f.letter_spacing) + "\" KERNING=\"" + (f.kerning ? "1" : "0") +
                          "\">";
  std::string open_tags, close_tags;
  if (f.bold) {
    open_tags += "<B>";
    // Closing tags are put in front of the earlier ones so that they mirror the opening order:
    // bold and underline give <B><U>text</U></B>.
    close_tags = "</B>" + close_tags;
  }
  if (f.italic) {
    open_tags += "<I>";
    close_tags = "</I>" + close_tags;
  }
  if (f.underline) {
    open_tags += "<U>";
    close_tags = "</U>" + close_tags;
  }
  // This one flag decides both the opening and the closing TEXTFORMAT tag, so it has to cover each
  // attribute written below. An attribute added there but not here would be lost whenever it is
  // the sole setting.
  bool block = f.leading != 0 || f.block_indent != 0 || f.indent != 0 || f.left_margin != 0 ||
               f.right_margin != 0 || !f.tab_stops.empty();
  std::string block_open;
  if (block) {
    block_open = "<TEXTFORMAT";
    if (f.left_margin != 0) {
      block_open += " LEFTMARGIN=\"" + Number(f.left_margin) + "\"";
    }
    if (f.right_margin != 0) {
      block_open += " RIGHTMARGIN=\"" + Number(f.right_margin) + "\"";
    }
    if (f.indent != 0) {
      block_open += " INDENT=\"" + Number(f.indent) + "\"";
    }
    if (f.block_indent != 0) {
      block_open += " BLOCKINDENT=\"" + Number(f.block_indent) + "\"";
    }
    if (f.leading != 0) {
      block_open += " LEADING=\"" + Number(f.leading) + "\"";
    }
    if (!f.tab_stops.empty()) {
      std::string tabs;
      for (double t : f.tab_stops) {
        tabs += (tabs.empty() ? "" : ",") + Number(t);
      }
      block_open += " TABSTOPS=\"" + tabs + "\"";
    }
    block_open += ">";
  }
  std::string out;
  std::size_t start = 0;
  const std::string& text = field.text;
  // The body runs before the test so that an empty text still gives one empty paragraph. Each
  // break character ends a line by itself, so "a\n\nb" gives three paragraphs, while a single
  // break at the very end adds none: "a\n" gives one.
  do {
    std::size_t end = text.find_first_of("\r\n", start);
    // When no break is left, end is npos and serves as the length too, which takes the rest of the
    // text.
    std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    out += block_open;
    out += f.bullet ? "<LI>" : "<P ALIGN=\"" + Upper(f.align) + "\">";
    out += font_open + open_tags + EscapeXml(line) + close_tags + "</FONT>";
    out += f.bullet ? "</LI>" : "</P>";
    out += block ? "</TEXTFORMAT>" : "";
    start = end == std::string::npos ? end : end + 1;
  } while (start != std::string::npos && start < text.size());
  return out;
}

// An attribute of an HTML tag, quoted with either mark or bare.
bool Attribute(const std::string& tag, const std::string& name, std::string& out) {
  // The name is looked up in a lower-case copy, so callers must pass it in lower case, but the
  // value is cut from the tag itself and keeps its case. Lower changes bytes in place, so
  // positions in one string hold in the other. When nothing is found, out is left as it was.
  std::string lower = Lower(tag);
  std::size_t at = 0;
  while ((at = lower.find(name, at)) != std::string::npos) {
    // The name has to follow white space. Without this, a search for "indent" would stop inside
    // BLOCKINDENT="3" and return that attribute's value.
    bool starts =
        at > 0 && (lower[at - 1] == ' ' || lower[at - 1] == '\t' || lower[at - 1] == '\n');
    std::size_t eq = at + name.size();
    while (eq < lower.size() && lower[eq] == ' ') {
      ++eq;
    }
    // A match that is part of a longer word, or has no equals sign after it, is stepped over and
    // the search goes on behind it.
    if (!starts || eq >= lower.size() || lower[eq] != '=') {
      at += name.size();
      continue;
    }
    std::size_t v = eq + 1;
    while (v < tag.size() && tag[v] == ' ') {
      ++v;
    }
    if (v < tag.size() && (tag[v] == '"' || tag[v] == '\'')) {
      // The value runs to the same mark that opened it, so the other mark may appear inside. With
      // no closing mark, the rest of the tag is taken.
      std::size_t close = tag.find(tag[v], v + 1);
      out = tag.substr(v + 1, close == std::string::npos ? std::string::npos : close - v - 1);
    } else {
      // A bare value ends at white space: SIZE=12 COLOR=#FF0000 gives "12" for size.
      std::size_t end = tag.find_first_of(" \t\n", v);
      out = tag.substr(v, end == std::string::npos ? std::string::npos : end - v);
    }
    return true;
  }
  return false;
}

// Text that does not start with a hash gives 0, which is black. "#1234567" gives 0x234567 and
// "#12x" gives 0x12.
std::uint32_t HtmlColour(const std::string& text) {
  if (text.empty() || text[0] != '#') {
    return 0;
  }
  // Digits past the sixth push the first ones out; a stray character ends the number.
  std::uint32_t v = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) {
      break;
    }
    // The shift binds tighter than the or, so this appends one hex digit. The value is unsigned,
    // so bits pushed off the top just vanish.
    v = v << 4 | static_cast<std::uint32_t>(digit);
  }
  return v & 0xFFFFFFu;
}

// The format the first tags of an HTML text give, over the field's own.
void FormatFromHtml(const std::string& whole, FieldFormat& f) {
  // Tags beyond the length HtmlReadableLength reports have no effect on the format.
  const std::string html = whole.substr(0, HtmlReadableLength(whole));
  // The first font, p and textformat tags win, each on its own, and later ones are ignored even if
  // they carry other attributes. The b, i, u and li tags have no such flag: one anywhere in the
  // text turns its setting on for the whole field, and closing tags such as "/b" match no branch.
  bool font = false, paragraph = false, block = false;
  for (std::size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i + 1)) {
    std::size_t end = html.find('>', i);
    // An unfinished tag ends the scan. What earlier tags set stays in f.
    if (end == std::string::npos) {
      return;
    }
    std::string tag = html.substr(i + 1, end - i - 1);
    std::string lower = Lower(tag);
    std::string name = lower.substr(0, lower.find_first_of(" \t\n"));
    std::string v;
    if (name == "font" && !font) {
      font = true;
      if (Attribute(tag, "face", v)) {
        f.font = v;
      }
      if (Attribute(tag, "size", v)) {
        // Sizes are rounded to whole numbers, while letter spacing below keeps its fraction.
        f.size = RoundToInt32(StringToNumber(v, 8));
      }
      if (Attribute(tag, "color", v)) {
        f.color = HtmlColour(v);
      }
      if (Attribute(tag, "letterspacing", v)) {
        f.letter_spacing = StringToNumber(v, 8);
      }
      if (Attribute(tag, "kerning", v)) {
        f.kerning = v == "1";
      }
    } else if (name == "p" && !paragraph) {
      paragraph = true;
      if (Attribute(tag, "align", v)) {
        std::string a = Lower(v);
        // An unknown alignment leaves the one already in f, though it still uses up the first p
        // tag.
        if (a == "left" || a == "right" || a == "center" || a == "justify") {
          f.align = a;
        }
      }
    } else if (name == "textformat" && !block) {
      block = true;
      // Each attribute name is paired with the member it fills, so one loop can read them. An
      // attribute the tag lacks leaves its member unchanged.
      const std::pair<const char*, double*> numbers[] = {{"leading", &f.leading},
                                                         {"indent", &f.indent},
                                                         {"blockindent", &f.block_indent},
                                                         {"leftmargin", &f.left_margin},
                                                         {"rightmargin", &f.right_margin}};
      for (const auto& [attr, slot] : numbers) {
        if (Attribute(tag, attr, v)) {
          *slot = RoundToInt32(StringToNumber(v, 8));
        }
      }
    } else if (name == "b") {
      f.bold = true;
    } else if (name == "i") {
      f.italic = true;
    } else if (name == "u") {
      f.underline = true;
    } else if (name == "li") {
      f.bullet = true;
    }
  }
}

// Where a bound variable lives: the object that holds it and the member name on that object. The
// contents count only after Bind has returned true.
struct Binding {
  Value holder;
  std::string name;
};

// "a.b:name", "/a/b:name" or "a.b.name" from the field's timeline.
bool Bind(Machine& m, EditTextObject& field, Binding& out) {
  // Paths start from the clip the field sits in, so a field without a variable name or without a
  // clip as its parent is unbound.
  MovieClip* base = AsClip(field.parent);
  if (field.variable.empty() || base == nullptr) {
    return false;
  }
  const std::string& v = field.variable;
  // The last colon or dot divides path from name: "/a/b:name" gives "/a/b" and "name", and
  // "a.b.name" gives "a.b" and "name". With neither mark, the whole text is the name and the
  // variable belongs to the parent clip.
  std::size_t split = v.find_last_of(":.");
  std::string path = split == std::string::npos ? "" : v.substr(0, split);
  out.name = split == std::string::npos ? v : v.substr(split + 1);
  if (out.name.empty()) {
    return false;
  }
  if (path.empty()) {
    out.holder = Value::Obj(m.ClipObject(*base));
    return true;
  }
  // The whole path is tried as a clip first, and the walk through members below is used only when
  // that fails.
  if (MovieClip* clip = m.ClipAtPath(*base, path)) {
    out.holder = Value::Obj(m.ClipObject(*clip));
    return true;
  }
  // A path through objects: resolve the first part as a clip, the rest as members.
  std::size_t dot = path.find('.');
  // For "data.user.name" the path is "data.user": "data" is looked up as a clip, then as a member
  // of the parent clip, and the loop below reads "user" from it. A path without a dot uses this
  // step alone.
  MovieClip* first = m.ClipAtPath(*base, path.substr(0, dot));
  Value holder = first != nullptr ? Value::Obj(m.ClipObject(*first))
                                  : m.Get(Value::Obj(m.ClipObject(*base)), path.substr(0, dot));
  // The walk stops at the first part that is not an object. The holder is then no object either,
  // and Bind returns false.
  while (dot != std::string::npos && holder.is_object()) {
    std::size_t next = path.find('.', dot + 1);
    holder = m.Get(holder, path.substr(dot + 1, next == std::string::npos ? next : next - dot - 1));
    dot = next;
  }
  out.holder = holder;
  return holder.is_object();
}

// Only a timeline's variables keep the field up to date; a path through an
// object gives its value once, when the field is bound. An object's text is
// taken again only once a frame, unless the variable holds another object.
enum class PullWhen { Read, Frame, Bound };

// Brings the variable's value into field.text. Read serves the script getters, Frame the sync of
// bound fields, and Bound the moment the variable property is set, which is the one case that
// accepts a holder other than a clip.
void PullVariable(Machine& m, EditTextObject& field, PullWhen when = PullWhen::Read) {
  Binding b;
  if (!Bind(m, field, b) ||
      (when != PullWhen::Bound && b.holder.object->cls != ObjectClass::Clip)) {
    return;
  }
  Value v = m.Get(b.holder, b.name);
  // A variable with no value yet leaves the field's text as it stands.
  if (v.is_undefined()) {
    return;
  }
  if (when == PullWhen::Read && v.is_object() && v.object == field.shown_object) {
    return;
  }
  // Remembered so that the next Read can tell the same object from another. A plain value clears
  // it, so an object assigned later is converted again.
  field.shown_object = v.is_object() ? v.object : nullptr;
  std::string text = m.ToString(v);
  // Written straight to the field and not through SetText, which would push the text back. For an
  // HTML field that would replace the markup in the variable with the plain text.
  field.text = field.def && field.def->html ? HtmlToPlain(text, field.def->multiline) : text;
}

// Unlike a pull, this writes to whatever holder Bind finds, be it a clip or a plain object. The
// variable receives the field's plain text, without markup.
void PushVariable(Machine& m, EditTextObject& field) {
  Binding b;
  if (Bind(m, field, b)) {
    m.Put(b.holder, b.name, Value::String(field.text));
  }
}

TextMeasure Measure(Machine& m, const EditTextObject& field);

// A field that sizes itself fits its text and the 2-pixel gutters, keeping
// the side it is anchored to; a wrapping field only grows down.
void FitToText(Machine& m, EditTextObject& field) {
  if (field.auto_size == "none" || !field.def) {
    return;
  }
  TextMeasure t = Measure(m, field);
  Rect b = field.def->bounds;
  // The 80 twips are the two gutters of 2 pixels each, at 20 twips a pixel. A text 250.5 twips
  // high needs 251 + 80 = 331.
  auto height = static_cast<std::int32_t>(std::ceil(t.height_twips)) + 80;
  b.y_max = b.y_min + height;
  if (!field.def->word_wrap) {
    // The field keeps its own left edge; a field anchored right or at its
    // centre moves to keep that side where it was.
    auto width = static_cast<std::int32_t>(std::ceil(t.width_twips)) + 80;
    // With a field 2000 twips wide and a need of 1200, a right anchor shifts it by 800, a centre
    // anchor by 400 and a left one by 0. The shift is negative when the field grows.
    double shift = field.auto_size == "right"    ? b.width() - width
                   : field.auto_size == "center" ? (b.width() - width) / 2.0
                                                 : 0;
    b.x_max = b.x_min + width;
    // The shift runs along the field's own x axis, so it goes through the matrix: a turned field
    // also moves in y, and a scaled one by the scaled distance.
    field.matrix.tx += field.matrix.a * shift;
    field.matrix.ty += field.matrix.b * shift;
  }
  const Rect& old = field.def->bounds;
  // Copying the definition costs an allocation, and this runs on each text change, so it is done
  // only when the bounds really differ. The reference old points into the shared definition and
  // must not be read after OwnDef.
  if (b.x_min != old.x_min || b.x_max != old.x_max || b.y_min != old.y_min ||
      b.y_max != old.y_max) {
    OwnDef(field).bounds = b;
  }
}

// The path for text set from script. The new text goes in first, since the selection limits, the
// bound variable and the fitted size are all taken from it. The format has to be in place before
// the call, because FitToText measures with it.
void SetText(Machine& m, EditTextObject& field, std::string text) {
  field.text = std::move(text);
  // Selection positions count UTF-16 units, not bytes, so the limit must too. Positions that still
  // fit are kept, and those past the end move to the end.
  auto length = static_cast<std::uint32_t>(Utf16(field.text).size());
  field.selection_anchor = std::min(field.selection_anchor, length);
  field.selection_caret = std::min(field.selection_caret, length);
  PushVariable(m, field);
  FitToText(m, field);
}

TextMeasure Measure(Machine& m, const EditTextObject& field) {
  return MeasureText(m.player.movie(), field);
}

// Whole lines the field shows at once.
double VisibleLines(Machine& m, const EditTextObject& field) {
  TextMeasure t = Measure(m, field);
  // The height inside the two gutters, in twips.
  double room = field.def ? field.def->bounds.height() - 80 : 0;
  // One leading is added to the room, so the last line need not have its own below it. With 1000
  // twips of room, a leading of 2 pixels and lines of 260, 1040 / 260 gives 4 lines where 1000 /
  // 260 would give 3. The result is at least 1, also when the line height is 0 and cannot be
  // divided by.
  return t.line_height > 0
             ? std::max(1.0, std::floor((room + field.format.leading * 20) / t.line_height))
             : 1;
}

// The first line shown when the field is scrolled to its end.
double MaxScroll(Machine& m, const EditTextObject& field) {
  double lines = static_cast<double>(Measure(m, field).lines);
  return std::max(1.0, lines - VisibleLines(m, field) + 1);
}

// How many pixels the widest line runs past the field's inner width.
double MaxHScroll(Machine& m, const EditTextObject& field) {
  if (!field.def) {
    return 0;
  }
  // A line of 2500 twips in a field 2000 wide runs over by 2500 + 80 - 2000 = 580 twips, which is
  // 29 pixels.
  double over = Measure(m, field).width_twips + 80 - field.def->bounds.width();
  return std::max(0.0, std::floor(over / 20));
}

// The field's format follows what changes it: colour, size and alignment
// reach the renderer through the field's own definition.
void ApplyFormat(EditTextObject& field, const FieldFormat& format) {
  field.format = format;
  field.text_color = FromRgb(format.color & 0xFFFFFFu, 255);
  // Copied once, with the whole batch of changes below made through the one reference. The format
  // counts in pixels and the definition in twips, hence the factors of 20.
  EditTextDef& def = OwnDef(field);
  def.height = std::max(0.0, format.size) * 20;
  def.align = format.align == "right"     ? TextAlign::Right
              : format.align == "center"  ? TextAlign::Center
              : format.align == "justify" ? TextAlign::Justify
                                          : TextAlign::Left;
  def.left_margin = format.left_margin * 20;
  def.right_margin = format.right_margin * 20;
  def.indent = format.indent * 20;
  def.leading = format.leading * 20;
}

// One row of the property table. The members are plain function pointers, so the lambdas in the
// table cannot capture anything; what they need comes in as the machine and the field.
// InstallTextField calls them only with a field that exists.
struct FieldProperty {
  const char* name;
  Value (*get)(Machine&, EditTextObject&);
  void (*set)(Machine&, EditTextObject&, const Value&);
};

// The setter of read-only properties: an assignment is accepted and ignored. A row needs this and
// not a null, because the installed setter calls its pointer without a test.
void NoSet(Machine&, EditTextObject&, const Value&) {}

Value Bool(bool b) {
  return Value::Bool(b);
}

// In the order the player makes them; enumeration shows the newest first.
const FieldProperty kProperties[] = {
    {"gridFitType", [](Machine&, EditTextObject& f) { return Value::String(f.grid_fit_type); },
     [](Machine& m, EditTextObject& f, const Value& v) {
       // Case does not matter, and an unknown word keeps the old value. autoSize differs here, as
       // it falls back to "none".
       std::string s = Lower(m.ToString(v));
       if (s == "none" || s == "pixel" || s == "subpixel") {
         f.grid_fit_type = s;
       }
     }},
    {"antiAliasType", [](Machine&, EditTextObject& f) { return Value::String(f.anti_alias_type); },
     [](Machine& m, EditTextObject& f, const Value& v) {
       std::string s = Lower(m.ToString(v));
       if (s == "normal" || s == "advanced") {
         f.anti_alias_type = s;
       }
     }},
    {"thickness", [](Machine&, EditTextObject& f) { return Value::Number(f.thickness); },
     [](Machine& m, EditTextObject& f, const Value& v) { f.thickness = m.ToNumber(v); }},
    {"sharpness", [](Machine&, EditTextObject& f) { return Value::Number(f.sharpness); },
     [](Machine& m, EditTextObject& f, const Value& v) { f.sharpness = m.ToNumber(v); }},
    {"filters", [](Machine& m, EditTextObject&) { return Value::Obj(m.NewArray()); }, NoSet},
    {"scroll", [](Machine&, EditTextObject& f) { return Value::Number(f.scroll); },
     [](Machine& m, EditTextObject& f, const Value& v) {
       // The line is kept from 0, so the step down wraps as a 32-bit integer
       // does: the lowest integer lands on the last line.
       auto from_zero =
           static_cast<std::int32_t>(static_cast<std::uint32_t>(ToInt32(m.ToNumber(v))) - 1u);
       // With a last scroll of 7, assigning 3 becomes 2 from zero and is stored as 3, assigning 0
       // becomes -1 and is stored as 1, and assigning 50 is stored as 7.
       double last = MaxScroll(m, f) - 1;
       f.scroll = static_cast<std::int32_t>(std::clamp<double>(from_zero, 0, last)) + 1;
     }},
    {"maxscroll", [](Machine& m, EditTextObject& f) { return Value::Number(MaxScroll(m, f)); },
     NoSet},
    {"borderColor", [](Machine&, EditTextObject& f) { return Value::Number(Rgb(f.border_color)); },
     [](Machine& m, EditTextObject& f, const Value& v) {
       f.border_color = FromRgb(ToUint32(m.ToNumber(v)), 255);
     }},
    {"backgroundColor",
     [](Machine&, EditTextObject& f) { return Value::Number(Rgb(f.background_color)); },
     [](Machine& m, EditTextObject& f, const Value& v) {
       f.background_color = FromRgb(ToUint32(m.ToNumber(v)), 255);
     }},
    {"textColor", [](Machine&, EditTextObject& f) { return Value::Number(Rgb(f.text_color)); },
     [](Machine& m, EditTextObject& f, const Value& v) {
       std::uint32_t c = ToUint32(m.ToNumber(v)) & 0xFFFFFFu;
       f.text_color = FromRgb(c, 255);
       // The colour is kept in both formats as well as in text_color. Assigning text applies
       // new_format, so a colour missing there would be undone by the next assignment.
       f.format.color = c;
       f.new_format.color = c;
     }},
    {"tabIndex",
     [](Machine&, EditTextObject& f) {
       // Text fields keep the index as an unsigned number.
       return f.tab_index ? Value::Number(static_cast<std::uint32_t>(*f.tab_index))
                          : Value::Undefined();
     },
     [](Machine& m, EditTextObject& f, const Value& v) {
       // Undefined clears the index. The bits of the unsigned number are kept in a signed one, so
       // assigning -1 reads back as 4294967295.
       f.tab_index =
           v.is_undefined()
               ? std::nullopt
               : std::optional<std::int32_t>(static_cast<std::int32_t>(ToUint32(m.ToNumber(v))));
     }},
    {"autoSize", [](Machine&, EditTextObject& f) { return Value::String(f.auto_size); },
     [](Machine& m, EditTextObject& f, const Value& v) {
       // True stands for "left" and false for "none". Switching to "none" leaves the field at its
       // last fitted size, as FitToText then returns at once.
       std::string s =
           v.type == Value::Type::Boolean ? (v.boolean ? "left" : "none") : Lower(m.ToString(v));
       f.auto_size = s == "left" || s == "center" || s == "right" ? s : "none";
       FitToText(m, f);
     }},
    {"text",
     [](Machine& m, EditTextObject& f) {
       PullVariable(m, f);
       return Value::String(f.text);
     },
     [](Machine& m, EditTextObject& f, const Value& v) {
       // The format comes first because SetText measures the text for auto-sizing. Since
       // new_format replaces the current format here, changes made through setTextFormat do not
       // outlast an assignment of text.
       ApplyFormat(f, f.new_format);
       SetText(m, f, m.ToString(v));
     }},
    {"type",
     [](Machine&, EditTextObject& f) {
       return Value::String(f.def->read_only ? "dynamic" : "input");
     },
     [](Machine& m, EditTextObject& f, const Value& v) {
       std::string s = Lower(m.ToString(v));
       if (s == "input" || s == "dynamic") {
         OwnDef(f).read_only = s == "dynamic";
       }
     }},
    {"htmlText",
     [](Machine& m, EditTextObject& f) {
       PullVariable(m, f);
       return Value::String(f.def->html ? HtmlOf(f) : f.text);
     },
     [](Machine& m, EditTextObject& f, const Value& v) {
       std::string s = m.ToString(v);
       // new_format is the base and the tags are laid over it. They change the current format
       // alone, so the next assignment starts from new_format again and not from this text's tags.
       ApplyFormat(f, f.new_format);
       if (f.def->html) {
         FormatFromHtml(s, f.format);
       }
       SetText(m, f, f.def->html ? HtmlToPlain(s, f.def->multiline) : s);
     }},
    {"variable",
     [](Machine&, EditTextObject& f) {
       return f.variable.empty() ? Value::Null() : Value::String(f.variable);
     },
     [](Machine& m, EditTextObject& f, const Value& v) {
       // Null and undefined unbind the field. Bind then fails, the pull below does nothing, and
       // the text stays.
       f.variable = v.is_null_or_undefined() ? "" : m.ToString(v);
       Binding b;
       if (Bind(m, f, b) && m.Get(b.holder, b.name).is_undefined()) {
         // Bound to a variable not yet set: the field starts over from its
         // initial text, which the variable takes.
         f.text =
             f.def->html ? HtmlToPlain(f.def->initial_text, f.def->multiline) : f.def->initial_text;
         // An empty initial text is not written, so the variable stays undefined.
         if (!f.text.empty()) {
           m.Put(b.holder, b.name, Value::String(f.text));
         }
       }
       // Runs after the variable may have been given the initial text, so a variable that already
       // had a value wins over the field's text, and a holder that is a plain object is read this
       // one time.
       PullVariable(m, f, PullWhen::Bound);
     }},
    {"hscroll", [](Machine&, EditTextObject& f) { return Value::Number(f.hscroll); },
     [](Machine& m, EditTextObject& f, const Value& v) {
       double n = ToInt32(m.ToNumber(v));
       f.hscroll = static_cast<std::int32_t>(std::clamp(n, 0.0, MaxHScroll(m, f)));
     }},
    {"maxhscroll", [](Machine& m, EditTextObject& f) { return Value::Number(MaxHScroll(m, f)); },
     NoSet},
    {"maxChars",
     [](Machine&, EditTextObject& f) {
       // A stored 0 means no limit, which scripts see as null.
       return f.def->max_length == 0 ? Value::Null() : Value::Number(f.def->max_length);
     },
     [](Machine& m, EditTextObject& f, const Value& v) {
       double n = m.ToNumber(v);
       // The limit is 16 bits wide, so the range is tested before the cast. 10.7 gives 10, while
       // 0.5, negative numbers, NaN and 65536 or more all give 0, no limit.
       OwnDef(f).max_length =
           std::isfinite(n) && n > 0 && n < 65536 ? static_cast<std::uint16_t>(n) : 0;
     }},
    {"embedFonts", [](Machine&, EditTextObject& f) { return Bool(f.def->use_outlines); },
     [](Machine& m, EditTextObject& f, const Value& v) {
       OwnDef(f).use_outlines = m.ToBoolean(v);
     }},
    {"html", [](Machine&, EditTextObject& f) { return Bool(f.def->html); },
     [](Machine& m, EditTextObject& f, const Value& v) { OwnDef(f).html = m.ToBoolean(v); }},
    {"border", [](Machine&, EditTextObject& f) { return Bool(f.border); },
     [](Machine& m, EditTextObject& f, const Value& v) { f.border = m.ToBoolean(v); }},
    {"background", [](Machine&, EditTextObject& f) { return Bool(f.background); },
     [](Machine& m, EditTextObject& f, const Value& v) { f.background = m.ToBoolean(v); }},
    {"wordWrap", [](Machine&, EditTextObject& f) { return Bool(f.def->word_wrap); },
     [](Machine& m, EditTextObject& f, const Value& v) { OwnDef(f).word_wrap = m.ToBoolean(v); }},
    {"password", [](Machine&, EditTextObject& f) { return Bool(f.def->password); },
     [](Machine& m, EditTextObject& f, const Value& v) { OwnDef(f).password = m.ToBoolean(v); }},
    {"multiline", [](Machine&, EditTextObject& f) { return Bool(f.def->multiline); },
     [](Machine& m, EditTextObject& f, const Value& v) { OwnDef(f).multiline = m.ToBoolean(v); }},
    {"selectable", [](Machine&, EditTextObject& f) { return Bool(!f.def->no_select); },
     [](Machine& m, EditTextObject& f, const Value& v) { OwnDef(f).no_select = !m.ToBoolean(v); }},
    {"length",
     [](Machine& m, EditTextObject& f) {
       PullVariable(m, f);
       // Counted in UTF-16 units as scripts expect, so a character outside the basic plane counts
       // as two.
       return Value::Number(static_cast<double>(Utf16(f.text).size()));
     },
     NoSet},
    {"bottomScroll",
     [](Machine& m, EditTextObject& f) {
       double lines = static_cast<double>(Measure(m, f).lines);
       return Value::Number(std::min(lines, f.scroll + VisibleLines(m, f) - 1));
     },
     NoSet},
    {"textWidth", [](Machine& m, EditTextObject& f) { return Value::Number(Measure(m, f).width); },
     NoSet},
    {"textHeight",
     [](Machine& m, EditTextObject& f) { return Value::Number(Measure(m, f).height); }, NoSet},
    {"restrict",
     [](Machine&, EditTextObject& f) {
       return f.has_restrict ? Value::String(f.restrict_chars) : Value::Null();
     },
     [](Machine& m, EditTextObject& f, const Value& v) {
       // Null, undefined and an empty string all lift the restriction, and the getter then gives
       // null. The flag is set first because the next line depends on it.
       f.has_restrict = !v.is_null_or_undefined() && !(v.is_string() && v.text.empty());
       f.restrict_chars = f.has_restrict ? m.ToString(v) : "";
     }},
    {"condenseWhite", [](Machine&, EditTextObject& f) { return Bool(f.condense_white); },
     [](Machine& m, EditTextObject& f, const Value& v) { f.condense_white = m.ToBoolean(v); }},
    {"mouseWheelEnabled", [](Machine&, EditTextObject& f) { return Bool(f.mouse_wheel_enabled); },
     [](Machine& m, EditTextObject& f, const Value& v) { f.mouse_wheel_enabled = m.ToBoolean(v); }},
    {"styleSheet", [](Machine&, EditTextObject&) { return Value::Undefined(); }, NoSet},
};

// Whether the range of a getTextFormat or setTextFormat call (none: the
// whole text; one index: that character) holds any of the text.
bool CoversText(Machine& m, const EditTextObject& f, const std::vector<Value>& args) {
  double length = static_cast<double>(Utf16(f.text).size());
  double begin = args.empty() ? 0 : m.ToNumber(args[0]);
  // The end is exclusive. In a text of 5, one index of 4 covers 4 to 5 and holds text, while 5
  // becomes 5 to 6, is clamped to 5 to 5 and holds none.
  double end = args.size() < 2 ? (args.empty() ? length : begin + 1) : m.ToNumber(args[1]);
  // An infinite or NaN index counts as the whole text. It has to be caught before the clamps,
  // which give nothing useful for NaN.
  if (!std::isfinite(begin) || !std::isfinite(end)) {
    return length > 0;
  }
  begin = std::clamp(begin, 0.0, length);
  end = std::clamp(end, 0.0, length);
  return begin < end;
}

// The arguments are name, depth, x, y, width and height. Fewer than six, or a depth out of range,
// makes no field.
Value CreateTextField(Machine& m, const Value& self, std::vector<Value>& args) {
  MovieClip* clip = m.ClipOf(self);
  if (clip == nullptr || args.size() < 6) {
    return Value::Undefined();
  }
  // Added as a double, so even the largest 32-bit depth cannot overflow. The test then admits
  // script depths from -16384 to 49151, exactly what fits the 16-bit cast below.
  double d = static_cast<double>(ToInt32(m.ToNumber(args[1]))) + kDepthOffset;
  if (!std::isfinite(d) || d < 0 || d > 65535) {
    return Value::Undefined();
  }
  auto def = std::make_shared<EditTextDef>();
  // Place and size are whole pixels.
  auto twips = [&](std::size_t i) {
    // The clamp to a million comes before the factor of 20, so the result is at most 20 million
    // and the multiplication cannot overflow.
    return static_cast<std::int32_t>(
        std::clamp(ToInt32(m.ToNumber(args[i])), -1'000'000, 1'000'000) * 20);
  };
  // The bounds start at the field's own origin. Its place in the clip goes into the matrix once
  // the field has been made.
  def->bounds = Rect{0, twips(4), 0, twips(5)};
  def->read_only = true;
  def->font = 0;
  DisplayObject* made =
      m.player.CreateTextField(*clip, m.ToString(args[0]), static_cast<std::uint16_t>(d), def);
  if (made == nullptr) {
    return Value::Undefined();
  }
  made->matrix.tx = twips(2);
  made->matrix.ty = twips(3);
  // Before version 8 the field is made all the same, but the call returns undefined.
  return m.version >= 8 ? Value::Obj(m.ScriptObject(*made)) : Value::Undefined();
}

}  // namespace

// Sets one side's length and keeps the left or top edge of the bounds: with x_min at -40 and a
// width of 2000, x_max becomes 1960. Only the definition's bounds change, not the matrix.
void ResizeTextField(EditTextObject& field, bool width, double twips) {
  if (!field.def) {
    return;
  }
  // Negative lengths become 0, and the upper limit keeps the cast within 32 bits.
  auto own = static_cast<std::int32_t>(std::clamp(twips, 0.0, 1e9));
  EditTextDef& def = OwnDef(field);
  (width ? def.bounds.x_max : def.bounds.y_max) =
      (width ? def.bounds.x_min : def.bounds.y_min) + own;
}

// Fills a new field from its definition and then ties it to its variable. The format is built in
// layers, each over the one before: definition, font, then HTML tags.
void Machine::OnTextFieldCreated(EditTextObject& field) {
  if (!field.def) {
    return;
  }
  const EditTextDef& def = *field.def;
  field.variable = def.variable;
  field.anti_alias_type = def.advanced_anti_alias ? "advanced" : "normal";
  field.grid_fit_type = def.grid_fit == 0 ? "none" : def.grid_fit == 2 ? "subpixel" : "pixel";
  field.thickness = def.thickness;
  field.sharpness = def.sharpness;
  field.auto_size = def.auto_size ? "left" : "none";
  field.format.size = def.height / 20;
  field.format.color = Rgb(def.color);
  field.format.align = def.align == TextAlign::Right     ? "right"
                       : def.align == TextAlign::Center  ? "center"
                       : def.align == TextAlign::Justify ? "justify"
                                                         : "left";
  // The format holds whole pixels of what the file gives in twips.
  field.format.left_margin = RoundToInt32(def.left_margin / 20);
  field.format.right_margin = RoundToInt32(def.right_margin / 20);
  field.format.indent = RoundToInt32(def.indent / 20);
  field.format.leading = RoundToInt32(def.leading / 20);
  // Without a movie, or when the font is not found, the format keeps its own face and style. A
  // font without a name still gives its bold and italic.
  if (const FontDef* font = player.movie() ? player.movie()->FindFont(def.font) : nullptr) {
    field.format.font = font->name.empty() ? field.format.font : font->name;
    field.format.bold = font->bold;
    field.format.italic = font->italic;
  }
  if (def.html) {
    FormatFromHtml(def.initial_text, field.format);
  }
  // Copied once the format is complete, so that a later assignment of text goes back to the look
  // the field started with.
  field.new_format = field.format;
  Binding b;
  if (Bind(*this, field, b)) {
    Value v = Get(b.holder, b.name);
    // A variable that already has a value replaces the initial text. Otherwise the variable takes
    // the initial text, unless that is empty.
    if (!v.is_undefined()) {
      field.text = ToString(v);
    } else if (!field.text.empty()) {
      Put(b.holder, b.name, Value::String(field.text));
    }
  }
}

// Lets code outside this namespace change the text with the same selection limits, write-back and
// fitting that scripts get.
void Machine::SetFieldText(EditTextObject& field, std::string text) {
  SetText(*this, field, std::move(text));
}

MovieClip* Machine::ClipAtPath(MovieClip& base, const std::string& path) {
  return player.ResolvePath(base, path);
}

void Machine::SyncTextFields() {
  // Serials are gathered first and each is looked up again before its pull, so fields may be added
  // or removed while the values are read. One that is gone is skipped, and one that is new waits
  // for the next call.
  std::vector<std::uint64_t> bound;
  for (const auto& [serial, field] : player.text_fields_) {
    if (!field->variable.empty()) {
      bound.push_back(serial);
    }
  }
  for (std::uint64_t serial : bound) {
    auto it = player.text_fields_.find(serial);
    if (it != player.text_fields_.end()) {
      PullVariable(*this, *it->second, PullWhen::Frame);
    }
  }
}

void Machine::InstallTextField() {
  Object* proto = NewObject(object_proto);
  textfield_proto = proto;
  Class(
      "TextField", proto,
      [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); },
      [](Machine& m, const Value&, std::vector<Value>&) {
        return Value::Obj(m.NewObject(m.textfield_proto));
      });
  for (const FieldProperty& prop : kProperties) {
    // The plain slot comes first because the accessors are attached to it further down. Creating
    // the slots in table order is also what sets the order of enumeration.
    proto->SetWithFlags(Key(prop.name), prop.name, Value::Undefined(), 0);
    std::string name = prop.name;
    bool player8 = name == "gridFitType" || name == "antiAliasType" || name == "thickness" ||
                   name == "sharpness" || name == "filters";
    if (player8 && version < 8) {
      continue;  // older movies see a plain slot of that name
    }
    auto get = prop.get;
    auto set = prop.set;
    // The accessors sit on the shared prototype, so the field is looked up from `this` at each
    // call. An object without a field reads undefined.
    Object* getter = NewFunction([get](Machine& m, const Value& self, std::vector<Value>&) {
      EditTextObject* field = FieldOf(m, self);
      return field != nullptr ? get(m, *field) : Value::Undefined();
    });
    Object* setter = NewFunction([set](Machine& m, const Value& self, std::vector<Value>& args) {
      if (EditTextObject* field = FieldOf(m, self)) {
        set(m, *field, args.empty() ? Value::Undefined() : args[0]);
      }
      return Value::Undefined();
    });
    // Finds the slot made at the top of this pass, which is why the result is used without a null
    // test.
    Property* p = proto->Find(Key(prop.name));
    p->getter = getter;
    p->setter = setter;
  }
  // Gives each method the same guard as the properties: without a field behind `this` the call
  // returns undefined and fn does not run. fn is a plain pointer, so the lambdas passed in must
  // not capture.
  auto method = [this, proto](const char* name,
                              Value (*fn)(Machine&, EditTextObject&, std::vector<Value>&)) {
    Native(proto, name, [fn](Machine& m, const Value& self, std::vector<Value>& args) {
      EditTextObject* field = FieldOf(m, self);
      return field != nullptr ? fn(m, *field, args) : Value::Undefined();
    });
  };
  method("replaceSel", [](Machine& m, EditTextObject& f, std::vector<Value>& args) {
    m.ReplaceSelection(f, Utf16(m.ArgString(args, 0)));
    return Value::Undefined();
  });
  method("getTextFormat", [](Machine& m, EditTextObject& f, std::vector<Value>& args) {
    // A field has one format for its whole text, so the range only decides between that format and
    // a null one.
    return Value::Obj(NewTextFormatObject(m, CoversText(m, f, args) ? &f.format : nullptr));
  });
  method("setTextFormat", [](Machine& m, EditTextObject& f, std::vector<Value>& args) {
    // The format is the last argument and the ones before it are the range: (fmt) means the whole
    // text, (2, fmt) one character, (2, 5, fmt) a span. The empty test avoids stepping back from
    // the end of an empty list.
    std::vector<Value> range(args.begin(), args.empty() ? args.end() : args.end() - 1);
    if (!args.empty() && args.back().is_object() && CoversText(m, f, range)) {
      // Changes go into a copy that ApplyFormat then installs, so the definition and the text
      // colour follow. A range that covers some text changes the entire field, and new_format is
      // not touched.
      FieldFormat format = f.format;
      ApplyTextFormatObject(m, args.back().object, format);
      ApplyFormat(f, format);
    }
    return Value::Undefined();
  });
  method("removeTextField", [](Machine& m, EditTextObject& f, std::vector<Value>&) {
    // Works only from script depth 0 up; a field at a lower depth stays where it is.
    if (MovieClip* parent = AsClip(f.parent); parent != nullptr && f.depth >= kDepthOffset) {
      // Focus is dropped while the field is still in its parent, and the loss is reported only
      // after it has been taken out.
      m.player.DropFocusWithin(f);
      m.player.RemoveChild(parent->children, f.depth);
      m.player.ReportFocusLoss();
    }
    return Value::Undefined();
  });
  method("getNewTextFormat", [](Machine& m, EditTextObject& f, std::vector<Value>&) {
    return Value::Obj(NewTextFormatObject(m, &f.new_format));
  });
  method("setNewTextFormat", [](Machine& m, EditTextObject& f, std::vector<Value>& args) {
    if (!args.empty() && args[0].is_object()) {
      // Affects later assignments of text or htmlText; what the field shows now keeps its format.
      ApplyTextFormatObject(m, args[0].object, f.new_format);
    }
    return Value::Undefined();
  });
  method("getDepth", [](Machine&, EditTextObject& f, std::vector<Value>&) {
    return Value::Number(static_cast<double>(f.depth) - kDepthOffset);
  });
  if (version >= 7) {
    method("replaceText", [](Machine& m, EditTextObject& f, std::vector<Value>& args) {
      std::u16string text = Utf16(f.text);
      double begin = m.ArgNumber(args, 0), end = m.ArgNumber(args, 1);
      // Written as negated comparisons so that NaN is refused too, along with negative or reversed
      // ranges.
      if (!(begin >= 0) || !(end >= begin)) {
        return Value::Undefined();
      }
      // Positions are UTF-16 units and are limited to the length before the cast, so huge or
      // infinite numbers are allowed. On "hello", 3 to 99 with "x" gives "helx", and 10 to 10
      // appends.
      auto b = static_cast<std::size_t>(std::min<double>(begin, static_cast<double>(text.size())));
      auto e = static_cast<std::size_t>(std::min<double>(end, static_cast<double>(text.size())));
      text.replace(b, e - b, Utf16(m.ArgString(args, 2)));
      // Goes through SetText without applying new_format, so unlike an assignment to text, this
      // keeps the current format.
      SetText(m, f, Utf8(text));
      return Value::Undefined();
    });
  }
  Native(clip_proto, "createTextField", CreateTextField);
}

}  // namespace quellwin::swf
