// XMLSocket connections and LocalConnection channels. The player frames what arrives into messages
// at each NUL byte and hands them to the socket's onData; the host moves the bytes.

#include "avm1_machine.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Sockets still waiting for the host's answer count too, since OpenSocket stores the entry before
// the connection exists.
constexpr std::size_t kMaxSockets = 64;
constexpr std::size_t kMaxChannelMessages = 10'000;  // per frame
constexpr std::size_t kMaxPendingBytes = 16u << 20;  // an unending message is cut here

}  // namespace

// Returns 0 when the table is full, so 0 stands for failure. The entry starts unconnected and only
// SocketConnected opens it for traffic.
int Player::OpenSocket(Object* owner, const std::string& host, int port) {
  if (sockets_.size() >= kMaxSockets) {
    return 0;
  }
  int id = next_socket_++;
  sockets_[id].owner = Value::Obj(owner);
  Event event{Event::Kind::SocketConnect, host, {}};
  event.socket = id;
  event.port = port;
  outbox_.push_back(std::move(event));
  return id;
}

// Bytes sent before the host has confirmed the connection are dropped, not held back for later.
void Player::SendOnSocket(int socket, const std::string& bytes) {
  auto it = sockets_.find(socket);
  if (it == sockets_.end() || !it->second.connected) {
    return;
  }
  Event event{Event::Kind::SocketSend, bytes, {}};
  event.socket = socket;
  outbox_.push_back(std::move(event));
}

void Player::CloseSocket(int socket) {
  // The erase count makes a second close silent, so the host gets one SocketClose per socket. The
  // owner's onClose is not called on this path.
  if (sockets_.erase(socket) == 0) {
    return;
  }
  Event event{Event::Kind::SocketClose, {}, {}};
  event.socket = socket;
  outbox_.push_back(std::move(event));
}

void Player::SocketConnected(int socket, bool ok) {
  auto it = sockets_.find(socket);
  if (it == sockets_.end()) {
    return;
  }
  it->second.connected = ok;
  // The owner is copied out because the erase below destroys the entry it lives in.
  Value owner = it->second.owner;
  if (!ok) {
    // A failed socket gives up its slot before onConnect runs, so the handler can already open
    // another one.
    sockets_.erase(it);
  }
  avm_->CallMethodIfAny(owner, "onConnect", {Value::Bool(ok)});
  FinishStep();
}

// Bytes may arrive cut anywhere. With "ab", NUL, "cd" the owner gets onData("ab") and "cd" stays
// in pending until a later call brings its NUL.
void Player::SocketReceived(int socket, const std::string& bytes) {
  auto it = sockets_.find(socket);
  if (it == sockets_.end() || !it->second.connected) {
    return;
  }
  it->second.pending += bytes;
  // Each message is handed over in turn; a handler may close the socket.
  for (;;) {
    // The lookup is repeated each round because the last handler may have erased the entry, which
    // would leave the iterator and the pending reference dangling.
    it = sockets_.find(socket);
    if (it == sockets_.end()) {
      break;
    }
    std::string& pending = it->second.pending;
    std::size_t end = pending.find('\0');
    if (end == std::string::npos) {
      // Checked only once no NUL is left, so a large batch of complete messages is never cut,
      // however big it is.
      if (pending.size() > kMaxPendingBytes) {
        pending.clear();
      }
      break;
    }
    std::string message = pending.substr(0, end);
    // The message leaves the buffer before its handler runs, as the entry may be gone afterwards.
    pending.erase(0, end + 1);
    Value owner = it->second.owner;
    avm_->CallMethodIfAny(owner, "onData", {Value::String(message)});
    RunQueue();
  }
  FinishStep();
}

void Player::SocketClosed(int socket) {
  auto it = sockets_.find(socket);
  if (it == sockets_.end()) {
    return;
  }
  Value owner = it->second.owner;
  sockets_.erase(it);
  avm_->CallMethodIfAny(owner, "onClose", {});
  FinishStep();
}

bool Player::ConnectChannel(const std::string& name, Object* receiver) {
  // A name already taken keeps its first receiver, and the caller gets false.
  return channels_.emplace(name, Value::Obj(receiver)).second;
}

void Player::CloseChannel(const std::string& name) {
  channels_.erase(name);
}

void Player::SendOnChannel(ChannelMessage message) {
  if (channel_messages_.size() < kMaxChannelMessages) {
    channel_messages_.push_back(std::move(message));
  }
}

void Player::DeliverChannelMessages() {
  std::vector<ChannelMessage> due;
  // Swapping empties the live list first, so messages sent by the handlers below wait for the next
  // delivery and cannot keep this loop going.
  due.swap(channel_messages_);
  for (ChannelMessage& message : due) {
    // The holder of the name when the message arrives receives it.
    auto it = channels_.find(message.channel);
    // Copied before onStatus runs: if that handler closes the channel, the receiver still gets
    // this message and matches the status already reported.
    Value receiver = it == channels_.end() ? Value::Undefined() : it->second;
    Object* status = avm_->NewObject(avm_->object_proto);
    avm_->Put(Value::Obj(status), "level",
              Value::String(receiver.is_object() ? "status" : "error"));
    avm_->CallMethodIfAny(message.sender, "onStatus", {Value::Obj(status)});
    RunQueue();
    if (receiver.is_object()) {
      avm_->CallMethodIfAny(receiver, message.method, message.args);
      RunQueue();
    }
  }
}

}  // namespace quellwin::swf
