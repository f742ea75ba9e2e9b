#include "platform/desktop/own_links.h"

#include <QProcess>
#include <QUrl>

#include "platform/qt/qt_services.h"
#include "platform/qt/qt_text.h"

namespace quellwin::desktop {
namespace {
// How long the query for the mail handler may take before it counts as none.
constexpr int kMailQueryWait_ms = 5000;
}  // namespace

OwnLinks::OwnLinks(std::function<bool(const QString& address)> open_web,
                   std::function<void(const std::string& text)> tell, QString mail_query,
                   QString mail_opener)
    : open_web_(std::move(open_web)),
      tell_(std::move(tell)),
      mail_query_(std::move(mail_query)),
      mail_opener_(std::move(mail_opener)) {}

bool OwnLinks::Open(const std::string& address) {
  const QString text = qt::FromBytes(address);
  const QUrl url(text, QUrl::TolerantMode);
  if (!qt::QtShell::Acceptable(url)) {
    return false;
  }
  if (url.scheme().compare("mailto", Qt::CaseInsensitive) == 0) {
    return OpenMail(text, url.path());
  }
  return open_web_(text);
}

bool OwnLinks::OpenMail(const QString& address, const QString& recipient) {
  QProcess query;
  query.start(mail_query_, {"query", "default", "x-scheme-handler/mailto"});
  const bool answered = query.waitForFinished(kMailQueryWait_ms) &&
                        query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0;
  if (!answered || query.readAllStandardOutput().trimmed().isEmpty()) {
    query.kill();
    query.waitForFinished(1000);
    TellNoMailProgram(recipient);
    return false;
  }
  // The handler may take its time; the program goes on, and hears of a failure.
  auto* opener = new QProcess(this);
  connect(opener, &QProcess::errorOccurred, this,
          [this, opener, recipient](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
              opener->deleteLater();
              TellNoMailProgram(recipient);
            }
          });
  connect(opener, &QProcess::finished, this,
          [this, opener, recipient](int code, QProcess::ExitStatus status) {
            opener->deleteLater();
            if (status != QProcess::NormalExit || code != 0) {
              TellNoMailProgram(recipient);
            }
          });
  opener->start(mail_opener_, {address});
  return true;
}

void OwnLinks::TellNoMailProgram(const QString& recipient) {
  tell_("No mail program answers on this desktop, so the mail to " + qt::ToBytes(recipient) +
        " was not started. Please write to that address from your mail program.");
}

}  // namespace quellwin::desktop
