#pragma once
// The program folder is the folder that holds the running program; data files lie
// in it. One header that depends on nothing but the standard library, so that
// Scourling, which links nothing of the rest, finds its folder the same way.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace quellwin {

// The running program's own file: /proc/self/exe, else argv0 made absolute (or
// looked up on PATH when it names no folder). Empty when neither works.
inline std::filesystem::path OwnProgramFile(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error && self.is_absolute()) {
    return self;
  }
  if (argv0 == nullptr || *argv0 == '\0') {
    return {};
  }
  const fs::path given(argv0);
  if (given.has_parent_path()) {
    fs::path absolute = fs::absolute(given, error);
    return error ? fs::path() : absolute;
  }
  const char* path_list = std::getenv("PATH");
  std::string_view rest = path_list ? path_list : "";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const fs::path candidate = fs::path(rest.substr(0, colon)) / given;
    std::error_code exists_error;
    if (candidate.is_absolute() && fs::is_regular_file(candidate, exists_error)) {
      return candidate;
    }
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return {};
}

// The folder of the running program; the current folder when it cannot be told.
inline std::filesystem::path OwnProgramFolder(const char* argv0) {
  const std::filesystem::path self = OwnProgramFile(argv0);
  std::error_code error;
  return self.empty() ? std::filesystem::current_path(error) : self.parent_path();
}

// A data file in the program folder: its path, a separator and the file name.
inline std::string ProgramFile(const std::filesystem::path& folder, const std::string& name) {
  return (folder / "").string() + name;
}

}  // namespace quellwin
