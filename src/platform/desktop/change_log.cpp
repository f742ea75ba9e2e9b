#include "platform/desktop/change_log.h"

#include <algorithm>

namespace quellwin::desktop {

ChangeLog::ChangeLog(Application& app, chromium::DevToolsProtocol& protocol, std::ostream& out)
    : app_(app), protocol_(protocol), out_(out) {}

void ChangeLog::Line(const std::string& text) {
  out_ << text << "\n" << std::flush;
}

void ChangeLog::Value(const std::string& name, const std::string& value) {
  auto& last = values_[name];
  if (last != value) {
    last = value;
    Line(name + " " + value);
  }
}

void ChangeLog::Report() {
  if (app_.main_window_exists()) {
    FrmMain& main = app_.MainWindow();
    Value("statusline", main.lblStatus->text());
    Value("tray", main.TrayX1->show_icon() ? "shown" : "hidden");
    Value("window", main.window->visible() ? "shown" : "hidden");
    Value("session", main.lblSession->text());
    Value("historical", main.lblHistorical->text());
    std::vector<std::string> items;
    for (std::int32_t i = 0; i < main.lstHistory->count(); ++i) {
      items.push_back(main.lstHistory->item(i));
    }
    const bool appended = items.size() >= history_.size() &&
                          std::equal(history_.begin(), history_.end(), items.begin());
    if (appended) {
      for (std::size_t i = history_.size(); i < items.size(); ++i) {
        Line("history + " + items[i]);
      }
    } else {
      Line("history = " + std::to_string(items.size()) + " entries");
    }
    history_ = std::move(items);
  }
  for (const auto& window : protocol_.Windows()) {
    auto& seen = statuses_[window->HWND()];
    if (window->status_writes() != seen) {
      seen = window->status_writes();
      Line("status " + std::to_string(window->HWND()) + " " + window->last_status_text());
    }
  }
}

void ChangeLog::Popup(const chromium::PopupDecision& decision) {
  const char* how = decision.cancelled ? "cancelled" : "allowed";
  const char* held = decision.target_id.isEmpty() ? " (stopped by the browser's blocker)" : "";
  Line(std::string("popup ") + how + " " + decision.url.toStdString() + held);
}

}  // namespace quellwin::desktop
