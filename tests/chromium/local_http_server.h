#pragma once
// A small HTTP server on 127.0.0.1 for the browser tests: serves pages that the
// test registers and records every request (host and path).

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace quellwin::chromium::testing {

class LocalHttpServer : public QObject {
 public:
  LocalHttpServer();
  int port() const { return server_.serverPort(); }
  // path without the query; body served as text/html unless it is a script.
  void AddPage(const QString& path, const QByteArray& html);
  // Requests as "host/path?query" in arrival order.
  const QStringList& requests() const { return requests_; }
  // When each request arrived, in milliseconds since the epoch.
  const QList<qint64>& arrivals() const { return arrivals_; }
  int CountRequests(const QString& fragment) const;

 private:
  void Answer(QTcpSocket* socket);

  QTcpServer server_;
  QMap<QString, QByteArray> pages_;
  QStringList requests_;
  QList<qint64> arrivals_;
};

}  // namespace quellwin::chromium::testing
