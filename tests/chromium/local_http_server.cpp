#include "local_http_server.h"

#include <QDateTime>

#include <QTcpSocket>
#include <QUrl>

namespace quellwin::chromium::testing {

LocalHttpServer::LocalHttpServer() {
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (auto* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

void LocalHttpServer::AddPage(const QString& path, const QByteArray& html) {
  pages_[path] = html;
}

int LocalHttpServer::CountRequests(const QString& fragment) const {
  int count = 0;
  for (const auto& request : requests_) {
    count += request.contains(fragment) ? 1 : 0;
  }
  return count;
}

void LocalHttpServer::Answer(QTcpSocket* socket) {
  auto buffer = socket->property("buffer").toByteArray() + socket->readAll();
  const auto end = buffer.indexOf("\r\n\r\n");
  if (end < 0) {
    socket->setProperty("buffer", buffer);
    return;
  }
  socket->setProperty("buffer", QByteArray());
  const auto head = QString::fromLatin1(buffer.left(end));
  const auto lines = head.split("\r\n");
  const auto target = lines.value(0).section(' ', 1, 1);
  QString host;
  for (const auto& line : lines) {
    if (line.startsWith("Host:", Qt::CaseInsensitive)) {
      host = line.mid(5).trimmed().section(':', 0, 0);
    }
  }
  requests_.append(host + target);
  arrivals_.append(QDateTime::currentMSecsSinceEpoch());
  const auto path = QUrl(target).path();
  QByteArray status = "200 OK";
  QByteArray body;
  QByteArray type = "text/html";
  if (auto it = pages_.find(path); it != pages_.end()) {
    body = it.value();
  } else if (path.startsWith("/beacon")) {
    body = "ok";
    type = "text/plain";
  } else {
    status = "404 Not Found";
    body = "not here";
    type = "text/plain";
  }
  socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\n\r\n" + body);
  socket->disconnectFromHost();
}

}  // namespace quellwin::chromium::testing
