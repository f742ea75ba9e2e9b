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

void LoadLists(Application& app);
void AddCurrentDomain(Application& app);
void SaveExceptionList(Application& app);
void SaveHistoryList(Application& app);

// The panel's list commands (cmdException ... cmdGoHistoryStatus). Returns false
// when name is not a list command.
bool RunListCommand(Application& app, const std::string& name);

}  // namespace quellwin
