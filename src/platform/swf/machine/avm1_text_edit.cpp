// Editing a text field: typing and pasting through its restrict and maxChars,
// the caret and selection commands, and the onChanged it reports.

#include <algorithm>

#include "avm1_machine.h"
#include "avm1_strings.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// A field's restrict string: characters and ranges ("a-z"), each "^" turning
// from what is allowed to what is not; "\" takes the next character as it
// is. A range with no start begins at the first character.
struct RestrictRule {
  // Both bounds are included and are whole code points; a single character has low equal to high.
  char32_t low = 0;
  char32_t high = 0;
  bool allow = true;
};

struct Restrict {
  bool allow_rest = false;  // a string starting with "^" allows all it does not name
  std::vector<RestrictRule> rules;

  // Every rule is tried and the last match wins, so later parts of the string refine earlier ones:
  // "a-z^m" allows n but not m.
  bool Allows(char32_t c) const {
    bool allowed = allow_rest;
    for (const RestrictRule& r : rules) {
      if (c >= r.low && c <= r.high) {
        allowed = r.allow;
      }
    }
    return allowed;
  }
};

// Allows walks the whole list for each typed character, so this bounds that work; whatever follows
// in a longer string is ignored.
constexpr std::size_t kMaxRestrictRules = 4096;

// A leading "^" counts twice: it sets allow_rest, and the loop then turns allow off for what
// follows. "^0-9" thus allows everything but digits. An empty string yields no rules and allows
// nothing.
Restrict ParseRestrict(const std::u32string& text) {
  Restrict restrict;
  restrict.allow_rest = !text.empty() && text[0] == U'^';
  bool allow = true;
  bool range = false;
  char32_t previous = 0;
  for (std::size_t i = 0; i < text.size()&& restrict.rules.size() < kMaxRestrictRules; ++i) {
    char32_t c = text[i];
    if (c == U'^') {
      allow = !allow;
      continue;
    }
    if (c == U'-') {
      range = true;
      continue;
    }
    if (c == U'\\') {
      // A backslash at the very end has no character to take and ends the parse.
      if (++i >= text.size()) {
        break;
      }
      c = text[i];
    }
    if (range) {
      // A backward range adds no rule, so "z-a" allows only z, which was entered by itself before
      // the dash was read.
      if (previous <= c) {
        restrict.rules.push_back({previous, c, allow});
      }
      // Forgetting the start keeps ranges from chaining: in "a-c-e" the second one runs from 0 to
      // e.
      previous = 0;
      range = false;
    } else {
      restrict.rules.push_back({c, c, allow});
      previous = c;
    }
  }
  return restrict;
}

// The character a field takes for a typed one: itself, or for an ASCII
// letter its other case when only that is allowed; 0 when neither is.
char32_t Accepted(const Restrict* restrict, char32_t c) {
  if (restrict == nullptr || restrict->Allows(c)) {
    return c;
  }
  // The ASCII cases lie 32 apart: with a restrict of "A-Z", a typed a (97) is taken as A (65).
  if (c >= U'a' && c <= U'z' && restrict->Allows(c - 32)) {
    return c - 32;
  }
  if (c >= U'A' && c <= U'Z' && restrict->Allows(c + 32)) {
    return c + 32;
  }
  return 0;
}

// Restrict rules compare whole characters, so surrogate pairs are joined before parsing or
// testing.
std::u32string Utf32(const std::string& text) {
  std::u16string u16 = Utf16(text);
  std::u32string out;
  for (std::size_t i = 0; i < u16.size(); ++i) {
    char32_t c = u16[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < u16.size() && u16[i + 1] >= 0xDC00 &&
        u16[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (u16[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

std::u16string ToUtf16(const std::u32string& text) {
  std::u16string out;
  for (char32_t c : text) {
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

bool IsLineEnd(char16_t c) {
  return c == u'\r' || c == u'\n';
}

}  // namespace

// The selection is clamped because the text may have become shorter since it was set. Anchor and
// caret then meet after the new text: in "hello" with 1 to 4 selected, inserting "X" leaves "hXo"
// and the caret at 2. Callers report the change themselves through FieldChanged.
void Machine::ReplaceSelection(EditTextObject& field, const std::u16string& text) {
  std::u16string current = Utf16(field.text);
  auto length = static_cast<std::uint32_t>(current.size());
  std::uint32_t begin = std::min({field.selection_anchor, field.selection_caret, length});
  std::uint32_t end = std::min(std::max(field.selection_anchor, field.selection_caret), length);
  current.replace(begin, end - begin, text);
  field.selection_caret = begin + static_cast<std::uint32_t>(text.size());
  field.selection_anchor = field.selection_caret;
  SetFieldText(field, Utf8(current));
}

// Typed text passes the restrict, then the length limit, and only then replaces the selection. If
// nothing is left, the selected text stays and no onChanged is sent.
bool Machine::InsertTyped(EditTextObject& field, const std::u32string& typed) {
  std::optional<Restrict> restrict;
  if (field.has_restrict) {
    restrict = ParseRestrict(Utf32(field.restrict_chars));
  }
  std::u32string accepted;
  for (char32_t c : typed) {
    // Accepted marks a refusal with 0, so a typed null character is dropped as well.
    if (char32_t a = Accepted(restrict ? &* restrict : nullptr, c)) {
      accepted.push_back(a);
    }
  }
  std::u16string text = ToUtf16(accepted);
  // A max_length of 0 means no limit. The selection is about to go, so it counts as room: with 8
  // units, 3 of them selected, and a limit of 10, 5 are kept and 5 may be added.
  if (field.def->max_length > 0) {
    std::size_t length = Utf16(field.text).size();
    std::size_t selected =
        std::min<std::size_t>(length, std::max(field.selection_anchor, field.selection_caret) -
                                          std::min(field.selection_anchor, field.selection_caret));
    std::size_t kept = length - selected;
    // The sizes are unsigned, so text already at or over the limit must give 0 here and not wrap
    // around.
    std::size_t room = kept < field.def->max_length ? field.def->max_length - kept : 0;
    if (text.size() > room) {
      text.resize(room);
    }
  }
  if (text.empty()) {
    return false;
  }
  ReplaceSelection(field, text);
  FieldChanged(field);
  return true;
}

// The field's own handler runs before the listeners. Both may run script, so callers come here
// last, once text and caret are settled.
void Machine::FieldChanged(EditTextObject& field) {
  Value self = Value::Obj(ScriptObject(field));
  CallMethodIfAny(self, "onChanged", {self});
  Broadcast(self.object, "onChanged", {self});
}

bool Machine::EditField(EditTextObject& field, TextCommand command) {
  std::u16string text = Utf16(field.text);
  auto length = static_cast<std::uint32_t>(text.size());
  // These are references, so every assignment below moves the field's real selection.
  std::uint32_t& caret = field.selection_caret;
  std::uint32_t& anchor = field.selection_anchor;
  // Clamping first keeps the indexing and substr below within the text.
  caret = std::min(caret, length);
  anchor = std::min(anchor, length);
  std::uint32_t begin = std::min(anchor, caret);
  std::uint32_t end = std::max(anchor, caret);
  switch (command) {
    case TextCommand::Paste:
      return InsertTyped(field, Utf32(player.clipboard));
    case TextCommand::Copy:
    case TextCommand::Cut:
      // A password field refuses both commands, which keeps its text off the clipboard.
      if (begin == end || field.def->password) {
        return false;
      }
      player.clipboard = Utf8(text.substr(begin, end - begin));
      if (command == TextCommand::Cut) {
        ReplaceSelection(field, {});
        FieldChanged(field);
      }
      return true;
    case TextCommand::SelectAll:
      anchor = 0;
      caret = length;
      return true;
    case TextCommand::MoveLeft:
      // With a selection, the arrow only collapses it to the edge on that side: from 2 to 5, left
      // goes to 2 and right to 5.
      caret = begin != end ? begin : (caret > 0 ? caret - 1 : 0);
      anchor = caret;
      return true;
    case TextCommand::MoveRight:
      caret = begin != end ? end : std::min(caret + 1, length);
      anchor = caret;
      return true;
    case TextCommand::SelectLeft:
      // The anchor stays where it is, so the selection grows or shrinks at the caret.
      caret = caret > 0 ? caret - 1 : 0;
      return true;
    case TextCommand::SelectRight:
      caret = std::min(caret + 1, length);
      return true;
    case TextCommand::MoveLeftLine:
      // Looks at the unit before the caret, so it stops just after a line end: in "ab\rcd" it goes
      // from 5 to 3.
      while (caret > 0 && !IsLineEnd(text[caret - 1])) {
        --caret;
      }
      anchor = caret;
      return true;
    case TextCommand::MoveRightLine:
      while (caret < length && !IsLineEnd(text[caret])) {
        ++caret;
      }
      anchor = caret;
      return true;
    case TextCommand::Backspace:
    case TextCommand::Delete:
      // With nothing selected, the selection is first stretched over one neighbouring unit, so
      // both cases share the removal below. At the edge of the text there is nothing to take and
      // the command fails.
      if (begin == end) {
        if (command == TextCommand::Backspace && begin > 0) {
          anchor = begin - 1;
        } else if (command == TextCommand::Delete && end < length) {
          caret = end + 1;
        } else {
          return false;
        }
      }
      ReplaceSelection(field, {});
      FieldChanged(field);
      return true;
    case TextCommand::Enter:
      // A line end goes through the same restrict and length limit as typed text, so either can
      // refuse it.
      return field.def->multiline && InsertTyped(field, U"\r");
    case TextCommand::None:
      break;
  }
  return false;
}

}  // namespace quellwin::swf
