#include "devtools_transport.h"

#include <QJsonDocument>

#include "devtools_endpoint.h"

namespace quellwin::chromium {

DevToolsTransport::DevToolsTransport(QObject* parent) : QObject(parent) {
  // Screenshots and large evaluations are never asked for, but be generous.
  socket_.setMaxAllowedIncomingMessageSize(256 * 1024 * 1024);
  connect(&socket_, &QWebSocket::connected, this, [this] {
    open_ = true;
    emit Opened();
  });
  auto finish = [this] {
    const bool was_active = active_;
    open_ = false;
    active_ = false;
    if (was_active) {
      emit Closed();
    }
  };
  connect(&socket_, &QWebSocket::disconnected, this, finish);
  connect(&socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
          [this, finish](QAbstractSocket::SocketError) {
            if (!open_) {
              finish();  // the connection could not be made
            }
          });
  connect(&socket_, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
    const auto document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isObject()) {
      emit MessageReceived(document.object());
    }
  });
}

bool DevToolsTransport::Open(const QUrl& url) {
  if (!IsLoopbackEndpoint(url) || active_) {
    return false;
  }
  active_ = true;
  socket_.open(url);
  return true;
}

void DevToolsTransport::Close() {
  socket_.abort();
}

void DevToolsTransport::Send(const QJsonObject& message) {
  if (open_) {
    socket_.sendTextMessage(
        QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
  }
}

}  // namespace quellwin::chromium
