#pragma once
// Numbered commands and their replies. Commands whose replies never come (the
// resume of a popup being closed) are sent without a handler and forgotten.

#include <QJsonObject>
#include <QString>
#include <functional>
#include <map>

namespace quellwin::chromium {

class CdpChannel {
 public:
  using Sender = std::function<void(const QJsonObject&)>;
  // Receives the whole reply: "result" on success, "error" otherwise.
  using ReplyHandler = std::function<void(const QJsonObject&)>;

  explicit CdpChannel(Sender sender) : sender_(std::move(sender)) {}
  void SetSender(Sender sender) { sender_ = std::move(sender); }

  // Sends method with params on session (empty: the browser itself); returns the id.
  int Send(const QString& method, const QJsonObject& params = {}, const QString& session = {},
           ReplyHandler on_reply = {});
  // True when message was a reply (and its handler, if any, has run).
  bool HandleReply(const QJsonObject& message);
  // The connection is gone: pending handlers are dropped unrun.
  void Reset();
  std::size_t pending() const { return handlers_.size(); }

 private:
  Sender sender_;
  int next_id_ = 0;
  std::map<int, ReplyHandler> handlers_;
};

}  // namespace quellwin::chromium
