#pragma once
// A program folder of its own below the temporary folder, removed at the end.

#include <filesystem>
#include <string>
#include <string_view>

namespace quellwin::testing {

class ScratchFolder {
 public:
  // Holds the two list files that start-up needs (empty) unless told otherwise.
  explicit ScratchFolder(bool with_list_files = true);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

  // Writes bytes to a file below the folder, making the folders on the way.
  void Write(const std::string& relative, std::string_view bytes) const;
  // The file's bytes; empty when it cannot be read.
  std::string Read(const std::string& relative) const;
  // Removes a file or a folder with all it holds.
  void Remove(const std::string& relative) const;
  // The package's help files (keywords and questions), which the help window loads.
  void CopyHelpFiles() const;

 private:
  std::filesystem::path path_;
};

}  // namespace quellwin::testing
