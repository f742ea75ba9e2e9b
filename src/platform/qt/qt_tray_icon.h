#pragma once
// The tray icon on QSystemTrayIcon. Qt finds a tray host that appears after the
// icon was shown by itself, so the icon is simply kept visible; the program
// never ends for want of a tray. Right click asks for the menu, left click and
// double click open the main window, and the pointer entering the icon or
// resting on it counts as pointer activity.

#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

#include "core/tray_icon.h"
#include "program/event_gate.h"

namespace quellwin::qt {

class QtTrayIcon final : public TrayIcon {
 public:
  explicit QtTrayIcon(EventGate& gate);
  ~QtTrayIcon() override;
  QtTrayIcon(const QtTrayIcon&) = delete;
  QtTrayIcon& operator=(const QtTrayIcon&) = delete;

  void SetIcon(int frame) override;
  void SetShowIcon(bool show) override;
  void SetToolTip(const std::string& text) override;
  int icon() const override { return frame_; }
  bool show_icon() const override { return show_; }
  std::string tool_tip() const override { return tool_tip_; }

  // True once a tray host holds the icon.
  bool embedded() const;
  QSystemTrayIcon& system_icon() { return icon_; }

 private:
  class HoverWatch;
  void OnActivated(QSystemTrayIcon::ActivationReason reason);
  void Raise(std::function<void()> handler);

  EventGate& gate_;
  QSystemTrayIcon icon_;
  std::unique_ptr<HoverWatch> hover_watch_;
  int frame_ = kMainIcon;
  bool show_ = false;
  std::string tool_tip_;
};

}  // namespace quellwin::qt
