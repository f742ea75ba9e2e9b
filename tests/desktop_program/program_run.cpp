#include "program_run.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <fstream>
#include <sstream>

#include "platform/ini/ini_settings_store.h"

namespace quellwin::program_test {
namespace fs = std::filesystem;

ProgramHome::ProgramHome() {
  char pattern[] = "/tmp/quellwin-program-test-XXXXXX";
  root_ = ::mkdtemp(pattern);
  folder_ = root_ / "program";
  home_ = root_ / "home";
  fs::create_directories(home_ / ".config");
  fs::create_directories(home_ / "run");
  fs::permissions(home_ / "run", fs::perms::owner_all);
  const fs::path built = QUELLWIN_PROGRAM_DIR;
  fs::create_directories(folder_);
  for (const auto& entry : fs::directory_iterator(built)) {
    const fs::path to = folder_ / entry.path().filename();
    std::error_code error;
    if (entry.path().filename() == "quellwin") {
      fs::create_hard_link(entry.path(), to, error);  // the program finds its folder from itself
      if (!error) {
        continue;
      }
    }
    if (entry.path().extension() == ".txt" || entry.path().extension() == ".TXT" ||
        entry.path().extension() == ".swf" || entry.is_directory() ||
        entry.path().filename() == "quellwin") {
      fs::copy(entry.path(), to, fs::copy_options::recursive);
    }
  }
}

ProgramHome::~ProgramHome() {
  std::error_code error;
  fs::remove_all(root_, error);
}

fs::path ProgramHome::settings_file() const {
  return home_ / ".config" / "Quellwin" / "Quellwin.ini";
}

void ProgramHome::Set(const std::string& section, const std::string& key,
                      const std::string& value) {
  IniSettingsStore(settings_file()).Write(section, key, value);
}

std::optional<std::string> ProgramHome::Setting(const std::string& section,
                                                const std::string& key) const {
  return IniSettingsStore(settings_file()).Read(section, key);
}

void ProgramHome::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(folder_ / name, std::ios::binary) << bytes;
}

std::string ProgramHome::Read(const std::string& name) const {
  std::ifstream in(folder_ / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

QProcessEnvironment ProgramHome::Environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", QString::fromStdString(home_.string()));
  environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home_ / ".config").string()));
  environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((home_ / "run").string()));
  environment.insert("QT_QPA_PLATFORM", "xcb");
  // The program is built with the sanitizers; leaks at a signal's end are not its faults.
  environment.insert("ASAN_OPTIONS", "detect_leaks=0");
  for (const auto& [name, value] : changes_) {
    if (value.isEmpty()) {
      environment.remove(name);
    } else {
      environment.insert(name, value);
    }
  }
  return environment;
}

ProgramRun::ProgramRun(const ProgramHome& home, const QStringList& arguments) {
  process_.setProcessEnvironment(home.Environment());
  process_.setProgram(QString::fromStdString((home.folder() / "quellwin").string()));
  process_.setArguments(QStringList{"--log"} + arguments);
  process_.start();
  process_.waitForStarted();
}

ProgramRun::~ProgramRun() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

std::string ProgramRun::log() {
  log_ += process_.readAllStandardError().toStdString();
  return log_;
}

bool ProgramRun::WaitForLine(const std::string& line, int timeout_ms, bool prefix) {
  QElapsedTimer clock;
  clock.start();
  while (true) {
    std::istringstream lines(log().substr(mark_));
    for (std::string l; std::getline(lines, l);) {
      if (l == line || (prefix && l.rfind(line, 0) == 0)) {
        return true;
      }
    }
    if (clock.elapsed() > timeout_ms || process_.state() == QProcess::NotRunning) {
      return false;
    }
    // The test's own servers answer meanwhile.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
}

std::optional<int> ProgramRun::WaitForEnd(int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  while (process_.state() != QProcess::NotRunning && clock.elapsed() < timeout_ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    process_.waitForFinished(20);
  }
  if (process_.state() != QProcess::NotRunning) {
    return std::nullopt;
  }
  log();
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

void ProgramRun::Signal(int signal_number) {
  ::kill(static_cast<pid_t>(process_.processId()), signal_number);
}

std::string Xdotool(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start("xdotool", arguments);
  xdotool.waitForFinished(10000);
  return xdotool.readAllStandardOutput().trimmed().toStdString();
}

std::string WindowNamed(const std::string& title, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  do {
    const std::string found =
        Xdotool({"search", "--onlyvisible", "--name", "^" + QString::fromStdString(title) + "$"});
    if (!found.empty()) {
      return found.substr(0, found.find('\n'));
    }
    QThread::msleep(100);
  } while (clock.elapsed() < timeout_ms);
  return {};
}

QString TrayIconWindow() {
  const std::string tray = Xdotool({"search", "--onlyvisible", "--class", "trayer"});
  return QString::fromStdString(tray.substr(0, tray.find('\n')));
}

void ClickTrayIcon(const char* button) {
  Xdotool({"mousemove", "--window", TrayIconWindow(), "12", "16", "click", button});
}

QImage ShotOfWindow(const std::string& window, int x, int y, int width, int height) {
  const std::string geometry =
      Xdotool({"getwindowgeometry", "--shell", QString::fromStdString(window)});
  int wx = 0, wy = 0;
  std::istringstream lines(geometry);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("X=", 0) == 0) {
      wx = std::stoi(line.substr(2));
    } else if (line.rfind("Y=", 0) == 0) {
      wy = std::stoi(line.substr(2));
    }
  }
  const QString file = QDir::temp().filePath(QString("quellwin-shot-%1.png").arg(::getpid()));
  QProcess::execute(
      "scrot",
      {"-o", "-a", QString("%1,%2,%3,%4").arg(wx + x).arg(wy + y).arg(width).arg(height), file});
  QImage image(file);
  QFile::remove(file);
  return image;
}

}  // namespace quellwin::program_test
