#pragma once
// Frames DevTools messages over one WebSocket: JSON objects in, JSON objects out.
// It only ever connects to a loopback address.

#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <QWebSocket>

namespace quellwin::chromium {

class DevToolsTransport final : public QObject {
  Q_OBJECT

 public:
  explicit DevToolsTransport(QObject* parent = nullptr);
  // False (and nothing happens) when url is not a loopback WebSocket address.
  bool Open(const QUrl& url);
  void Close();
  void Send(const QJsonObject& message);
  bool is_open() const { return open_; }

 signals:
  void Opened();
  void MessageReceived(const QJsonObject& message);
  // After Opened, or when the connection could not be made.
  void Closed();

 private:
  QWebSocket socket_;
  bool open_ = false;
  bool active_ = false;
};

}  // namespace quellwin::chromium
