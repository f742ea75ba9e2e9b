#pragma once
// The SWF conformance cases live outside the repository, in the folder chosen
// when configuring (QUELLWIN_CONFORMANCE_DIR); a plain clone has none, so the
// tests that need them skip and say where they looked.

#include <filesystem>
#include <string>

namespace swftest {

inline std::filesystem::path ConformanceDir() {
  return QUELLWIN_CONFORMANCE_DIR;
}

// Empty when the cases are there; otherwise the line a skipped test reports.
inline std::string MissingConformanceCases() {
  if (std::filesystem::is_directory(ConformanceDir())) {
    return {};
  }
  return "no SWF conformance cases at " + ConformanceDir().string() +
         " (put them there, or configure with -DQUELLWIN_CONFORMANCE_DIR=FOLDER)";
}

}  // namespace swftest
