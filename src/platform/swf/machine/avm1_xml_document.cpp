// XML: a document node that parses text, makes nodes, and loads a file
// through the player (onData parses it, then onLoad reports).

#include "avm1_xml.h"
#include "swf_player.h"
#include "xml_parse.h"

namespace quellwin::swf {
namespace {

void ParseInto(Machine& m, Object* doc, Object* node_proto, const std::string& text) {
  XmlRemoveChildren(m, doc);
  ParsedXml parsed = ParseXml(text, m.ToBoolean(m.Get(Value::Obj(doc), "ignoreWhite")));
  if (parsed.has_xml_decl) {
    m.Put(Value::Obj(doc), "xmlDecl", Value::String(parsed.xml_decl));
  }
  if (parsed.has_doctype) {
    m.Put(Value::Obj(doc), "docTypeDecl", Value::String(parsed.doctype));
  }
  Value id_map = m.Get(Value::Obj(doc), "idMap");
  XmlAdopt(m, doc, node_proto, parsed.children, id_map.is_object() ? id_map.object : nullptr);
  m.Put(Value::Obj(doc), "status", Value::Number(parsed.status));
}

void SetCounter(Machine& m, Object* o, const char* name, Value v) {
  m.Define(o, name, std::move(v), kDontEnum | kDontDelete);
}

}  // namespace

void StartScriptLoad(Machine& m, Object* target, const std::string& url) {
  m.Put(Value::Obj(target), "loaded", Value::Bool(false));
  SetCounter(m, target, "_bytesLoaded", Value::Number(0));
  Player::PendingLoad load;
  load.target = Value::Obj(target);
  load.url = url;
  load.finish = [](Machine& mm, const Value& who, const std::optional<std::string>& fetched) {
    // An empty file reads as no file, as the reference reports it.
    std::optional<std::string> data = fetched && !fetched->empty() ? fetched : std::nullopt;
    if (data) {
      auto size = static_cast<double>(data->size());
      SetCounter(mm, who.object, "_bytesLoaded", Value::Number(size));
      SetCounter(mm, who.object, "_bytesTotal", Value::Number(size));
    }
    mm.CallMethodIfAny(who, "onData", {data ? Value::String(*data) : Value::Undefined()});
  };
  m.player.pending_loads.push_back(std::move(load));
}

void InstallXml(Machine& m, Object* node_proto) {
  Object* proto = m.NewObject(node_proto);
  m.Class("XML", proto, [](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (!self.is_object() || XmlNodeOf(self) != nullptr) {
      return Value::Undefined();
    }
    InitXmlNode(mm, self.object, 1, Value::Null());
    XmlNodeOf(self)->document = true;
    if (mm.version >= 8) {
      mm.Define(self.object, "idMap", Value::Obj(mm.NewObject()));
    }
    if (!args.empty() && !args[0].is_null_or_undefined()) {
      mm.CallMethod(self, "parseXML", {args[0]});
    }
    return Value::Undefined();
  });
  KeepAlive(m, node_proto);
  m.Define(proto, "contentType", Value::String("application/x-www-form-urlencoded"));
  m.Define(proto, "ignoreWhite", Value::Bool(false));
  m.Native(proto, "parseXML",
           [node_proto](Machine& mm, const Value& self, std::vector<Value>& args) {
             if (XmlNodeOf(self) != nullptr && !args.empty()) {
               ParseInto(mm, self.object, node_proto, mm.ToString(args[0]));
             }
             return Value::Undefined();
           });
  m.Native(proto, "createElement",
           [node_proto](Machine& mm, const Value&, std::vector<Value>& args) {
             Value name = args.empty() ? Value::Null() : Value::String(mm.ToString(args[0]));
             return Value::Obj(NewXmlNode(mm, node_proto, 1, name));
           });
  m.Native(proto, "createTextNode",
           [node_proto](Machine& mm, const Value&, std::vector<Value>& args) {
             Value text = args.empty() ? Value::Null() : Value::String(mm.ToString(args[0]));
             return Value::Obj(NewXmlNode(mm, node_proto, 3, text));
           });
  InstallLoadingMethods(m, proto, "parseXML");
}

}  // namespace quellwin::swf
