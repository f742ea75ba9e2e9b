#include "help/help_files.h"

#include "core/errors.h"
#include "tips/text_lines.h"

namespace quellwin {

std::vector<HelpEntry> ParseHelpEntries(std::string_view text) {
  std::vector<HelpEntry> entries;
  for (const auto& line : SplitLines(text)) {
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
  return ParseHelpEntries(ReadFileBytes(path));
}

}  // namespace quellwin
