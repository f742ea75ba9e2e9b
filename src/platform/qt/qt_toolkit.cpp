#include "platform/qt/qt_toolkit.h"

#include <array>
#include <string_view>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_list_controls.h"
#include "platform/qt/qt_movie.h"
#include "platform/qt/qt_tray_icon.h"

namespace quellwin::qt {

namespace {

// The help window's two tab captions show the hand pointer: they are clicked.
constexpr std::array<std::string_view, 2> kHandPointerLabels = {"lblKeywords", "lblQuestions"};

QtWindow& AsQt(Window& window) {
  return dynamic_cast<QtWindow&>(window);
}

QWidget* ParentWidget(Window& window, const std::string& parent) {
  return AsQt(window).Container(parent);
}

}  // namespace

QtToolkit::QtToolkit(EventGate& gate, WindowSystemHints hints)
    : gate_(gate), hints_(std::move(hints)) {}

QtToolkit::~QtToolkit() = default;

std::unique_ptr<Window> QtToolkit::CreateWindow(WindowKind kind, const std::string& name,
                                                const std::string& caption) {
  auto window = std::make_unique<QtWindow>(gate_, kind, name, caption, hints_);
  window->widget()->setFont(ToQFont(FontSpec{}));
  window->on_closed_from_outside = [this](QtWindow& closed) {
    if (on_window_closed_from_outside) {
      on_window_closed_from_outside(closed);
    }
  };
  return window;
}

std::unique_ptr<Label> QtToolkit::CreateLabel(Window& window, const std::string& parent,
                                              const std::string& name, const Rect& twips,
                                              const std::string& text) {
  auto label = std::make_unique<QtLabel>(gate_, name, ParentWidget(window, parent), twips, text);
  for (std::string_view hand : kHandPointerLabels) {
    if (name == hand) {
      label->widget()->setCursor(Qt::PointingHandCursor);
    }
  }
  return label;
}

std::unique_ptr<Button> QtToolkit::CreateButton(Window& window, const std::string& parent,
                                                const std::string& name, const Rect& twips,
                                                const std::string& caption) {
  return std::make_unique<QtButton>(gate_, name, ParentWidget(window, parent), twips, caption);
}

std::unique_ptr<CheckBox> QtToolkit::CreateCheckBox(Window& window, const std::string& parent,
                                                    const std::string& name, const Rect& twips,
                                                    const std::string& caption) {
  return std::make_unique<QtCheckBox>(gate_, name, ParentWidget(window, parent), twips, caption);
}

std::unique_ptr<TextBox> QtToolkit::CreateTextBox(Window& window, const std::string& parent,
                                                  const std::string& name, const Rect& twips) {
  return std::make_unique<QtTextBox>(gate_, name, ParentWidget(window, parent), twips);
}

std::unique_ptr<ListBox> QtToolkit::CreateListBox(Window& window, const std::string& parent,
                                                  const std::string& name, const Rect& twips) {
  return std::make_unique<QtListBox>(gate_, name, ParentWidget(window, parent), twips);
}

std::unique_ptr<ComboBox> QtToolkit::CreateComboBox(Window& window, const std::string& parent,
                                                    const std::string& name, const Rect& twips) {
  return std::make_unique<QtComboBox>(gate_, name, ParentWidget(window, parent), twips);
}

std::unique_ptr<Panel> QtToolkit::CreatePanel(Window& window, const std::string& parent,
                                              const std::string& name, const Rect& twips,
                                              const std::string& caption) {
  auto panel = std::make_unique<QtPanel>(gate_, name, ParentWidget(window, parent), twips, caption);
  AsQt(window).AddContainer(name, panel->widget());
  return panel;
}

std::unique_ptr<Timer> QtToolkit::CreateTimer(Window& /*window*/, const std::string& name,
                                              std::int32_t interval_ms, bool enabled) {
  OnDemandTicks* on_demand = nullptr;
  if (auto found = on_demand_ticks_.find(name); found != on_demand_ticks_.end()) {
    on_demand = found->second.get();
  }
  return std::make_unique<QtTimer>(gate_, name, interval_ms, enabled, on_demand);
}

std::unique_ptr<Movie> QtToolkit::CreateMovie(Window& window, const std::string& name,
                                              const Rect& twips) {
  auto movie = std::make_unique<QtMovie>(gate_, name, ParentWidget(window, ""), twips);
  movie->widget()->lower();  // the lists and the status strip lie over it
  return movie;
}

std::unique_ptr<TrayIcon> QtToolkit::CreateTrayIcon(Window& /*window*/,
                                                    const std::string& /*name*/) {
  return std::make_unique<QtTrayIcon>(gate_);
}

int QtToolkit::ShowPopupMenu(Window& /*window*/, const std::vector<MenuItem>& items,
                             int default_item) {
  return menus_.Show(items, default_item);
}

OnDemandTicks& QtToolkit::SetOnDemandTicks(const std::string& timer_name) {
  auto& slot = on_demand_ticks_[timer_name];
  if (!slot) {
    slot = std::make_unique<OnDemandTicks>();
  }
  return *slot;
}

}  // namespace quellwin::qt
