#include "core/lists.h"

#include <algorithm>
#include <string_view>
#include <vector>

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

TextList EntriesIn(const ListBox& list) {
  TextList entries;
  const std::int32_t count = list.count();
  for (std::int32_t index = 0; index < count; ++index) {
    entries.push_back(list.item(index));
  }
  return entries;
}

// The bytes of a list file read at start-up. A file that is missing or cannot be
// read ends the start with a report naming it.
std::string ReadListFile(Lists& lists, const char* name) {
  try {
    return ReadTextBytes(ProgramFile(lists.folder, name));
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
void WriteListFile(Lists& lists, const char* name, const TextList& entries, bool& unsaved) {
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

// Every non-empty line of a list file appended as AddItemToList would append it
// line by line (the widest line's extent, later duplicates dropped), in one go:
// the list box gets them all at once and the record is built once. loaded(index,
// line) learns the index each line was appended at, taken before de-duplication.
template <class Loaded>
void LoadListFile(Lists& lists, ListBox& list, const char* name, Loaded loaded) {
  const std::string bytes = ReadListFile(lists, name);
  Trapped(lists.trap, " mAPI AddItemToList Error.", [&] {
    ListEntries* entries = EntriesOf(lists, list);
    if (!entries->Matches(list)) {
      xListKillDupes(lists, list);
    }
    const std::int32_t listed = list.count();
    std::vector<std::string_view> fresh;
    const ListEntries::Same same = [&](std::int32_t index, std::string_view text) {
      return index < listed ? list.ItemEquals(index, text)
                            : fresh[static_cast<std::size_t>(index - listed)] == text;
    };
    const std::int32_t scroll_bar = list.VerticalScrollBarWidth();
    std::int32_t widest = list.horizontal_extent();
    ForEachTextLine(bytes, [&](std::string_view line) {
      if (line.empty()) {
        return;
      }
      widest = std::max(widest, list.MeasureTextWidth(line) + scroll_bar);
      const auto index = static_cast<std::int32_t>(listed + std::ssize(fresh));
      if (entries->Insert(line, index, same)) {
        fresh.push_back(line);
      }
      loaded(index, line);
    });
    if (widest > list.horizontal_extent()) {
      list.SetHorizontalExtent(widest);
    }
    list.AddItems(fresh);
    entries->Filled(list.count(), list.count() > 0 ? list.item(list.count() - 1) : std::string());
  });
}

void Tell(const Lists& lists, const ListBox& list, ListChange change, std::string_view entry) {
  if (lists.on_change) {
    lists.on_change(list, change, entry);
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
    if (!entries->Contains(list, item)) {
      list.AddItem(item);
      entries->Appended(item);
      Tell(lists, list, ListChange::Added, item);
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
  if (entries == nullptr || !lists.on_change) {
    list.RemoveItem(index);
    return;
  }
  const std::string entry = list.item(index);
  list.RemoveItem(index);
  Tell(lists, list, ListChange::Removed, entry);
}

void ClearList(Lists& lists, ListBox& list) {
  ListEntries* entries = EntriesOf(lists, list);
  if (entries != nullptr && entries->Matches(list)) {
    entries->Cleared();
  }
  list.Clear();
  if (entries != nullptr) {
    Tell(lists, list, ListChange::Cleared, {});
  }
}

void LoadLists(Lists& lists) {
  SharedState& state = lists.state;
  state.gExceptionList.assign(1, {});
  LoadListFile(lists, *lists.exception, kExceptionListFile,
               [&](std::int32_t index, std::string_view line) {
                 const auto at = static_cast<std::size_t>(index);
                 if (state.gExceptionList.size() < at + 1) {
                   state.gExceptionList.resize(at + 1);
                 }
                 state.gExceptionList.Set(at, line);
               });
  LoadListFile(lists, *lists.history, kHistoryListFile, [](std::int32_t, std::string_view) {});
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
