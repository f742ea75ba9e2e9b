#pragma once
// The addresses the program opens itself (a list entry's Go, the theme page, the
// gallery upload, the reminder's address): web addresses go to the watched
// browser, which is started when it does not run, never to whatever browser the
// desktop prefers; mailto addresses go to the desktop's mail handler, and when
// none answers the user is told so in one message box.

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "core/services.h"

namespace quellwin::desktop {

class OwnLinks final : public QObject, public Shell {
 public:
  // open_web opens a web address in the watched browser, false when it cannot;
  // tell shows a message box; the mail handler is found and run by the
  // programs named (the freedesktop tools unless a test names others).
  OwnLinks(std::function<bool(const QString& address)> open_web,
           std::function<void(const std::string& text)> tell, QString mail_query = "xdg-mime",
           QString mail_opener = "xdg-open");

  bool Open(const std::string& address) override;

 private:
  bool OpenMail(const QString& address, const QString& recipient);
  void TellNoMailProgram(const QString& recipient);

  std::function<bool(const QString&)> open_web_;
  std::function<void(const std::string&)> tell_;
  QString mail_query_;
  QString mail_opener_;
};

}  // namespace quellwin::desktop
