#include "platform/qt/desktop_platform.h"

namespace quellwin::qt {

DesktopPlatform::DesktopPlatform(EventGate& gate, DesktopOptions options)
    : gate_(gate),
      toolkit_(gate, std::move(options.hints)),
      instance_(options.lock_file.isEmpty() ? QtSingleInstance()
                                            : QtSingleInstance(options.lock_file)) {}

Platform DesktopPlatform::MakePlatform(SettingsStore& settings, DesktopFacts& desktop,
                                       BrowserSystem& browsers, BrowserMarkers markers,
                                       std::filesystem::path program_folder, Shell* shell) {
  return Platform{toolkit_,
                  settings,
                  messages_,
                  sound_,
                  shell != nullptr ? *shell : shell_,
                  instance_,
                  dates_,
                  random_,
                  busy_,
                  folders_,
                  program_,
                  desktop,
                  browsers,
                  std::move(markers),
                  std::move(program_folder)};
}

}  // namespace quellwin::qt
