// Scourling: run by the uninstall step in Quellwin's program folder. It takes no
// arguments, shows and prints nothing, and always ends with 0.

#include "core/program_folder.h"
#include "scourling/scourling.h"

int main(int, char** argv) {
  try {
    const auto self = quellwin::OwnProgramFile(argv[0]);
    // Without its own place it could only guess a folder; it deletes nothing then.
    if (!self.empty()) {
      scourling::RemoveDataFiles(self.parent_path(), self);
    }
  } catch (...) {
    // Nothing is ever reported.
  }
  return 0;
}
