#pragma once
// Addresses from other programs pass the watch: `quellwin URL…` hands them to
// the running instance over a local socket of the user's own (in a folder of
// the user's alone; each end checks that the other is the same user), and exits.
// Only http, https and file addresses are taken from outside, and taken as they
// are: an address that does not parse is refused, never mended into another.

#include <QLocalServer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace quellwin::desktop {

// The address as it will be opened, or nullopt with the reason when it is not
// one that is taken from outside.
std::optional<QString> AcceptedAddress(const QString& given, QString* why = nullptr);

// The socket's path for this user; empty when the user has no private folder.
QString HandoffSocketPath();

// Hands the addresses to a running instance; false when none answers.
bool HandOver(const QStringList& addresses, const QString& socket_path = HandoffSocketPath());

class AddressServer final : public QObject {
 public:
  // A client that has not sent its whole list within silent_ms is dropped.
  explicit AddressServer(std::function<void(const QStringList&)> on_addresses,
                         QString socket_path = HandoffSocketPath(), int silent_ms = 5000);
  // False with the reason when the socket cannot be made.
  bool Listen(QString* why = nullptr);

 private:
  void Accept();

  std::function<void(const QStringList&)> on_addresses_;
  QString socket_path_;
  int silent_ms_;
  QLocalServer server_;
};

}  // namespace quellwin::desktop
