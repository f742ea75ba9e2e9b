#pragma once
// The browser's end of --remote-debugging-pipe as we hold it: commands go into
// one pipe, replies and events come out of the other. Sending never blocks: what
// the pipe cannot take now waits for it to drain. Writes are possible before the
// browser exists; they wait in the pipe until it reads them.

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QSocketNotifier>
#include <memory>

#include "platform/chromium/pipe_framing.h"

namespace quellwin::chromium {

class PipeTransport final : public QObject {
  Q_OBJECT

 public:
  // Takes ownership of both descriptors. Unwatched, it needs no event loop:
  // commands go into the pipe as far as it takes them, and nothing is read
  // until Watch.
  PipeTransport(int to_browser, int from_browser, QObject* parent = nullptr, bool watched = true);
  ~PipeTransport() override;

  void Send(const QJsonObject& message);
  // Starts reading, and writing what the pipe could not take yet.
  void Watch();
  // Closes both ends; the browser takes that as the end of its client and quits.
  void Close();
  bool is_open() const { return from_browser_ >= 0; }
  // Messages received so far; 0 means the browser never answered.
  int received() const { return received_; }

 signals:
  void MessageReceived(const QJsonObject& message);
  // The browser closed its end, or a write failed. Emitted once.
  void Closed();

 private:
  void ReadAvailable();
  void WritePending();
  void Finish();

  int to_browser_;
  int from_browser_;
  std::unique_ptr<QSocketNotifier> read_notifier_;
  std::unique_ptr<QSocketNotifier> write_notifier_;
  PipeFrameReader reader_;
  QByteArray unsent_;
  int received_ = 0;
};

}  // namespace quellwin::chromium
