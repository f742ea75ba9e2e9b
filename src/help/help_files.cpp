#include "help/help_files.h"

#include <system_error>

#include "core/errors.h"
#include "core/text_file.h"

namespace quellwin {

std::vector<HelpEntry> ParseHelpEntries(const std::vector<std::string>& lines) {
  std::vector<HelpEntry> entries;
  for (const auto& line : lines) {
    if (line.empty()) {
      continue;
    }
    const auto first = line.find(',');
    if (first == std::string::npos) {
      throw RuntimeError(ErrorNumber::SubscriptOutOfRange);
    }
    const auto second = line.find(',', first + 1);
    entries.push_back({line.substr(0, first),
                       line.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                          : second - first - 1)});
  }
  return entries;
}

std::vector<HelpEntry> ReadHelpFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    // The plain description: the message box reads "53 - File not found ...".
    throw RuntimeError(ErrorNumber::FileNotFound);
  }
  return ParseHelpEntries(ReadTextLines(path));
}

}  // namespace quellwin
