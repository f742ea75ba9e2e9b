#pragma once
// Keeps the protocol connected to the browser: finds the endpoint, connects,
// and after a failure or a drop tries again quietly, waiting longer each time.

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "devtools_endpoint.h"
#include "platform/chromium/devtools_protocol.h"
#include "devtools_transport.h"

namespace quellwin::chromium {

struct ClientOptions {
  // Profile folders whose DevToolsActivePort file is read, in order.
  QStringList profile_folders;
  // Asked at 127.0.0.1 when no profile names a live browser; 0: never.
  int conventional_port = kConventionalDebuggingPort;
  int first_retry_ms = 100;
  int max_retry_ms = 3000;
};

class DevToolsClient final : public QObject {
  Q_OBJECT

 public:
  // deliver runs each call into the protocol (and so into the program); the
  // program's event boundary goes there.
  using Deliver = std::function<void(const std::function<void()>&)>;
  DevToolsClient(DevToolsProtocol& protocol, ClientOptions options, Deliver deliver = {},
                 QObject* parent = nullptr);

  void Start();
  void Stop();
  bool connected() const { return transport_.is_open(); }

 signals:
  void ConnectionChanged(bool connected);

 private:
  void TryProfiles(int index);
  void TryConventionalPort();
  void RetryLater();
  void Run(const std::function<void()>& fn);

  DevToolsProtocol& protocol_;
  ClientOptions options_;
  Deliver deliver_;
  DevToolsTransport transport_;
  QNetworkAccessManager network_;
  QTimer retry_;
  int retry_ms_;
  int profile_index_ = 0;
  bool trying_conventional_ = false;
  bool stopped_ = true;
  // QUELLWIN_DEVTOOLS_TRACE=1 prints every message (for finding faults by hand).
  bool trace_ = qEnvironmentVariableIsSet("QUELLWIN_DEVTOOLS_TRACE");
};

}  // namespace quellwin::chromium
