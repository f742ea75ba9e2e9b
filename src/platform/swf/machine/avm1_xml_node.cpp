// XMLNode: the node properties (read through getters on the prototype, as
// the reference player has them), the child list methods and namespaces.

#include <cmath>

#include "avm1_xml.h"

namespace quellwin::swf {
namespace {

Object* NativeFunction(Machine& m, NativeFn fn) {
  Object* f = m.NewObject(m.function_proto);
  f->cls = ObjectClass::Function;
  f->native = std::move(fn);
  return f;
}

void Accessor(Machine& m, Object* proto, const std::string& name,
              std::function<Value(Machine&, XmlNode&)> get,
              std::function<void(Machine&, XmlNode&, const Value&)> set = {}) {
  Object* getter = NativeFunction(m, [get](Machine& mm, const Value& self, std::vector<Value>&) {
    XmlNode* n = XmlNodeOf(self);
    return n != nullptr ? get(mm, *n) : Value::Undefined();
  });
  Object* setter = nullptr;
  if (set) {
    setter = NativeFunction(m, [set](Machine& mm, const Value& self, std::vector<Value>& args) {
      if (XmlNode* n = XmlNodeOf(self); n != nullptr && !args.empty()) {
        set(mm, *n, args[0]);
      }
      return Value::Undefined();
    });
  }
  std::string key = m.Key(name);
  proto->SetWithFlags(key, name, Value::Undefined(), kDontEnum | kDontDelete);
  Property* p = proto->Find(key);
  p->getter = getter;
  p->setter = setter;
}

Value OrNull(Object* o) {
  return o != nullptr ? Value::Obj(o) : Value::Null();
}

Object* Sibling(XmlNode& n, Object* self, int step) {
  XmlNode* p = XmlNodeOf(OrNull(n.parent));
  if (p == nullptr) {
    return nullptr;
  }
  for (std::size_t i = 0; i < p->children.size(); ++i) {
    if (p->children[i] == self) {
      auto at = static_cast<std::ptrdiff_t>(i) + step;
      return at >= 0 && at < static_cast<std::ptrdiff_t>(p->children.size())
                 ? p->children[static_cast<std::size_t>(at)]
                 : nullptr;
    }
  }
  return nullptr;
}

// The prefix an attribute declares: "xmlns:p" gives p; "xmlns" and any other
// name starting with it give the default one.
bool DeclaredPrefix(const std::string& attribute, std::string& prefix) {
  if (attribute.compare(0, 5, "xmlns") != 0) {
    return false;
  }
  prefix = attribute.size() > 5 && attribute[5] == ':' ? attribute.substr(6) : "";
  return true;
}

// Walks the node and its ancestors for a declaration matching `want`.
Value FindNamespace(Machine& m, XmlNode* n, const std::string& want, bool by_prefix) {
  for (int depth = 0; n != nullptr && depth < 100'000; ++depth) {
    if (n->attributes != nullptr) {
      for (const std::string& key : m.EnumerableNames(n->attributes)) {
        std::string prefix;
        if (!DeclaredPrefix(key, prefix)) {
          continue;
        }
        std::string uri = m.ToString(m.Get(Value::Obj(n->attributes), key));
        if (by_prefix ? prefix == want : uri == want) {
          return Value::String(by_prefix ? uri : prefix);
        }
      }
    }
    n = XmlNodeOf(OrNull(n->parent));
  }
  return Value::Null();
}

std::string Prefix(const XmlNode& n) {
  std::size_t colon = n.name.text.find(':');
  return colon == std::string::npos ? "" : n.name.text.substr(0, colon);
}

bool Named(const XmlNode& n) {
  return n.type == 1 && n.name.is_string();
}

Object* CloneNode(Machine& m, Object* source, bool deep, int depth) {
  XmlNode* s = XmlNodeOf(Value::Obj(source));
  Object* copy = NewXmlNode(m, source->proto_object(), s->type, s->type == 3 ? s->value : s->name);
  if (XmlNode* c = XmlNodeOf(Value::Obj(copy)); c != nullptr && s->attributes != nullptr) {
    for (const Property& p : s->attributes->properties()) {
      if (!p.deleted) {
        c->attributes->SetWithFlags(m.Key(p.name), p.name, p.value, p.flags);
      }
    }
  }
  if (deep && depth < 256) {
    std::vector<Object*> children = s->children;
    for (Object* child : children) {
      XmlAppend(m, copy, CloneNode(m, child, true, depth + 1));
    }
  }
  return copy;
}

void DefineProperties(Machine& m, Object* proto) {
  Accessor(m, proto, "nodeType", [](Machine&, XmlNode& n) { return Value::Number(n.type); });
  Accessor(
      m, proto, "nodeName",
      [](Machine&, XmlNode& n) { return n.type == 3 ? Value::Null() : n.name; },
      [](Machine& mm, XmlNode& n, const Value& v) {
        if (n.type != 3) {
          n.name = v.is_null_or_undefined() ? Value::Null() : Value::String(mm.ToString(v));
        }
      });
  Accessor(
      m, proto, "nodeValue",
      [](Machine&, XmlNode& n) { return n.type == 3 ? n.value : Value::Null(); },
      [](Machine& mm, XmlNode& n, const Value& v) {
        if (n.type == 3) {
          n.value = v.is_null_or_undefined() ? Value::Null() : Value::String(mm.ToString(v));
        }
      });
  Accessor(
      m, proto, "attributes", [](Machine&, XmlNode& n) { return OrNull(n.attributes); },
      [](Machine&, XmlNode& n, const Value& v) {
        if (v.is_object()) {
          n.attributes = v.object;
        }
      });
  Accessor(m, proto, "childNodes", [](Machine&, XmlNode& n) { return OrNull(n.child_array); });
  Accessor(m, proto, "firstChild", [](Machine&, XmlNode& n) {
    return n.children.empty() ? Value::Null() : Value::Obj(n.children.front());
  });
  Accessor(m, proto, "lastChild", [](Machine&, XmlNode& n) {
    return n.children.empty() ? Value::Null() : Value::Obj(n.children.back());
  });
  Accessor(m, proto, "parentNode", [](Machine&, XmlNode& n) { return OrNull(n.parent); });
  Accessor(m, proto, "localName", [](Machine&, XmlNode& n) {
    if (!Named(n)) {
      return Value::Null();
    }
    std::size_t colon = n.name.text.find(':');
    return Value::String(colon == std::string::npos ? n.name.text : n.name.text.substr(colon + 1));
  });
  Accessor(m, proto, "prefix", [](Machine&, XmlNode& n) {
    return Named(n) ? Value::String(Prefix(n)) : Value::Null();
  });
  Accessor(m, proto, "namespaceURI", [](Machine& mm, XmlNode& n) {
    return Named(n) ? FindNamespace(mm, &n, Prefix(n), true) : Value::Null();
  });
}

// Siblings need the node's own object, which a getter on XmlNode lacks.
void DefineSiblings(Machine& m, Object* proto) {
  for (int step : {-1, 1}) {
    Object* getter = NativeFunction(m, [step](Machine&, const Value& self, std::vector<Value>&) {
      XmlNode* n = XmlNodeOf(self);
      return n != nullptr ? OrNull(Sibling(*n, self.object, step)) : Value::Undefined();
    });
    std::string name = step < 0 ? "previousSibling" : "nextSibling";
    proto->SetWithFlags(m.Key(name), name, Value::Undefined(), kDontEnum | kDontDelete);
    proto->Find(m.Key(name))->getter = getter;
  }
}

}  // namespace

Object* InstallXmlNode(Machine& m) {
  Object* proto = m.NewObject(m.object_proto);
  m.Class("XMLNode", proto, [](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (self.is_object() && XmlNodeOf(self) == nullptr) {
      double type = args.empty() ? 1 : mm.ToNumber(args[0]);
      Value content = args.size() > 1 && !args[1].is_null_or_undefined()
                          ? Value::String(mm.ToString(args[1]))
                          : Value::Null();
      InitXmlNode(mm, self.object, std::isfinite(type) ? static_cast<int>(type) : 1, content);
    }
    return Value::Undefined();
  });
  DefineProperties(m, proto);
  DefineSiblings(m, proto);
  auto node_arg = [](const std::vector<Value>& args, std::size_t i) -> Object* {
    return i < args.size() && XmlNodeOf(args[i]) != nullptr ? args[i].object : nullptr;
  };
  m.Native(proto, "appendChild", [node_arg](Machine& mm, const Value& self, std::vector<Value>& a) {
    if (Object* child = node_arg(a, 0); child != nullptr && XmlNodeOf(self) != nullptr) {
      XmlAppend(mm, self.object, child);
    }
    return Value::Undefined();
  });
  m.Native(proto, "insertBefore",
           [node_arg](Machine& mm, const Value& self, std::vector<Value>& a) {
             Object* child = node_arg(a, 0);
             Object* before = node_arg(a, 1);
             if (child != nullptr && before != nullptr && XmlNodeOf(self) != nullptr) {
               XmlInsertBefore(mm, self.object, child, before);
             }
             return Value::Undefined();
           });
  m.Native(proto, "removeNode", [](Machine& mm, const Value& self, std::vector<Value>&) {
    if (XmlNodeOf(self) != nullptr) {
      XmlDetach(mm, self.object);
    }
    return Value::Undefined();
  });
  m.Native(proto, "cloneNode", [](Machine& mm, const Value& self, std::vector<Value>& a) {
    if (XmlNodeOf(self) == nullptr) {
      return Value::Undefined();
    }
    bool deep = !a.empty() && mm.ToBoolean(a[0]);
    return Value::Obj(CloneNode(mm, self.object, deep, 0));
  });
  m.Native(proto, "hasChildNodes", [](Machine&, const Value& self, std::vector<Value>&) {
    XmlNode* n = XmlNodeOf(self);
    return n != nullptr ? Value::Bool(!n->children.empty()) : Value::Undefined();
  });
  m.Native(proto, "toString", [](Machine& mm, const Value& self, std::vector<Value>&) {
    if (XmlNodeOf(self) == nullptr) {
      return Value::String("[object Object]");
    }
    return Value::String(XmlToString(mm, self.object));
  });
  m.Native(proto, "getNamespaceForPrefix",
           [](Machine& mm, const Value& self, std::vector<Value>& a) {
             XmlNode* n = XmlNodeOf(self);
             return n != nullptr && !a.empty() ? FindNamespace(mm, n, mm.ToString(a[0]), true)
                                               : Value::Null();
           });
  m.Native(proto, "getPrefixForNamespace",
           [](Machine& mm, const Value& self, std::vector<Value>& a) {
             XmlNode* n = XmlNodeOf(self);
             return n != nullptr && !a.empty() ? FindNamespace(mm, n, mm.ToString(a[0]), false)
                                               : Value::Null();
           });
  return proto;
}

}  // namespace quellwin::swf
