#pragma once
// The commands of quellwin-sim, by name. Each group of commands lives in its own
// file and adds itself to the table.

#include <functional>
#include <istream>
#include <map>
#include <string>

#include "platform/headless/headless_node.h"
#include "platform/headless/sim/sim_script.h"
#include "platform/headless/sim/sim_world.h"

namespace quellwin::sim {

using CommandHandler = std::function<void(const Command&)>;
using CommandTable = std::map<std::string, CommandHandler>;

void AddSetupCommands(CommandTable& table, SimWorld& world);
void AddProgramCommands(CommandTable& table, SimWorld& world);
void AddBrowserCommands(CommandTable& table, SimWorld& world);
void AddPrintCommands(CommandTable& table, SimWorld& world);
void AddScourlingCommand(CommandTable& table, SimWorld& world);
void AddProbeCommands(CommandTable& table, SimWorld& world);

// "frmMain.lstException": the live control of that window with that name.
HeadlessNode& FindControl(SimWorld& world, const std::string& address);
template <class T>
T& FindControlAs(SimWorld& world, const std::string& address, const char* kind) {
  if (auto* found = dynamic_cast<T*>(&FindControl(world, address))) {
    return *found;
  }
  throw ScriptError(address + " is not a " + kind);
}

class Interpreter {
 public:
  explicit Interpreter(SimWorld& world);
  // Runs every line of the script, echoing each command. Returns 0, 2 after a
  // script error, 3 after an exception the program let escape.
  int Run(std::istream& script);
  void Execute(const Command& command);

 private:
  SimWorld& world_;
  CommandTable table_;
};

}  // namespace quellwin::sim
