// LoadVars: name=value pairs as URL-encoded text, both ways, and loading
// them from a file through the player.

#include <cctype>

#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Converts between an object's properties and name=value text, and starts the loads that bring
// such text in. DecodeVariables is the one way in, used by the script method decode and by loads
// into a clip. Loads into a clip are queued on the player and finish later through a callback.
// Loads into script objects report through onData, which parses the text with a method chosen by
// name and then calls onLoad.
std::string UrlEscape(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes from 0x80 up from indexing kHex below zero. Every byte but a
  // letter or digit is escaped, so a space becomes %20 and a dot %2E, unlike in FormEncode.
  for (unsigned char c : text) {
    if (std::isalnum(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The -1 lets UrlUnescape tell a bad digit from a zero.
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string UrlUnescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

void DecodeVariables(Machine& m, const Value& self, const std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t amp = text.find('&', pos);
    std::string pair = text.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
    pos = amp == std::string::npos ? text.size() : amp + 1;
    std::size_t eq = pair.find('=');
    // Pairs without a name or without an equals sign are dropped: "a=1&b=&=3&c" sets a to "1" and
    // b to an empty string, and nothing else.
    if (eq == std::string::npos || eq == 0) {
      continue;
    }
    // Unescaping comes after splitting, so "a=1%262" gives a the text "1&2" rather than ending the
    // pair early. Only the first equals sign splits, and values are stored as strings.
    m.Put(self, UrlUnescape(pair.substr(0, eq)), Value::String(UrlUnescape(pair.substr(eq + 1))));
  }
}

std::string FormEncode(Machine& m, Object* variables_of) {
  static const char* kHex = "0123456789ABCDEF";
  auto escape = [](const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
      if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
        out.push_back(static_cast<char>(c));
      } else if (c == ' ') {
        out.push_back('+');
      } else {
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
      }
    }
    return out;
  };
  std::string out;
  if (variables_of == nullptr) {
    return out;
  }
  for (const std::string& name : m.EnumerableNames(variables_of)) {
    // Each pair holds at least its equals sign, so out is empty only before the first pair.
    if (!out.empty()) {
      out += '&';
    }
    out += escape(name) + "=" + escape(m.ToString(m.Get(Value::Obj(variables_of), name)));
  }
  return out;
}

std::string RequestMethod(Machine& m, const Value& v) {
  std::string name = v.is_undefined() ? std::string() : m.ToString(v);
  for (char& c : name) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Any letter case is accepted. Other words give an empty string, which StartVariablesLoad takes
  // to mean that no variables are sent.
  return name == "GET" || name == "POST" ? name : std::string();
}

void StartVariablesLoad(Machine& m, Object* clip, const std::string& address,
                        const std::string& method, Object* variables_of) {
  std::string url = address;
  std::string body = method.empty() ? std::string() : FormEncode(m, variables_of);
  // Variables join a query already there: "p?x=1" with "b=2" becomes "p?x=1&b=2", while "p"
  // becomes "p?b=2". With no variables the address stays as given.
  if (method == "GET" && !body.empty()) {
    url += (url.find('?') == std::string::npos ? "?" : "&") + body;
  }
  if (!method.empty()) {
    m.player.NoteFetch(url, method, body);
  }
  Player::PendingLoad load;
  load.target = Value::Obj(clip);
  load.url = url;
  load.finish = [](Machine& mm, const Value& who, const std::optional<std::string>& data) {
    // The clip may have left the stage while the load was waiting, and a failed load brings no
    // data. Either way no variable is touched.
    if (data && mm.DisplayOf(who.object) != nullptr) {
      DecodeVariables(mm, who, *data);
    }
  };
  m.player.pending_loads.push_back(std::move(load));
}

// What LoadVars and XML share: loading from an address into an object, the
// byte counts, and onData handing the text to the parse method before onLoad.
void InstallLoadingMethods(Machine& m, Object* proto, const char* parse_method) {
  m.Native(proto, "load", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (!self.is_object() || args.empty()) {
      return Value::Bool(false);
    }
    StartScriptLoad(mm, self.object, mm.ToString(args[0]));
    // True says that a load was asked for, not that it succeeded; onLoad tells the outcome.
    return Value::Bool(true);
  });
  m.Native(proto, "sendAndLoad", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (!self.is_object() || args.size() < 2 || !args[1].is_object()) {
      return Value::Bool(false);
    }
    // The text goes to the object given as second argument, not to the one the method is called
    // on.
    StartScriptLoad(mm, args[1].object, mm.ToString(args[0]));
    return Value::Bool(true);
  });
  m.Native(proto, "send",
           [](Machine&, const Value&, std::vector<Value>&) { return Value::Bool(false); });
  m.Native(proto, "addRequestHeader",
           [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
  for (const char* name : {"getBytesLoaded", "getBytesTotal"}) {
    // The ninth letter tells the two names apart: L in getBytesLoaded, T in getBytesTotal.
    std::string field = name[8] == 'L' ? "_bytesLoaded" : "_bytesTotal";
    m.Native(proto, name, [field](Machine& mm, const Value& self, std::vector<Value>&) {
      return mm.Get(self, field);
    });
  }
  std::string parse = parse_method;
  m.Native(proto, "onData", [parse](Machine& mm, const Value& self, std::vector<Value>& args) {
    // Undefined text stands for a failed load: nothing is parsed and loaded is left alone.
    if (args.empty() || args[0].is_undefined()) {
      mm.CallMethodIfAny(self, "onLoad", {Value::Bool(false)});
      return Value::Undefined();
    }
    // The parse method is looked up by name on the object, so one that a script has put in its
    // place is used.
    mm.CallMethod(self, parse, {args[0]});
    // Set before onLoad runs, so that the handler already reads it as true.
    mm.Put(self, "loaded", Value::Bool(true));
    mm.CallMethodIfAny(self, "onLoad", {Value::Bool(true)});
    return Value::Undefined();
  });
  m.Native(proto, "onLoad",
           [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
}

void InstallLoadVars(Machine& m) {
  Object* proto = m.NewObject(m.object_proto);
  m.Class("LoadVars", proto,
          [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
  m.Define(proto, "contentType", Value::String("application/x-www-form-urlencoded"));
  m.Native(proto, "toString", [](Machine& mm, const Value& self, std::vector<Value>&) {
    if (!self.is_object()) {
      return Value::String("");
    }
    std::string out;
    for (const std::string& name : mm.EnumerableNames(self.object)) {
      std::string value = mm.ToString(mm.Get(self, name));
      if (!out.empty()) {
        out += '&';
      }
      out += UrlEscape(name) + "=" + UrlEscape(value);
    }
    return Value::String(out);
  });
  m.Native(proto, "decode", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (self.is_object() && !args.empty()) {
      DecodeVariables(mm, self, mm.ToString(args[0]));
    }
    return Value::Undefined();
  });
  // The name must match the method defined above, since onData finds it by this text.
  InstallLoadingMethods(m, proto, "decode");
}

}  // namespace quellwin::swf
