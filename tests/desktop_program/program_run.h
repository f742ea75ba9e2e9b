#pragma once
// One run of the real program: a program folder of its own (the built program
// linked in beside copies of the data files), a home of its own for the
// settings, the lock and the browser profile, and its --log lines read back.

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace quellwin::program_test {

class ProgramHome {
 public:
  ProgramHome();
  ~ProgramHome();
  const std::filesystem::path& folder() const { return folder_; }
  const std::filesystem::path& home() const { return home_; }
  std::filesystem::path settings_file() const;
  void Set(const std::string& section, const std::string& key, const std::string& value);
  std::optional<std::string> Setting(const std::string& section, const std::string& key) const;
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  QProcessEnvironment Environment() const;
  // Changes to the environment the program runs in (an empty value unsets).
  void SetEnvironment(const QString& name, const QString& value) { changes_[name] = value; }

 private:
  std::map<QString, QString> changes_;
  std::filesystem::path root_;
  std::filesystem::path folder_;
  std::filesystem::path home_;
};

class ProgramRun {
 public:
  explicit ProgramRun(const ProgramHome& home, const QStringList& arguments = {});
  ~ProgramRun();

  // Waits until a --log line equal to line (or starting with it, with prefix)
  // has been printed; false after timeout_ms.
  bool WaitForLine(const std::string& line, int timeout_ms = 15000, bool prefix = false);
  // From now on WaitForLine reads only the lines printed after this call.
  void Mark() { mark_ = log().size(); }
  // Waits for the process to end; its exit code, or nullopt when it did not end.
  std::optional<int> WaitForEnd(int timeout_ms = 15000);
  void Signal(int signal_number);
  qint64 pid() const { return process_.processId(); }
  std::string log();

 private:
  QProcess process_;
  std::string log_;
  std::size_t mark_ = 0;
};

// Runs xdotool; its standard output.
std::string Xdotool(const QStringList& arguments);
// The id of a window with exactly that title, or empty.
std::string WindowNamed(const std::string& title, int timeout_ms = 10000);
// The tray icon's window inside trayer, at the top right of the screen.
QString TrayIconWindow();
// Clicks the tray icon with that button.
void ClickTrayIcon(const char* button);
// A part of the screen as a screenshot shows it; x and y within the window.
QImage ShotOfWindow(const std::string& window, int x, int y, int width, int height);

}  // namespace quellwin::program_test
