#pragma once
// One-line (or a few lines) descriptions of what the headless layer holds.

#include <string>

#include "core/tray_icon.h"
#include "platform/headless/headless_node.h"
#include "platform/headless/scripted_browser.h"

namespace quellwin::sim {

inline const char* YesNo(bool value) {
  return value ? "yes" : "no";
}

// Every line ends with a line break; list entries follow their list on lines of their own.
std::string DescribeNode(const HeadlessNode& node);
std::string DescribeMenuItem(const MenuItem& item);
std::string DescribeBrowser(const std::string& name, const ScriptedWindow& window);

}  // namespace quellwin::sim
