#include "test_cdp_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

namespace quellwin::chromium::testing {

bool WaitUntil(const std::function<bool()>& pred, int timeout_ms) {
  QDeadlineTimer deadline(timeout_ms);
  while (!pred()) {
    if (deadline.hasExpired()) {
      return pred();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
  return true;
}

void Pump(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
}

TestCdpClient::TestCdpClient(const QUrl& endpoint) {
  QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
    const auto message = QJsonDocument::fromJson(text.toUtf8()).object();
    if (message.contains("id")) {
      replies_[message.value("id").toInt()] = message;
    }
  });
  socket_.open(endpoint);
  WaitUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState; });
}

QJsonObject TestCdpClient::Call(const QString& method, const QJsonObject& params,
                                const QString& session) {
  const int id = ++next_id_;
  QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
  if (!session.isEmpty()) {
    message.insert("sessionId", session);
  }
  socket_.sendTextMessage(QJsonDocument(message).toJson(QJsonDocument::Compact));
  WaitUntil([&] { return replies_.contains(id); });
  auto reply = replies_[id];
  replies_.erase(id);
  return reply.value("result").toObject();
}

QString TestCdpClient::OpenTab(const QString& url) {
  return Call("Target.createTarget", {{"url", url}}).value("targetId").toString();
}

QString TestCdpClient::Attach(const QString& target_id) {
  return Call("Target.attachToTarget", {{"targetId", target_id}, {"flatten", true}})
      .value("sessionId")
      .toString();
}

QJsonObject TestCdpClient::Evaluate(const QString& session, const QString& expression) {
  return Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}}, session)
      .value("result")
      .toObject();
}

void TestCdpClient::Click(const QString& session, int x, int y, int modifiers) {
  for (const char* type : {"mousePressed", "mouseReleased"}) {
    Call("Input.dispatchMouseEvent",
         {{"type", type},
          {"x", x},
          {"y", y},
          {"button", "left"},
          {"clickCount", 1},
          {"modifiers", modifiers}},
         session);
  }
}

QString TestCdpClient::WindowState(const QString& target_id) {
  return Call("Browser.getWindowForTarget", {{"targetId", target_id}})
      .value("bounds")
      .toObject()
      .value("windowState")
      .toString();
}

int TestCdpClient::CountPages() {
  int count = 0;
  for (const auto& info : Call("Target.getTargets").value("targetInfos").toArray()) {
    count += info.toObject().value("type").toString() == "page" ? 1 : 0;
  }
  return count;
}

}  // namespace quellwin::chromium::testing
