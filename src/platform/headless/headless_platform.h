#pragma once
// Everything the core needs from a platform, headless: one object that owns the
// doubles and hands out a quellwin::Platform. Every event a test delivers into
// the core goes through Deliver(), which catches the program's end.

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_services.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/headless/scripted_browser.h"
#include "platform/headless/settings_stores.h"
#include "program/platform.h"

namespace quellwin {

class HeadlessPlatform {
 public:
  // Settings in memory.
  explicit HeadlessPlatform(std::filesystem::path program_folder);
  // Settings in an INI file (created when missing).
  HeadlessPlatform(std::filesystem::path program_folder, const std::filesystem::path& ini_file);
  ~HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  Platform& platform() { return platform_; }

  // Runs event in the core unless the program has ended; false when it did not
  // run or ended the program. After the event, a program that has started and
  // has no open window left has ended (exit code 0), as the last window closing
  // ends it.
  bool Deliver(const std::function<void()>& event);
  // From now on the program counts as running: the end of its last window ends it.
  void MarkStarted() { started_ = true; }
  bool ended() const { return toolkit_.gate().ended(); }
  int exit_code() const { return toolkit_.gate().exit_code(); }

  HeadlessToolkit& toolkit() { return toolkit_; }
  VirtualClock& clock() { return toolkit_.clock(); }
  EventGate& gate() { return toolkit_.gate(); }
  ListableSettingsStore& settings() { return *settings_; }
  HeadlessMessageBoxes& messages() { return messages_; }
  HeadlessSound& sound() { return sound_; }
  HeadlessShell& shell() { return shell_; }
  HeadlessSingleInstance& instance() { return instance_; }
  HeadlessDateSource& dates() { return dates_; }
  HeadlessRandomSource& random() { return random_; }
  HeadlessBusyPointer& busy() { return busy_; }
  HeadlessFolderSearch& folders() { return folders_; }
  HeadlessProgramControl& program() { return program_; }
  ScriptedBrowser& browsers() { return browsers_; }
  HeadlessDesktop& desktop() { return desktop_; }

 private:
  HeadlessPlatform(std::filesystem::path program_folder,
                   std::unique_ptr<ListableSettingsStore> settings);

  HeadlessToolkit toolkit_;
  std::unique_ptr<ListableSettingsStore> settings_;
  HeadlessMessageBoxes messages_;
  HeadlessSound sound_;
  HeadlessShell shell_;
  HeadlessSingleInstance instance_;
  HeadlessDateSource dates_;
  HeadlessRandomSource random_;
  HeadlessBusyPointer busy_;
  HeadlessFolderSearch folders_;
  HeadlessProgramControl program_;
  ScriptedBrowser browsers_;
  HeadlessDesktop desktop_;
  Platform platform_;
  bool started_ = false;
};

}  // namespace quellwin
