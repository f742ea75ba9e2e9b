#pragma once
// XMLNode and XML as scripts see them: a node's tree lives in its host data;
// childNodes is an array the node rebuilds whenever its children change.

#include <memory>
#include <string>
#include <vector>

#include "avm1_machine.h"

namespace quellwin::swf {

struct ParsedXmlNode;

struct XmlNode : HostData {
  int type = 1;  // 1 element, 3 text
  Value name;    // elements: a string, or null for a document
  Value value;   // text nodes: a string; elements: null
  Object* parent = nullptr;
  std::vector<Object*> children;
  Object* attributes = nullptr;
  Object* child_array = nullptr;  // what childNodes returns
  bool document = false;          // an XML object: toString adds its declarations

  void Trace(std::vector<Object*>& held) const override;
};

// Keeps objects that a native function captured alive with the function.
struct HeldObjects : HostData {
  std::vector<Object*> objects;
  void Trace(std::vector<Object*>& held) const override;
};

// Keeps an object that native functions captured alive for the machine's
// whole run (a class prototype a script may delete from view).
void KeepAlive(Machine& m, Object* o);

XmlNode* XmlNodeOf(const Value& v);
// Makes `self` a node of `type` (name for elements, text for text nodes).
void InitXmlNode(Machine& m, Object* self, int type, Value name_or_text);
Object* NewXmlNode(Machine& m, Object* proto, int type, Value name_or_text);
// Child lists; both refuse a move that would make a cycle.
void XmlAppend(Machine& m, Object* parent, Object* child);
void XmlInsertBefore(Machine& m, Object* parent, Object* child, Object* before);
void XmlDetach(Machine& m, Object* child);
void XmlRemoveChildren(Machine& m, Object* parent);
std::string XmlToString(Machine& m, Object* node);
// Adds the parsed nodes to `parent`; elements with an id go into `id_map`.
void XmlAdopt(Machine& m, Object* parent, Object* proto,
              const std::vector<std::unique_ptr<ParsedXmlNode>>& parsed, Object* id_map);

// Starts a load of `url` for an XML or LoadVars object: onData later receives
// the text, or undefined when it cannot be had.
void StartScriptLoad(Machine& m, Object* target, const std::string& url);
// load, sendAndLoad, send, addRequestHeader, the byte counts, onData (which hands
// the text to parse_method, then calls onLoad) and onLoad, on a class's prototype.
void InstallLoadingMethods(Machine& m, Object* proto, const char* parse_method);
// loadVariables: the pairs in the file become variables of the clip.
// With a method ("GET" or "POST"), the enumerable properties of
// `variables_of` go with the request.
void StartVariablesLoad(Machine& m, Object* clip, const std::string& url,
                        const std::string& method = {}, Object* variables_of = nullptr);
// The variables of an object as a form body: a=1&b=two+words.
std::string FormEncode(Machine& m, Object* variables_of);
// "GET" or "POST" in any letter case; empty for anything else.
std::string RequestMethod(Machine& m, const Value& v);
// name=value&... pairs, URL-encoded, become properties of `self`.
void DecodeVariables(Machine& m, const Value& self, const std::string& text);

// XMLNode, then XML on top of it; the second takes the first's prototype.
Object* InstallXmlNode(Machine& m);
void InstallXml(Machine& m, Object* node_proto);
void InstallLoadVars(Machine& m);
void InstallMovieClipLoader(Machine& m);
void InstallXmlSocket(Machine& m);
void InstallLocalConnection(Machine& m);
void InstallNetConnection(Machine& m);
void InstallFileReference(Machine& m, Object* package);      // into flash.net
void InstallExternalInterface(Machine& m, Object* package);  // into flash.external
void InstallBitmapData(Machine& m);
void InstallGeom(Machine& m);          // flash.geom.Point and Rectangle
void InstallClipPictures(Machine& m);  // after flash.geom: opaqueBackground, scrollRect
void InstallSystem(Machine& m);        // System and Accessibility
void InstallSound(Machine& m);
void InstallFilters(Machine& m);  // after the stubs, which make the flash package
void InstallMatrix(Machine& m, Object* geom_package);
void InstallColorTransform(Machine& m, Object* geom_package);
void InstallStage(Machine& m);
void InstallAsNative(Machine& m);  // last: it hands out what the others installed

}  // namespace quellwin::swf
