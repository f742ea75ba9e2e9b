#include <iostream>

#include "platform/headless/sim/sim_commands.h"

namespace quellwin::sim {

HeadlessNode& FindControl(SimWorld& world, const std::string& address) {
  const std::size_t dot = address.find('.');
  const std::string window = dot == std::string::npos ? address : address.substr(0, dot);
  const std::string name = dot == std::string::npos ? address : address.substr(dot + 1);
  HeadlessNode* node = world.platform().toolkit().FindNode(window, name);
  if (node == nullptr) {
    throw ScriptError("no control " + address);
  }
  return *node;
}

Interpreter::Interpreter(SimWorld& world) : world_(world) {
  AddSetupCommands(table_, world_);
  AddProgramCommands(table_, world_);
  AddBrowserCommands(table_, world_);
  AddPrintCommands(table_, world_);
  AddProbeCommands(table_, world_);
  AddScourlingCommand(table_, world_);
  // repeat N COMMAND ...: the rest of the line N times, echoed once.
  table_["repeat"] = [this](const Command& command) {
    const std::int64_t times = ParseInteger(command.arg(0));
    // The text after the first two words of the line.
    const std::string& line = command.line();
    std::size_t at = 0;
    for (int word = 0; word < 2; ++word) {
      at = line.find_first_not_of(" \t", at);
      at = line.find_first_of(" \t", at);
    }
    const std::string rest = at == std::string::npos ? std::string() : line.substr(at);
    const Command inner(command.line_number(), rest, SplitWords(rest));
    for (std::int64_t i = 0; i < times; ++i) {
      Execute(inner);
      world_.AfterStep();
    }
  };
}

void Interpreter::Execute(const Command& command) {
  auto it = table_.find(command.name());
  if (it == table_.end()) {
    throw ScriptError("unknown command " + command.name());
  }
  it->second(command);
}

int Interpreter::Run(std::istream& script) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    ++number;
    try {
      std::vector<Word> words = SplitWords(line);
      if (words.empty()) {
        continue;
      }
      Command command(number, line, words);
      const std::size_t first = line.find_first_not_of(" \t");
      const std::size_t last = line.find_last_not_of(" \t\r");
      world_.out() << "> " << line.substr(first, last - first + 1) << "\n";
      Execute(command);
      world_.AfterStep();
    } catch (const ScriptError& error) {
      world_.out() << "error: line " << number << ": " << error.what() << "\n";
      std::cerr << "quellwin-sim: line " << number << ": " << error.what() << "\n";
      return 2;
    } catch (const std::exception& error) {
      world_.out() << "! exception escaped the program: " << error.what() << "\n";
      std::cerr << "quellwin-sim: line " << number << ": exception: " << error.what() << "\n";
      return 3;
    }
  }
  return 0;
}

}  // namespace quellwin::sim
