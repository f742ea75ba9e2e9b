// XMLSocket: a connection to a server that exchanges NUL-ended messages; by
// default each message arrives as an XML document through onXML.

#include <cmath>

#include "avm1_machine.h"
#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

struct SocketId : HostData {
  int id = 0;
  void Trace(std::vector<Object*>&) const override {}
};

SocketId* SocketOf(const Value& self) {
  return self.is_object() ? dynamic_cast<SocketId*>(self.object->host.get()) : nullptr;
}

}  // namespace

void InstallXmlSocket(Machine& m) {
  Object* proto = m.NewObject(m.object_proto);
  m.Class("XMLSocket", proto, [](Machine&, const Value& self, std::vector<Value>&) {
    if (self.is_object() && self.object->host == nullptr) {
      self.object->host = std::make_unique<SocketId>();
    }
    return Value::Undefined();
  });
  m.Native(proto, "connect", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    SocketId* socket = SocketOf(self);
    if (socket == nullptr) {
      return Value::Bool(false);
    }
    // No host means the movie's own; a movie from a file has "localhost".
    Value host = args.empty() ? Value::Undefined() : args[0];
    std::string name = host.is_undefined() || host.is_null() ? "localhost" : mm.ToString(host);
    double port = mm.ArgNumber(args, 1);
    int port_number = std::isfinite(port) && port > 0 && port < 65536 ? static_cast<int>(port) : 0;
    if (socket->id != 0) {
      mm.player.CloseSocket(socket->id);
    }
    socket->id = mm.player.OpenSocket(self.object, name, port_number);
    return Value::Bool(socket->id != 0);
  });
  m.Native(proto, "send", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (SocketId* socket = SocketOf(self); socket != nullptr && socket->id != 0) {
      std::string text = args.empty() ? std::string() : mm.ToString(args[0]);
      mm.player.SendOnSocket(socket->id, text + std::string(1, '\0'));
    }
    return Value::Undefined();
  });
  m.Native(proto, "close", [](Machine& mm, const Value& self, std::vector<Value>&) {
    if (SocketId* socket = SocketOf(self); socket != nullptr && socket->id != 0) {
      mm.player.CloseSocket(socket->id);
      socket->id = 0;
    }
    return Value::Undefined();
  });
  m.Native(proto, "onData", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    Value xml = mm.Construct(mm.Get(Value::Obj(mm.global), "XML"),
                             {args.empty() ? Value::Undefined() : args[0]});
    mm.CallMethodIfAny(self, "onXML", {xml});
    return Value::Undefined();
  });
}

}  // namespace quellwin::swf
