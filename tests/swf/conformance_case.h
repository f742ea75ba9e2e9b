#pragma once
// One conformance case: a folder with test.swf, test.toml, output.txt and
// optionally input.json and *.expected.png. Runs it with our player and says
// what differs.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace swftest {

struct ImageComparison {
  std::string name;  // "output" compares output.expected.png
  int tolerance = 0;
  long max_outliers = 0;
  // A picture may hold several such limits at once, each its own check.
  struct Check {
    int tolerance = 0;
    long max_outliers = 0;
  };
  std::vector<Check> checks;
  std::optional<int> trigger;  // frame the picture is taken after; the last by default
  bool known_failure = false;  // the reference player does not match this picture either
};

// Numbers in trace lines that may differ by up to `epsilon`.
struct Approximations {
  double epsilon = 0;
  bool bare_numbers = false;                 // lines that are a number on their own
  std::vector<std::string> number_patterns;  // regexes whose groups are numbers
};

// One run of a case; a case with `[subtests.NAME]` tables runs once for each,
// and passes when every run does.
struct Subtest {
  std::string name;  // empty for a case without subtests
  std::string output_path = "output.txt";
  std::optional<int> player_version;  // the Flash Player version the movie sees
  bool known_failure = false;         // the reference player does not pass this run
};

struct CaseSpec {
  std::filesystem::path dir;
  std::string name;  // path below the cases folder, e.g. "avm1/trace"
  std::string area;  // first folder of the name, e.g. "avm1"
  int frames = 1;
  bool known_failure = false;  // the reference fails the case or one of its subtests
  bool log_fetch = false;
  bool low_quality = false;
  double viewport_width = 0;  // 0: the movie's own size
  double viewport_height = 0;
  std::optional<Approximations> approximations;
  std::vector<ImageComparison> images;
  std::vector<Subtest> subtests;  // at least one
  // Set when the case cannot be run here; the reason is printed.
  std::string skip_reason;
};

enum class Outcome { Pass, Fail, Skip };

struct CaseResult {
  Outcome outcome = Outcome::Fail;
  std::string detail;  // the first difference, or why the case was skipped
};

// Never throws: a test.toml that cannot be read gives a spec with a skip reason.
CaseSpec ReadCaseSpec(const std::filesystem::path& dir, const std::filesystem::path& root);
// Every case below root/area, sorted by name.
std::vector<CaseSpec> FindCases(const std::filesystem::path& root, const std::string& area);
CaseResult RunCase(const CaseSpec& spec);

}  // namespace swftest
