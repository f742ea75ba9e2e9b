// flash.external.ExternalInterface without a host page: no container, so
// calls return null and callbacks cannot be added; its helpers that turn
// values into the XML the page exchanges, and back, work as in the player.

#include "avm1_machine.h"
#include "avm1_xml.h"
#include "swf_player.h"
#include "xml_parse.h"

namespace quellwin::swf {
namespace {

// The members are there for every movie but seen only from version 8 on.
constexpr std::uint16_t kMemberFlags = kDontEnum | kDontDelete | 0x1000;
constexpr int kMaxNesting = 64;  // a value inside itself ends here

// Decodes the five XML entities in one pass from left to right. Decoded characters are not looked
// at again, so an escaped ampersand followed by "lt;" ends as the text of an entity and not as a
// less-than sign. Unknown entities and lone ampersands are copied as they are.
std::string UnescapeXmlText(const std::string& text) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      // The comparison stops at the end of the text, so an entity that is cut off there does not
      // match and is copied.
      if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
        out.push_back(c);
        i += std::char_traits<char>::length(entity);
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      out.push_back(text[i++]);
    }
  }
  return out;
}

// An empty text reads as null, as the player's helpers return it.
Value TextOrNull(std::string text) {
  return text.empty() ? Value::Null() : Value::String(std::move(text));
}

// Null and undefined are sorted out before the property is read. NaN, negative lengths and lengths
// of 1e6 or more all give 0, not a shortened walk; 2.7 gives 2.
std::uint32_t LengthOf(Machine& m, const Value& v) {
  if (v.is_undefined() || v.is_null()) {
    return 0;
  }
  double n = m.ToNumber(m.Get(v, "length"));
  return n > 0 && n < 1e6 ? static_cast<std::uint32_t>(n) : 0;
}

// Declared ahead because the container writers below and ToXml call each other, each passing depth
// + 1.
std::string ToXml(Machine& m, const Value& v, int depth);

// Wraps each item in a property element whose id is its index, so an array of 7 and "a" gives ids
// 0 and 1 around a number and a string element.
std::string ArrayToXml(Machine& m, const Value& v, int depth) {
  std::string out = "<array>";
  // The length is read once, before any item, so a getter that changes the array during the walk
  // does not change the number of steps.
  std::uint32_t n = LengthOf(m, v);
  for (std::uint32_t i = 0; i < n; ++i) {
    out += "<property id=\"" + std::to_string(i) + "\">" +
           ToXml(m, m.Get(v, std::to_string(i)), depth + 1) + "</property>";
  }
  return out + "</array>";
}

// Unlike an array, arguments have no property wrappers and are told apart by order alone. The loop
// starts at 1, so a list of a name and two values gives two elements.
std::string ArgumentsToXml(Machine& m, const Value& v, int depth) {
  std::string out = "<arguments>";
  std::uint32_t n = LengthOf(m, v);
  for (std::uint32_t i = 1; i < n; ++i) {  // the first is the function's name
    out += ToXml(m, m.Get(v, std::to_string(i)), depth + 1);
  }
  return out + "</arguments>";
}

// Writes the enumerable names as property elements. A value that is not an object gives an empty
// object element.
std::string ObjectToXml(Machine& m, const Value& v, int depth) {
  std::string out = "<object>";
  if (v.is_object()) {
    for (const std::string& name : m.EnumerableNames(v.object)) {
      out += "<property id=\"" + name + "\">" + ToXml(m, m.Get(v, name), depth + 1) + "</property>";
    }
  }
  return out + "</object>";
}

// Chooses the element by what typeof reports. A type without a branch here, such as a function,
// ends as a null element.
std::string ToXml(Machine& m, const Value& v, int depth) {
  // Depths 0 to 64 are converted and 65 is cut off as null, which is what ends a value that
  // contains itself.
  if (depth > kMaxNesting) {
    return "<null/>";
  }
  std::string type = m.TypeOf(v);
  if (type == "string") {
    // An empty string passes through TextOrNull, so its element holds the word null and is not
    // left empty.
    return "<string>" + m.ToString(TextOrNull(EscapeXml(v.text))) + "</string>";
  }
  if (type == "number") {
    return "<number>" + m.ToString(v) + "</number>";
  }
  if (type == "boolean") {
    return m.ToBoolean(v) ? "<true/>" : "<false/>";
  }
  if (type == "undefined") {
    return "<undefined/>";
  }
  if (type == "object" && v.is_object()) {
    // Having a length is what makes an array here. A plain object with a length property is
    // written by its numbered entries, and its other names are left out.
    return m.Get(v, "length").is_undefined() ? ObjectToXml(m, v, depth) : ArrayToXml(m, v, depth);
  }
  return "<null/>";
}

Value ToAs(Machine& m, const Value& node, int depth);

// Copies the child list before the caller converts any of it, so the walk keeps to the children
// found at the start. A node that is not an object has none.
std::vector<Value> ChildNodes(Machine& m, const Value& node) {
  std::vector<Value> out;
  if (!node.is_object()) {
    return out;
  }
  Value children = m.Get(node, "childNodes");
  std::uint32_t n = LengthOf(m, children);
  for (std::uint32_t i = 0; i < n; ++i) {
    out.push_back(m.Get(children, std::to_string(i)));
  }
  return out;
}

// Reverses ArrayToXml: each child is a property wrapper and the value is its first child. The ids
// are not read, so items are placed by order, and a wrapper with nothing inside gives undefined.
Value ArrayToAs(Machine& m, const Value& node, int depth) {
  Object* out = m.NewArray();
  for (const Value& child : ChildNodes(m, node)) {
    m.ArrayPush(out, ToAs(m, m.Get(child, "firstChild"), depth + 1));
  }
  return Value::Obj(out);
}

// The children are the values themselves, matching the form without wrappers that ArgumentsToXml
// writes.
Value ArgumentsToAs(Machine& m, const Value& node, int depth) {
  Object* out = m.NewArray();
  for (const Value& child : ChildNodes(m, node)) {
    m.ArrayPush(out, ToAs(m, child, depth + 1));
  }
  return Value::Obj(out);
}

// Reverses ObjectToXml: the id attribute names the property and the wrapper's first child gives
// its value. When an id occurs twice, the later child is put over the earlier one.
Value ObjectToAs(Machine& m, const Value& node, int depth) {
  Object* out = m.NewObject(m.object_proto);
  for (const Value& child : ChildNodes(m, node)) {
    std::string id = m.ToString(m.Get(m.Get(child, "attributes"), "id"));
    m.Put(Value::Obj(out), id, ToAs(m, m.Get(child, "firstChild"), depth + 1));
  }
  return Value::Obj(out);
}

// Turns one element into a value by its node name. The check for an object also covers a missing
// first child, so the container readers can pass on whatever they find.
Value ToAs(Machine& m, const Value& node, int depth) {
  if (!node.is_object() || depth > kMaxNesting) {
    return Value::Undefined();
  }
  // The type is compared as == compares it: a String object by its value,
  // another object never.
  Value name = m.Get(node, "nodeName");
  if (name.is_object()) {
    name = m.CallMethod(name, "valueOf", {});
  }
  // A text node has no name, so passing one straight in gives undefined.
  if (!name.is_string()) {
    return Value::Undefined();
  }
  const std::string& type = name.text;
  if (type == "null") {
    return Value::Null();
  }
  if (type == "true" || type == "false") {
    return Value::Bool(type == "true");
  }
  if (type == "string") {
    // The child is turned into text as XML, where special characters are still entities, so they
    // are decoded here.
    return Value::String(UnescapeXmlText(m.ToString(m.Get(node, "firstChild"))));
  }
  if (type == "number") {
    return Value::Number(m.ToNumber(m.Get(node, "firstChild")));
  }
  if (type == "array") {
    return ArrayToAs(m, node, depth);
  }
  if (type == "object") {
    return ObjectToAs(m, node, depth);
  }
  // The undefined element needs no branch of its own, since it and unknown names both end here.
  return Value::Undefined();
}

// Lets the converters run without an argument: _toXML then gives the undefined element and
// _arrayToXML an empty array.
Value Arg(const std::vector<Value>& args) {
  return args.empty() ? Value::Undefined() : args[0];
}

}  // namespace

// Links constructor and prototype, puts the class in the package, then hangs the members on the
// constructor itself. They are static, and an instance made with new has none of them.
void InstallExternalInterface(Machine& m, Object* package) {
  Object* proto = m.NewObject(m.object_proto);
  Object* ei =
      m.NewFunction([](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
  m.Define(proto, "constructor", Value::Obj(ei));
  m.Define(ei, "prototype", Value::Obj(proto));
  m.Define(package, "ExternalInterface", Value::Obj(ei));
  // The captures last only while this function runs, so the natives below work with the machine
  // they are handed and not with m.
  auto member = [&](const char* name, NativeFn fn) {
    m.Define(ei, name, Value::Obj(m.NewFunction(std::move(fn))), kMemberFlags);
  };
  m.Define(ei, "available", Value::Bool(false), kMemberFlags);
  member("addCallback",
         [](Machine&, const Value&, std::vector<Value>&) { return Value::Bool(false); });
  member("call", [](Machine&, const Value&, std::vector<Value>&) { return Value::Null(); });
  // These need a page to talk to. They still exist as functions, so a script that calls one gets
  // undefined.
  for (const char* name : {"_callIn", "_callOut", "_evalJS", "_initJS", "_objectID", "_arrayToJS",
                           "_objectToJS", "_toJS"}) {
    member(name, [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
  }
  member("_escapeXML", [](Machine& mm, const Value&, std::vector<Value>& args) {
    // No argument and an empty result both give null.
    return args.empty() ? Value::Null() : TextOrNull(EscapeXml(mm.ToString(args[0])));
  });
  member("_unescapeXML", [](Machine& mm, const Value&, std::vector<Value>& args) {
    return args.empty() ? Value::Null() : TextOrNull(UnescapeXmlText(mm.ToString(args[0])));
  });
  member("_jsQuoteString", [](Machine& mm, const Value&, std::vector<Value>& args) {
    if (args.empty()) {
      return Value::Null();
    }
    std::string out;
    // Puts a backslash before each double quote and adds no quotes around the text: a"b becomes
    // a\"b.
    for (char c : mm.ToString(args[0])) {
      if (c == '"') {
        out.push_back('\\');
      }
      out.push_back(c);
    }
    return TextOrNull(std::move(out));
  });
  member("_toXML", [](Machine& mm, const Value&, std::vector<Value>& args) {
    return Value::String(ToXml(mm, Arg(args), 0));
  });
  member("_arrayToXML", [](Machine& mm, const Value&, std::vector<Value>& args) {
    // The container members skip the choice ToXml makes by type, so a value without a length comes
    // out as an empty array element.
    return Value::String(ArrayToXml(mm, Arg(args), 0));
  });
  member("_argumentsToXML", [](Machine& mm, const Value&, std::vector<Value>& args) {
    return Value::String(ArgumentsToXml(mm, Arg(args), 0));
  });
  member("_objectToXML", [](Machine& mm, const Value&, std::vector<Value>& args) {
    return Value::String(ObjectToXml(mm, Arg(args), 0));
  });
  member("_toAS", [](Machine& mm, const Value&, std::vector<Value>& args) {
    return ToAs(mm, Arg(args), 0);
  });
  member("_arrayToAS", [](Machine& mm, const Value&, std::vector<Value>& args) {
    // The node's own name is not checked here; its children are read as array entries whatever it
    // is called.
    return ArrayToAs(mm, Arg(args), 0);
  });
  member("_argumentsToAS", [](Machine& mm, const Value&, std::vector<Value>& args) {
    return ArgumentsToAs(mm, Arg(args), 0);
  });
  member("_objectToAS", [](Machine& mm, const Value&, std::vector<Value>& args) {
    return ObjectToAs(mm, Arg(args), 0);
  });
}

}  // namespace quellwin::swf
