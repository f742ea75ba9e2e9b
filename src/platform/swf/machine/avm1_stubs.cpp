// Classes the player has but this one does not model: constructors that make
// plain objects of the class, so scripts can test for them, make them and
// subclass them.

#include "avm1_machine.h"
#include "avm1_xml.h"

namespace quellwin::swf {

void Machine::InstallStubs() {
  auto make_class = [this](Object* on, const char* name) {
    Object* proto = NewObject(object_proto);
    Object* f = NewFunction({}, {});
    f->native = [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); };
    Define(proto, "constructor", Value::Obj(f));
    Define(f, "prototype", Value::Obj(proto));
    Define(on, name, Value::Obj(f));
  };
  for (const char* name : {"Camera", "LoadVars", "Microphone", "NetStream", "PrintJob",
                           "SharedObject", "Video", "XML", "XMLNode"}) {
    make_class(global, name);
  }
  // Version bits as ASSetPropFlags has them: Video comes with version 6
  // (as LocalConnection does), the flash package with 8.
  SetFlags(global, "Video", 0x80, 0);
  Object* flash = NewObject(object_proto);
  Define(global, "flash", Value::Obj(flash), kDontEnum | 0x1000);
  const std::pair<const char*, std::vector<const char*>> packages[] = {
      {"geom", {"Transform"}},    {"display", {"BitmapData"}},
      {"external", {}},           {"net", {}},
      {"text", {"TextRenderer"}}, {"filters", {}}};
  for (const auto& [package, classes] : packages) {
    Object* p = NewObject(object_proto);
    Define(flash, package, Value::Obj(p));
    for (const char* name : classes) {
      make_class(p, name);
    }
    if (std::string(package) == "external") {
      InstallExternalInterface(*this, p);
    } else if (std::string(package) == "net") {
      InstallFileReference(*this, p);
    }
  }
}

}  // namespace quellwin::swf
