#include "devtools_endpoint.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace quellwin::chromium {

bool IsLoopbackEndpoint(const QUrl& url) {
  if (!url.isValid() || url.scheme() != "ws" || url.port() <= 0) {
    return false;
  }
  const auto host = url.host();
  if (host.compare("localhost", Qt::CaseInsensitive) == 0) {
    return true;
  }
  QHostAddress address;
  return address.setAddress(host) && address.isLoopback();
}

std::optional<QUrl> ReadDevToolsActivePort(const QString& file_path) {
  QFile file(file_path);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const auto lines = QString::fromUtf8(file.readAll()).split('\n');
  bool ok = false;
  const int port = lines.value(0).trimmed().toInt(&ok);
  const auto path = lines.value(1).trimmed();
  if (!ok || port <= 0 || port > 65535 || !path.startsWith("/devtools/browser/")) {
    return std::nullopt;
  }
  QUrl url;
  url.setScheme("ws");
  url.setHost("127.0.0.1");
  url.setPort(port);
  url.setPath(path);
  return url;
}

std::optional<QUrl> ParseVersionAnswer(const QByteArray& body) {
  const auto document = QJsonDocument::fromJson(body);
  const QUrl url(document.object().value("webSocketDebuggerUrl").toString());
  if (!IsLoopbackEndpoint(url)) {
    return std::nullopt;
  }
  return url;
}

QString LauncherProfileFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/Quellwin/browser-profile";
}

}  // namespace quellwin::chromium
