#pragma once
// Data files lie in the program folder: its path, a separator and the file name.

#include <string>

#include "core/application.h"

namespace quellwin {

inline std::string ProgramFile(Application& app, const std::string& name) {
  return (app.platform().program_folder / "").string() + name;
}

}  // namespace quellwin
