#pragma once
// The factory the desktop program starts from: the Qt toolkit and real
// services with the X11 desktop facts, wired so that
//   - tmrObject (the probe and the F1 poll, 1 ms) sleeps while no fact it can
//     act on holds (Ctrl, F1 or the left button down, the pointer over a
//     browser window) and keeps its 1 ms behaviour while one does;
//   - the main window is kept off the taskbar each time it is shown;
//   - a shown window's place is read from the X server;
//   - the event loop stops when the program ends.
// The program adds its settings store, its browser system and its folder.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/qt/desktop_platform.h"
#include "platform/x11/x11_desktop_facts.h"
#include "program/event_gate.h"
#include "program/platform.h"

namespace quellwin::desktop {

class DesktopLayers {
 public:
  // Null, with the reason in why, when there is no X display to run on.
  static std::unique_ptr<DesktopLayers> Open(EventGate& gate, const BrowserMarkers& markers,
                                             std::string* why = nullptr,
                                             qt::DesktopOptions options = {});
  ~DesktopLayers();
  DesktopLayers(const DesktopLayers&) = delete;
  DesktopLayers& operator=(const DesktopLayers&) = delete;

  Platform MakePlatform(SettingsStore& settings, BrowserSystem& browsers,
                        std::filesystem::path program_folder, Shell* shell = nullptr);

  qt::DesktopPlatform& qt() { return *qt_; }
  x11::X11DesktopFacts& facts() { return *facts_; }

 private:
  DesktopLayers(EventGate& gate, BrowserMarkers markers,
                std::unique_ptr<x11::X11DesktopFacts> facts, qt::DesktopOptions options);

  EventGate& gate_;
  BrowserMarkers markers_;
  std::unique_ptr<x11::X11DesktopFacts> facts_;
  std::unique_ptr<qt::DesktopPlatform> qt_;
};

}  // namespace quellwin::desktop
