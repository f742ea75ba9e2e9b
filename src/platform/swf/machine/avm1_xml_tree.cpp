// The node tree under XMLNode: linking, unlinking, copying parsed text into
// script objects, and the text form toString gives.

#include <algorithm>

#include "avm1_xml.h"
#include "xml_parse.h"

namespace quellwin::swf {
namespace {

constexpr int kMaxTextDepth = 256;

void RebuildChildArray(Machine& m, Object* node) {
  XmlNode* n = XmlNodeOf(Value::Obj(node));
  if (n == nullptr || n->child_array == nullptr) {
    return;
  }
  m.SetArrayLength(n->child_array, 0);
  for (Object* child : n->children) {
    m.ArrayPush(n->child_array, Value::Obj(child));
  }
}

// True when `node` is `ancestor` or lies somewhere below it.
bool IsWithin(Object* node, Object* ancestor) {
  for (int depth = 0; node != nullptr && depth < 100'000; ++depth) {
    if (node == ancestor) {
      return true;
    }
    XmlNode* n = XmlNodeOf(Value::Obj(node));
    node = n != nullptr ? n->parent : nullptr;
  }
  return false;
}

// Children already under `parent` stay where they are, and a node never goes
// below itself.
bool CanAdopt(Object* parent, Object* child) {
  XmlNode* c = XmlNodeOf(Value::Obj(child));
  return c != nullptr && XmlNodeOf(Value::Obj(parent)) != nullptr && c->parent != parent &&
         !IsWithin(parent, child);
}

void AppendText(Machine& m, Object* node, std::string& out, int depth) {
  XmlNode* n = XmlNodeOf(Value::Obj(node));
  if (n == nullptr || depth > kMaxTextDepth) {
    return;
  }
  if (n->type == 3) {
    out += EscapeXml(n->value.is_string() ? n->value.text : m.ToString(n->value));
    return;
  }
  bool named = n->name.is_string();
  if (named) {
    out += '<';
    out += n->name.text;
    if (n->attributes != nullptr) {
      for (const std::string& key : m.EnumerableNames(n->attributes)) {
        out += ' ';
        out += key;
        out += "=\"";
        out += EscapeXml(m.ToString(m.Get(Value::Obj(n->attributes), key)));
        out += '"';
      }
    }
    if (n->children.empty()) {
      out += " />";
      return;
    }
    out += '>';
  }
  std::vector<Object*> children = n->children;  // toString may run script code
  for (Object* child : children) {
    AppendText(m, child, out, depth + 1);
  }
  if (named) {
    out += "</";
    out += n->name.text;
    out += '>';
  }
}

}  // namespace

void XmlNode::Trace(std::vector<Object*>& held) const {
  if (parent != nullptr) {
    held.push_back(parent);
  }
  held.insert(held.end(), children.begin(), children.end());
  for (const Value* v : {&name, &value}) {
    if (v->is_object()) {
      held.push_back(v->object);
    }
  }
  for (Object* o : {attributes, child_array}) {
    if (o != nullptr) {
      held.push_back(o);
    }
  }
}

void HeldObjects::Trace(std::vector<Object*>& held) const {
  held.insert(held.end(), objects.begin(), objects.end());
}

void KeepAlive(Machine& m, Object* o) {
  auto* held = dynamic_cast<HeldObjects*>(m.global->host.get());
  if (held == nullptr && m.global->host == nullptr) {
    m.global->host = std::make_unique<HeldObjects>();
    held = static_cast<HeldObjects*>(m.global->host.get());
  }
  if (held != nullptr) {
    held->objects.push_back(o);
  }
}

XmlNode* XmlNodeOf(const Value& v) {
  return v.is_object() ? dynamic_cast<XmlNode*>(v.object->host.get()) : nullptr;
}

void InitXmlNode(Machine& m, Object* self, int type, Value name_or_text) {
  auto node = std::make_unique<XmlNode>();
  node->type = type;
  if (type == 3) {
    node->name = Value::Null();
    node->value = std::move(name_or_text);
  } else {
    node->name = std::move(name_or_text);
    node->value = Value::Null();
  }
  node->attributes = m.NewObject();
  node->child_array = m.NewArray();
  self->host = std::move(node);
}

Object* NewXmlNode(Machine& m, Object* proto, int type, Value name_or_text) {
  Object* o = m.NewObject(proto);
  InitXmlNode(m, o, type, std::move(name_or_text));
  return o;
}

void XmlDetach(Machine& m, Object* child) {
  XmlNode* c = XmlNodeOf(Value::Obj(child));
  if (c == nullptr || c->parent == nullptr) {
    return;
  }
  Object* parent = c->parent;
  c->parent = nullptr;
  if (XmlNode* p = XmlNodeOf(Value::Obj(parent))) {
    std::erase(p->children, child);
    RebuildChildArray(m, parent);
  }
}

void XmlAppend(Machine& m, Object* parent, Object* child) {
  if (!CanAdopt(parent, child)) {
    return;
  }
  XmlDetach(m, child);
  XmlNodeOf(Value::Obj(child))->parent = parent;
  XmlNodeOf(Value::Obj(parent))->children.push_back(child);
  RebuildChildArray(m, parent);
}

void XmlInsertBefore(Machine& m, Object* parent, Object* child, Object* before) {
  XmlNode* b = XmlNodeOf(Value::Obj(before));
  if (b == nullptr || b->parent != parent || !CanAdopt(parent, child)) {
    return;
  }
  XmlDetach(m, child);
  XmlNode* p = XmlNodeOf(Value::Obj(parent));
  auto at = std::find(p->children.begin(), p->children.end(), before);
  XmlNodeOf(Value::Obj(child))->parent = parent;
  p->children.insert(at, child);
  RebuildChildArray(m, parent);
}

void XmlRemoveChildren(Machine& m, Object* parent) {
  XmlNode* p = XmlNodeOf(Value::Obj(parent));
  if (p == nullptr) {
    return;
  }
  for (Object* child : p->children) {
    if (XmlNode* c = XmlNodeOf(Value::Obj(child))) {
      c->parent = nullptr;
    }
  }
  p->children.clear();
  RebuildChildArray(m, parent);
}

std::string XmlToString(Machine& m, Object* node) {
  std::string out;
  if (XmlNode* n = XmlNodeOf(Value::Obj(node)); n != nullptr && n->document) {
    for (const char* declaration : {"xmlDecl", "docTypeDecl"}) {
      Value v = m.Get(Value::Obj(node), declaration);
      if (!v.is_null_or_undefined()) {
        out += m.ToString(v);
      }
    }
  }
  AppendText(m, node, out, 0);
  return out;
}

void XmlAdopt(Machine& m, Object* parent, Object* proto,
              const std::vector<std::unique_ptr<ParsedXmlNode>>& parsed, Object* id_map) {
  XmlNode* p = XmlNodeOf(Value::Obj(parent));
  if (p == nullptr) {
    return;
  }
  for (const auto& item : parsed) {
    Object* child = nullptr;
    if (item->element) {
      child = NewXmlNode(m, proto, 1, Value::String(item->name));
      XmlNode* c = XmlNodeOf(Value::Obj(child));
      // Added last to first: for-in then lists them in source order.
      for (auto it = item->attributes.rbegin(); it != item->attributes.rend(); ++it) {
        m.Put(Value::Obj(c->attributes), it->first, Value::String(it->second));
        if (id_map != nullptr && it->first == "id") {
          m.Put(Value::Obj(id_map), it->second, Value::Obj(child));
        }
      }
      XmlAdopt(m, child, proto, item->children, id_map);
    } else {
      child = NewXmlNode(m, proto, 3, Value::String(item->text));
    }
    XmlNodeOf(Value::Obj(child))->parent = parent;
    p->children.push_back(child);
  }
  RebuildChildArray(m, parent);
}

}  // namespace quellwin::swf
