#include "platform/headless/headless_node.h"

#include <utility>

#include "platform/headless/headless_controls.h"

namespace quellwin {

const char* NodeKindName(NodeKind kind) {
  switch (kind) {
    case NodeKind::Window:
      return "window";
    case NodeKind::Label:
      return "label";
    case NodeKind::Button:
      return "button";
    case NodeKind::CheckBox:
      return "checkbox";
    case NodeKind::TextBox:
      return "textbox";
    case NodeKind::ListBox:
      return "listbox";
    case NodeKind::ComboBox:
      return "combobox";
    case NodeKind::Panel:
      return "panel";
    case NodeKind::Timer:
      return "timer";
    case NodeKind::Movie:
      return "movie";
    case NodeKind::TrayIcon:
      return "trayicon";
  }
  return "?";
}

HeadlessNode::HeadlessNode(HeadlessRegistry& registry, NodeKind kind, std::string window,
                           std::string parent, std::string name)
    : registry_(registry),
      kind_(kind),
      window_(std::move(window)),
      parent_(std::move(parent)),
      name_(std::move(name)),
      serial_(registry.NextSerial()) {
  registry_.Add(this);
}

HeadlessNode::~HeadlessNode() {
  registry_.Remove(this);
}

void HeadlessRegistry::Add(HeadlessNode* node) {
  nodes_[node->serial()] = node;
}

void HeadlessRegistry::Remove(HeadlessNode* node) {
  nodes_.erase(node->serial());
  auto it = focus_.find(node->window_name());
  if (it != focus_.end() && it->second == node) {
    focus_.erase(it);
  }
}

void HeadlessRegistry::Record(const HeadlessNode& node, std::string what) {
  effects_.push_back({node.window_name(), node.node_name(), std::move(what)});
}

HeadlessNode* HeadlessRegistry::Find(const std::string& window, const std::string& name) const {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    if (it->second->window_name() == window && it->second->node_name() == name) {
      return it->second;
    }
  }
  return nullptr;
}

std::vector<HeadlessNode*> HeadlessRegistry::All() const {
  std::vector<HeadlessNode*> all;
  all.reserve(nodes_.size());
  for (const auto& [serial, node] : nodes_) {
    all.push_back(node);
  }
  return all;
}

std::vector<HeadlessNode*> HeadlessRegistry::OfWindow(const std::string& window) const {
  std::vector<HeadlessNode*> found;
  for (const auto& [serial, node] : nodes_) {
    if (node->window_name() == window) {
      found.push_back(node);
    }
  }
  return found;
}

void HeadlessRegistry::SetFocus(HeadlessNode& node) {
  HeadlessNode*& current = focus_[node.window_name()];
  if (current == &node) {
    return;
  }
  HeadlessNode* previous = current;
  current = &node;
  // Text boxes hear focus changes at once, as the original controls raise them
  // while the focus moves.
  if (auto* box = dynamic_cast<HeadlessTextBox*>(previous); box && box->on_lost_focus) {
    box->on_lost_focus();
  }
  if (auto* box = dynamic_cast<HeadlessTextBox*>(&node); box && box->on_got_focus) {
    box->on_got_focus();
  }
}

HeadlessNode* HeadlessRegistry::Focused(const std::string& window) const {
  auto it = focus_.find(window);
  return it == focus_.end() ? nullptr : it->second;
}

WindowHandle HeadlessRegistry::NewHandle() {
  WindowHandle handle = next_handle_;
  next_handle_ += 0x10;
  return handle;
}

}  // namespace quellwin
