#pragma once
// The desktop notice of a removed popup, through the freedesktop notification
// service on the session bus: it names the page that asked and the window it
// asked for, and offers "Open it" and "Always allow SITE". Removals from one
// page that follow each other closely share one notice, which counts them.
// Without a notification service nothing is shown and nothing fails.

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <map>

namespace quellwin::notify {

// A notice's texts: the summary, the body (plain text; the caller escapes it for
// servers that read markup) and the "Always allow" action's caption, empty when
// the page has no domain to allow.
struct NoticeText {
  QString summary;
  QString body;
  QString allow_caption;
};
NoticeText TextFor(const QString& opener_url, const QString& window_url, int count);
// The domain "Always allow" adds: the opener's host, as the page reports its domain.
QString SiteOf(const QString& opener_url);

class RemovalNotices final : public QObject {
  Q_OBJECT

 public:
  struct Needs {
    std::function<bool()> enabled;                          // Options/Notify
    std::function<void(const QString& url)> open;           // "Open it"
    std::function<void(const QString& domain)> allow_site;  // "Always allow SITE"
    // Each notice as it goes out, whether or not a service shows it.
    std::function<void(const NoticeText& text)> sent;
  };
  // Removals from one page closer together than burst_ms join its open notice.
  RemovalNotices(Needs needs, QDBusConnection bus = QDBusConnection::sessionBus(),
                 int burst_ms = 4000);
  ~RemovalNotices() override;

  // A window the page opener (a key that stays the same for the page) asked for
  // was removed.
  void Removed(const QString& opener, const QString& opener_url, const QString& window_url);

 private slots:
  void OnActionInvoked(uint id, const QString& action);
  void OnClosed(uint id, uint reason);

 private:
  struct Notice {
    uint id = 0;  // the server's, 0 while its answer is on its way
    bool pending = false;
    bool resend = false;  // another removal came while the answer was on its way
    int count = 0;
    QString opener_url;
    QString window_url;
    qint64 last_ms = 0;
  };
  void Send(const QString& opener);
  Notice* FindById(uint id, QString* opener = nullptr);

  Needs needs_;
  QDBusConnection bus_;
  int burst_ms_;
  QElapsedTimer clock_;
  std::map<QString, Notice> notices_;  // by opener
};

}  // namespace quellwin::notify
