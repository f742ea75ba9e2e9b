#pragma once
// The composition hook for the desktop program: owns the Qt toolkit and the
// real services, and hands out the quellwin::Platform the core runs on, given
// the parts that come from other layers (settings store, desktop facts,
// browser system).

#include <filesystem>

#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_single_instance.h"
#include "platform/qt/qt_toolkit.h"
#include "program/event_gate.h"
#include "program/platform.h"

namespace quellwin::qt {

struct DesktopOptions {
  WindowSystemHints hints;
  // Empty: the lock in the user's runtime directory.
  QString lock_file;
};

class DesktopPlatform {
 public:
  DesktopPlatform(EventGate& gate, DesktopOptions options = {});
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;

  // shell, when given, opens the program's addresses in place of the desktop's handlers.
  Platform MakePlatform(SettingsStore& settings, DesktopFacts& desktop, BrowserSystem& browsers,
                        BrowserMarkers markers, std::filesystem::path program_folder,
                        Shell* shell = nullptr);

  EventGate& gate() { return gate_; }
  QtToolkit& toolkit() { return toolkit_; }
  QtMessageBoxes& messages() { return messages_; }
  QtShell& shell() { return shell_; }
  QtSingleInstance& instance() { return instance_; }
  QtProgramControl& program() { return program_; }

 private:
  EventGate& gate_;
  QtToolkit toolkit_;
  QtMessageBoxes messages_;
  QtSound sound_;
  QtShell shell_;
  QtSingleInstance instance_;
  QtDateSource dates_;
  QtRandomSource random_;
  QtBusyPointer busy_;
  QtFolderSearch folders_;
  QtProgramControl program_;
};

}  // namespace quellwin::qt
