// The global functions: parseInt, parseFloat, isNaN, isFinite, escape,
// unescape, ASSetPropFlags and the timers.

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "avm1_machine.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Letters count up to 35 whatever the radix, and the caller compares the result with its own
// radix. The 99 for other characters is above the largest radix, 36, so it ends a number in
// ParseInt.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'Z') {
    return c - 'A' + 10;
  }
  return 99;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// parseInt as the player has it: "0x" is a prefix only at the very start
// (before any blank or sign) and is dropped whatever the radix; a sign before
// "0x" makes NaN unless the radix reads "x" as a digit, and then the sign is
// ignored; "0" followed by octal digits only is octal.
double ParseInt(const std::string& text, int radix) {
  std::size_t i = 0;
  bool ignore_sign = false;
  auto hex_at = [&](std::size_t at) {
    return at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
  };
  if (!text.empty() && (text[0] == '+' || text[0] == '-') && hex_at(1)) {
    // The letter x has the digit value 33, so it is a digit only from radix 34 up. "-0x10" in
    // radix 36 is then read as the digits 0, x, 1, 0 with the minus dropped, which makes 42804.
    if (radix <= 33) {
      return kNaN;
    }
    ignore_sign = true;
  } else if (hex_at(0)) {
    // Skips the prefix even for an explicit radix, so "0x12" in radix 10 is 12. Blanks and a sign
    // may still follow it: "0x-5" is -5, and "0x" alone has no digits and is NaN.
    i = 2;
    if (radix == 0) {
      radix = 16;
    }
  } else if (radix == 0) {
    std::size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // At least one character must follow the zero, and all of them must be octal: "010" is 8 and
    // "-010" is -8, but "08" is 8 in decimal. A leading blank defeats the test, so " 010" is 10.
    bool octal = digits + 1 < text.size() && text[digits] == '0' &&
                 text.find_first_not_of("01234567", digits) == std::string::npos;
    radix = octal ? 8 : 10;
  }
  while (i < text.size() && IsBlank(text[i])) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-' && !ignore_sign;
    ++i;
  }
  double n = 0;
  bool any = false;
  for (; i < text.size(); ++i) {
    int d = DigitValue(text[i]);
    if (d >= radix) {
      break;
    }
    n = n * radix + d;
    any = true;
  }
  // Tells "no digits" from a real zero, as n is 0 in both cases. Characters after the last valid
  // digit are ignored, so "12px" is 12.
  if (!any) {
    return kNaN;
  }
  return negative ? -n : n;
}

// parseFloat as the player has it: digits add up one by one (so it is not
// always the nearest double), a second point is skipped but ends any chance
// of an exponent, the exponent wraps as a signed 32-bit number, and words
// such as Infinity are no numbers.
double ParseFloat(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  double whole = 0;
  double fraction = 0;
  double scale = 1;
  bool any = false;
  int points = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      any = true;
      if (points == 0) {
        whole = whole * 10 + (c - '0');
      } else {
        // Each fraction digit gets a tenth of the previous weight. Later points change nothing
        // here, so "1.2.3" adds 0.2 and 0.03 to 1 and gives 1.23.
        scale /= 10;
        fraction += (c - '0') * scale;
      }
    } else if (c == '.') {
      ++points;
    } else {
      break;
    }
  }
  if (!any) {
    return kNaN;
  }
  double n = whole + fraction;
  if (points < 2 && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t e = i + 1;
    bool exponent_negative = false;
    if (e < text.size() && (text[e] == '-' || text[e] == '+')) {
      exponent_negative = text[e] == '-';
      ++e;
    }
    // Unsigned, because overflow must wrap and signed overflow is undefined in C++. "1e4294967297"
    // wraps to an exponent of 1 and gives 10.
    std::uint32_t exponent = 0;
    bool exponent_digits = false;
    for (; e < text.size() && text[e] >= '0' && text[e] <= '9'; ++e) {
      exponent = exponent * 10 + static_cast<std::uint32_t>(text[e] - '0');
      exponent_digits = true;
    }
    // An "e" without digits after it is ignored like other trailing text, so "5e" and "5e+" are
    // both 5.
    if (exponent_digits) {
      auto power = static_cast<std::int32_t>(exponent_negative ? 0u - exponent : exponent);
      n *= std::pow(10.0, power);
    }
  }
  return negative ? -n : n;
}

std::string Escape(const std::string& text) {
  std::string out;
  // Works byte by byte, so a character stored as several bytes becomes several escapes. The
  // unsigned type matters: std::isalnum must not get a negative value, and the shift below needs
  // an index from 0 to 15.
  for (unsigned char c : text) {
    if (std::isalnum(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      static const char* kHex = "0123456789ABCDEF";
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// "+" is a blank; "%" with two hex digits is a byte; a broken escape drops
// the "%", the character after it and, when that one was a hex digit, the
// next one too.
std::string Unescape(const std::string& text) {
  std::string out;
  auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] != '%') {
      out.push_back(text[i]);
    } else if (i + 2 < text.size() && hex(text[i + 1]) && hex(text[i + 2])) {
      out.push_back(static_cast<char>(DigitValue(text[i + 1]) * 16 + DigitValue(text[i + 2])));
      i += 2;
    } else if (i + 1 < text.size()) {
      // The loop's own step passes the "%", and this adds the characters dropped with it: "%4G5"
      // leaves "5" and "%zz" leaves "z". The index may pass the end of the text, which simply ends
      // the loop, and a lone "%" at the end disappears.
      i += hex(text[i + 1]) ? 2 : 1;
    }
  }
  return out;
}

}  // namespace

void Machine::InstallGlobals() {
  Object* g = global;
  Define(g, "NaN", Value::Number(kNaN));
  Define(g, "Infinity", Value::Number(std::numeric_limits<double>::infinity()));
  Native(g, "parseInt", [](Machine& m, const Value&, std::vector<Value>& args) {
    if (args.empty()) {
      return Value::Undefined();
    }
    // A radix given is a signed 32-bit number from 2 to 36; anything else,
    // undefined and NaN among them, is NaN.
    int radix = 0;
    // Without a second argument radix stays 0, which tells ParseInt to choose 16, 8 or 10 from the
    // text. A script cannot ask for that with an explicit 0, since it fails the range check.
    if (args.size() > 1) {
      std::int32_t r = ToInt32(m.ToNumber(args[1]));
      if (r < 2 || r > 36) {
        return Value::Number(kNaN);
      }
      radix = r;
    }
    return Value::Number(ParseInt(m.ToString(args[0]), radix));
  });
  Native(g, "parseFloat", [](Machine& m, const Value&, std::vector<Value>& args) {
    return args.empty() ? Value::Undefined() : Value::Number(ParseFloat(m.ToString(args[0])));
  });
  Native(g, "getVersion", [](Machine& m, const Value&, std::vector<Value>&) {
    return Value::String(m.player.VersionString());
  });
  Native(g, "isNaN", [](Machine& m, const Value&, std::vector<Value>& args) {
    // A call without arguments counts as not a number, so isNaN() is true and isFinite() false,
    // whereas parseInt() and parseFloat() answer undefined.
    return Value::Bool(args.empty() || std::isnan(m.ToNumber(args[0])));
  });
  Native(g, "isFinite", [](Machine& m, const Value&, std::vector<Value>& args) {
    return Value::Bool(!args.empty() && std::isfinite(m.ToNumber(args[0])));
  });
  Native(g, "escape", [](Machine& m, const Value&, std::vector<Value>& args) {
    return args.empty() ? Value::Undefined() : Value::String(Escape(m.ToString(args[0])));
  });
  Native(g, "unescape", [](Machine& m, const Value&, std::vector<Value>& args) {
    return args.empty() ? Value::Undefined() : Value::String(Unescape(m.ToString(args[0])));
  });
  // Can be called but has no effect.
  Native(g, "updateAfterEvent",
         [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
  Native(g, "ASSetPropFlags", [](Machine& m, const Value&, std::vector<Value>& args) {
    if (args.size() < 3 || !args[0].is_object()) {
      return Value::Undefined();
    }
    Object* o = args[0].object;
    // Only the low 16 bits of each mask are kept, so -1 stands for all sixteen flags. The clear
    // mask is optional and defaults to none.
    auto set = static_cast<std::uint16_t>(ToInt32(m.ToNumber(args[2])) & 0xFFFF);
    auto clear =
        static_cast<std::uint16_t>(args.size() > 3 ? ToInt32(m.ToNumber(args[3])) & 0xFFFF : 0);
    std::vector<std::string> names;
    // Null selects every property that is not deleted, an object is read as an array of names, and
    // anything else is a comma separated string. The names are collected first, so the walk over
    // the properties is finished before SetFlags touches the object.
    if (args[1].is_null()) {
      for (const Property& p : o->properties()) {
        if (!p.deleted) {
          names.push_back(p.name);
        }
      }
    } else if (args[1].is_object()) {
      for (const Value& v : m.ArrayItems(args[1].object)) {
        names.push_back(m.ToString(v));
      }
    } else {
      std::string list = m.ToString(args[1]);
      std::size_t pos = 0;
      // The test includes the end position, so "a," yields "a" and an empty name. Blanks are kept:
      // "a, b" names "a" and " b".
      while (pos <= list.size()) {
        std::size_t comma = list.find(',', pos);
        names.push_back(
            list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (comma == std::string::npos) {
          break;
        }
        pos = comma + 1;
      }
    }
    for (const std::string& name : names) {
      m.SetFlags(o, name, set, clear);
    }
    return Value::Undefined();
  });
  // Builds the native for both timer functions, which differ only in the once flag stored with the
  // timer.
  auto set_interval = [](bool once) {
    return [once](Machine& m, const Value&, std::vector<Value>& args) {
      if (args.size() < 2) {
        return Value::Undefined();
      }
      Player::Interval interval;
      std::size_t next = 0;
      // Two call forms: (function, period, args...) and (object, method name, period, args...),
      // with next as the index of the period. Functions are tested first because a function is an
      // object too and would otherwise be taken for the second form.
      if (args[0].is_object() && args[0].object->is_function()) {
        interval.object = args[0];
        next = 1;
      } else if (args[0].is_object() && args.size() >= 3) {
        interval.object = args[0];
        interval.method = m.ToString(args[1]);
        next = 2;
      } else {
        return Value::Undefined();
      }
      if (next >= args.size() || args[next].is_undefined()) {
        return Value::Undefined();  // no period: no timer
      }
      double period = m.ToNumber(args[next]);
      // NaN, infinite and negative periods all become 0, so the timer is still created and is due
      // at once.
      interval.period_ms = std::isfinite(period) ? std::max(period, 0.0) : 0;
      // Everything after the period is kept for the callback: setInterval(f, 100, "a") has next 1
      // and copies from index 2.
      interval.args.assign(args.begin() + static_cast<long>(next) + 1, args.end());
      interval.id = m.player.next_interval_id++;
      interval.next_ms = m.player.MillisecondsSinceStart() + interval.period_ms;
      interval.once = once;
      // Taken before the move below, after which interval should no longer be read.
      int id = interval.id;
      m.player.intervals[id] = std::move(interval);
      return Value::Number(id);
    };
  };
  Native(g, "setInterval", set_interval(false));
  Native(g, "setTimeout", set_interval(true));
  // Intervals and timeouts share one table and one id counter, so either clear function can stop
  // either kind. An id that is NaN or infinite is ignored before the integer conversion, so it
  // cannot turn into the id of some timer.
  auto clear_interval = [](Machine& m, const Value&, std::vector<Value>& args) {
    if (!args.empty()) {
      double id = m.ToNumber(args[0]);
      if (std::isfinite(id)) {
        m.player.intervals.erase(ToInt32(id));
      }
    }
    return Value::Undefined();
  };
  Native(g, "clearInterval", clear_interval);
  Native(g, "clearTimeout", clear_interval);
}

}  // namespace quellwin::swf
