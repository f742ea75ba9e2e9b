// NetConnection without a media server: connect(null) opens a local
// connection at once; a connection to a server stays pending (nothing answers
// here), and closing either reports NetConnection.Connect.Closed.

#include "avm1_machine.h"
#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

struct ConnectionState : HostData {
  enum class State { Closed, Local, Pending } state = State::Closed;
  int attempt = 0;  // tells a pending attempt's answer from a newer one's
  // No script objects are held here, so there is nothing to report. A field pointing to one would
  // have to be reported, or the collector could free it.
  void Trace(std::vector<Object*>&) const override {}
};

ConnectionState* StateOf(const Value& self) {
  // Null for a non-object, for an object without host data and for one with another kind of host
  // data; callers treat all three as no connection.
  return self.is_object() ? dynamic_cast<ConnectionState*>(self.object->host.get()) : nullptr;
}

void Status(Machine& m, const Value& self, const char* level, const char* code) {
  Object* info = m.NewObject(m.object_proto);
  m.Put(Value::Obj(info), "code", Value::String(code));
  m.Put(Value::Obj(info), "level", Value::String(level));
  // The handler runs right here, before the caller goes on, so the connection's state has to be up
  // to date by now.
  m.CallMethodIfAny(self, "onStatus", {Value::Obj(info)});
}

// Ends what is open, reporting it; an attempt still pending is also
// answered, with nothing.
void CloseConnection(Machine& m, const Value& self, ConnectionState& state) {
  if (state.state == ConnectionState::State::Closed) {
    return;
  }
  bool pending = state.state == ConnectionState::State::Pending;
  // Closed before the handlers run, so a close() called from onStatus returns at once instead of
  // reporting again. Pending is read first because this line overwrites it.
  state.state = ConnectionState::State::Closed;
  m.Define(self.object, "isConnected", Value::Bool(false), kDontEnum);
  Status(m, self, "status", "NetConnection.Connect.Closed");
  if (pending) {
    m.CallMethodIfAny(self, "onStatus", {});
  }
}

}  // namespace

void InstallNetConnection(Machine& m) {
  Object* proto = m.NewObject(m.object_proto);
  m.Class("NetConnection", proto, [](Machine& mm, const Value& self, std::vector<Value>&) {
    // Running the constructor again on the same object leaves its connection as it is.
    if (self.is_object() && self.object->host == nullptr) {
      self.object->host = std::make_unique<ConnectionState>();
      mm.Define(self.object, "isConnected", Value::Bool(false), kDontEnum);
    }
    return Value::Undefined();
  });
  m.Native(proto, "connect", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    ConnectionState* state = StateOf(self);
    if (state == nullptr) {
      return Value::Undefined();
    }
    // A reconnect first reports the old connection closed; a fresh one reports nothing here.
    CloseConnection(mm, self, *state);
    Value url = args.empty() ? Value::Undefined() : args[0];
    if (url.is_null() || url.is_undefined()) {
      state->state = ConnectionState::State::Local;
      mm.Define(self.object, "isConnected", Value::Bool(true), kDontEnum);
      Status(mm, self, "status", "NetConnection.Connect.Success");
      return Value::Bool(true);
    }
    state->state = ConnectionState::State::Pending;
    int attempt = ++state->attempt;
    // No server answers: after the frame's actions the attempt fails.
    Player::PendingLoad answer;
    answer.target = self;
    answer.fetch = false;
    // Only the number is captured; the state is found afresh from who. After two connects to a
    // server the attempts are 1 and 2: the first answer sees 2 and stops, or it would fail the
    // second attempt early. After close() the number still matches, and the Pending test below
    // stops it.
    answer.finish = [attempt](Machine& m2, const Value& who, const std::optional<std::string>&) {
      ConnectionState* s = StateOf(who);
      if (s == nullptr || s->attempt != attempt) {
        return;
      }
      if (s->state == ConnectionState::State::Pending) {
        s->state = ConnectionState::State::Closed;
        Status(m2, who, "error", "NetConnection.Connect.Failed");
      }
    };
    mm.player.pending_loads.push_back(std::move(answer));
    return Value::Bool(true);
  });
  m.Native(proto, "close", [](Machine& mm, const Value& self, std::vector<Value>&) {
    if (ConnectionState* state = StateOf(self)) {
      CloseConnection(mm, self, *state);
    }
    return Value::Undefined();
  });
  for (const char* name : {"call", "addHeader"}) {
    m.Native(proto, name,
             [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
  }
}

}  // namespace quellwin::swf
