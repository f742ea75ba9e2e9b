#include "platform/chromium/pipe_framing.h"

#include <QJsonDocument>

namespace quellwin::chromium {

QByteArray FrameMessage(const QJsonObject& message) {
  auto bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
  bytes.append('\0');
  return bytes;
}

std::vector<QJsonObject> PipeFrameReader::Feed(const QByteArray& bytes) {
  std::vector<QJsonObject> messages;
  partial_.append(bytes);
  qsizetype start = 0;
  for (auto end = partial_.indexOf('\0', start); end >= 0; end = partial_.indexOf('\0', start)) {
    const auto document = QJsonDocument::fromJson(partial_.mid(start, end - start));
    if (document.isObject()) {
      messages.push_back(document.object());
    }
    start = end + 1;
  }
  partial_.remove(0, start);
  return messages;
}

}  // namespace quellwin::chromium
