#pragma once
// Data files as bytes: lines are written with CR LF and read whether they end in
// CR LF, LF or a lone CR. A file rewritten whole goes to a temporary in the same
// folder first and is renamed over the old one, so it is never left half written.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_list.h"

namespace quellwin {

// Every line of the file, empty ones included; a final line end adds no line.
// Throws RuntimeError 53 (File not found) when the file does not exist and 75
// (Path/File access error) when it cannot be read or is not a regular file (a
// FIFO, a device or a folder is refused without waiting on it).
std::vector<std::string> ReadTextLines(const std::filesystem::path& file);

// The file's bytes, with the errors of ReadTextLines.
std::string ReadTextBytes(const std::filesystem::path& file);

// Calls each(line) for every line of bytes as ReadTextLines splits them; the
// lines are views into bytes, so a large file costs no allocation per line.
template <class Each>
void ForEachTextLine(std::string_view bytes, Each&& each) {
  std::size_t start = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (c == '\r' || c == '\n') {
      each(bytes.substr(start, at - start));
      at += (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ? 2 : 1;
      start = at;
    } else {
      ++at;
    }
  }
  if (start < bytes.size()) {
    each(bytes.substr(start));
  }
}

// Replaces the file with the lines, each ended by CR LF, readable by the owner
// only. Throws RuntimeError 75 when the file cannot be written; the old content
// then stays in place and no temporary is left.
void WriteTextLines(const std::filesystem::path& file, const TextList& lines);

}  // namespace quellwin
