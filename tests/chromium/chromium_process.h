#pragma once
// Debian's headless Chromium, started for a test with a profile of its own and
// the debugging port on loopback. Host names of the test sites map to 127.0.0.1.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace quellwin::chromium::testing {

class ChromiumProcess {
 public:
  ChromiumProcess();
  ~ChromiumProcess();
  // Starts the browser (again, on the same profile); fails the test loudly when it cannot.
  void Start();
  void Kill();
  QString profile() const { return profile_.path(); }
  QUrl endpoint() const { return endpoint_; }

 private:
  QTemporaryDir profile_;
  std::unique_ptr<QProcess> process_;
  QUrl endpoint_;
};

// The browser's program, found on PATH; empty when there is none.
QString FindChromium();

}  // namespace quellwin::chromium::testing
