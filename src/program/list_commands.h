#pragma once
// The panel's list commands and the selection in the two list boxes.

#include <string>

namespace quellwin {

class Application;

// The panel's list commands (cmdException ... cmdGoHistoryStatus). Returns false
// when name is not a list command. cmdAddException runs the tray menu's item 2
// (mPop_Click), which adds the current domain under the menu's trap.
bool RunListCommand(Application& app, const std::string& name);

// A selection in lstException or lstHistory sets gSelectedIndex.
void lstException_Click(Application& app);
void lstHistory_Click(Application& app);

}  // namespace quellwin
