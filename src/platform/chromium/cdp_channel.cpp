#include "platform/chromium/cdp_channel.h"

namespace quellwin::chromium {

int CdpChannel::Send(const QString& method, const QJsonObject& params, const QString& session,
                     ReplyHandler on_reply) {
  const int id = ++next_id_;
  QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
  if (!session.isEmpty()) {
    message.insert("sessionId", session);
  }
  if (on_reply) {
    handlers_.emplace(id, std::move(on_reply));
  }
  if (sender_) {
    sender_(message);
  }
  return id;
}

bool CdpChannel::HandleReply(const QJsonObject& message) {
  if (!message.contains("id")) {
    return false;
  }
  auto it = handlers_.find(message.value("id").toInt());
  if (it != handlers_.end()) {
    auto handler = std::move(it->second);
    handlers_.erase(it);
    handler(message);
  }
  return true;
}

void CdpChannel::Reset() {
  handlers_.clear();
}

}  // namespace quellwin::chromium
