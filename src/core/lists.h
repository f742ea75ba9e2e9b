#pragma once
// The Exception List and the History List: list boxes, files and commands.

#include <cstdint>
#include <string>

#include "core/application.h"

namespace quellwin {

inline constexpr const char* kExceptionListFile = "ExceptionList.txt";
inline constexpr const char* kHistoryListFile = "HistoryList.txt";

// The one way items enter a list box: measure, widen the horizontal extent, append,
// drop later duplicates. Returns the index appended at, taken before de-duplication.
std::int32_t AddItemToList(Application& app, ListBox& list, const std::string& item);
void xListKillDupes(Application& app, ListBox& list);

// Removing and clearing entries of a list box; the core's record of the entries
// follows. Removing an index that designates no entry does nothing.
void RemoveListItem(Application& app, ListBox& list, std::int32_t index);
void ClearList(Application& app, ListBox& list);

void LoadLists(Application& app);
void AddCurrentDomain(Application& app);
void SaveExceptionList(Application& app);
void SaveHistoryList(Application& app);

// The panel's list commands (cmdException ... cmdGoHistoryStatus). Returns false
// when name is not a list command. cmdAddException runs the tray menu's item 2
// (mPop_Click), which adds the current domain under the menu's trap.
bool RunListCommand(Application& app, const std::string& name);

// A selection in lstException or lstHistory sets gSelectedIndex.
void lstException_Click(Application& app);
void lstHistory_Click(Application& app);

}  // namespace quellwin
