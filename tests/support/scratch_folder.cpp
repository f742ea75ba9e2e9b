#include "support/scratch_folder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/lists.h"

namespace quellwin::testing {

ScratchFolder::ScratchFolder(bool with_list_files) {
  std::string base = (std::filesystem::temp_directory_path() / "quellwin-test-XXXXXX").string();
  if (mkdtemp(base.data()) == nullptr) {
    throw std::runtime_error("no scratch folder below " + base);
  }
  path_ = base;
  if (with_list_files) {
    Write(kExceptionListFile, "");
    Write(kHistoryListFile, "");
  }
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::string& relative, std::string_view bytes) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ScratchFolder::Read(const std::string& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ScratchFolder::Remove(const std::string& relative) const {
  std::filesystem::remove_all(path_ / relative);
}

void ScratchFolder::CopyHelpFiles() const {
  std::filesystem::create_directories(path_ / "help");
  for (const char* file : {"keywords.txt", "questions.txt"}) {
    std::filesystem::copy_file(std::filesystem::path(QUELLWIN_SOURCE_DIR) / "data" / "help" / file,
                               path_ / "help" / file,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace quellwin::testing
