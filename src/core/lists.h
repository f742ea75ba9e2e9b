#pragma once
// The Exception List and the History List: list boxes, files and commands.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/error_trap.h"
#include "core/list_entries.h"
#include "core/state.h"

namespace quellwin {

inline constexpr const char* kExceptionListFile = "ExceptionList.txt";
inline constexpr const char* kHistoryListFile = "HistoryList.txt";

// The two lists of the main window, what is known of their entries, and the
// folder that holds their files. The list boxes are bound when the main window
// is created; until then no list box has a record of entries.
struct Lists {
  Trap trap;
  SharedState& state;
  std::filesystem::path folder;
  ListBox* exception = nullptr;
  ListBox* history = nullptr;
  ListEntries exception_entries;
  ListEntries history_entries;
  // Told after each list file's write: error is empty when it was written, else
  // why not. A write that fails costs nothing but the file's update: the list
  // box keeps the entries, and the file is written again at the next save.
  std::function<void(const std::filesystem::path& file, const std::string& error)> on_write;
  bool exception_unsaved = false;
  bool history_unsaved = false;
};

// The one way items enter a list box: measure, widen the horizontal extent, append,
// drop later duplicates. Returns the index appended at, taken before de-duplication.
std::int32_t AddItemToList(Lists& lists, ListBox& list, const std::string& item);
void xListKillDupes(Lists& lists, ListBox& list);

// Removing and clearing entries of a list box; the record of the entries follows.
// Removing an index that designates no entry does nothing.
void RemoveListItem(Lists& lists, ListBox& list, std::int32_t index);
void ClearList(Lists& lists, ListBox& list);

void LoadLists(Lists& lists);
void AddCurrentDomain(Lists& lists);
void SaveExceptionList(Lists& lists);
// The exit's save: a History List of more than 100 entries is emptied first.
void SaveHistoryList(Lists& lists);
// The History List's file as the list stands, the list left alone (the saves
// made while the program goes on).
void WriteHistoryFile(Lists& lists);
// The Exception List's file again when its last write failed.
void RetryUnsavedLists(Lists& lists);

}  // namespace quellwin
