#include "tips/text_lines.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "core/errors.h"

namespace quellwin {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.emplace_back(text.substr(start, i - start));
    i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) {
    lines.emplace_back(text.substr(start));
  }
  return lines;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) {
    throw RuntimeError(ErrorNumber::FileNotFound);
  }
  if (std::filesystem::is_directory(status)) {
    throw RuntimeError(ErrorNumber::PathFileAccessError);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw RuntimeError(ErrorNumber::PathFileAccessError);
  }
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    throw RuntimeError(ErrorNumber::PathFileAccessError);
  }
  return bytes;
}

}  // namespace quellwin
