#include "swf_input_script.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace quellwin::swf {

InputScript ReadInputScript(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot open " + path);
  }
  QJsonParseError error;
  QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isArray()) {
    throw std::runtime_error(path + ": not a JSON list of events");
  }
  InputScript script;
  script.frames.emplace_back();
  for (const QJsonValue& item : doc.array()) {
    QJsonObject object = item.toObject();
    QString type = object.value("type").toString();
    if (type == "Wait") {
      script.frames.emplace_back();
      continue;
    }
    InputEvent event;
    if (type == "MouseMove") {
      event.kind = InputEvent::Kind::Move;
    } else if (type == "MouseDown") {
      event.kind = InputEvent::Kind::Down;
    } else if (type == "MouseUp") {
      event.kind = InputEvent::Kind::Up;
    } else {
      continue;  // keys and other events are outside what the player takes
    }
    QJsonArray pos = object.value("pos").toArray();
    event.x = pos.size() > 0 ? pos[0].toDouble() : 0;
    event.y = pos.size() > 1 ? pos[1].toDouble() : 0;
    script.frames.back().push_back(event);
  }
  return script;
}

void Deliver(Player& player, const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Move:
        player.PointerMove(e.x, e.y);
        break;
      case InputEvent::Kind::Down:
        player.PointerDown(e.x, e.y);
        break;
      case InputEvent::Kind::Up:
        player.PointerUp(e.x, e.y);
        break;
    }
  }
}

}  // namespace quellwin::swf
