// String: the class, its methods (positions in UTF-16 units) and
// String.fromCharCode.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "avm1_machine.h"
#include "avm1_strings.h"

namespace quellwin::swf {
namespace {

std::string ThisString(Machine& m, const Value& self) {
  if (self.is_object() && self.object->cls == ObjectClass::String) {
    return self.object->primitive.text;
  }
  return m.ToString(self);
}

long ClampIndex(double n, long size) {
  if (std::isnan(n)) {
    return 0;
  }
  return static_cast<long>(std::clamp(std::trunc(n), 0.0, static_cast<double>(size)));
}

}  // namespace

void Machine::InstallString() {
  string_proto = NewObject(object_proto);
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
      char16_t c = static_cast<char16_t>(ToUint32(m.ToNumber(v)) & 0xFFFF);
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
  Native(p, "charAt", [](Machine& m, const Value& self, std::vector<Value>& args) {
    std::u16string s = Utf16(ThisString(m, self));
    double i = m.ArgNumber(args, 0);
    if (std::isnan(i)) {
      i = 0;
    }
    i = std::trunc(i);
    if (i < 0 || i >= static_cast<double>(s.size())) {
      return Value::String("");
    }
    return Value::String(Utf8(s.substr(static_cast<std::size_t>(i), 1)));
  });
  Native(p, "charCodeAt", [](Machine& m, const Value& self, std::vector<Value>& args) {
    std::u16string s = Utf16(ThisString(m, self));
    double i = m.ArgNumber(args, 0);
    if (std::isnan(i)) {
      i = 0;
    }
    i = std::trunc(i);
    if (i < 0 || i >= static_cast<double>(s.size())) {
      return Value::Number(std::nan(""));
    }
    return Value::Number(s[static_cast<std::size_t>(i)]);
  });
  Native(p, "concat", [](Machine& m, const Value& self, std::vector<Value>& args) {
    std::string s = ThisString(m, self);
    for (const Value& v : args) {
      s += m.ToString(v);
    }
    return Value::String(s);
  });
  Native(p, "indexOf", [](Machine& m, const Value& self, std::vector<Value>& args) {
    std::u16string s = Utf16(ThisString(m, self));
    std::u16string needle = Utf16(m.ArgString(args, 0));
    long start = args.size() > 1 ? ClampIndex(m.ToNumber(args[1]), static_cast<long>(s.size())) : 0;
    std::size_t at = s.find(needle, static_cast<std::size_t>(start));
    return Value::Number(at == std::u16string::npos ? -1 : static_cast<double>(at));
  });
  Native(p, "lastIndexOf", [](Machine& m, const Value& self, std::vector<Value>& args) {
    std::u16string s = Utf16(ThisString(m, self));
    std::u16string needle = Utf16(m.ArgString(args, 0));
    std::size_t from = std::u16string::npos;
    if (args.size() > 1) {
      double n = m.ToNumber(args[1]);
      if (!std::isnan(n)) {
        if (n < 0) {
          return Value::Number(-1);
        }
        from = static_cast<std::size_t>(std::min(n, 4294967295.0));
      }
    }
    std::size_t at = s.rfind(needle, from);
    return Value::Number(at == std::u16string::npos ? -1 : static_cast<double>(at));
  });
  Native(p, "slice", [](Machine& m, const Value& self, std::vector<Value>& args) {
    std::u16string s = Utf16(ThisString(m, self));
    long size = static_cast<long>(s.size());
    auto index = [&](double n) {
      if (std::isnan(n)) {
        return 0L;
      }
      n = std::trunc(n);
      if (n < 0) {
        n += static_cast<double>(size);
      }
      return static_cast<long>(std::clamp(n, 0.0, static_cast<double>(size)));
    };
    long start = args.empty() ? 0 : index(m.ToNumber(args[0]));
    long end = args.size() < 2 || args[1].is_undefined() ? size : index(m.ToNumber(args[1]));
    if (end <= start) {
      return Value::String("");
    }
    return Value::String(
        Utf8(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
  });
  Native(p, "substring", [](Machine& m, const Value& self, std::vector<Value>& args) {
    std::u16string s = Utf16(ThisString(m, self));
    long size = static_cast<long>(s.size());
    long start = args.empty() ? 0 : ClampIndex(m.ToNumber(args[0]), size);
    long end =
        args.size() < 2 || args[1].is_undefined() ? size : ClampIndex(m.ToNumber(args[1]), size);
    if (end < start) {
      std::swap(start, end);
    }
    return Value::String(
        Utf8(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
  });
  Native(p, "substr", [](Machine& m, const Value& self, std::vector<Value>& args) {
    std::u16string s = Utf16(ThisString(m, self));
    long size = static_cast<long>(s.size());
    double n = m.ArgNumber(args, 0);
    if (std::isnan(n)) {
      n = 0;
    }
    n = std::trunc(n);
    if (n < 0) {
      n = std::max(0.0, n + static_cast<double>(size));
    }
    long start = static_cast<long>(std::min(n, static_cast<double>(size)));
    double c =
        args.size() < 2 || args[1].is_undefined() ? static_cast<double>(size) : m.ToNumber(args[1]);
    if (std::isnan(c) || c < 0) {
      c = 0;
    }
    long count = static_cast<long>(std::min(std::trunc(c), static_cast<double>(size - start)));
    return Value::String(
        Utf8(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count))));
  });
  Native(p, "split", [](Machine& m, const Value& self, std::vector<Value>& args) {
    std::u16string s = Utf16(ThisString(m, self));
    std::vector<Value> parts;
    double limit = args.size() > 1 && !args[1].is_undefined() ? m.ToNumber(args[1]) : 4294967295.0;
    if (args.empty() || args[0].is_undefined()) {
      parts.push_back(Value::String(Utf8(s)));
      return Value::Obj(m.NewArray(parts));
    }
    std::u16string sep = Utf16(m.ToString(args[0]));
    if (sep.empty()) {
      for (char16_t c : s) {
        if (static_cast<double>(parts.size()) >= limit) {
          break;
        }
        parts.push_back(Value::String(Utf8(std::u16string(1, c))));
      }
      return Value::Obj(m.NewArray(parts));
    }
    if (s.empty()) {
      parts.push_back(Value::String(""));
      return Value::Obj(m.NewArray(parts));
    }
    std::size_t pos = 0;
    while (static_cast<double>(parts.size()) < limit) {
      std::size_t at = s.find(sep, pos);
      if (at == std::u16string::npos) {
        parts.push_back(Value::String(Utf8(s.substr(pos))));
        break;
      }
      parts.push_back(Value::String(Utf8(s.substr(pos, at - pos))));
      pos = at + sep.size();
    }
    return Value::Obj(m.NewArray(parts));
  });
  Native(p, "toLowerCase", [](Machine& m, const Value& self, std::vector<Value>&) {
    std::u16string s = Utf16(ThisString(m, self));
    for (char16_t& c : s) {
      if (c < 128) {
        c = static_cast<char16_t>(std::tolower(c));
      } else if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        c = static_cast<char16_t>(c + 32);
      }
    }
    return Value::String(Utf8(s));
  });
  Native(p, "toUpperCase", [](Machine& m, const Value& self, std::vector<Value>&) {
    std::u16string s = Utf16(ThisString(m, self));
    for (char16_t& c : s) {
      if (c < 128) {
        c = static_cast<char16_t>(std::toupper(c));
      } else if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        c = static_cast<char16_t>(c - 32);
      }
    }
    return Value::String(Utf8(s));
  });
}

}  // namespace quellwin::swf
