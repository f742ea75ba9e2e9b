#include "platform/headless/sim/sim_describe.h"

#include <cstdio>
#include <sstream>

#include "platform/headless/headless_toolkit.h"
#include "platform/headless/sim/sim_script.h"

namespace quellwin::sim {

namespace {

std::string At(const Rect& r) {
  std::ostringstream out;
  out << "at=(" << r.left << "," << r.top << "," << r.width << "," << r.height << ")";
  return out.str();
}

std::string Font(const FontSpec& font) {
  std::ostringstream out;
  out << "font=" << font.face << "," << font.points << (font.bold ? ",bold" : "");
  return out.str();
}

std::string Hex(std::int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

const char* StateName(WindowState state) {
  switch (state) {
    case WindowState::Normal:
      return "normal";
    case WindowState::Minimized:
      return "minimized";
    case WindowState::Maximized:
      return "maximized";
  }
  return "?";
}

std::string Icon(int frame) {
  return frame == kMainIcon ? "main" : std::to_string(frame);
}

template <class C>
std::string Common(const C& control) {
  std::ostringstream text;
  if (!control.parent_name().empty()) {
    text << " in=" << control.parent_name();
  }
  text << " " << At(control.geometry()) << " visible=" << YesNo(control.visible());
  if (control.has_focus()) {
    text << " focus";
  }
  return text.str();
}

std::string Items(const std::vector<std::string>& items) {
  std::ostringstream text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    text << "  [" << i << "] " << Quote(items[i]) << "\n";
  }
  return text.str();
}

}  // namespace

std::string DescribeNode(const HeadlessNode& node) {
  std::ostringstream out;
  out << node.window_name();
  if (node.kind() != NodeKind::Window) {
    out << "." << node.node_name();
  }
  out << ": " << NodeKindName(node.kind());
  if (auto* w = dynamic_cast<const HeadlessWindow*>(&node)) {
    out << " caption=" << Quote(w->caption()) << " handle=" << Hex(w->handle())
        << " open=" << YesNo(w->open()) << " visible=" << YesNo(w->visible())
        << " shown=" << w->times_shown() << " topmost=" << YesNo(w->top_most())
        << " state=" << StateName(w->state()) << " " << At(w->geometry());
    if (w->drags() > 0) {
      out << " drags=" << w->drags();
    }
    out << "\n";
  } else if (auto* label = dynamic_cast<const HeadlessLabel*>(&node)) {
    out << Common(*label) << " " << Font(label->font()) << " text=" << Quote(label->text()) << "\n";
  } else if (auto* button = dynamic_cast<const HeadlessButton*>(&node)) {
    out << Common(*button) << " caption=" << Quote(button->caption()) << "\n";
  } else if (auto* check = dynamic_cast<const HeadlessCheckBox*>(&node)) {
    out << Common(*check) << " checked=" << YesNo(check->checked())
        << " caption=" << Quote(check->caption()) << "\n";
  } else if (auto* box = dynamic_cast<const HeadlessTextBox*>(&node)) {
    out << Common(*box) << " text=" << Quote(box->text()) << "\n";
  } else if (auto* list = dynamic_cast<const HeadlessListBox*>(&node)) {
    out << Common(*list) << " " << Font(list->font()) << " count=" << list->count()
        << " index=" << list->list_index() << " top=" << list->top_index()
        << " extent=" << list->horizontal_extent() << "\n"
        << Items(list->items());
  } else if (auto* combo = dynamic_cast<const HeadlessComboBox*>(&node)) {
    out << Common(*combo) << " index=" << combo->list_index() << " text=" << Quote(combo->text())
        << " items=";
    for (std::size_t i = 0; i < combo->items().size(); ++i) {
      out << (i ? "," : "") << Quote(combo->items()[i]);
    }
    out << "\n";
  } else if (auto* panel = dynamic_cast<const HeadlessPanel*>(&node)) {
    const Color& c = panel->background();
    out << Common(*panel) << " caption=" << Quote(panel->caption());
    if (panel->window_background()) {
      out << " background=window\n";
    } else {
      out << " background=(" << int{c.red} << "," << int{c.green} << "," << int{c.blue} << ")\n";
    }
  } else if (auto* movie = dynamic_cast<const HeadlessMovie*>(&node)) {
    out << Common(*movie) << " movie=" << Quote(movie->movie()) << " frame=" << movie->frame()
        << " playing=" << YesNo(movie->playing()) << " loop=" << YesNo(movie->loop())
        << " calls=" << movie->calls().size() << "\n";
  } else if (auto* timer = dynamic_cast<const HeadlessTimer*>(&node)) {
    out << " interval=" << timer->interval_ms() << " enabled=" << YesNo(timer->enabled())
        << " ticks=" << timer->ticks() << "\n";
  } else if (auto* tray = dynamic_cast<const HeadlessTrayIcon*>(&node)) {
    out << " show=" << YesNo(tray->show_icon()) << " icon=" << Icon(tray->icon())
        << " tooltip=" << Quote(tray->tool_tip()) << "\n  icons set:";
    for (int frame : tray->icon_history()) {
      out << " " << Icon(frame);
    }
    out << "\n";
  } else {
    out << "\n";
  }
  return out.str();
}

std::string DescribeMenuItem(const MenuItem& item) {
  std::string text = Quote(item.caption);
  if (!item.visible) {
    text += " hidden";
  }
  if (item.checked) {
    text += " checked";
  }
  if (item.bold) {
    text += " bold";
  }
  return text;
}

std::string DescribeBrowser(const std::string& name, const ScriptedWindow& w) {
  std::ostringstream out;
  const ScriptedPage& page = w.page();
  out << name << ": open=" << YesNo(w.is_open()) << " hwnd=" << Hex(w.hwnd())
      << " url=" << Quote(page.url)
      << " domain=" << (page.domain ? Quote(*page.domain) : std::string("(no html)"))
      << " sinks=" << w.event_sinks() << " document-sinks=" << w.document_sinks() << "\n";
  out << "  fullscreen=" << YesNo(w.full_screen()) << " menubar=" << YesNo(w.menu_bar())
      << " toolbar=" << w.tool_bar() << " statusbar=" << YesNo(w.status_bar())
      << " resizable=" << YesNo(w.resizable()) << " forward=" << w.forward_pages().size() << "\n";
  out << "  requests:";
  for (bool cancelled : w.requests()) {
    out << (cancelled ? " cancelled" : " allowed");
  }
  out << "\n";
  for (const BrowserWrite& write : w.writes()) {
    out << "  wrote " << write.what;
    if (!write.value.empty()) {
      out << " " << Quote(write.value);
    }
    out << "\n";
  }
  return out.str();
}

}  // namespace quellwin::sim
