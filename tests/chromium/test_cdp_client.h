#pragma once
// The test's own DevTools client, beside the layer's: it opens pages, sends input
// and reads pages back, waiting for each reply while the event loop runs.

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QWebSocket>
#include <functional>
#include <map>

namespace quellwin::chromium::testing {

// Runs the event loop until pred holds or timeout_ms passes; returns pred().
bool WaitUntil(const std::function<bool()>& pred, int timeout_ms = 10000);
// Runs the event loop for ms.
void Pump(int ms);

class TestCdpClient {
 public:
  explicit TestCdpClient(const QUrl& endpoint);
  // The reply's "result"; an empty object on timeout or error.
  QJsonObject Call(const QString& method, const QJsonObject& params = {},
                   const QString& session = {});
  // A new tab (no opener) at url; returns its target id.
  QString OpenTab(const QString& url);
  QString Attach(const QString& target_id);
  QJsonObject Evaluate(const QString& session, const QString& expression);
  void Click(const QString& session, int x, int y, int modifiers = 0);
  QString WindowState(const QString& target_id);
  int CountPages();

 private:
  QWebSocket socket_;
  int next_id_ = 0;
  std::map<int, QJsonObject> replies_;
};

}  // namespace quellwin::chromium::testing
