#pragma once
// The Qt toolkit: real windows and controls on Qt Widgets, timers on the event
// loop, the tray icon and the popup menu. Every event of a widget reaches the
// program through the event gate.

#include <map>
#include <memory>
#include <string>

#include "core/controls.h"
#include "platform/qt/qt_popup_menu.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_window.h"
#include "program/event_gate.h"

namespace quellwin::qt {

class QtToolkit final : public Toolkit {
 public:
  explicit QtToolkit(EventGate& gate, WindowSystemHints hints = {});
  ~QtToolkit() override;

  std::unique_ptr<Window> CreateWindow(WindowKind kind, const std::string& name,
                                       const std::string& caption) override;
  std::unique_ptr<Label> CreateLabel(Window& window, const std::string& parent,
                                     const std::string& name, const Rect& twips,
                                     const std::string& text) override;
  std::unique_ptr<Button> CreateButton(Window& window, const std::string& parent,
                                       const std::string& name, const Rect& twips,
                                       const std::string& caption) override;
  std::unique_ptr<CheckBox> CreateCheckBox(Window& window, const std::string& parent,
                                           const std::string& name, const Rect& twips,
                                           const std::string& caption) override;
  std::unique_ptr<TextBox> CreateTextBox(Window& window, const std::string& parent,
                                         const std::string& name, const Rect& twips) override;
  std::unique_ptr<ListBox> CreateListBox(Window& window, const std::string& parent,
                                         const std::string& name, const Rect& twips) override;
  std::unique_ptr<ComboBox> CreateComboBox(Window& window, const std::string& parent,
                                           const std::string& name, const Rect& twips) override;
  std::unique_ptr<Panel> CreatePanel(Window& window, const std::string& parent,
                                     const std::string& name, const Rect& twips,
                                     const std::string& caption) override;
  std::unique_ptr<Timer> CreateTimer(Window& window, const std::string& name,
                                     std::int32_t interval_ms, bool enabled) override;
  std::unique_ptr<Movie> CreateMovie(Window& window, const std::string& name,
                                     const Rect& twips) override;
  std::unique_ptr<TrayIcon> CreateTrayIcon(Window& window, const std::string& name) override;
  int ShowPopupMenu(Window& window, const std::vector<MenuItem>& items, int default_item) override;

  // Timers of this name created from now on tick only when the returned
  // ticks are run, never by their clock; the toolkit keeps them.
  OnDemandTicks& SetOnDemandTicks(const std::string& timer_name);

  // Runs when the user or the window system closed a window of the program
  // (after its close notifications), so that the program can end properly.
  std::function<void(QtWindow&)> on_window_closed_from_outside;

  PopupMenus& menus() { return menus_; }
  EventGate& gate() { return gate_; }

 private:
  EventGate& gate_;
  WindowSystemHints hints_;
  PopupMenus menus_;
  std::map<std::string, std::unique_ptr<OnDemandTicks>> on_demand_ticks_;
};

}  // namespace quellwin::qt
