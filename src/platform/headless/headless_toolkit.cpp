#include "platform/headless/headless_toolkit.h"

#include <stdexcept>

namespace quellwin {

HeadlessToolkit::HeadlessToolkit() = default;
HeadlessToolkit::~HeadlessToolkit() = default;

std::string HeadlessToolkit::WindowName(Window& window) const {
  return window.name();
}

std::unique_ptr<Window> HeadlessToolkit::CreateWindow(WindowKind kind, const std::string& name,
                                                      const std::string& caption) {
  return std::make_unique<HeadlessWindow>(registry_, kind, name, caption);
}

std::unique_ptr<Label> HeadlessToolkit::CreateLabel(Window& window, const std::string& parent,
                                                    const std::string& name, const Rect& twips,
                                                    const std::string& text) {
  return std::make_unique<HeadlessLabel>(registry_, WindowName(window), parent, name, twips, text);
}

std::unique_ptr<Button> HeadlessToolkit::CreateButton(Window& window, const std::string& parent,
                                                      const std::string& name, const Rect& twips,
                                                      const std::string& caption) {
  return std::make_unique<HeadlessButton>(registry_, WindowName(window), parent, name, twips,
                                          caption);
}

std::unique_ptr<CheckBox> HeadlessToolkit::CreateCheckBox(Window& window, const std::string& parent,
                                                          const std::string& name,
                                                          const Rect& twips,
                                                          const std::string& caption) {
  return std::make_unique<HeadlessCheckBox>(registry_, WindowName(window), parent, name, twips,
                                            caption);
}

std::unique_ptr<TextBox> HeadlessToolkit::CreateTextBox(Window& window, const std::string& parent,
                                                        const std::string& name,
                                                        const Rect& twips) {
  return std::make_unique<HeadlessTextBox>(registry_, WindowName(window), parent, name, twips);
}

std::unique_ptr<ListBox> HeadlessToolkit::CreateListBox(Window& window, const std::string& parent,
                                                        const std::string& name,
                                                        const Rect& twips) {
  auto list = std::make_unique<HeadlessListBox>(registry_, WindowName(window), parent, name, twips);
  list->SetFixedCharWidth(fixed_char_width_);
  return list;
}

std::unique_ptr<ComboBox> HeadlessToolkit::CreateComboBox(Window& window, const std::string& parent,
                                                          const std::string& name,
                                                          const Rect& twips) {
  return std::make_unique<HeadlessComboBox>(registry_, WindowName(window), parent, name, twips);
}

std::unique_ptr<Panel> HeadlessToolkit::CreatePanel(Window& window, const std::string& parent,
                                                    const std::string& name, const Rect& twips,
                                                    const std::string& caption) {
  return std::make_unique<HeadlessPanel>(registry_, WindowName(window), parent, name, twips,
                                         caption);
}

std::unique_ptr<Timer> HeadlessToolkit::CreateTimer(Window& window, const std::string& name,
                                                    std::int32_t interval_ms, bool enabled) {
  return std::make_unique<HeadlessTimer>(registry_, clock_, WindowName(window), name, interval_ms,
                                         enabled);
}

std::unique_ptr<Movie> HeadlessToolkit::CreateMovie(Window& window, const std::string& name,
                                                    const Rect& twips) {
  return std::make_unique<HeadlessMovie>(registry_, gate_, WindowName(window), name, twips);
}

std::unique_ptr<TrayIcon> HeadlessToolkit::CreateTrayIcon(Window& window, const std::string& name) {
  return std::make_unique<HeadlessTrayIcon>(registry_, gate_, WindowName(window), name);
}

int HeadlessToolkit::ShowPopupMenu(Window& window, const std::vector<MenuItem>& items,
                                   int default_item) {
  ShownMenu shown{window.name(), items, default_item, -1};
  if (!menu_answers_.empty()) {
    MenuAnswer answer = std::move(menu_answers_.front());
    menu_answers_.pop_front();
    int index = answer.index;
    if (!answer.caption.empty()) {
      index = -1;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].visible && items[i].caption == answer.caption) {
          index = static_cast<int>(i);
          break;
        }
      }
    }
    const bool choosable = index >= 0 && index < static_cast<int>(items.size()) &&
                           items[static_cast<std::size_t>(index)].visible &&
                           items[static_cast<std::size_t>(index)].caption != "-";
    shown.chosen = choosable ? index : -1;
  }
  shown_menus_.push_back(shown);
  return shown.chosen;
}

std::vector<HeadlessWindow*> HeadlessToolkit::OpenWindows() const {
  std::vector<HeadlessWindow*> open;
  for (HeadlessNode* node : registry_.All()) {
    if (node->kind() != NodeKind::Window) {
      continue;
    }
    if (auto* window = static_cast<HeadlessWindow*>(node); window->open()) {
      open.push_back(window);
    }
  }
  return open;
}

}  // namespace quellwin
