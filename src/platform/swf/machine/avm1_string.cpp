// String: the class, its methods (positions in UTF-16 units) and
// String.fromCharCode.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "avm1_machine.h"
#include "avm1_strings.h"

namespace quellwin::swf {
namespace {

// Builds the String class and the methods its instances share. A method takes its text from
// ThisString, which reads a String object's stored primitive directly and converts any other
// receiver, so the methods also work when borrowed by other objects. Those that deal in positions
// or letter case widen the UTF-8 text to UTF-16, work on units and convert the result back.
// Arguments go through one signed 32-bit conversion before each method applies its own rules for
// negative and oversized positions. The movie's version changes the outcome in charCodeAt and
// split.
std::string ThisString(Machine& m, const Value& self) {
  if (self.is_object() && self.object->cls == ObjectClass::String) {
    return self.object->primitive.text;
  }
  return m.ToString(self);
}

}  // namespace

void Machine::InstallString() {
  string_proto = NewObject(object_proto);
  // The first function answers with a primitive string, the second with an object wrapped around
  // one. With no argument both use the empty text, not "undefined".
  Object* ctor = Class(
      "String", string_proto,
      [](Machine& m, const Value&, std::vector<Value>& args) {
        return Value::String(args.empty() ? std::string() : m.ToString(args[0]));
      },
      [](Machine& m, const Value&, std::vector<Value>& args) {
        return Value::Obj(
            m.ToObject(Value::String(args.empty() ? std::string() : m.ToString(args[0]))));
      });
  Native(ctor, "fromCharCode", [](Machine& m, const Value&, std::vector<Value>& args) {
    std::u16string s;
    for (const Value& v : args) {
      // Only the low 16 bits count, so 65601 gives 65, an "A".
      char16_t c = static_cast<char16_t>(ToUint32(m.ToNumber(v)) & 0xFFFF);
      // A zero code ends the text and drops the codes after it: 72, 0, 73 gives just "H".
      if (c == 0) {
        break;
      }
      s.push_back(c);
    }
    return Value::String(Utf8(s));
  });
  Object* p = string_proto;
  Native(p, "toString", [](Machine& m, const Value& self, std::vector<Value>&) {
    return Value::String(ThisString(m, self));
  });
  Native(p, "valueOf", [](Machine& m, const Value& self, std::vector<Value>&) {
    return Value::String(ThisString(m, self));
  });
  // Positions are signed 32-bit numbers (4294967297 is 1); NaN is 0.
  auto position = [](Machine& m, const Value& v) { return ToInt32(m.ToNumber(v)); };
  Native(p, "charAt", [position](Machine& m, const Value& self, std::vector<Value>& args) {
    std::u16string s = Utf16(ThisString(m, self));
    // The 32-bit position is widened so that it compares with the size as a signed number. A
    // missing argument reads position 0.
    std::int64_t i = position(m, args.empty() ? Value::Undefined() : args[0]);
    if (i < 0 || i >= static_cast<std::int64_t>(s.size())) {
      return Value::String("");
    }
    return Value::String(Utf8(s.substr(static_cast<std::size_t>(i), 1)));
  });
  Native(p, "charCodeAt", [position](Machine& m, const Value& self, std::vector<Value>& args) {
    std::u16string s = Utf16(ThisString(m, self));
    std::int64_t i = position(m, args.empty() ? Value::Undefined() : args[0]);
    // A position before the start is NaN in every version; the version 5 zero below applies only
    // past the end.
    if (i < 0) {
      return Value::Number(std::nan(""));
    }
    if (i >= static_cast<std::int64_t>(s.size())) {
      // Version 5 reads the end of the text as a zero.
      return m.version < 6 ? Value::Number(0) : Value::Number(std::nan(""));
    }
    return Value::Number(s[static_cast<std::size_t>(i)]);
  });
  Native(p, "concat", [](Machine& m, const Value& self, std::vector<Value>& args) {
    std::string s = ThisString(m, self);
    for (const Value& v : args) {
      std::string more = m.ToString(v);
      // The charge is the length the text is about to reach, made before the append. Joining "cd"
      // and then "e" to "ab" charges 4, then 5.
      m.ChargeBytes(s.size() + more.size());
      s += more;
    }
    return Value::String(s);
  });
  Native(p, "indexOf", [position](Machine& m, const Value& self, std::vector<Value>& args) {
    if (args.empty()) {
      return Value::Undefined();
    }
    std::u16string s = Utf16(ThisString(m, self));
    std::u16string needle = Utf16(m.ToString(args[0]));
    std::int64_t start = args.size() > 1 ? std::max(0, position(m, args[1])) : 0;
    // A start equal to the length is still searched, so an empty needle is found there: in "abc"
    // it is at 3 from start 3, but -1 from start 4.
    if (start > static_cast<std::int64_t>(s.size())) {
      return Value::Number(-1);
    }
    std::size_t at = s.find(needle, static_cast<std::size_t>(start));
    return Value::Number(at == std::u16string::npos ? -1 : static_cast<double>(at));
  });
  Native(p, "lastIndexOf", [position](Machine& m, const Value& self, std::vector<Value>& args) {
    if (args.empty()) {
      return Value::Undefined();
    }
    std::u16string s = Utf16(ThisString(m, self));
    std::u16string needle = Utf16(m.ToString(args[0]));
    // The largest size_t makes rfind search from the end of the text.
    std::size_t from = std::u16string::npos;
    if (args.size() > 1 && !args[1].is_undefined()) {
      std::int32_t n = position(m, args[1]);
      // A negative start must stop here, as the cast below would turn it into a huge position and
      // search the whole text. Otherwise the start limits where a match may begin, not where it
      // ends: "abc" in "abcabc" is found at 0 from 2, and at 3 from 3.
      if (n < 0) {
        return Value::Number(-1);
      }
      from = static_cast<std::size_t>(n);
    }
    std::size_t at = s.rfind(needle, from);
    return Value::Number(at == std::u16string::npos ? -1 : static_cast<double>(at));
  });
  // Ends of slice and substring: absent or undefined is the whole length.
  auto end_or_length = [position](Machine& m, const std::vector<Value>& args, std::size_t i,
                                  std::int64_t size) -> std::int64_t {
    return args.size() <= i || args[i].is_undefined() ? size : position(m, args[i]);
  };
  Native(
      p, "slice",
      [position, end_or_length](Machine& m, const Value& self, std::vector<Value>& args) {
        if (args.empty()) {
          return Value::Undefined();
        }
        std::u16string s = Utf16(ThisString(m, self));
        auto size = static_cast<std::int64_t>(s.size());
        // Negative positions count back from the end, then both ends are held inside the text. For
        // "hello", slice(-3, -1) becomes 2 and 4 and gives "ll".
        auto index = [size](std::int64_t n) { return std::clamp(n < 0 ? n + size : n, {0}, size); };
        std::int64_t start = index(position(m, args[0]));
        std::int64_t end = index(end_or_length(m, args, 1, size));
        // Crossed ends give an empty text here, where substring swaps them.
        if (end <= start) {
          return Value::String("");
        }
        return Value::String(
            Utf8(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
      });
  Native(p, "substring",
         [position, end_or_length](Machine& m, const Value& self, std::vector<Value>& args) {
           if (args.empty()) {
             return Value::Undefined();
           }
           std::u16string s = Utf16(ThisString(m, self));
           auto size = static_cast<std::int64_t>(s.size());
           // Negative positions become 0 instead of counting from the end.
           std::int64_t start = std::clamp<std::int64_t>(position(m, args[0]), 0, size);
           std::int64_t end = std::clamp<std::int64_t>(end_or_length(m, args, 1, size), 0, size);
           // Ends in the wrong order are swapped, so "hello".substring(4, 1) reads from 1 to 4 and
           // gives "ell". It also keeps the length below from going negative.
           if (end < start) {
             std::swap(start, end);
           }
           return Value::String(Utf8(
               s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
         });
  Native(p, "substr",
         [position, end_or_length](Machine& m, const Value& self, std::vector<Value>& args) {
           if (args.empty()) {
             return Value::Undefined();
           }
           std::u16string s = Utf16(ThisString(m, self));
           auto size = static_cast<std::int64_t>(s.size());
           std::int64_t start = position(m, args[0]);
           // A negative start counts from the end and stops at the beginning: -2 in a text of 5 is
           // 3, and -10 is 0.
           if (start < 0) {
             start = std::max<std::int64_t>(0, start + size);
           }
           // A start past the end is pulled back to it, so size - start below cannot be negative
           // and substr gets a valid position.
           start = std::min(start, size);
           std::int64_t count = end_or_length(m, args, 1, size);
           if (count < 0) {
             // A negative count counts from the end, and reaching the end gives nothing.
             count += size;
             // With "hello", substr(1, -2) turns the count into 3, ends at 4 and gives "ell";
             // substr(2, -2) also gets 3 but reaches 5, the end, and gives nothing.
             if (count < 0 || start + count >= size) {
               return Value::String("");
             }
           }
           count = std::min(count, size - start);
           return Value::String(
               Utf8(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count))));
         });
  Native(p, "split", [position](Machine& m, const Value& self, std::vector<Value>& args) {
    std::u16string s = Utf16(ThisString(m, self));
    std::vector<Value> parts;
    bool no_separator = args.empty() || args[0].is_undefined();
    // From version 6 on, no separator means an array holding the whole text.
    if (no_separator && m.version >= 6) {
      parts.push_back(Value::String(Utf8(s)));
      return Value::Obj(m.NewArray(parts));
    }
    // Version 5 splits at commas when no separator is given, and keeps the
    // text whole at an empty one.
    std::u16string sep = no_separator ? u"," : Utf16(m.ToString(args[0]));
    // An absent limit is the largest integer, so it never stops the loops; a negative one becomes
    // 0 and they add no pieces.
    std::int64_t limit = args.size() > 1 && !args[1].is_undefined()
                             ? std::max(0, position(m, args[1]))
                             : std::numeric_limits<std::int64_t>::max();
    auto full = [&] { return static_cast<std::int64_t>(parts.size()) >= limit; };
    // An empty separator has to be dealt with before the main loop, where it would match at the
    // same position again and again without moving on.
    if (sep.empty()) {
      if (m.version < 6) {
        parts.push_back(Value::String(Utf8(s)));
        return Value::Obj(m.NewArray(parts));
      }
      // Pieces are single UTF-16 units, so a character stored as a surrogate pair is split in two.
      for (char16_t c : s) {
        if (full()) {
          break;
        }
        parts.push_back(Value::String(Utf8(std::u16string(1, c))));
      }
      return Value::Obj(m.NewArray(parts));
    }
    std::size_t pos = 0;
    // The limit is checked before each piece and the rest of the text is dropped, not joined to
    // the last piece: "a,b,c" with limit 2 gives "a" and "b".
    while (!full()) {
      std::size_t at = s.find(sep, pos);
      // The text after the last separator is a piece even when empty, so "a,b," gives "a", "b" and
      // "". A text without the separator comes back whole.
      if (at == std::u16string::npos) {
        parts.push_back(Value::String(Utf8(s.substr(pos))));
        break;
      }
      parts.push_back(Value::String(Utf8(s.substr(pos, at - pos))));
      pos = at + sep.size();
    }
    return Value::Obj(m.NewArray(parts));
  });
  // Case is changed one unit at a time, so the number of units stays the same and no letter can
  // grow into two.
  Native(p, "toLowerCase", [](Machine& m, const Value& self, std::vector<Value>&) {
    std::u16string s = Utf16(ThisString(m, self));
    for (char16_t& c : s) {
      c = LowerUnit(c);
    }
    return Value::String(Utf8(s));
  });
  Native(p, "toUpperCase", [](Machine& m, const Value& self, std::vector<Value>&) {
    std::u16string s = Utf16(ThisString(m, self));
    for (char16_t& c : s) {
      c = UpperUnit(c);
    }
    return Value::String(Utf8(s));
  });
}

}  // namespace quellwin::swf
