#pragma once
// A notification service of the test's own on a private session bus: a
// dbus-daemon started for the test, and a server on it that records every
// Notify call and can send the signals a user's click on an action sends.

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace quellwin::program_test {

struct NotifyCall {
  QString app_name;
  uint replaces_id = 0;
  QString summary;
  QString body;
  QStringList actions;
  uint id = 0;  // the id the server answered
};

class NoticeServer final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  NoticeServer();
  ~NoticeServer() override;
  // Empty when the bus could not be started; why() says why.
  const QString& address() const { return address_; }
  const QString& why() const { return why_; }
  const std::vector<NotifyCall>& calls() const { return calls_; }
  void InvokeAction(uint id, const QString& action);

 public slots:
  uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
              const QString& summary, const QString& body, const QStringList& actions,
              const QVariantMap& hints, int expire_timeout);
  QStringList GetCapabilities();
  void CloseNotification(uint id);

 private:
  QProcess daemon_;
  QString address_;
  QString why_;
  std::vector<NotifyCall> calls_;
  uint next_id_ = 1;
};

}  // namespace quellwin::program_test
