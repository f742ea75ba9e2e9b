#pragma once
// The tray icon and its popup menu.

#include <functional>
#include <string>

#include "core/controls.h"

namespace quellwin {

// Index into the nine animation frames (tray/icon_frames.h); kMainIcon is the main
// window's own icon, which looks like frames 6 and 7.
inline constexpr int kMainIcon = -1;

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  virtual void SetIcon(int frame) = 0;
  virtual void SetShowIcon(bool show) = 0;
  virtual void SetToolTip(const std::string& text) = 0;
  virtual int icon() const = 0;
  virtual bool show_icon() const = 0;
  virtual std::string tool_tip() const = 0;
  std::function<void()> on_menu_request;
  std::function<void()> on_open_request;
  std::function<void()> on_pointer_activity;
};

struct MenuItem {
  std::string caption;  // "-" is a separator
  bool visible = true;
  bool checked = false;
  bool bold = false;
};

}  // namespace quellwin
