#include "core/lists.h"

#include "core/error_trap.h"
#include "core/program_folder.h"
#include "core/text_file.h"

namespace quellwin {
namespace {

// The record of entries kept for the main window's two lists; none for others.
ListEntries* EntriesOf(Lists& lists, const ListBox& list) {
  if (&list == lists.exception) {
    return &lists.exception_entries;
  }
  if (&list == lists.history) {
    return &lists.history_entries;
  }
  return nullptr;
}

std::vector<std::string> EntriesIn(const ListBox& list) {
  std::vector<std::string> entries;
  const std::int32_t count = list.count();
  entries.reserve(static_cast<std::size_t>(count));
  for (std::int32_t index = 0; index < count; ++index) {
    entries.push_back(list.item(index));
  }
  return entries;
}

// The lines of a list file read at start-up. A file that is missing or cannot be
// read ends the start with a report naming it.
std::vector<std::string> ReadListFile(Lists& lists, const char* name) {
  try {
    return ReadTextLines(ProgramFile(lists.folder, name));
  } catch (const RuntimeError& error) {
    lists.trap.messages.ShowOk(
        std::to_string(static_cast<std::int32_t>(error.number())) + " - " + error.description(),
        kMessageTitle);
    lists.trap.program.End(1);
    throw ProgramEnded(1);  // End() never returns.
  }
}

// A list file written whole; a failure is told and remembered, not raised, so
// that a full or read-only folder never costs the program or the list.
void WriteListFile(Lists& lists, const char* name, const std::vector<std::string>& entries,
                   bool& unsaved) {
  const auto file = ProgramFile(lists.folder, name);
  std::string error;
  try {
    WriteTextLines(file, entries);
  } catch (const RuntimeError& failure) {
    error = failure.description();
  }
  unsaved = !error.empty();
  if (lists.on_write) {
    lists.on_write(file, error);
  }
}

bool IsBlankText(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

std::int32_t AddItemToList(Lists& lists, ListBox& list, const std::string& item) {
  return Trapped(lists.trap, " mAPI AddItemToList Error.", [&] {
    const std::int32_t widest = list.horizontal_extent();
    const std::int32_t width = list.MeasureTextWidth(item) + list.VerticalScrollBarWidth();
    if (width > widest) {
      list.SetHorizontalExtent(width);
    }
    const std::int32_t index = list.count();
    ListEntries* entries = EntriesOf(lists, list);
    if (entries == nullptr) {
      list.AddItem(item);
      xListKillDupes(lists, list);
      return index;
    }
    // Appending and then dropping later duplicates leaves the list as it was plus
    // the item when it is new; the record answers that without a pass.
    if (!entries->Matches(list)) {
      xListKillDupes(lists, list);
    }
    if (!entries->Contains(item)) {
      list.AddItem(item);
      entries->Appended(item);
    }
    return index;
  });
}

void xListKillDupes(Lists& lists, ListBox& list) {
  Trapped(lists.trap, " mAPI xListKillDupes Error.", [&] {
    ListEntries* entries = EntriesOf(lists, list);
    ListEntries scratch;
    (entries != nullptr ? *entries : scratch).Rebuild(list);
  });
}

void RemoveListItem(Lists& lists, ListBox& list, std::int32_t index) {
  if (index < 0 || index >= list.count()) {
    return;
  }
  ListEntries* entries = EntriesOf(lists, list);
  if (entries != nullptr && entries->Matches(list)) {
    entries->Removing(list, index);
  }
  list.RemoveItem(index);
}

void ClearList(Lists& lists, ListBox& list) {
  ListEntries* entries = EntriesOf(lists, list);
  if (entries != nullptr && entries->Matches(list)) {
    entries->Cleared();
  }
  list.Clear();
}

void LoadLists(Lists& lists) {
  SharedState& state = lists.state;
  state.gExceptionList.assign(1, std::string());
  for (const auto& line : ReadListFile(lists, kExceptionListFile)) {
    if (line.empty()) {
      continue;
    }
    const auto index = static_cast<std::size_t>(AddItemToList(lists, *lists.exception, line));
    if (state.gExceptionList.size() < index + 1) {
      state.gExceptionList.resize(index + 1);
    }
    state.gExceptionList[index] = line;
  }
  for (const auto& line : ReadListFile(lists, kHistoryListFile)) {
    if (!line.empty()) {
      AddItemToList(lists, *lists.history, line);
    }
  }
}

void AddCurrentDomain(Lists& lists) {
  SharedState& state = lists.state;
  if (IsBlankText(state.gCurrentDomain)) {
    return;
  }
  AddItemToList(lists, *lists.exception, state.gCurrentDomain);
  SaveExceptionList(lists);
  state.gCurrentDomain.clear();
}

void SaveExceptionList(Lists& lists) {
  auto entries = EntriesIn(*lists.exception);
  WriteListFile(lists, kExceptionListFile, entries, lists.exception_unsaved);
  lists.state.gExceptionList = std::move(entries);
}

void SaveHistoryList(Lists& lists) {
  ListBox& history = *lists.history;
  // A history of more than 100 entries is emptied whole, not shortened.
  if (history.count() > 100) {
    ClearList(lists, history);
  }
  WriteHistoryFile(lists);
}

void WriteHistoryFile(Lists& lists) {
  WriteListFile(lists, kHistoryListFile, EntriesIn(*lists.history), lists.history_unsaved);
}

void RetryUnsavedLists(Lists& lists) {
  if (lists.exception_unsaved) {
    WriteListFile(lists, kExceptionListFile, EntriesIn(*lists.exception), lists.exception_unsaved);
  }
}

}  // namespace quellwin
