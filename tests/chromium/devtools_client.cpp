#include "devtools_client.h"

#include <QDebug>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "devtools_endpoint.h"

namespace quellwin::chromium {

DevToolsClient::DevToolsClient(DevToolsProtocol& protocol, ClientOptions options, Deliver deliver,
                               QObject* parent)
    : QObject(parent),
      protocol_(protocol),
      options_(std::move(options)),
      deliver_(std::move(deliver)),
      retry_ms_(options_.first_retry_ms) {
  protocol_.SetSender([this](const QJsonObject& message) {
    if (trace_) {
      qInfo().noquote() << ">>" << QJsonDocument(message).toJson(QJsonDocument::Compact).left(400);
    }
    transport_.Send(message);
  });
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, [this] { TryProfiles(0); });
  connect(&transport_, &DevToolsTransport::Opened, this, [this] {
    retry_ms_ = options_.first_retry_ms;
    emit ConnectionChanged(true);
    Run([this] { protocol_.OnConnected(); });
  });
  connect(&transport_, &DevToolsTransport::MessageReceived, this,
          [this](const QJsonObject& message) {
            if (trace_) {
              qInfo().noquote() << "<<"
                                << QJsonDocument(message).toJson(QJsonDocument::Compact).left(400);
            }
            Run([&] { protocol_.OnMessage(message); });
          });
  connect(&transport_, &DevToolsTransport::Closed, this, [this] {
    if (protocol_.connected()) {
      emit ConnectionChanged(false);
      Run([this] { protocol_.OnDisconnected(); });
      retry_ms_ = options_.first_retry_ms;
      RetryLater();
      return;
    }
    // A connection attempt failed: the next candidate, or wait.
    if (trying_conventional_) {
      RetryLater();
    } else {
      TryProfiles(profile_index_ + 1);
    }
  });
}

void DevToolsClient::Run(const std::function<void()>& fn) {
  if (deliver_) {
    deliver_(fn);
  } else {
    fn();
  }
}

void DevToolsClient::Start() {
  stopped_ = false;
  TryProfiles(0);
}

void DevToolsClient::Stop() {
  stopped_ = true;
  retry_.stop();
  transport_.Close();
}

void DevToolsClient::TryProfiles(int index) {
  if (stopped_) {
    return;
  }
  trying_conventional_ = false;
  for (profile_index_ = index; profile_index_ < options_.profile_folders.size(); ++profile_index_) {
    auto url =
        ReadDevToolsActivePort(options_.profile_folders[profile_index_] + "/DevToolsActivePort");
    if (url && transport_.Open(*url)) {
      return;
    }
  }
  TryConventionalPort();
}

void DevToolsClient::TryConventionalPort() {
  if (options_.conventional_port <= 0) {
    RetryLater();
    return;
  }
  trying_conventional_ = true;
  QNetworkRequest request(
      QUrl(QString("http://127.0.0.1:%1/json/version").arg(options_.conventional_port)));
  request.setTransferTimeout(2000);
  auto* reply = network_.get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    reply->deleteLater();
    if (stopped_) {
      return;
    }
    auto url = reply->error() == QNetworkReply::NoError ? ParseVersionAnswer(reply->readAll())
                                                        : std::nullopt;
    if (!url || !transport_.Open(*url)) {
      RetryLater();
    }
  });
}

void DevToolsClient::RetryLater() {
  if (stopped_) {
    return;
  }
  retry_.start(retry_ms_);
  retry_ms_ = std::min(retry_ms_ * 2, options_.max_retry_ms);
}

}  // namespace quellwin::chromium
