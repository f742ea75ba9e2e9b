#include "platform/desktop/change_log.h"

namespace quellwin::desktop {

ChangeLog::ChangeLog(Application& app, chromium::DevToolsProtocol& protocol, std::ostream& out)
    : app_(app), protocol_(protocol), out_(out) {}

ChangeLog::~ChangeLog() {
  if (watching_) {
    app_.lists().on_change = nullptr;
  }
}

void ChangeLog::Watch() {
  watching_ = true;
  app_.lists().on_change = [this](const ListBox& list, ListChange change, std::string_view entry) {
    if (&list != app_.lists().history || !history_told_) {
      return;
    }
    switch (change) {
      case ListChange::Added:
        history_changes_.push_back("history + " + std::string(entry));
        break;
      case ListChange::Removed:
        history_changes_.push_back("history - " + std::string(entry));
        break;
      case ListChange::Cleared:
        history_changes_.push_back("history = 0 entries");
        break;
    }
  };
}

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
    // The list as the start-up filled it, then each change as the lists tell it.
    if (!history_told_) {
      history_told_ = true;
      if (const std::int32_t count = main.lstHistory->count(); count > 0) {
        Line("history = " + std::to_string(count) + " entries");
      }
    }
    for (const auto& change : history_changes_) {
      Line(change);
    }
    history_changes_.clear();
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
