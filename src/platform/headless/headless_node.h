#pragma once
// Every object the headless toolkit creates is a node: it knows its window and
// name, registers itself while it lives, and can be found again by a test.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/controls.h"

namespace quellwin {

enum class NodeKind {
  Window,
  Label,
  Button,
  CheckBox,
  TextBox,
  ListBox,
  ComboBox,
  Panel,
  Timer,
  Movie,
  TrayIcon
};

const char* NodeKindName(NodeKind kind);

class HeadlessRegistry;

class HeadlessNode {
 public:
  HeadlessNode(HeadlessRegistry& registry, NodeKind kind, std::string window, std::string parent,
               std::string name);
  virtual ~HeadlessNode();
  HeadlessNode(const HeadlessNode&) = delete;
  HeadlessNode& operator=(const HeadlessNode&) = delete;

  NodeKind kind() const { return kind_; }
  const std::string& window_name() const { return window_; }
  const std::string& parent_name() const { return parent_; }
  const std::string& node_name() const { return name_; }
  // Creation order across the whole toolkit.
  std::uint64_t serial() const { return serial_; }
  HeadlessRegistry& registry() const { return registry_; }

 private:
  HeadlessRegistry& registry_;
  NodeKind kind_;
  std::string window_;
  std::string parent_;
  std::string name_;
  std::uint64_t serial_;
};

// One effect the program had on a control, in the order the program caused them.
struct Effect {
  std::string window;
  std::string control;
  std::string what;  // e.g. "text Status...", "GotoFrame 59", "Play", "shown"
};

// The live nodes, in creation order, which control of each window has the focus,
// and one ordered log of the program's effects on label texts, movies and windows.
class HeadlessRegistry {
 public:
  void Record(const HeadlessNode& node, std::string what);
  const std::vector<Effect>& effects() const { return effects_; }

  // The newest live node of that window with that name; nullptr when none.
  HeadlessNode* Find(const std::string& window, const std::string& name) const;
  std::vector<HeadlessNode*> All() const;
  std::vector<HeadlessNode*> OfWindow(const std::string& window) const;

  // Focus moves to node (a control of its window); text boxes hear it.
  void SetFocus(HeadlessNode& node);
  HeadlessNode* Focused(const std::string& window) const;

  WindowHandle NewHandle();
  std::uint64_t NextSerial() { return ++serial_; }

 private:
  friend class HeadlessNode;
  void Add(HeadlessNode* node);
  void Remove(HeadlessNode* node);

  std::map<std::uint64_t, HeadlessNode*> nodes_;
  std::map<std::string, HeadlessNode*> focus_;
  std::vector<Effect> effects_;
  std::uint64_t serial_ = 0;
  WindowHandle next_handle_ = 0x10010;
};

}  // namespace quellwin
