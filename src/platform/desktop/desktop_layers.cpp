#include "platform/desktop/desktop_layers.h"

#include "platform/qt/event_loop.h"

namespace quellwin::desktop {

namespace {
// The timer whose ticks the probe and the F1 poll run on.
constexpr const char* kProbeTimer = "tmrObject";
}  // namespace

std::unique_ptr<DesktopLayers> DesktopLayers::Open(EventGate& gate, const BrowserMarkers& markers,
                                                   std::string* why, qt::DesktopOptions options) {
  auto facts = x11::X11DesktopFacts::Connect(markers, why);
  if (!facts) {
    return nullptr;
  }
  return std::unique_ptr<DesktopLayers>(
      new DesktopLayers(gate, markers, std::move(facts), std::move(options)));
}

DesktopLayers::DesktopLayers(EventGate& gate, BrowserMarkers markers,
                             std::unique_ptr<x11::X11DesktopFacts> facts,
                             qt::DesktopOptions options)
    : gate_(gate), markers_(std::move(markers)), facts_(std::move(facts)) {
  x11::X11DesktopFacts& desktop_facts = *facts_;
  options.hints.keep_off_taskbar = [&desktop_facts](WindowHandle window) {
    desktop_facts.KeepOffTaskbar(window);
  };
  options.hints.bring_to_front = [&desktop_facts](WindowHandle window) {
    desktop_facts.BringToFront(window);
  };
  options.hints.outer_position = [&desktop_facts](WindowHandle window) {
    return desktop_facts.OuterPosition(window);
  };
  qt_ = std::make_unique<qt::DesktopPlatform>(gate_, std::move(options));
  qt::WakeCondition& wake = qt_->toolkit().SetWakeCondition(
      kProbeTimer, [&desktop_facts] { return desktop_facts.ActionableFactHolds(); });
  facts_->on_actionable_change = [&wake] { wake.Changed(); };
  qt::EndEventLoopWithProgram(gate_);
}

DesktopLayers::~DesktopLayers() {
  facts_->on_actionable_change = nullptr;
}

Platform DesktopLayers::MakePlatform(SettingsStore& settings, BrowserSystem& browsers,
                                     std::filesystem::path program_folder, Shell* shell) {
  return qt_->MakePlatform(settings, *facts_, browsers, markers_, std::move(program_folder), shell);
}

}  // namespace quellwin::desktop
