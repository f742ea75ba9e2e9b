#pragma once
// The receiver of the panel movie's commands.

#include <functional>
#include <string>
#include <vector>

#include "core/error_trap.h"
#include "core/movie.h"
#include "panel/links.h"
#include "panel/panel_hints.h"
#include "panel/themes.h"

namespace quellwin {

// What the panel's commands work on. The program fills it in.
struct PanelCommands {
  Trap trap;
  Window& window;
  Movie& shkMain;
  Label& lblStatus;
  ListBox& lstSWF;
  ListBox& lstException;
  ListBox& lstHistory;
  ComboBox& cmbReminder;
  Panel& fraOptions;
  Links& links;
  Themes& themes;
  Options& options;
  std::function<void()> hide_main_window;
  std::function<void()> show_help_window;
  std::function<void()> exit;
  // Sound, Counter and Add Exception run the tray menu's items of those names.
  std::function<void()> toggle_sound;
  std::function<void()> reset_counter;
  std::function<void()> add_exception;
  // The commands of the Healthy Reminder and of the lists, tried in order; each
  // answers false for a name that is not its own.
  std::vector<std::function<bool(const std::string& name)>> more;
};

// FSCommand of shkMain: args carries the command name; command is ignored.
void shkMain_FSCommand(PanelCommands& panel, const std::string& command, const std::string& args);

}  // namespace quellwin
