// Runs the conformance cases with our player, one test per area folder, against
// the committed list of cases that pass (conformance/passing.txt). A listed
// case that fails fails the test; a case that passes unlisted is reported so
// that it can be added. QUELLWIN_CONFORMANCE_WRITE=1 adds those to the list (run
// it in one process: the areas share the file).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "conformance_case.h"
#include "conformance_dir.h"

namespace swftest {
namespace {
namespace fs = std::filesystem;

const char* const kAreas[] = {"avm1", "from_gnash", "from_shumway", "swf", "timeline", "visual"};

std::set<std::string> ReadList(const fs::path& path) {
  std::set<std::string> names;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') {
      names.insert(line);
    }
  }
  return names;
}

void WriteList(const fs::path& path, const std::set<std::string>& names) {
  fs::path temporary = path;
  temporary += ".new";
  {
    std::ofstream out(temporary);
    out << "# Conformance cases that our player passes; the test fails when one of them stops.\n";
    for (const std::string& name : names) {
      out << name << "\n";
    }
  }
  fs::rename(temporary, path);
}

struct AreaSummary {
  int passed = 0, total = 0, skipped = 0;
  int known_total = 0, known_passed = 0;  // the reference player's own failures
};

// One row per area, each written by its own test process; the report joins
// whatever rows exist.
void WriteReport(const std::string& area, const AreaSummary& s) {
  fs::path dir = fs::path(QUELLWIN_CONFORMANCE_REPORT_DIR);
  fs::create_directories(dir);
  std::ostringstream row;
  row << "| " << area << " | " << s.passed << " / " << s.total << " | " << s.known_passed << " / "
      << s.known_total << " | " << s.skipped << " |\n";
  std::ofstream(dir / (area + ".row")) << row.str();
  std::ostringstream report;
  report << "| area | passed / total | passed of the reference's known failures | skipped |\n"
         << "|---|---|---|---|\n";
  for (const char* a : kAreas) {
    std::ifstream in(dir / (std::string(a) + ".row"));
    report << in.rdbuf();
  }
  fs::path temporary = dir / "report.md.new";
  std::ofstream(temporary) << report.str();
  fs::rename(temporary, dir / "report.md");
}

class Area : public testing::TestWithParam<const char*> {};

TEST_P(Area, MatchesThePassingList) {
  const std::string area = GetParam();
  if (const std::string missing = MissingConformanceCases(); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const fs::path root = ConformanceDir();
  const fs::path list_path = QUELLWIN_CONFORMANCE_LIST;
  std::vector<CaseSpec> cases = FindCases(root, area);
  ASSERT_FALSE(cases.empty()) << "no cases under " << root / area;
  // QUELLWIN_CONFORMANCE_ONLY=TEXT runs only the cases whose names hold TEXT
  // (the list is then neither checked nor written).
  const char* only = std::getenv("QUELLWIN_CONFORMANCE_ONLY");
  if (only != nullptr && *only != '\0') {
    for (const CaseSpec& spec : cases) {
      if (spec.name.find(only) != std::string::npos) {
        CaseResult result = RunCase(spec);
        std::cout << (result.outcome == Outcome::Pass   ? "pass "
                      : result.outcome == Outcome::Skip ? "skip "
                                                        : "FAIL ")
                  << spec.name << ": " << result.detail << "\n";
      }
    }
    return;
  }
  std::set<std::string> listed = ReadList(list_path);
  std::set<std::string> newly;
  AreaSummary summary;
  for (const CaseSpec& spec : cases) {
    ++summary.total;
    summary.known_total += spec.known_failure;
    CaseResult result = RunCase(spec);
    bool is_listed = listed.count(spec.name) > 0;
    switch (result.outcome) {
      case Outcome::Skip:
        ++summary.skipped;
        std::cout << "skip " << spec.name << ": " << result.detail << "\n";
        if (is_listed) {
          ADD_FAILURE() << spec.name
                        << " is in the passing list but was skipped: " << result.detail;
        }
        break;
      case Outcome::Pass:
        ++summary.passed;
        summary.known_passed += spec.known_failure;
        std::cout << "pass " << spec.name
                  << (spec.known_failure ? " (a bonus: the reference fails it)" : "")
                  << result.detail << (is_listed ? "" : "  -- newly passing: add it") << "\n";
        if (!is_listed) {
          newly.insert(spec.name);
        }
        break;
      case Outcome::Fail:
        std::cout << "FAIL " << spec.name << ": " << result.detail
                  << (spec.known_failure ? " (the reference fails it too)" : "") << "\n";
        if (is_listed) {
          ADD_FAILURE() << spec.name << " is in the passing list and fails: " << result.detail;
        }
        break;
    }
  }
  for (const std::string& name : listed) {
    if (name.rfind(area + "/", 0) == 0 && !fs::is_directory(root / name)) {
      ADD_FAILURE() << name << " is in the passing list but is not a case";
    }
  }
  std::cout << area << ": " << summary.passed << " of " << summary.total << " pass, "
            << summary.known_passed << " of the reference's " << summary.known_total
            << " known failures, " << summary.skipped << " skipped; " << newly.size()
            << " newly passing\n";
  WriteReport(area, summary);
  const char* write = std::getenv("QUELLWIN_CONFORMANCE_WRITE");
  if (write && std::string(write) == "1" && !newly.empty()) {
    std::set<std::string> updated = ReadList(list_path);
    updated.insert(newly.begin(), newly.end());
    WriteList(list_path, updated);
    std::cout << "added " << newly.size() << " cases to " << list_path << "\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Conformance, Area, testing::ValuesIn(kAreas),
                         [](const testing::TestParamInfo<const char*>& param) {
                           return std::string(param.param);
                         });

}  // namespace
}  // namespace swftest
