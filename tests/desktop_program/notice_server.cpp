/*
 * Runs a private dbus-daemon and answers notification calls on it. The constructor starts the
 * daemon, reads its address, then claims the service name and object path; a failed step leaves
 * its reason in why_ and address_ empty. Signals go out over the connection kept under kBusName.
 */
#include "notice_server.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace quellwin::program_test {
namespace {
const char* kBusName = "notice-test-server";
}

NoticeServer::NoticeServer() {
  daemon_.setProgram("dbus-daemon");
  // With --nofork the daemon stays this QProcess's own child, so the destructor's kill reaches it;
  // the address comes on stdout, which readLine reads.
  daemon_.setArguments({"--session", "--nofork", "--nopidfile", "--print-address=1"});
  daemon_.start();
  if (!daemon_.waitForStarted(5000)) {
    why_ = "dbus-daemon cannot be started (package dbus)";
    return;
  }
  if (!daemon_.waitForReadyRead(5000)) {
    why_ = "dbus-daemon printed no address";
    return;
  }
  const QString address = QString::fromUtf8(daemon_.readLine()).trimmed();
  QDBusConnection bus = QDBusConnection::connectToBus(address, kBusName);
  // Only slots are exported, so InvokeAction, a plain method, cannot be called over the bus.
  if (!bus.isConnected() || !bus.registerService("org.freedesktop.Notifications") ||
      !bus.registerObject("/org/freedesktop/Notifications", this,
                          QDBusConnection::ExportAllSlots)) {
    why_ = "the test's notification service cannot take its name on the private bus";
    return;
  }
  address_ = address;
}

NoticeServer::~NoticeServer() {
  QDBusConnection::disconnectFromBus(kBusName);
  if (daemon_.state() != QProcess::NotRunning) {
    daemon_.kill();
    daemon_.waitForFinished(3000);
  }
}

uint NoticeServer::Notify(const QString& app_name, uint replaces_id, const QString& /*app_icon*/,
                          const QString& summary, const QString& body, const QStringList& actions,
                          const QVariantMap& /*hints*/, int /*expire_timeout*/) {
  // From next_id_ 1, two new notices get 1 and 2; replaces_id 1 then answers 1 and next_id_ stays
  // 3.
  const uint id = replaces_id != 0 ? replaces_id : next_id_++;
  calls_.push_back({app_name, replaces_id, summary, body, actions, id});
  return id;
}

QStringList NoticeServer::GetCapabilities() {
  return {"actions", "body"};
}

void NoticeServer::CloseNotification(uint id) {
  QDBusMessage closed = QDBusMessage::createSignal(
      "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "NotificationClosed");
  // The u suffix matters: a plain int would change the signal's D-Bus signature.
  closed << id << 3u;
  QDBusConnection(kBusName).send(closed);
}

void NoticeServer::InvokeAction(uint id, const QString& action) {
  QDBusMessage invoked = QDBusMessage::createSignal(
      "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
  // Neither id nor action is checked against calls_.
  invoked << id << action;
  QDBusConnection(kBusName).send(invoked);
}

}  // namespace quellwin::program_test
