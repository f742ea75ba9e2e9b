#pragma once
// A tray icon that records what the program shows in it and lets a test raise
// its three requests.

#include <string>
#include <vector>

#include "core/tray_icon.h"
#include "platform/headless/headless_node.h"
#include "program/event_gate.h"

namespace quellwin {

class HeadlessTrayIcon final : public TrayIcon, public HeadlessNode {
 public:
  HeadlessTrayIcon(HeadlessRegistry& registry, EventGate& gate, const std::string& window,
                   const std::string& name)
      : HeadlessNode(registry, NodeKind::TrayIcon, window, "", name), gate_(gate) {}

  void SetIcon(int frame) override;
  void SetShowIcon(bool show) override { show_ = show; }
  void SetToolTip(const std::string& text) override { tool_tip_ = text; }
  int icon() const override { return icon_; }
  bool show_icon() const override { return show_; }
  std::string tool_tip() const override { return tool_tip_; }

  // Every frame given to SetIcon, in order (kMainIcon included).
  const std::vector<int>& icon_history() const { return icon_history_; }

  bool RaiseMenuRequest();
  bool RaiseOpenRequest();
  bool RaisePointerActivity();

 private:
  bool Raise(std::function<void()> handler);

  EventGate& gate_;
  int icon_ = kMainIcon;
  bool show_ = false;
  std::string tool_tip_;
  std::vector<int> icon_history_;
};

}  // namespace quellwin
