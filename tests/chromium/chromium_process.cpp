#include "chromium_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include "devtools_endpoint.h"

namespace quellwin::chromium::testing {

QString FindChromium() {
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    auto path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty()) {
      return path;
    }
  }
  return {};
}

ChromiumProcess::ChromiumProcess() = default;

ChromiumProcess::~ChromiumProcess() {
  Kill();
  // Chromium leaves some files read-only; make the profile removable.
  QProcess chmod;
  chmod.setStandardOutputFile(QProcess::nullDevice());
  chmod.setStandardErrorFile(QProcess::nullDevice());
  chmod.start("chmod", {"-R", "u+w", profile_.path()});
  chmod.waitForFinished();
}

void ChromiumProcess::Start() {
  const auto program = FindChromium();
  ASSERT_FALSE(program.isEmpty()) << "Chromium is not installed (scripts/deps.sh installs it)";
  QFile::remove(profile_.path() + "/DevToolsActivePort");
  QStringList args{"--headless=new",
                   "--disable-gpu",
                   "--no-first-run",
                   "--no-default-browser-check",
                   "--disable-background-networking",
                   "--disable-component-update",
                   "--disable-sync",
                   "--disable-popup-blocking",
                   "--remote-debugging-address=127.0.0.1",
                   "--remote-debugging-port=0",
                   "--host-resolver-rules=MAP a.test 127.0.0.1, MAP b.test 127.0.0.1, "
                   "MAP c.test 127.0.0.1, MAP ads.test 127.0.0.1",
                   "--user-data-dir=" + profile_.path(),
                   "about:blank"};
  if (geteuid() == 0) {
    args.prepend("--no-sandbox");
  }
  process_ = std::make_unique<QProcess>();
  process_->setStandardOutputFile(QProcess::nullDevice());
  process_->setStandardErrorFile(QProcess::nullDevice());
  process_->start(program, args);
  ASSERT_TRUE(process_->waitForStarted(10000))
      << "Chromium did not start: " << program.toStdString();
  QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired()) {
    if (auto url = ReadDevToolsActivePort(profile_.path() + "/DevToolsActivePort")) {
      endpoint_ = *url;
      return;
    }
    QThread::msleep(20);
  }
  FAIL() << "Chromium wrote no DevToolsActivePort";
}

void ChromiumProcess::Kill() {
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->kill();
    process_->waitForFinished(5000);
  }
  process_.reset();
}

}  // namespace quellwin::chromium::testing
