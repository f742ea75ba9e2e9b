// LocalConnection between the movies of this player: a receiver connects to a
// channel name, a sender's messages reach whoever holds the name once the
// frame's actions have run, and the sender hears "status" or "error".

#include <algorithm>
#include <cctype>

#include "avm1_machine.h"
#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

struct ChannelName : HostData {
  std::string name;  // the full name connected to; empty when not connected
  void Trace(std::vector<Object*>&) const override {}
};

ChannelName* ChannelOf(const Value& self) {
  return self.is_object() ? dynamic_cast<ChannelName*>(self.object->host.get()) : nullptr;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Names without an underscore belong to the movie's domain, which a file
// movie has as "localhost"; names are matched in any letter case.
std::string FullName(const std::string& name) {
  if (name[0] == '_' || name.find(':') != std::string::npos) {
    return Lower(name);
  }
  return "localhost:" + Lower(name);
}

bool IsUsableName(const Value& v) {
  return v.is_string() && !v.text.empty();
}

}  // namespace

void InstallLocalConnection(Machine& m) {
  Object* proto = m.NewObject(m.object_proto);
  m.Class("LocalConnection", proto, [](Machine&, const Value& self, std::vector<Value>&) {
    if (self.is_object() && self.object->host == nullptr) {
      self.object->host = std::make_unique<ChannelName>();
    }
    return Value::Undefined();
  });
  m.SetFlags(m.global, "LocalConnection", 0x80, 0);  // from version 6 on
  const std::uint16_t flags = kDontEnum | kDontDelete;
  auto method = [&](const char* name, NativeFn fn) {
    m.Define(proto, name, Value::Obj(m.NewFunction(std::move(fn))), flags);
  };
  method("domain",
         [](Machine&, const Value&, std::vector<Value>&) { return Value::String("localhost"); });
  method("connect", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    ChannelName* channel = ChannelOf(self);
    if (channel == nullptr || args.empty() || !IsUsableName(args[0]) ||
        args[0].text.find(':') != std::string::npos || !channel->name.empty()) {
      return Value::Bool(false);
    }
    std::string name = FullName(args[0].text);
    if (!mm.player.ConnectChannel(name, self.object)) {
      return Value::Bool(false);
    }
    channel->name = name;
    return Value::Bool(true);
  });
  method("close", [](Machine& mm, const Value& self, std::vector<Value>&) {
    if (ChannelName* channel = ChannelOf(self); channel != nullptr && !channel->name.empty()) {
      mm.player.CloseChannel(channel->name);
      channel->name.clear();
    }
    return Value::Undefined();
  });
  method("send", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    static const char* const kReserved[] = {
        "send", "connect", "close", "allowDomain", "allowInsecureDomain", "domain"};
    if (!self.is_object() || args.size() < 2 || !IsUsableName(args[0]) || !IsUsableName(args[1])) {
      return Value::Bool(false);
    }
    for (const char* reserved : kReserved) {
      if (Lower(args[1].text) == Lower(reserved)) {
        return Value::Bool(false);
      }
    }
    Player::ChannelMessage message;
    message.sender = self;
    message.channel = FullName(args[0].text);
    message.method = args[1].text;
    message.args.assign(args.begin() + 2, args.end());
    mm.player.SendOnChannel(std::move(message));
    return Value::Bool(true);
  });
}

}  // namespace quellwin::swf
