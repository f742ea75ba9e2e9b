#pragma once
// The factory the desktop program starts from: the Qt toolkit and real
// services with the X11 desktop facts, wired so that
//   - tmrObject (the probe and the F1 poll) runs on the facts' changes rather
//     than every 1 ms: once after each change, and once after every other
//     event while a fact it can act on holds (Ctrl, F1 or the left button
//     down, the pointer over a browser window), see program/fact_ticks.h;
//   - the main window is kept off the taskbar each time it is shown;
//   - a shown window's place is read from the X server;
//   - the event loop stops when the program ends.
// The program adds its settings store, its browser system and its folder.

#include <QObject>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/qt/desktop_platform.h"
#include "platform/x11/x11_desktop_facts.h"
#include "program/event_gate.h"
#include "program/fact_ticks.h"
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
  FactTicks& probe_ticks() { return *probe_ticks_; }

 private:
  DesktopLayers(EventGate& gate, BrowserMarkers markers,
                std::unique_ptr<x11::X11DesktopFacts> facts, qt::DesktopOptions options);

  EventGate& gate_;
  BrowserMarkers markers_;
  std::unique_ptr<x11::X11DesktopFacts> facts_;
  std::unique_ptr<qt::DesktopPlatform> qt_;
  QObject posts_;  // the posted probe ticks end with the layers
  std::unique_ptr<FactTicks> probe_ticks_;
};

}  // namespace quellwin::desktop
