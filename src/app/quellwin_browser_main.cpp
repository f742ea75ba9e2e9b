// quellwin-browser: starts the user's Chromium so that Quellwin can watch it: a
// profile of its own (Chromium ignores the debugging switch for the default
// profile), the DevTools port chosen by Chromium on loopback and written to the
// profile's DevToolsActivePort, and Chromium's own popup blocker off.
//   quellwin-browser [CHROMIUM ARGUMENTS OR ADDRESSES...]
// The browser is the first of chromium, chromium-browser, google-chrome on PATH,
// unless the setting [Browser] Program of quellwin-browser.ini names another.

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <iostream>
#include <vector>

#include "platform/chromium/devtools_endpoint.h"

namespace {

QString FindBrowser() {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quellwin", "quellwin-browser");
  const auto chosen = settings.value("Browser/Program").toString();
  if (!chosen.isEmpty()) {
    return QStandardPaths::findExecutable(chosen).isEmpty()
               ? chosen
               : QStandardPaths::findExecutable(chosen);
  }
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    auto path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty()) {
      return path;
    }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto browser = FindBrowser();
  if (browser.isEmpty()) {
    std::cerr << "quellwin-browser: no Chromium found (install chromium, or set [Browser] "
                 "Program in quellwin-browser.ini)\n";
    return 69;
  }
  const auto profile = quellwin::chromium::LauncherProfileFolder();
  QDir().mkpath(profile);
  // A file left by a browser that died names a dead port.
  QFile::remove(profile + "/DevToolsActivePort");

  std::vector<std::string> args{browser.toStdString(),
                                "--user-data-dir=" + profile.toStdString(),
                                "--remote-debugging-address=127.0.0.1",
                                "--remote-debugging-port=0",
                                "--disable-popup-blocking",
                                "--no-first-run",
                                "--no-default-browser-check"};
  if (::geteuid() == 0) {
    args.emplace_back("--no-sandbox");  // Chromium refuses to run as root otherwise
  }
  for (int i = 1; i < argc; ++i) {
    args.emplace_back(argv[i]);
  }
  std::vector<char*> raw;
  for (auto& arg : args) {
    raw.push_back(arg.data());
  }
  raw.push_back(nullptr);
  ::execv(raw[0], raw.data());
  std::cerr << "quellwin-browser: cannot start " << args[0] << "\n";
  return 69;
}
