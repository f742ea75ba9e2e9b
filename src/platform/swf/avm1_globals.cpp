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

double ParseInt(const std::string& text, int radix) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (radix == 0) {
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      radix = 16;
      i += 2;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               text.find_first_not_of("01234567", i) == std::string::npos) {
      radix = 8;
    } else {
      radix = 10;
    }
  } else if (radix == 16 && i + 1 < text.size() && text[i] == '0' &&
             (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    i += 2;
  }
  if (radix < 2 || radix > 36) {
    return kNaN;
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
  if (!any) {
    return kNaN;
  }
  return negative ? -n : n;
}

std::string Escape(const std::string& text) {
  std::string out;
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

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(DigitValue(text[i + 1]) * 16 + DigitValue(text[i + 2])));
      i += 2;
    } else if (text[i] == '%') {
      // A broken escape is dropped with what follows it up to two characters.
      std::size_t skip = 0;
      while (skip < 2 && i + 1 < text.size() &&
             std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
        ++i;
        ++skip;
      }
    } else {
      out.push_back(text[i]);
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
      return Value::Number(kNaN);
    }
    int radix = 0;
    if (args.size() > 1 && !args[1].is_undefined()) {
      double r = m.ToNumber(args[1]);
      radix = std::isfinite(r) ? ToInt32(r) : 0;
      if (radix == 0 && !std::isfinite(r)) {
        radix = 0;
      } else if (radix < 2 || radix > 36) {
        return Value::Number(kNaN);
      }
    }
    return Value::Number(ParseInt(m.ToString(args[0]), radix));
  });
  Native(g, "parseFloat", [](Machine& m, const Value&, std::vector<Value>& args) {
    if (args.empty()) {
      return Value::Number(kNaN);
    }
    std::string text = m.ToString(args[0]);
    const char* start = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*start))) {
      ++start;
    }
    // Hex and "inf" are not numbers here.
    std::string digits;
    const char* p = start;
    if (*p == '+' || *p == '-') {
      digits.push_back(*p++);
    }
    bool dot = false, exp = false, any = false;
    while (*p != '\0') {
      if (std::isdigit(static_cast<unsigned char>(*p))) {
        any = true;
      } else if (*p == '.' && !dot && !exp) {
        dot = true;
      } else if ((*p == 'e' || *p == 'E') && any && !exp &&
                 (std::isdigit(static_cast<unsigned char>(p[1])) ||
                  ((p[1] == '+' || p[1] == '-') &&
                   std::isdigit(static_cast<unsigned char>(p[2]))))) {
        exp = true;
        digits.push_back(*p++);
        digits.push_back(*p);
        ++p;
        continue;
      } else {
        break;
      }
      digits.push_back(*p++);
    }
    if (!any) {
      return Value::Number(kNaN);
    }
    return Value::Number(std::strtod(digits.c_str(), nullptr));
  });
  Native(g, "getVersion", [](Machine& m, const Value&, std::vector<Value>&) {
    return Value::String(m.player.VersionString());
  });
  Native(g, "isNaN", [](Machine& m, const Value&, std::vector<Value>& args) {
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
  Native(g, "updateAfterEvent",
         [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
  Native(g, "ASSetPropFlags", [](Machine& m, const Value&, std::vector<Value>& args) {
    if (args.size() < 3 || !args[0].is_object()) {
      return Value::Undefined();
    }
    Object* o = args[0].object;
    auto set = static_cast<std::uint16_t>(ToInt32(m.ToNumber(args[2])) & 0xFFFF);
    auto clear =
        static_cast<std::uint16_t>(args.size() > 3 ? ToInt32(m.ToNumber(args[3])) & 0xFFFF : 0);
    std::vector<std::string> names;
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
  auto set_interval = [](bool once) {
    return [once](Machine& m, const Value&, std::vector<Value>& args) {
      if (args.size() < 2) {
        return Value::Undefined();
      }
      Player::Interval interval;
      std::size_t next = 0;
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
      interval.period_ms = std::isfinite(period) ? std::max(period, 0.0) : 0;
      interval.args.assign(args.begin() + static_cast<long>(next) + 1, args.end());
      interval.id = m.player.next_interval_id++;
      interval.next_ms = m.player.MillisecondsSinceStart() + interval.period_ms;
      interval.once = once;
      int id = interval.id;
      m.player.intervals[id] = std::move(interval);
      return Value::Number(id);
    };
  };
  Native(g, "setInterval", set_interval(false));
  Native(g, "setTimeout", set_interval(true));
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
