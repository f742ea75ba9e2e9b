#include "conformance_socket.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

#include "swf_player.h"

namespace swftest {
using quellwin::swf::Player;

namespace {

std::string Bytes(const QJsonValue& list) {
  std::string out;
  for (const QJsonValue& b : list.toArray()) {
    out.push_back(static_cast<char>(b.toInt()));
  }
  return out;
}

}  // namespace

ScriptedServer::ScriptedServer(const std::filesystem::path& file) {
  QFile in(QString::fromStdString(file.string()));
  if (!in.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot read " + file.string());
  }
  QJsonParseError parse_error;
  QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &parse_error);
  if (parse_error.error != QJsonParseError::NoError || !doc.isArray()) {
    throw std::runtime_error(file.filename().string() + " is not a JSON list");
  }
  for (const QJsonValue& item : doc.array()) {
    QJsonObject step = item.toObject();
    QString type = step["type"].toString();
    if (type == "Receive") {
      steps_.push_back({Step::Kind::Receive, Bytes(step["expected"])});
    } else if (type == "Send") {
      steps_.push_back({Step::Kind::Send, Bytes(step["payload"])});
    } else if (type == "Disconnect") {
      steps_.push_back({Step::Kind::Disconnect, {}});
    } else if (type == "WaitForDisconnect") {
      steps_.push_back({Step::Kind::WaitForDisconnect, {}});
    } else {
      throw std::runtime_error("unknown socket step " + type.toStdString());
    }
  }
}

void ScriptedServer::Attach(Player& player) {
  player.callbacks.on_socket_connect = [this](int socket, const std::string&, int) {
    if (socket_ == 0) {
      socket_ = socket;
    }
  };
  player.callbacks.on_socket_send = [this](int socket, const std::string& bytes) {
    if (socket == socket_) {
      received_ += bytes;
    }
  };
  player.callbacks.on_socket_close = [this](int socket) {
    if (socket == socket_) {
      closed_by_movie_ = true;
    }
  };
}

void ScriptedServer::Advance(Player& player) {
  if (socket_ == 0 || !error_.empty()) {
    return;
  }
  if (!connected_) {
    connected_ = true;
    player.SocketConnected(socket_, true);
  }
  while (next_ < steps_.size() && error_.empty()) {
    const Step& step = steps_[next_];
    switch (step.kind) {
      case Step::Kind::Receive:
        if (received_.size() < step.bytes.size()) {
          return;  // the movie has not sent it yet
        }
        if (received_.compare(0, step.bytes.size(), step.bytes) != 0) {
          error_ = "the movie sent other bytes than socket.json expects";
          return;
        }
        received_.erase(0, step.bytes.size());
        break;
      case Step::Kind::Send:
        if (!closed_by_movie_) {  // what is sent after the movie closed is lost
          player.SocketReceived(socket_, step.bytes);
        }
        break;
      case Step::Kind::Disconnect:
        player.SocketClosed(socket_);
        break;
      case Step::Kind::WaitForDisconnect:
        if (!closed_by_movie_) {
          return;
        }
        break;
    }
    ++next_;
  }
}

}  // namespace swftest
