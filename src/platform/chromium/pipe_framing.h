#pragma once
// Messages over the browser's debugging pipe: one JSON object followed by a NUL
// byte each way. Kept apart from the file descriptors so that it can be fed by hand.

#include <QByteArray>
#include <QJsonObject>
#include <vector>

namespace quellwin::chromium {

QByteArray FrameMessage(const QJsonObject& message);

class PipeFrameReader {
 public:
  // Takes the bytes read so far; returns the complete messages among them. A
  // frame that is not a JSON object is dropped.
  std::vector<QJsonObject> Feed(const QByteArray& bytes);
  // Bytes of a message not complete yet.
  qsizetype pending() const { return partial_.size(); }

 private:
  QByteArray partial_;
};

}  // namespace quellwin::chromium
