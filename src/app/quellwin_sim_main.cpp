// quellwin-sim: runs the main program on the headless layer from a script.
//   quellwin-sim [--keep] [--folder DIR] [--settings FILE] [SCRIPT | -]
// The script comes from the file, or from standard input when none or "-" is given.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "core/program_folder.h"
#include "platform/headless/sim/sim_commands.h"
#include "platform/headless/sim/sim_world.h"

namespace {

int Usage() {
  std::cerr << "usage: quellwin-sim [--keep] [--folder DIR] [--settings FILE] [SCRIPT | -]\n";
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  quellwin::sim::SimOptions options;
  options.package_folder = quellwin::OwnProgramFolder(argv[0]);
  std::string script = "-";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--keep") {
      options.keep = true;
    } else if (arg == "--folder" && i + 1 < argc) {
      options.folder = argv[++i];
    } else if (arg == "--settings" && i + 1 < argc) {
      options.settings_file = argv[++i];
    } else if (arg == "--help" || (arg.size() > 1 && arg[0] == '-' && arg != "-")) {
      return Usage();
    } else {
      script = arg;
    }
  }
  std::ifstream file;
  if (script != "-") {
    file.open(script, std::ios::binary);
    if (!file) {
      std::cerr << "quellwin-sim: cannot read " << script << "\n";
      return 66;
    }
  }
  int status = 0;
  {
    quellwin::sim::SimWorld world(options, std::cout);
    quellwin::sim::Interpreter interpreter(world);
    status = interpreter.Run(script == "-" ? std::cin : file);
  }
  std::cout.flush();
  return status;
}
