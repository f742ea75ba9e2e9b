#include "program/list_commands.h"

#include <functional>
#include <limits>
#include <map>

#include "core/lists.h"
#include "core/program_folder.h"
#include "core/text_file.h"
#include "panel/links.h"
#include "program/application.h"
#include "program/part_wiring.h"
#include "tray/tray_menu.h"

namespace quellwin {
namespace {

constexpr std::size_t kHintLimit = 50;
constexpr std::int16_t kAddExceptionMenuItem = 2;

void Status(Application& app, const std::string& text) {
  app.MainWindow().lblStatus->SetText(text);
}

std::string SelectedText(const ListBox& list) {
  const std::int32_t index = list.list_index();
  return index >= 0 && index < list.count() ? list.item(index) : std::string();
}

std::string EntryAtSelectedIndex(Application& app, const ListBox& list) {
  const std::int32_t index = app.state().gSelectedIndex;
  return index >= 0 && index < list.count() ? list.item(index) : std::string();
}

bool IsLong(const std::string& text) {
  return text.size() > kHintLimit;
}

std::string Shortened(const std::string& text) {
  return text.substr(0, kHintLimit) + " ...";
}

void ShowOnly(ListBox& shown, ListBox& hidden) {
  hidden.SetVisible(false);
  shown.SetVisible(true);
  shown.SetFocus();
}

void GoToSelected(Application& app, const ListBox& list) {
  const std::string entry = EntryAtSelectedIndex(app, list);
  if (entry.empty()) {
    Status(app, "Please select a Web address from the list.");
    return;
  }
  if (HyperJump(app.parts().links, entry) == kAddressRefused) {
    return;  // the status line already says why nothing opened
  }
  Status(app, "Navigating to site...");
}

// The go hint once the list is known not to be empty.
void GoHint(Application& app, const ListBox& list) {
  const std::string selected = SelectedText(list);
  if (IsLong(selected)) {
    Status(app, "Go to " + Shortened(selected));
  } else if (selected.empty()) {
    Status(app, "Please select a Web address from the list.");
  } else {
    Status(app, "Go to " + selected);
  }
}

void RemoveException(Application& app) {
  FrmMain& form = app.MainWindow();
  if (form.lstException->count() == 0) {
    return;
  }
  RemoveListItem(app.lists(), *form.lstException, app.state().gSelectedIndex);
  app.state().gExceptionList.BlankAll();
  SaveExceptionList(app.lists());
}

void RemoveHistory(Application& app) {
  FrmMain& form = app.MainWindow();
  ListBox& history = *form.lstHistory;
  if (history.count() == 0) {
    return;
  }
  RemoveListItem(app.lists(), history, app.state().gSelectedIndex);
  TextList entries;
  for (std::int32_t index = 0; index < history.count(); ++index) {
    entries.push_back(history.item(index));
  }
  WriteTextLines(ProgramFile(app.platform().program_folder, kHistoryListFile), entries);
}

void RemoveHint(Application& app, const ListBox& list, const char* empty_list,
                const char* nothing_selected, const char* from) {
  const std::string selected = SelectedText(list);
  if (list.count() == 0) {
    Status(app, empty_list);
  } else if (selected.empty()) {
    Status(app, nothing_selected);
  } else if (IsLong(selected)) {
    Status(app, "Remove " + Shortened(selected));
  } else {
    Status(app, "Remove " + selected + from);
  }
}

using Command = std::function<void(Application&, FrmMain&)>;

const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"cmdException",
       [](Application&, FrmMain& form) { ShowOnly(*form.lstException, *form.lstHistory); }},
      {"cmdExceptionStatus",
       [](Application& app, FrmMain&) {
         Status(app, "Click 'Exception List' to allow popups for the domain name in the browser.");
       }},
      {"cmdAddException",
       [](Application& app, FrmMain&) { mPop_Click(app.parts().menu, kAddExceptionMenuItem); }},
      {"cmdAddExceptionStatus",
       [](Application& app, FrmMain&) {
         const std::string& domain = app.state().gCurrentDomain;
         Status(app,
                domain.empty()
                    ? "There is no domain name to add. Navigate to a page in Internet Explorer."
                    : "Add " + domain + " to Exception List.");
       }},
      {"cmdRemoveException", [](Application& app, FrmMain&) { RemoveException(app); }},
      {"cmdRemoveExceptionStatus",
       [](Application& app, FrmMain& form) {
         RemoveHint(app, *form.lstException, "Exception List empty.", "Click a URL to remove",
                    " from Exception List.");
       }},
      {"cmdClearException",
       [](Application& app, FrmMain& form) {
         if (form.lstException->count() == 0) {
           return;
         }
         // The verdict stops using the entries at once; the file keeps them until
         // the next add or remove rewrites it.
         ClearList(app.lists(), *form.lstException);
         app.state().gExceptionList.BlankAll();
       }},
      {"cmdClearExceptionStatus",
       [](Application& app, FrmMain& form) {
         Status(app, form.lstException->count() != 0 ? "Clear the Exception List."
                                                     : "Exception List empty.");
       }},
      {"cmdGoException",
       [](Application& app, FrmMain& form) { GoToSelected(app, *form.lstException); }},
      {"cmdGoExceptionStatus",
       [](Application& app, FrmMain& form) {
         form.lstException->SetFocus();
         if (form.lstException->count() == 0) {
           Status(app, "Exception List empty.");
         } else {
           GoHint(app, *form.lstException);
         }
       }},
      {"cmdHistory",
       [](Application&, FrmMain& form) { ShowOnly(*form.lstHistory, *form.lstException); }},
      {"cmdHistoryStatus",
       [](Application& app, FrmMain&) {
         Status(app, "Click 'History' to view the URL of popup windows.");
       }},
      {"cmdRemoveHistory", [](Application& app, FrmMain&) { RemoveHistory(app); }},
      {"cmdRemoveHistoryStatus",
       [](Application& app, FrmMain& form) {
         RemoveHint(app, *form.lstHistory, "History List empty.", "Click a URL to remove.",
                    " from History.");
       }},
      {"cmdClearHistory",
       [](Application& app, FrmMain& form) {
         // Written at the next exit.
         if (form.lstHistory->count() != 0) {
           ClearList(app.lists(), *form.lstHistory);
         }
       }},
      {"cmdClearHistoryStatus",
       [](Application& app, FrmMain& form) {
         Status(app, form.lstHistory->count() != 0 ? "Clear the History." : "History empty.");
       }},
      {"cmdGoHistory",
       [](Application& app, FrmMain& form) { GoToSelected(app, *form.lstHistory); }},
      {"cmdGoHistoryStatus",
       [](Application& app, FrmMain& form) {
         form.lstHistory->SetFocus();
         if (form.lstHistory->count() == 0) {
           Status(app, "History empty. Please try later.");
         } else {
           GoHint(app, *form.lstHistory);
         }
       }},
  };
  return commands;
}

void SelectionChanged(Application& app, const ListBox& list) {
  if (list.count() == 0) {
    return;
  }
  const std::int32_t index = list.list_index();
  // An index beyond the 16-bit selection designates no entry, so that a remove
  // command removes nothing rather than another entry.
  app.state().gSelectedIndex = index <= std::numeric_limits<std::int16_t>::max()
                                   ? static_cast<std::int16_t>(index)
                                   : std::int16_t{-1};
}

}  // namespace

bool RunListCommand(Application& app, const std::string& name) {
  const auto& commands = Commands();
  const auto command = commands.find(name);
  if (command == commands.end()) {
    return false;
  }
  command->second(app, app.MainWindow());
  return true;
}

void lstException_Click(Application& app) {
  SelectionChanged(app, *app.MainWindow().lstException);
}

void lstHistory_Click(Application& app) {
  SelectionChanged(app, *app.MainWindow().lstHistory);
}

}  // namespace quellwin
