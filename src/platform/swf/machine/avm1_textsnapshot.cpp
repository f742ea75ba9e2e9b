// TextSnapshot: the static text a clip holds, in depth order, as it stood when
// the snapshot was made. Characters are counted without line ends; a line end
// falls between text records that start a new line.

#include <algorithm>
#include <cmath>

#include "avm1_strings.h"
#include "avm1_text.h"
#include "display_object.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Capture appends to both members together, so line_end_after[i] always speaks of text[i]. No
// script objects are held, which is why Trace has nothing to report.
struct Snapshot : HostData {
  std::u16string text;               // without line ends
  std::vector<bool> line_end_after;  // parallel to text
  void Trace(std::vector<Object*>&) const override {}
};

// Gives null when the object has no host data or host data of another type, and the methods below
// then return undefined.
Snapshot* SnapshotOf(const Value& v) {
  return v.is_object() ? dynamic_cast<Snapshot*>(v.object->host.get()) : nullptr;
}

// Leaves `out` empty when the clip's text was given away: CloneClip marks its source so and passes
// the earlier state to the copy, so after a duplication the text is found in the copy.
void Capture(const SwfMovie* movie, const MovieClip& clip, Snapshot& out) {
  if (movie == nullptr || clip.static_text_given_away) {
    return;
  }
  for (const auto& [depth, child] : clip.children) {
    (void)depth;
    // Only direct children count; text inside nested clips is not visited.
    if (!child || child->kind() != ObjectKind::Text) {
      continue;
    }
    const auto& text = static_cast<const StaticTextObject&>(*child);
    if (!text.def) {
      continue;
    }
    // Reset for each text object, so its first usable record starts a new line even at the same y
    // as the previous object's last.
    bool first_record = true;
    double last_y = 0;
    for (const TextRecord& record : text.def->records) {
      const FontDef* font = movie->FindFont(record.font);
      if (font == nullptr || record.glyphs.empty()) {
        continue;
      }
      bool new_line = first_record || record.y != last_y;
      // The mark goes on the character before the break. Records "ab" at y 10 and "cd" at y 20
      // give the text "abcd" with line_end_after[1] set. The very first record has no character
      // before it to mark.
      if (new_line && !out.text.empty()) {
        out.line_end_after.back() = true;
      }
      first_record = false;
      last_y = record.y;
      for (const GlyphEntry& glyph : record.glyphs) {
        // A glyph without a code still adds a character, so positions and the count stay in step
        // with the glyphs.
        char16_t code = glyph.index < font->codes.size() ? font->codes[glyph.index] : u'\0';
        out.text.push_back(code);
        out.line_end_after.push_back(false);
      }
    }
  }
}

// Folds only A to Z; accented capitals stay distinct from their small letters.
char16_t Fold(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Cuts toward zero, so -0.5 counts as 0; NaN and infinities become 0 too.
double Integer(Machine& m, const Value& v) {
  double n = m.ToNumber(v);
  return std::isfinite(n) ? std::trunc(n) : 0;
}

}  // namespace

void InstallTextSnapshot(Machine& m) {
  Object* proto = m.NewObject(m.object_proto);
  m.Class("TextSnapshot", proto, [](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (!self.is_object()) {
      return Value::Undefined();
    }
    auto snapshot = std::make_unique<Snapshot>();
    MovieClip* clip = args.empty() ? nullptr : mm.ClipOf(args[0]);
    if (clip != nullptr) {
      Capture(mm.player.movie(), *clip, *snapshot);
    }
    // Set even when no clip was given, so getCount then answers 0 rather than undefined.
    self.object->host = std::move(snapshot);
    return Value::Undefined();
  });
  m.Native(proto, "getCount", [](Machine&, const Value& self, std::vector<Value>& args) {
    Snapshot* s = SnapshotOf(self);
    if (s == nullptr || !args.empty()) {
      return Value::Undefined();
    }
    return Value::Number(static_cast<double>(s->text.size()));
  });
  // getText(from, to[, lineEnds]): the range always holds at least the
  // character at `from`, both ends kept within the text.
  m.Native(proto, "getText", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    Snapshot* s = SnapshotOf(self);
    if (s == nullptr || args.size() < 2 || args.size() > 3 || s->text.empty()) {
      return Value::Undefined();
    }
    auto count = static_cast<double>(s->text.size());
    // The check for empty text above keeps count - 1 from falling below the lower bound. With 5
    // characters, getText(9, 2) clamps from to 4 and to to 5, and returns the last character.
    double from = std::clamp(Integer(mm, args[0]), 0.0, count - 1);
    double to = std::clamp(Integer(mm, args[1]), from + 1, count);
    bool line_ends = args.size() > 2 && mm.ToBoolean(args[2]);
    std::u16string out;
    for (auto i = static_cast<std::size_t>(from); i < static_cast<std::size_t>(to); ++i) {
      out.push_back(s->text[i]);
      // A line end after the last character of the range is left out: "abcd" broken after "b"
      // gives "ab" for (0, 2, true) and "ab\ncd" for (0, 4, true).
      if (line_ends && s->line_end_after[i] && i + 1 < static_cast<std::size_t>(to)) {
        out.push_back(u'\n');
      }
    }
    return Value::String(Utf8(out));
  });
  m.Native(proto, "findText", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    Snapshot* s = SnapshotOf(self);
    if (s == nullptr || args.size() != 3) {
      return Value::Undefined();
    }
    double from = Integer(mm, args[0]);
    std::u16string wanted = Utf16(mm.ToString(args[1]));
    bool exact_case = mm.ToBoolean(args[2]);
    // Has to come before the search, which adds `from` to an iterator and needs it within the
    // text.
    if (from < 0 || wanted.empty() || from >= static_cast<double>(s->text.size())) {
      return Value::Number(-1);
    }
    auto same = [exact_case](char16_t a, char16_t b) {
      return exact_case ? a == b : Fold(a) == Fold(b);
    };
    // Line ends are not part of the searched text, so a match may run across lines: "bc" is found
    // at 1 in "ab" followed by "cd".
    auto at = std::search(s->text.begin() + static_cast<std::ptrdiff_t>(from), s->text.end(),
                          wanted.begin(), wanted.end(), same);
    return Value::Number(at == s->text.end() ? -1 : static_cast<double>(at - s->text.begin()));
  });
  m.Native(m.clip_proto, "getTextSnapshot",
           [](Machine& mm, const Value& self, std::vector<Value>&) {
             if (mm.ClipOf(self) == nullptr) {
               return Value::Undefined();
             }
             // The class is looked up by name at each call, so a script that replaces the global
             // TextSnapshot changes what is constructed here.
             return mm.Construct(mm.Get(Value::Obj(mm.global), "TextSnapshot"), {self});
           });
}

}  // namespace quellwin::swf
