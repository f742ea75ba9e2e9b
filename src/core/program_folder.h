#pragma once
// Data files lie in the program folder: its path, a separator and the file name.

#include <filesystem>
#include <string>

namespace quellwin {

inline std::string ProgramFile(const std::filesystem::path& folder, const std::string& name) {
  return (folder / "").string() + name;
}

}  // namespace quellwin
