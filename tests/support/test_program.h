#pragma once
// The whole program on the headless platform, in a scratch program folder of its
// own: settings in memory, every step delivered through the event gate, and the
// controls, the status line, the movie calls, the opened addresses and the
// message boxes read back by name.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "program/application.h"
#include "program/main_window.h"
#include "program/part_wiring.h"
#include "support/order_log.h"
#include "support/scratch_folder.h"

namespace quellwin::testing {

class TestProgram {
 public:
  TestProgram();
  ~TestProgram();
  TestProgram(const TestProgram&) = delete;
  TestProgram& operator=(const TestProgram&) = delete;

  ScratchFolder& folder() { return folder_; }
  HeadlessPlatform& headless() { return headless_; }
  HeadlessToolkit& toolkit() { return headless_.toolkit(); }
  Application& app() { return *app_; }
  SharedState& state() { return app_->state(); }

  // Steps. Each runs through the delivery gate and answers false when the
  // program ended in it or had ended before.
  bool Run(const std::function<void()>& step) { return headless_.Deliver(step); }
  // The program's start (the tip window loads); from then on it ends with its last window.
  bool Start();
  // Creates the main window, which runs the start-up sequence.
  bool OpenMain();
  // The main window, opened first when it does not exist yet.
  FrmMain& main();
  // The next start on the same machine: a new program over the same folder,
  // settings and records (message boxes, opened addresses, ...).
  void Restart();
  bool ended() const { return headless_.ended(); }
  int exit_code() const { return headless_.exit_code(); }
  // Moves the virtual clock on, running the timers that fall due.
  void Advance(std::int64_t ms) { headless_.clock().Advance(ms); }

  // Controls by their window's name and their own; throws when there is none.
  template <class T>
  T& Get(const std::string& window, const std::string& name) {
    return headless_.toolkit().Get<T>(window, name);
  }
  HeadlessWindow* Window(const std::string& name) { return headless_.toolkit().FindWindow(name); }
  // The main window's list box of that name.
  HeadlessListBox& list(const std::string& name) { return Get<HeadlessListBox>("frmMain", name); }
  // The main window's panel movie and its tray icon.
  HeadlessMovie& movie() { return Get<HeadlessMovie>("frmMain", "shkMain"); }
  HeadlessTrayIcon& tray() { return Get<HeadlessTrayIcon>("frmMain", "TrayX1"); }
  std::string status() { return main().lblStatus->text(); }
  // The panel movie sends a command, as a button press or a hint would.
  bool Command(const std::string& name) { return movie().SendFSCommand("FSCommand", name); }

  void Set(const std::string& section, const std::string& key, const std::string& value) {
    headless_.settings().Write(section, key, value);
  }
  std::optional<std::string> setting(const std::string& section, const std::string& key) {
    return headless_.settings().Read(section, key);
  }
  void ClearSettings();

  const std::vector<std::string>& opened() { return headless_.shell().opened(); }
  const std::vector<ShownMessage>& messages() { return headless_.messages().shown(); }
  // The text of the last message box; empty when none was shown.
  std::string LastMessage();

  // Logs the order of what the program does to the main window's status line,
  // panel movie and window from now on (see order_log.h).
  void LogOrder() { log_from_ = effects().size(); }
  OrderLog log() { return MainWindowOrder(effects(), log_from_); }
  void ClearLog() { log_from_ = effects().size(); }

 private:
  ScratchFolder folder_;
  HeadlessPlatform headless_;
  const std::vector<Effect>& effects() { return headless_.toolkit().registry().effects(); }
  std::size_t log_from_ = 0;
  std::unique_ptr<Application> app_;
};

// A test on a fresh program, not started.
class ProgramTest : public ::testing::Test, public TestProgram {
 protected:
  // ::testing::Test has a Run of its own.
  using TestProgram::Run;
};

// A test on a program whose main window is open (hidden) with a standard panel
// movie in the folder, the 1 ms probe stopped and the order log running.
class MainWindowTest : public ProgramTest {
 protected:
  void SetUp() override;
};

}  // namespace quellwin::testing
