#pragma once
// One conformance case: a folder with test.swf, test.toml, output.txt and
// optionally input.json and *.expected.png. Runs it with our player and says
// what differs.

#include <filesystem>
#include <string>
#include <vector>

namespace swftest {

struct ImageComparison {
  std::string name;  // "output" compares output.expected.png
  int tolerance = 0;
  int max_outliers = 0;
  bool known_failure = false;  // the reference suite does not pass it either
};

struct CaseSpec {
  std::filesystem::path dir;
  std::string name;  // path below the cases folder, e.g. "avm1/trace"
  int frames = 1;
  bool ignore = false;
  bool known_failure = false;
  bool log_fetch = false;
  bool low_quality = false;
  std::vector<ImageComparison> images;
};

struct CaseResult {
  bool passed = false;
  std::string failure;  // first difference, for the report
};

// Reads the subset of TOML the cases use. Throws std::runtime_error.
CaseSpec ReadCaseSpec(const std::filesystem::path& dir, const std::filesystem::path& root);
std::vector<CaseSpec> FindCases(const std::filesystem::path& root);
CaseResult RunCase(const CaseSpec& spec);

}  // namespace swftest
