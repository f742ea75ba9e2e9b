#pragma once
// Addresses from other programs pass the watch: `quellwin URL…` hands them to
// the running instance over a local socket of the user's own (in the runtime
// folder, owner-only; a peer of another user is refused), and exits. Only
// http, https and file addresses are taken from outside.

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

// The socket's path for this user.
QString HandoffSocketPath();

// Hands the addresses to a running instance; false when none answers.
bool HandOver(const QStringList& addresses, const QString& socket_path = HandoffSocketPath());

class AddressServer final : public QObject {
 public:
  explicit AddressServer(std::function<void(const QStringList&)> on_addresses,
                         QString socket_path = HandoffSocketPath());
  // False with the reason when the socket cannot be made.
  bool Listen(QString* why = nullptr);

 private:
  void Accept();

  std::function<void(const QStringList&)> on_addresses_;
  QString socket_path_;
  QLocalServer server_;
};

}  // namespace quellwin::desktop
