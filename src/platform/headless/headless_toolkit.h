#pragma once
// The headless toolkit: creates controls that store their state, finds them
// again by window and name, runs their timers on a virtual clock and answers
// popup menus as a test told it to.

#include <deque>
#include <string>
#include <vector>

#include "core/controls.h"
#include "core/tray_icon.h"
#include "platform/headless/headless_controls.h"
#include "platform/headless/headless_movie.h"
#include "platform/headless/headless_node.h"
#include "platform/headless/headless_tray.h"
#include "platform/headless/virtual_clock.h"
#include "program/event_gate.h"

namespace quellwin {

// A popup menu as it was shown, and what was chosen.
struct ShownMenu {
  std::string window;
  std::vector<MenuItem> items;
  int default_item = -1;
  int chosen = -1;
};

// The answer for the next popup menu: an item index, or the caption of a shown
// item; neither (the default) dismisses the menu.
struct MenuAnswer {
  int index = -1;
  std::string caption;
};

class HeadlessToolkit final : public Toolkit {
 public:
  HeadlessToolkit();
  ~HeadlessToolkit() override;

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

  EventGate& gate() { return gate_; }
  const EventGate& gate() const { return gate_; }
  VirtualClock& clock() { return clock_; }
  HeadlessRegistry& registry() { return registry_; }

  // Finding what the program created. Window names are those given to
  // CreateWindow ("frmMain"); controls are found by their window's name and their own.
  HeadlessNode* FindNode(const std::string& window, const std::string& name) const {
    return registry_.Find(window, name);
  }
  template <class T>
  T* Find(const std::string& window, const std::string& name) const {
    return dynamic_cast<T*>(registry_.Find(window, name));
  }
  HeadlessWindow* FindWindow(const std::string& name) const {
    return Find<HeadlessWindow>(name, name);
  }
  // Throws std::out_of_range naming the control when it does not exist.
  template <class T>
  T& Get(const std::string& window, const std::string& name) const {
    if (T* found = Find<T>(window, name)) {
      return *found;
    }
    throw std::out_of_range("no such control: " + window + "." + name);
  }
  // Windows created and not yet closed.
  std::vector<HeadlessWindow*> OpenWindows() const;

  // Popup menus: answers are used in order, one per menu; without one the menu is
  // dismissed. An answer naming a hidden item or a separator dismisses it too.
  void AnswerNextMenu(MenuAnswer answer) { menu_answers_.push_back(std::move(answer)); }
  const std::vector<ShownMenu>& shown_menus() const { return shown_menus_; }

  // List boxes created from now on measure every character px pixels wide (0:
  // the font table), so that a test can state widths by hand.
  void SetFixedCharWidth(std::int32_t px) { fixed_char_width_ = px; }

 private:
  std::string WindowName(Window& window) const;

  EventGate gate_;
  VirtualClock clock_{gate_};
  HeadlessRegistry registry_;
  std::deque<MenuAnswer> menu_answers_;
  std::vector<ShownMenu> shown_menus_;
  std::int32_t fixed_char_width_ = 0;
};

}  // namespace quellwin
