#pragma once
// A toolkit whose timers are real (Qt) and whose other controls come from
// another toolkit: the headless one for the watch program, widgets later.

#include "core/controls.h"
#include "program/event_gate.h"

namespace quellwin::qt {

class RealTimerToolkit final : public Toolkit {
 public:
  RealTimerToolkit(Toolkit& controls, EventGate& gate) : controls_(controls), gate_(gate) {}

  std::unique_ptr<Window> CreateWindow(WindowKind kind, const std::string& name,
                                       const std::string& caption) override {
    return controls_.CreateWindow(kind, name, caption);
  }
  std::unique_ptr<Label> CreateLabel(Window& w, const std::string& p, const std::string& n,
                                     const Rect& r, const std::string& t) override {
    return controls_.CreateLabel(w, p, n, r, t);
  }
  std::unique_ptr<Button> CreateButton(Window& w, const std::string& p, const std::string& n,
                                       const Rect& r, const std::string& c) override {
    return controls_.CreateButton(w, p, n, r, c);
  }
  std::unique_ptr<CheckBox> CreateCheckBox(Window& w, const std::string& p, const std::string& n,
                                           const Rect& r, const std::string& c) override {
    return controls_.CreateCheckBox(w, p, n, r, c);
  }
  std::unique_ptr<TextBox> CreateTextBox(Window& w, const std::string& p, const std::string& n,
                                         const Rect& r) override {
    return controls_.CreateTextBox(w, p, n, r);
  }
  std::unique_ptr<ListBox> CreateListBox(Window& w, const std::string& p, const std::string& n,
                                         const Rect& r) override {
    return controls_.CreateListBox(w, p, n, r);
  }
  std::unique_ptr<ComboBox> CreateComboBox(Window& w, const std::string& p, const std::string& n,
                                           const Rect& r) override {
    return controls_.CreateComboBox(w, p, n, r);
  }
  std::unique_ptr<Panel> CreatePanel(Window& w, const std::string& p, const std::string& n,
                                     const Rect& r, const std::string& c) override {
    return controls_.CreatePanel(w, p, n, r, c);
  }
  std::unique_ptr<Timer> CreateTimer(Window& window, const std::string& name,
                                     std::int32_t interval_ms, bool enabled) override;
  std::unique_ptr<Movie> CreateMovie(Window& w, const std::string& n, const Rect& r) override {
    return controls_.CreateMovie(w, n, r);
  }
  std::unique_ptr<TrayIcon> CreateTrayIcon(Window& w, const std::string& n) override {
    return controls_.CreateTrayIcon(w, n);
  }
  int ShowPopupMenu(Window& w, const std::vector<MenuItem>& items, int default_item) override {
    return controls_.ShowPopupMenu(w, items, default_item);
  }

 private:
  Toolkit& controls_;
  EventGate& gate_;
};

}  // namespace quellwin::qt
