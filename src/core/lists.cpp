#include "core/lists.h"

#include "core/error_trap.h"
#include "core/program_folder.h"
#include "core/text_file.h"

namespace quellwin {
namespace {

// The record of entries kept for the main window's two lists; none for others.
ListEntries* EntriesOf(Application& app, const ListBox& list) {
  if (!app.main_window_exists()) {
    return nullptr;
  }
  FrmMain& form = app.MainWindow();
  if (&list == form.lstException.get()) {
    return &form.mExceptionEntries;
  }
  if (&list == form.lstHistory.get()) {
    return &form.mHistoryEntries;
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
std::vector<std::string> ReadListFile(Application& app, const char* name) {
  try {
    return ReadTextLines(ProgramFile(app, name));
  } catch (const RuntimeError& error) {
    Platform& platform = app.platform();
    platform.messages.ShowOk(
        std::to_string(static_cast<std::int32_t>(error.number())) + " - " + error.description(),
        kMessageTitle);
    platform.program.End(1);
    throw ProgramEnded(1);  // End() never returns.
  }
}

bool IsBlankText(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

std::int32_t AddItemToList(Application& app, ListBox& list, const std::string& item) {
  Platform& platform = app.platform();
  return Trapped(platform.messages, platform.program, " mAPI AddItemToList Error.", [&] {
    const std::int32_t widest = list.horizontal_extent();
    const std::int32_t width = list.MeasureTextWidth(item) + list.VerticalScrollBarWidth();
    if (width > widest) {
      list.SetHorizontalExtent(width);
    }
    const std::int32_t index = list.count();
    ListEntries* entries = EntriesOf(app, list);
    if (entries == nullptr) {
      list.AddItem(item);
      xListKillDupes(app, list);
      return index;
    }
    // Appending and then dropping later duplicates leaves the list as it was plus
    // the item when it is new; the record answers that without a pass.
    if (!entries->Matches(list)) {
      xListKillDupes(app, list);
    }
    if (!entries->Contains(item)) {
      list.AddItem(item);
      entries->Appended(item);
    }
    return index;
  });
}

void xListKillDupes(Application& app, ListBox& list) {
  Platform& platform = app.platform();
  Trapped(platform.messages, platform.program, " mAPI xListKillDupes Error.", [&] {
    ListEntries* entries = EntriesOf(app, list);
    ListEntries scratch;
    (entries != nullptr ? *entries : scratch).Rebuild(list);
  });
}

void RemoveListItem(Application& app, ListBox& list, std::int32_t index) {
  if (index < 0 || index >= list.count()) {
    return;
  }
  ListEntries* entries = EntriesOf(app, list);
  if (entries != nullptr && entries->Matches(list)) {
    entries->Removing(list, index);
  }
  list.RemoveItem(index);
}

void ClearList(Application& app, ListBox& list) {
  ListEntries* entries = EntriesOf(app, list);
  if (entries != nullptr && entries->Matches(list)) {
    entries->Cleared();
  }
  list.Clear();
}

void LoadLists(Application& app) {
  SharedState& state = app.state();
  FrmMain& form = app.MainWindow();
  state.gExceptionList.assign(1, std::string());
  for (const auto& line : ReadListFile(app, kExceptionListFile)) {
    if (line.empty()) {
      continue;
    }
    const auto index = static_cast<std::size_t>(AddItemToList(app, *form.lstException, line));
    if (state.gExceptionList.size() < index + 1) {
      state.gExceptionList.resize(index + 1);
    }
    state.gExceptionList[index] = line;
  }
  for (const auto& line : ReadListFile(app, kHistoryListFile)) {
    if (!line.empty()) {
      AddItemToList(app, *form.lstHistory, line);
    }
  }
}

void AddCurrentDomain(Application& app) {
  SharedState& state = app.state();
  if (IsBlankText(state.gCurrentDomain)) {
    return;
  }
  AddItemToList(app, *app.MainWindow().lstException, state.gCurrentDomain);
  SaveExceptionList(app);
  state.gCurrentDomain.clear();
}

void SaveExceptionList(Application& app) {
  auto entries = EntriesIn(*app.MainWindow().lstException);
  WriteTextLines(ProgramFile(app, kExceptionListFile), entries);
  app.state().gExceptionList = std::move(entries);
}

void SaveHistoryList(Application& app) {
  ListBox& history = *app.MainWindow().lstHistory;
  // A history of more than 100 entries is emptied whole, not shortened.
  if (history.count() > 100) {
    ClearList(app, history);
  }
  WriteTextLines(ProgramFile(app, kHistoryListFile), EntriesIn(history));
}

}  // namespace quellwin
